/*
 * Parses an .out stream in one forward pass with a single character of lookahead: current_ holds
 * the next character not yet used, token() skips white space and peeks, and expect() and hex()
 * consume. Calls must follow the order of the file: read_header once, then next_module, then
 * next_record until it returns '$'. The body of each other record has to be consumed by
 * read_fuses, read_vectors or skip_record before the next letter is asked for. Vectors also have a
 * faster path that decodes them straight from the input block.
 */
#include "vecgrade/out_reader.h"

#include <istream>
#include <ostream>

#include "passlib/pass_framework.h"
#include "vecgrade/messages.h"

namespace vecgrade {

namespace {

constexpr int eof = -1;
constexpr int stx = 0x02;
constexpr int ctrl_z = 26;
constexpr char release_text[] = "2.0";

bool blank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

// The first advance() fills the block and loads current_, so the parsing methods can look at it at
// once. Constructing a reader therefore already reads from the stream, and can already end the run
// on a bad first character.
out_reader::out_reader(std::istream& in, std::ostream* echo) : in_(in), echo_(echo), block_(1 << 16) { advance(); }

int out_reader::next_byte() {
    if (at_ == filled_) {
        at_ = 0;
        // Reading through the buffer bypasses the stream's state flags, so a count of zero is the
        // only sign of the end.
        filled_ = static_cast<std::size_t>(in_.rdbuf() ? in_.rdbuf()->sgetn(block_.data(), static_cast<std::streamsize>(block_.size())) : 0);
        if (filled_ == 0) return std::char_traits<char>::eof();
    }
    // The cast keeps bytes of 128 and up positive; as a signed char, 0xFF would be taken for eof.
    return static_cast<unsigned char>(block_[at_++]);
}

// NUL, CR and DEL are dropped; Ctrl-Z ends the file; STX means the user
// handed us a JEDEC file.
void out_reader::advance_slow() {
    for (;;) {
        int c = next_byte();
        if (c == std::char_traits<char>::eof() || c == ctrl_z) {
            current_ = eof;
            return;
        }
        // The echo comes before the filter, so NUL, CR and DEL still reach it, while Ctrl-Z does
        // not.
        if (echo_) echo_->put(static_cast<char>(c));
        if (c == 0 || c == '\r' || c == 127) continue;
        if (c == stx) {
            stop(passlib::format_text(text(msg::not_volm), release_text) + text(msg::no_jedec_hint));
        }
        if (passlib::is_control(c) && !blank(c)) intermediate_error(1);
        current_ = c;
        return;
    }
}

void out_reader::skip_white() {
    while (blank(current_)) advance();
}

int out_reader::token() {
    skip_white();
    return current_;
}

void out_reader::expect(int c, int code) {
    if (token() != c) intermediate_error(code);
    advance();
}

// Reads one to four hex digits, so the result is at most 0xFFFF; leading zeros count as digits.
// White space is skipped before the number but ends it: "1F;" gives 1 * 16 + 15 = 31 and leaves
// ';' current.
unsigned out_reader::hex(int digit_code) {
    if (!passlib::is_hex_digit(token())) intermediate_error(digit_code);
    unsigned value = 0;
    int digits = 0;
    while (passlib::is_hex_digit(current_)) {
        if (++digits > 4) intermediate_error(7);
        value = value * 16 + static_cast<unsigned>(passlib::hex_value(current_));
        advance();
    }
    return value;
}

std::string out_reader::counted_string(int quote_code) {
    // The 'D' has to be taken here first, since hex() would read it as a digit of the length.
    expect('D', 9);
    unsigned length = hex();
    if (token() != '"') intermediate_error(quote_code);
    std::string text;
    // The loop starts with the opening quote current, so it steps before it takes a character. The
    // length alone decides the end, which lets the text contain quotes.
    for (unsigned i = 0; i < length; ++i) {
        advance();
        if (current_ == eof) intermediate_error(2);
        text.push_back(static_cast<char>(current_));
    }
    advance();
    return text;
}

void out_reader::version_refused() { stop(passlib::format_text(text(msg::not_volm), release_text)); }

void out_reader::read_header() {
    if (token() == '"') {
        do {
            advance();
            if (current_ == eof) intermediate_error(2);
        } while (current_ != '"');
        advance();
    }
    if (token() != 'P') version_refused();
    advance();
    unsigned producer = hex();
    expect(';', 3);
    // Bit 3 of the producer number must be set: P8 is accepted, P7 is refused.
    if (!(producer & 0x0008)) stop(text(msg::not_arraygen));
    expect('V', 4);
    unsigned version = hex();
    expect(';', 5);
    // The mask ignores the last digit of the version: 0x0203 counts as 0x0200 and 0x0115 as
    // 0x0110, but 0x0210 is refused.
    if ((version & 0x0ff0) != 0x0200 && (version & 0x0ff0) != 0x0110) version_refused();
}

bool out_reader::next_module(out_module& module) {
    module = out_module{};
    if (token() == eof) return false;
    if (current_ != 'M') intermediate_error(8);
    advance();
    while (token() == 'F') {
        advance();
        counted_string(10);
    }
    if (token() == 'D') module.description = counted_string(10);
    // The '$' is left current, so the next call of next_record returns it and the caller's record
    // loop ends at once.
    if (token() == '$') return true;  // a module without equations ends here
    expect('S', 607);
    unsigned count = hex();
    if (count == 0) intermediate_error(18);
    expect(';', 11);
    module.symbols.reserve(count);
    bool named = false;
    for (unsigned i = 0; i < count; ++i) {
        symbol sym;
        int kind = token();
        advance();
        switch (kind) {
        case '1':
        case '2': {
            sym.kind = kind == '1' ? symbol::pin : symbol::node;
            sym.pin_number = static_cast<int>(hex());
            expect('P', 19);
            sym.device_index = static_cast<int>(hex());
            unsigned attr = hex();
            // The low six bits hold three two-bit fields. For 0x1B (01 10 11) attr_c is 1, attr_a
            // is 2 and attr_b is 3.
            sym.attr_a = static_cast<int>((attr >> 2) & 3);
            sym.attr_b = static_cast<int>(attr & 3);
            sym.attr_c = static_cast<int>((attr >> 4) & 3);
            break;
        }
        case '3':
            sym.kind = symbol::device;
            // The part name starts right after the '3' and runs to the first blank. 63 characters
            // fit; the 64th raises the error.
            while (current_ != eof && !blank(current_)) {
                sym.part_name.push_back(static_cast<char>(current_));
                if (sym.part_name.size() >= 64) intermediate_error(12);
                advance();
            }
            break;
        case '4':
            sym.kind = symbol::other;
            while (current_ != ';') {
                if (current_ == eof) intermediate_error(2);
                advance();
            }
            advance();
            break;
        case '5':
            sym.kind = symbol::module;
            named = true;
            break;
        default: intermediate_error(13);
        }
        if (sym.kind != symbol::other) {
            if (!passlib::is_name_char(token())) intermediate_error(14);
            while (passlib::is_name_char(current_)) {
                sym.name.push_back(static_cast<char>(current_));
                if (sym.name.size() > 31) intermediate_error(16);
                advance();
            }
            expect(';', 16);
            if (sym.kind == symbol::module) module.name = sym.name;
        }
        // Entries of kind 'other' are stored too, because records name a symbol by its position
        // and a gap would shift those after it.
        module.symbols.push_back(std::move(sym));
    }
    expect('$', 17);
    if (named) passlib::err() << passlib::format_text(text(msg::module_name), module.name.c_str());
    while (token() == 'A') skip_record();
    return true;
}

// Consumes the letter and, for B, C, J and T, the device index, but leaves the body unread. For X,
// U and '$' the device stays -1.
out_record out_reader::next_record(const out_module& module) {
    out_record r;
    int c = token();
    switch (c) {
    case 'B': case 'C': case 'J': case 'T': {
        advance();
        r.letter = static_cast<char>(c);
        if (token() != 'P') intermediate_error(19);
        advance();
        unsigned index = hex();
        // Callers index module.symbols with this number without a check of their own.
        if (index >= module.symbols.size()) intermediate_error(20);
        r.device = static_cast<int>(index);
        return r;
    }
    case 'X': case 'U': case '$':
        advance();
        r.letter = static_cast<char>(c);
        return r;
    default: intermediate_error(607);
    }
}

void out_reader::skip_record() {
    while (current_ != '$') {
        if (current_ == eof) intermediate_error(2);
        advance();
    }
    advance();
}

void out_reader::read_fuses(uint8_t* fuses, long fuse_count) {
    // The two leading numbers are checked for syntax and their values dropped.
    hex();
    expect(',', 646);
    hex();
    expect(';', 647);
    while (token() != '$') {
        if (current_ != 'R') intermediate_error(622);
        advance();
        long start = static_cast<long>(hex());
        expect(',', 623);
        long count = static_cast<long>(hex());
        expect(':', 624);
        // Each hex digit covers four fuses, highest bit first. With start 100, count 6 and digits
        // "A4", A (1010) sets fuses 100 and 102, and 4 (0100) sets 105; the last two bits of the 4
        // lie past the count and are ignored.
        for (long group = 0; group < count; group += 4) {
            if (!passlib::is_hex_digit(token())) intermediate_error(611);
            int digit = passlib::hex_value(current_);
            advance();
            for (int bit = 0; bit < 4 && group + bit < count; ++bit) {
                long fuse = start + group + bit;
                // Only 1 bits are stored: a 0 bit leaves the entry as the caller had it, and fuses
                // at or beyond fuse_count are passed over.
                if ((digit & (8 >> bit)) && fuse < fuse_count) fuses[fuse] = 1;
            }
        }
        expect(';', 625);
    }
    advance();
}

namespace {

// The applied and expected codes of every byte, looked up per character of
// a vector.
struct code_tables {
    uint8_t applied[256], expected[256];
    // A pin's byte from its applied and expected codes: an H, L or Z
    // expected on a pin is also what is applied to it.
    uint8_t packed[16][16];
    code_tables() {
        for (int c = 0; c < 256; ++c) {
            applied[c] = out_applied_code(c);
            expected[c] = out_expected_code(c);
        }
        for (int a = 0; a < 16; ++a)
            for (int e = 0; e < 16; ++e) {
                // The expected code wins where it fixes a level: X applied with H expected is
                // packed as c_1 and c_h. With other expected codes the applied one is kept. The
                // codes index packed, so they must stay below 16.
                uint8_t v = static_cast<uint8_t>(a);
                if (e == c_z) v = c_z;
                else if (e == c_h) v = c_1;
                else if (e == c_l) v = c_0;
                packed[a][e] = pack(v, static_cast<uint8_t>(e));
            }
    }
};

const code_tables& codes() {
    static const code_tables tables;
    return tables;
}

}  // namespace

uint8_t out_applied_code(int c) {
    switch (c) {
    case '0': case 'L': return c_0;
    case '1': case 'H': return c_1;
    case 'C': return c_c;
    case 'K': return c_k;
    case 'P': return c_p;
    case 'Z': return c_z;
    // Characters not listed, lower-case letters among them, become c_x rather than an error.
    default: return c_x;
    }
}

uint8_t out_expected_code(int c) {
    switch (c) {
    case '0': case 'L': return c_l;
    case '1': case 'H': return c_h;
    case 'C': return c_c;
    case 'K': return c_k;
    case 'P': return c_p;
    case 'Z': return c_z;
    default: return c_x;
    }
}

// The characters left to read (those in the block and those after it in
// the file), or 0 when the input cannot tell (a pipe).
std::size_t out_reader::bytes_left() {
    std::streambuf* b = in_.rdbuf();
    if (!b) return 0;
    const std::streampos here = b->pubseekoff(0, std::ios::cur, std::ios::in);
    if (here == std::streampos(-1)) return 0;
    const std::streampos end = b->pubseekoff(0, std::ios::end, std::ios::in);
    // The position must be put back, or the next block would be read from the end of the file. It
    // lies behind the whole current block, which is why the unread part of the block is added
    // below.
    b->pubseekpos(here, std::ios::in);
    if (end == std::streampos(-1) || end < here) return 0;
    return static_cast<std::size_t>(end - here) + (filled_ - at_);
}

void out_reader::read_vectors(vector_list& list, int pins, int extra) {
    int columns = pins + extra;
    // A vector takes at least its characters and a ';': room for as many as
    // the rest of the file can hold (the list grows without copying; what
    // is left over is a fraction of the file's size).
    if (columns > 0) list.reserve_more(bytes_left() / (2 * static_cast<std::size_t>(columns) + 1));
    std::vector<uint8_t> app(static_cast<std::size_t>(columns)), exp(static_cast<std::size_t>(columns));
    const code_tables& table = codes();
    while (token() != '$') {
        if (current_ == eof) intermediate_error(2);
        // A counted text may stand between vectors; its length is used only to step over it.
        if (current_ == 'D') {
            advance();
            unsigned length = hex();
            if (token() != '"') intermediate_error(630);
            for (unsigned i = 0; i < length; ++i) {
                advance();
                if (current_ == eof) intermediate_error(2);
            }
            advance();
            continue;
        }
        const code_tables& t = table;
        // A vector written without blanks or controls inside it (as ARRAYGEN
        // writes them) is decoded straight from the block; the characters
        // are the ones the loops below would take.
        const std::size_t rest = 2 * static_cast<std::size_t>(columns) - 1;  // after the current one
        // The path needs the whole vector in the block, so one that straddles two blocks goes to
        // the loops, as does all input when echoing. With no columns, rest wraps to the largest
        // size_t and the test fails.
        bool plain = !echo_ && skip_white_is_done() && filled_ - at_ >= rest;
        if (plain) {
            // Decoded first, checked on the way: anything but a printable
            // character other than a blank sends the line to the loops.
            const unsigned char* b = reinterpret_cast<const unsigned char*>(block_.data()) + at_;
            unsigned bad = 0;
            // current_ has already left the block, so column 0 comes from it and column i from b[i
            // - 1].
            app[0] = t.applied[current_];
            for (int i = 1; i < columns; ++i) {
                const unsigned char c = b[i - 1];
                // The unsigned subtraction makes one test of two: 33 to 126 give 0 to 93, while a
                // blank (32) wraps to a huge value and DEL gives 94.
                bad |= static_cast<unsigned>(c - 33u) >= 94u;
                app[static_cast<std::size_t>(i)] = t.applied[c];
            }
            for (int i = 0; i < columns; ++i) {
                const unsigned char c = b[columns + i - 1];
                bad |= static_cast<unsigned>(c - 33u) >= 94u;
                exp[static_cast<std::size_t>(i)] = t.expected[c];
            }
            // Nothing has been consumed yet, so on a bad character the loops reread the same
            // vector and overwrite app and exp.
            plain = bad == 0;
        }
        if (plain) {
            at_ += rest;
            advance();
        } else {
            for (int i = 0; i < columns; ++i) {
                int c = token();
                if (c == eof) intermediate_error(2);
                // The index is in range only because eof, which is -1, was ruled out just above.
                app[static_cast<std::size_t>(i)] = t.applied[c];
                advance();
            }
            for (int i = 0; i < columns; ++i) {
                int c = token();
                if (c == eof) intermediate_error(2);
                exp[static_cast<std::size_t>(i)] = t.expected[c];
                advance();
            }
        }
        expect(';', 631);
        // A row is added only after the ';' was seen, so a broken vector never enters the list.
        // Numbers continue from what the list already holds, starting at 1.
        uint8_t* row = list.append(list.count() + 1);
        for (int p = 0; p < pins; ++p) row[p] = t.packed[app[static_cast<std::size_t>(p)]][exp[static_cast<std::size_t>(p)]];
    }
    advance();
}

}  // namespace vecgrade
