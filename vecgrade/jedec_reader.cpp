#include "vecgrade/jedec_reader.h"

#include <istream>

#include "passlib/pass_framework.h"
#include "vecgrade/messages.h"

namespace vecgrade {

namespace {

constexpr int eof = -1;
constexpr int stx = 0x02;
constexpr int etx = 0x03;

class jedec_chars {
public:
    explicit jedec_chars(std::istream& in) : in_(in) {}
    // NUL and CR are dropped (lines may end in CR LF); Ctrl-Z ends the text.
    int get() {
        for (;;) {
            int c = in_.get();
            if (c == std::char_traits<char>::eof() || c == 26) return eof;
            if (c == 0 || c == '\r') continue;
            return c;
        }
    }

private:
    std::istream& in_;
};

bool blank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f'; }

int skip_blanks(jedec_chars& in, int c) {
    while (blank(c)) c = in.get();
    return c;
}

// Skips to the end of the field; returns the character after its "*".
int skip_field(jedec_chars& in, int c) {
    while (c != '*' && c != eof) c = in.get();
    return c == eof ? eof : in.get();
}

long read_decimal(jedec_chars& in, int& c) {
    c = skip_blanks(in, c);
    long value = 0;
    while (c >= '0' && c <= '9') {
        if (value < 100000000) value = value * 10 + (c - '0');
        c = in.get();
    }
    return value;
}

}  // namespace

uint8_t jedec_applied_code(int c) {
    switch (c) {
    case '1': case 'H': return c_1;
    case '0': case 'L': return c_0;
    case 'C': return c_c;
    case 'P': return c_p;
    case 'K': return c_k;
    case 'Z': return c_z;
    default: return c_x;
    }
}

uint8_t jedec_expected_code(int c) {
    switch (c) {
    case 'Z': return c_z;
    case 'H': return c_h;
    case 'L': return c_l;
    default: return c_x;
    }
}

jedec_contents read_jedec(std::istream& stream, uint8_t* fuses, long fuse_count, vector_list& list) {
    jedec_contents result;
    jedec_chars in(stream);
    int c = in.get();
    while (c != '*' && c != eof) {
        if (c != stx && result.design_text.size() < design_text_limit) result.design_text.push_back(static_cast<char>(c));
        c = in.get();
    }
    // Reading stays lenient, but a file cut short (a write that did not
    // finish, an empty file) is said to be so: its fuses may be missing.
    if (c == eof) {
        passlib::err() << text(msg::truncated_jedec);
        return result;
    }
    c = in.get();
    const int pins = list.pins();
    for (;;) {
        c = skip_blanks(in, c);
        if (c == eof) passlib::err() << text(msg::truncated_jedec);
        if (c == eof || c == etx) break;
        switch (c) {
        case 'L': {
            c = in.get();
            long fuse = read_decimal(in, c);
            for (; c != '*' && c != eof; c = in.get()) {
                if (blank(c)) continue;
                if (fuse >= fuse_count) passlib::err() << text(msg::too_many_fuses);
                else fuses[fuse] = c == '0' ? 1 : 0;
                ++fuse;
            }
            c = c == eof ? eof : in.get();
            break;
        }
        case 'F': {
            c = skip_blanks(in, in.get());
            if (c == eof) break;
            uint8_t value = c == '0' ? 1 : 0;
            for (long f = 0; f < fuse_count; ++f) fuses[f] = value;
            c = skip_field(in, c == '*' ? c : in.get());
            break;
        }
        case 'V': {
            c = in.get();
            read_decimal(in, c);
            c = skip_blanks(in, c);
            uint8_t* row = list.append(list.count() + 1);
            // A field shorter than the pin count leaves the remaining pins
            // X: its "*" still ends it, so the next field is read as a field.
            for (int p = 0; p < pins && c != '*' && c != eof; ++p) {
                row[p] = pack(jedec_applied_code(c), jedec_expected_code(c));
                c = in.get();
            }
            c = skip_field(in, c);
            break;
        }
        case 'C': case 'D': case 'G': case 'M': case 'N': case 'P':
        case 'Q': case 'R': case 'S': case 'T':
            c = skip_field(in, c);
            break;
        default:
            passlib::err() << passlib::format_text(text(msg::illegal_field), c);
            c = skip_field(in, c);
            break;
        }
    }
    return result;
}

}  // namespace vecgrade
