/*
 * Scans a token file once from front to back and keeps its outline: module names, flags, symbol
 * counts, and the letter and device reference of the records. Record bodies are stepped over
 * character by character without being parsed. The token reader is given the same fail function as
 * the code here, so both report a malformed file in one form.
 */
#include "parse/tm1_scan.h"

#include "passlib/pass_framework.h"
#include "passlib/token_stream.h"

namespace parse {

bool tm1_frame::has(char letter) const {
    for (const tm1_module_frame& m : modules)
        for (const tm1_record& r : m.records)
            if (r.letter == letter) return true;
    return false;
}

namespace {

// The numbers are RECAST's, so a message names the same fault as RECAST would.
void fail(int number) {
    passlib::raise(passlib::message_family::intermediate_file, number,
                   passlib::format_text("\nIntermediate file error: TG%d\n", number));
}

}  // namespace

tm1_frame scan_tm1(std::istream& in) {
    passlib::token_reader r(in, fail);
    r.next_char();
    passlib::check_header(r, passlib::pass_id::recast, {254, 255});
    tm1_frame frame;
    for (;;) {
        r.skip_white();
        if (r.current() == passlib::end_of_file) break;
        if (r.current() != 'M') fail(201);
        r.next_char();
        tm1_module_frame m;
        r.skip_white();
        while (r.current() == 'F') {
            r.next_char();
            r.expect('D', 243);
            m.flags.push_back(r.read_counted_text(244, 246));
            r.next_char();
            r.skip_white();
        }
        if (r.current() == 'D') {
            r.next_char();
            r.read_counted_text(203, 247);
            r.next_char();
            r.skip_white();
        }
        // A "$" directly after the flags and title closes a module without a symbol table; it is
        // kept with zero symbols and no records.
        if (r.current() == '$') {
            r.next_char();
            frame.modules.push_back(m);
            continue;
        }
        if (r.current() != 'S') fail(211);
        r.next_char();
        m.symbols = r.read_hex();
        if (m.symbols == 0) fail(221);
        r.expect(';', 215);
        for (unsigned i = 0; i < m.symbols; ++i) {
            r.skip_white();
            int kind = r.current() - '0';
            r.next_char();
            if (kind == 1 || kind == 2) {
                r.read_hex();
                r.read_reference(m.symbols);
                r.read_hex();
                r.read_name();
            } else if (kind == 3 || kind == 4) {
                // The text of these entries may contain blanks, so it is passed over up to its
                // ";". That ";" is consumed here, which is why the branch skips the shared check
                // below.
                while (r.current() != ';') {
                    if (r.current() == passlib::end_of_file) fail(233);
                    r.next_char();
                }
                r.next_char();
                continue;
            } else if (kind == 5) {
                m.name = r.read_name();
            } else {
                fail(228);
            }
            r.expect(';', 232);
        }
        r.expect('$', 206);
        for (;;) {
            r.skip_white();
            int letter = r.current();
            // A "$" where a record letter would stand ends the module; the "$" that ends a record
            // is consumed in the inner loop.
            if (letter == '$') {
                r.next_char();
                break;
            }
            if (letter != 'A' && letter != 'T' && letter != 'X') fail(207);
            r.next_char();
            tm1_record rec{static_cast<char>(letter), r.read_reference(m.symbols)};
            for (;;) {
                r.skip_white();
                if (r.current() == passlib::end_of_file) fail(233);
                if (r.current() == '$') break;
                // A comment in a test-vector record is read by its count, because a "$" inside its
                // text would otherwise be taken for the end of the record.
                if (letter == 'T' && r.current() == 'D') {
                    r.next_char();
                    r.read_counted_text(212, 248);
                }
                r.next_char();
            }
            r.next_char();
            m.records.push_back(rec);
        }
        frame.modules.push_back(m);
    }
    return frame;
}

}  // namespace parse
