#include "jedlist/jedec_reader.h"

#include "jedlist/messages.h"
#include "passlib/pass_framework.h"

namespace jedlist {

namespace {

constexpr int end = -1;

// Blank, TAB, LF, FF, CR and NUL separate fields; VT does not.
bool is_separator(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == 0; }

class jedec_scanner {
public:
    explicit jedec_scanner(std::istream& in) : in_(in) {}
    int get() {
        int c = in_.get();
        return c == std::char_traits<char>::eof() ? end : static_cast<unsigned char>(c);
    }
    int peek() {
        int c = in_.peek();
        return c == std::char_traits<char>::eof() ? end : static_cast<unsigned char>(c);
    }
    // Past the next "*" (or to the end of the file).
    void skip_field() {
        for (int c = get(); c != end && c != '*'; c = get()) {
        }
    }
    long number() {
        while (is_separator(peek())) get();
        long value = 0;
        while (passlib::is_digit(peek())) {
            value = value * 10 + (get() - '0');
            if (value > 10000000) value = 10000000;  // far beyond any part; no overflow
        }
        return value;
    }

private:
    std::istream& in_;
};

}  // namespace

fuse_map read_jedec(std::istream& in, int highest_fuse) {
    fuse_map map;
    map.fuses.assign(static_cast<std::size_t>(highest_fuse) + 1, 0);
    jedec_scanner s(in);
    s.skip_field();  // the free text before the first field
    bool default_given = false, fuse_field_seen = false, qf_given = false;
    long qf = 0, highest_written = -1;
    for (;;) {
        int c = s.get();
        while (c != end && is_separator(c)) c = s.get();
        if (c == end) break;
        int id = passlib::to_upper(c);
        switch (id) {
        case 3: case 'C': case 'D': case 'G': case 'M': case 'N': case 'P': case 'R': case 'S': case 'T': case 'V':
            s.skip_field();
            break;
        case 'F': {
            if (fuse_field_seen) input_error(text::default_after_fuses);
            int v = s.get();
            while (v != end && is_separator(v)) v = s.get();
            for (uint16_t& f : map.fuses) f = v == '1' ? 1 : 0;
            default_given = true;
            if (v != '*') s.skip_field();
            break;
        }
        case 'L': {
            fuse_field_seen = true;
            long fuse = s.number();
            for (int v = s.get(); v != '*'; v = s.get()) {
                if (v == end) input_error(text::missing_star);
                if (is_separator(v)) continue;
                if (v != '0' && v != '1') input_error(passlib::format_text(text::unrecognized_character, v));
                if (fuse > highest_fuse) input_error(text::fuse_beyond_part);
                map.fuses[static_cast<std::size_t>(fuse)] = v == '1' ? 1 : 0;
                if (fuse > highest_written) highest_written = fuse;
                ++fuse;
            }
            break;
        }
        case 'Q':
            if (passlib::to_upper(s.peek()) == 'F') {
                s.get();
                qf = s.number();
                qf_given = true;
                int star = s.get();
                while (star != end && is_separator(star)) star = s.get();
                if (star != '*') input_error(text::missing_star);
            } else {
                s.skip_field();
            }
            break;
        default:
            input_error(passlib::format_text(text::field_character, c, c) +
                        passlib::format_text(text::unrecognized_field, c));
        }
    }
    if (qf_given && qf != highest_fuse + 1) passlib::err() << text::fuse_count_differs;
    if (!default_given && highest_written < highest_fuse) passlib::err() << text::short_fuse_information;
    return map;
}

}  // namespace jedlist
