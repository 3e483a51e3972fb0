/*
 * Reads a JEDEC stream one character at a time: design text up to the first star, then fields
 * dispatched on their letter, then checks on the totals. One character of lookahead, `c`, carries
 * the position; each helper takes the current character and hands back the first one it did not
 * use. Fuses are written straight into the caller's span, and problems are raised as events while
 * reading goes on.
 */
#include "passlib/jedec_fields.h"

#include <istream>

#include "passlib/pass_framework.h"

namespace passlib {

namespace {

constexpr int end_of_file = -1;
constexpr int stx = 0x02;
constexpr int etx = 0x03;
constexpr int ctrl_z = 0x1a;
// Far beyond any part's fuse count, and no overflow on any input.
constexpr long number_cap = 10000000;

// Holds references to the stream and the rules, so both must outlive it.
class jedec_chars {
public:
    jedec_chars(std::istream& in, const jedec_rules& rules) : in_(in), rules_(rules) {}

    // A Ctrl-Z that ends the text is not remembered, so another call would read past it. The
    // reader below keeps end_of_file in `c` and asks for no more.
    int get() {
        for (;;) {
            int c = in_.get();
            if (c == std::char_traits<char>::eof()) return end_of_file;
            if (rules_.text_file_characters) {
                if (c == ctrl_z) return end_of_file;
                if (c == 0 || c == '\r') continue;
            }
            return c;
        }
    }

    bool separator(int c) const {
        return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == 0 ||
               (c == '\v' && rules_.vertical_tab_separates);
    }

    int skip_separators(int c) {
        while (separator(c)) c = get();
        return c;
    }

    // From `c` to the end of its field; the character after the "*".
    int skip_field(int c) {
        while (c != '*' && c != end_of_file) c = get();
        // The end of the file is passed on rather than read again.
        return c == end_of_file ? end_of_file : get();
    }

    // Leaves `c` at the first character after the digits.
    long number(int& c) {
        // Without digits the result is 0. The cap is applied after each digit, so the value never
        // exceeds 100000009 on the way, which fits a 32-bit long.
        c = skip_separators(c);
        long value = 0;
        while (is_digit(c)) {
            value = value * 10 + (c - '0');
            if (value > number_cap) value = number_cap;
            c = get();
        }
        return value;
    }

    int letter(int c) const { return rules_.lower_case_fields ? to_upper(c) : c; }

private:
    std::istream& in_;
    const jedec_rules& rules_;
};

}  // namespace

jedec_file read_jedec_fields(std::istream& stream, std::span<uint8_t> fuses, const jedec_rules& rules,
                             const jedec_handlers& handlers) {
    jedec_file file;
    jedec_chars in(stream, rules);
    auto raise = [&](jedec_event e, int character = 0) {
        if (handlers.event) handlers.event(e, character);
    };
    // Also receives end_of_file from a cut F field, which counts as an odd character.
    auto value_of = [&](int c) {
        if (c == '0') return jedec_intact;
        if (c == '1') return jedec_blown;
        return rules.odd_value_blown ? jedec_blown : jedec_intact;
    };
    const long count = static_cast<long>(fuses.size());
    bool default_given = false, fuse_field_seen = false, etx_seen = false;
    long highest_written = -1;

    int c = in.get();
    while (c != '*' && c != end_of_file) {
        // Text past the limit is still read, just not kept, so the first field is found however
        // long the text is.
        if (c != stx && file.design_text.size() < jedec_design_text_limit) file.design_text.push_back(static_cast<char>(c));
        c = in.get();
    }
    // Without a star the field loop is skipped, but the totals are still checked, so missing fuses
    // are raised as well.
    const bool header_ended = c != end_of_file;
    if (header_ended) c = in.get();
    else raise(jedec_event::file_ends_before_etx);
    while (header_ended) {
        c = in.skip_separators(c);
        if (c == end_of_file) {
            if (!etx_seen) raise(jedec_event::file_ends_before_etx);
            break;
        }
        // Must come before the switch, whose ETX case would skip on to the next star.
        if (c == etx && rules.etx_ends_fields) break;
        switch (in.letter(c)) {
        case etx:
            etx_seen = true;
            c = in.skip_field(c);
            break;
        case 'L': {
            fuse_field_seen = true;
            c = in.get();
            // "L0010 0101*" sets fuses 10 to 13 to intact, blown, intact, blown. The separator is
            // needed, as digits directly after the number would be read as part of it.
            long fuse = in.number(c);
            for (;; c = in.get()) {
                if (c == '*') {
                    c = in.get();
                    break;
                }
                if (c == end_of_file) {
                    raise(jedec_event::missing_star);
                    break;
                }
                if (in.separator(c)) continue;
                // An odd character still takes up a fuse position and is stored, so the fuses
                // after it keep their numbers.
                if (c != '0' && c != '1') raise(jedec_event::odd_fuse_character, c);
                if (fuse >= count) {
                    raise(jedec_event::fuse_beyond_map);
                } else {
                    fuses[static_cast<std::size_t>(fuse)] = value_of(c);
                    if (fuse > highest_written) highest_written = fuse;
                }
                ++fuse;
            }
            break;
        }
        case 'F':
            if (fuse_field_seen) raise(jedec_event::default_after_fuses);
            c = in.skip_separators(in.get());
            if (c != end_of_file || rules.cut_default_applies) {
                const uint8_t value = value_of(c);
                // Overwrites the whole map, including fuses that an earlier L field set.
                for (uint8_t& f : fuses) f = value;
                default_given = true;
            }
            c = in.skip_field(c);
            break;
        case 'V':
            if (!handlers.vector) {
                c = in.skip_field(c);
                break;
            }
            {
                c = in.get();
                // Called only to move past the vector number; the value is not used.
                in.number(c);
                c = in.skip_separators(c);
                std::string cells;
                // Blanks and line ends between the cells are passed on with them.
                for (; c != '*' && c != end_of_file; c = in.get()) cells.push_back(static_cast<char>(c));
                handlers.vector(cells);
                c = in.skip_field(c);
            }
            break;
        case 'Q':
            c = in.get();
            if (in.letter(c) != 'F') {
                c = in.skip_field(c);
                break;
            }
            c = in.get();
            file.declared_fuses = in.number(c);
            c = in.skip_separators(c);
            if (c != '*') raise(jedec_event::missing_star);
            c = in.skip_field(c);
            break;
        case 'C': case 'D': case 'G': case 'M': case 'N': case 'P': case 'R': case 'S': case 'T':
            c = in.skip_field(c);
            break;
        default:
            raise(jedec_event::unknown_field, c);
            c = in.skip_field(c);
            break;
        }
    }
    if (file.declared_fuses >= 0 && file.declared_fuses != count) raise(jedec_event::fuse_count_differs);
    // With 2048 fuses and no default, a highest write of 2039 raises the event. An empty map does
    // not, since -1 is not below -1.
    if (!default_given && highest_written < count - 1) raise(jedec_event::fuses_missing);
    return file;
}

}  // namespace passlib
