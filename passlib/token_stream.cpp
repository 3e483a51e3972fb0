/*
 * Reads and writes the text stream that passes hand to each other. Characters come through a
 * filter into one look-ahead character, and each token method starts from that character and,
 * apart from counted text, leaves the first one after its token current. Faults go to the pass's
 * own reporter, which does not come back, so no method has an error result to check. The header
 * functions decide which pass may read a stream, and the rest maps operators to classes, marks,
 * values and the spelling the reader takes back.
 */
#include "token_stream.h"

#include "pass_framework.h"

namespace passlib {

token_reader::token_reader(std::istream& in, std::function<void(int)> on_error, lexical_codes codes)
    : in_(in), on_error_(std::move(on_error)), codes_(codes) {}

void token_reader::fail(int number) const {
    on_error_(number);
    // The reporter must not return; make sure of it.
    internal_error(number);
}

int token_reader::raw_get() {
    if (ended_) return end_of_file;
    for (;;) {
        // Reads the stream buffer directly, so the stream's own state flags are neither tested nor
        // set. A stream without a buffer counts as ended.
        int c = in_.rdbuf() ? in_.rdbuf()->sbumpc() : std::char_traits<char>::eof();
        if (c == std::char_traits<char>::eof() || c == 26) {
            // Ctrl-Z ends the input even when more bytes follow. The flag also turns off the short
            // path in next_char, so every later read gives end_of_file again.
            ended_ = true;
            return end_of_file;
        }
        c &= 0xff;
        if (is_ignored(c)) continue;
        return c;
    }
}

void token_reader::next_char() {
    // A printable character is neither dropped, illegal nor a line end.
    if (std::streambuf* buffer = ended_ ? nullptr : in_.rdbuf()) {
        // Only looks at the character. One that is not printable stays in the buffer for raw_get
        // to drop, count or hand on to the illegal-character test.
        int peek = buffer->sgetc();
        if (peek >= 32 && peek < 127) {
            buffer->sbumpc();
            current_ = peek;
            // Remembers the switch as it was at this read; a later set_copy does not change what
            // is known about the current character.
            copied_ = copy_;
            if (copied_) put_char(peek);
            return;
        }
    }
    int c = raw_get();
    if (c != end_of_file && is_illegal(c)) {
        // Made current before the failure is reported, so that the reader then stands on the
        // offending character.
        current_ = c;
        fail(codes_.illegal_char);
    }
    // Counted as the line end becomes current, so line() already gives the next line while '\n' is
    // the look-ahead.
    if (c == '\n') ++line_;
    current_ = c;
    copied_ = copy_ && c != end_of_file;
    if (copied_) put_char(c);
}

void token_reader::skip_white() {
    while (current_ != end_of_file && is_white(current_)) next_char();
}

void token_reader::skip_until(int c) {
    // The test comes first, so a c that is already current is the one passed over.
    while (current_ != c) {
        if (current_ == end_of_file) fail(codes_.eof_skipping);
        next_char();
    }
    next_char();
}

void token_reader::expect(int c, int number) {
    skip_white();
    if (current_ != c) fail(number);
    next_char();
}

unsigned token_reader::read_hex() { return read_hex(codes_.hex_expected, codes_.hex_overflow); }

unsigned token_reader::read_hex(int expected_number, int overflow_number) {
    skip_white();
    if (current_ == end_of_file || !is_hex_digit(current_)) fail(expected_number);
    unsigned value = 0;
    while (current_ != end_of_file && is_hex_digit(current_)) {
        // A value with its top four bits in use has no room for another digit. 1234 is accepted
        // and a fifth digit after it fails, but 00012 passes as 0x12, since leading zeros never
        // fill those bits.
        if (value & 0xf000u) fail(overflow_number);
        value = (value << 4) | static_cast<unsigned>(hex_value(current_));
        next_char();
    }
    return value;
}

unsigned token_reader::read_reference(unsigned symbol_count) {
    skip_white();
    if (current_ != 'P') fail(codes_.p_expected);
    next_char();
    unsigned index = read_hex();
    if (index >= symbol_count) fail(codes_.bad_reference);
    return index;
}

uint32_t token_reader::read_constant_digits() {
    skip_white();
    if (current_ == end_of_file || !is_hex_digit(current_)) fail(codes_.no_constant_digit);
    uint32_t value = 0;
    int digits = 0;
    while (current_ != end_of_file && is_hex_digit(current_)) {
        // Digits are counted here, not bits, so leading zeros use up the limit: 000000001 fails
        // although its value is 1.
        if (++digits > 8) fail(codes_.long_constant);
        value = (value << 4) | static_cast<uint32_t>(hex_value(current_));
        next_char();
    }
    return value;
}

std::string token_reader::read_counted_text(int quote_number, int eof_number) {
    unsigned length = read_hex();
    skip_white();
    if (current_ != '"') fail(quote_number);
    std::string text;
    text.reserve(length);
    for (unsigned i = 0; i < length; ++i) {
        // The quote is still current on the first turn, so each turn advances before it stores. A
        // length of 0 leaves the quote itself current, and the caller's one advance is right in
        // both cases. Blanks and quotes inside the text are taken as they are, because only the
        // count ends it.
        next_char();
        if (current_ == end_of_file) fail(eof_number);
        text.push_back(static_cast<char>(current_));
    }
    return text;
}

std::string token_reader::read_name() {
    skip_white();
    if (current_ == end_of_file || !(is_name_start(current_) || current_ == '!')) fail(codes_.bad_name_start);
    std::string name(1, static_cast<char>(current_));
    next_char();
    while (current_ != end_of_file && is_name_char(current_)) {
        // Tested before the character is added: the 31st still fits, the 32nd fails.
        if (name.size() == 31) fail(codes_.long_name);
        name.push_back(static_cast<char>(current_));
        next_char();
    }
    return name;
}

int token_reader::read_operator() {
    skip_white();
    switch (current_) {
    case 'W':
    case '!':
    case '|':
    case '&': {
        int code = code_of_mark(current_);
        next_char();
        return code;
    }
    case 'Q':
        next_char();
        // The number is returned unchecked. For a code that is not an operator, class_of gives
        // none and fold_binary gives nothing.
        return static_cast<int>(read_hex());
    default: return no_operator;
    }
}

// ---------------------------------------------------------------- header

bool accepts_pass_set(pass_id reader_pass, unsigned pass_set) {
    switch (reader_pass) {
    case pass_id::recast: return pass_set == 1;
    // Of the low four bits, PARSE and RECAST must be set and REDUCE and ARRAYGEN clear; higher
    // bits are not looked at.
    case pass_id::reduce: return (pass_set & 0xf) == 3;
    // REDUCE must have run and ARRAYGEN must not, so 7 is accepted and 15 is refused.
    case pass_id::arraygen: return (pass_set & 4) && !(pass_set & 8);
    case pass_id::vecgrade: return (pass_set & 8) != 0;
    case pass_id::parse: return false;
    }
    return false;
}

bool accepts_release(pass_id reader_pass, unsigned release) {
    if (reader_pass == pass_id::vecgrade) {
        // Drops the last hexadecimal digit, so 0x200 to 0x20f all give 0x20. The other passes want
        // chain_release exactly.
        unsigned r = (release >> 4) & 0xff;
        return r == 0x20 || r == 0x11;
    }
    return release == chain_release;
}

const char* previous_pass_name(pass_id reader_pass) {
    switch (reader_pass) {
    case pass_id::recast: return "PARSE";
    case pass_id::reduce: return "RECAST";
    case pass_id::arraygen: return "REDUCE";
    case pass_id::vecgrade: return "ARRAYGEN";
    case pass_id::parse: return "";
    }
    return "";
}

namespace {
[[noreturn]] void header_error(const std::string& producer) {
    raise(message_family::intermediate_file, 0,
          "\nIntermediate file error: file not produced by " + producer + "\n");
}
}  // namespace

unsigned check_header(token_reader& reader, pass_id reader_pass, header_codes codes) {
    bool was_copying = reader.copying();
    // The old header must not reach the output, where write_header puts the new one. The error
    // paths need not restore the switch, because they do not return.
    reader.set_copy(false);
    // A new reader has end_of_file as its current character before anything was read, so the first
    // character is fetched here. On input that really is empty this gives end_of_file again, and
    // the "P" test below reports it.
    if (reader.current() == end_of_file) reader.next_char();
    reader.skip_white();
    if (reader.current() == '"') {
        reader.next_char();
        while (reader.current() != '"') {
            if (reader.current() == end_of_file) header_error(previous_pass_name(reader_pass));
            reader.next_char();
        }
        reader.next_char();
        reader.skip_white();
    }
    if (reader.current() != 'P') header_error(previous_pass_name(reader_pass));
    reader.next_char();
    reader.skip_white();
    // Tested before read_hex so that a missing digit is reported as a file from the wrong producer
    // and not as a lexical error.
    if (reader.current() == end_of_file || !is_hex_digit(reader.current()))
        header_error(previous_pass_name(reader_pass));
    unsigned pass_set = reader.read_hex();
    if (!accepts_pass_set(reader_pass, pass_set)) header_error(previous_pass_name(reader_pass));
    reader.expect(';', codes.semicolon_missing);
    reader.skip_white();
    if (reader.current() != 'V') reader.fail(codes.v_missing);
    reader.next_char();
    unsigned release = reader.read_hex();
    if (!accepts_release(reader_pass, release)) header_error("VOLM 2.0x");
    reader.expect(';', codes.semicolon_missing);
    // The character after the last ";" was read while copying was off, so current_copied() is
    // false for it; a caller that wants it in the output has to write it.
    reader.set_copy(was_copying);
    return pass_set;
}

std::string header_text(pass_id writer_pass, unsigned read_pass_set) {
    // Each pass adds its own bit: REDUCE turns 3 into 7, and ARRAYGEN turns 7 into 15, written
    // "Pf;".
    unsigned set = writer_pass == pass_id::recast ? 3u : (read_pass_set | static_cast<unsigned>(writer_pass));
    if (writer_pass == pass_id::parse) set = 1;
    // RECAST writes "P%d;" (3 is the same in both bases); the others "%x".
    return format_text("P%x;\nV%x;\n", set, chain_release);
}

void write_header(pass_id writer_pass, unsigned read_pass_set) { put_text(header_text(writer_pass, read_pass_set)); }

// ---------------------------------------------------------------- operators

op_class class_of(int code) {
    switch (code) {
    case op_enable:
    case op_not:
    case op_neg: return op_class::unary;
    case op_assign:
    case op_register: return op_class::equation;
    case op_mul:
    case op_div:
    case op_mod:
    case op_and:
    case op_shl:
    case op_shr: return op_class::multiplicative;
    case op_sub:
    case op_add:
    case op_or:
    case op_xor:
    case op_xnor: return op_class::additive;
    case op_lt:
    case op_le:
    case op_gt:
    case op_ge:
    case op_eq:
    case op_ne: return op_class::relational;
    default: return op_class::none;
    }
}

std::optional<uint32_t> fold_binary(int code, uint32_t a, uint32_t b) {
    // All ones lets the result of a comparison go on through the bitwise operators: truth & x is
    // x, and ~truth is 0.
    const uint32_t truth = 0xffffffffu;
    switch (code) {
    case op_add: return a + b;
    // Unsigned arithmetic wraps, so 0 - 1 gives 0xffffffff.
    case op_sub: return a - b;
    case op_mul: return a * b;
    case op_div: return b == 0 ? a : a / b;
    case op_mod: return b == 0 ? a : a % b;
    // C++ leaves a shift of a 32-bit value by 32 or more undefined, so the count is tested first.
    case op_shl: return b >= 32 ? 0 : a << b;
    case op_shr: return b >= 32 ? 0 : a >> b;
    case op_and: return a & b;
    case op_or: return a | b;
    case op_xor: return a ^ b;
    case op_xnor: return ~(a ^ b);
    case op_lt: return a < b ? truth : 0;
    case op_le: return a <= b ? truth : 0;
    case op_gt: return a > b ? truth : 0;
    case op_ge: return a >= b ? truth : 0;
    case op_eq: return a == b ? truth : 0;
    case op_ne: return a != b ? truth : 0;
    default: return std::nullopt;
    }
}

int mark_of(int code) {
    switch (code) {
    case op_enable: return 'W';
    case op_assign: return '=';
    case op_register: return ':';
    case op_not: return '!';
    case op_or: return '|';
    case op_and: return '&';
    default: return 0;
    }
}

int code_of_mark(int mark) {
    switch (mark) {
    case 'W': return op_enable;
    case '=': return op_assign;
    case ':': return op_register;
    case '!': return op_not;
    case '|': return op_or;
    case '&': return op_and;
    default: return 0;
    }
}

// Gives "&" for op_and and "Q52" for op_add, both of which read_operator turns back into the same
// code.
std::string operator_text(int code) {
    int mark = mark_of(code);
    if (mark) return std::string(1, static_cast<char>(mark));
    return format_text("Q%x", code);
}

// ---------------------------------------------------------------- writer

std::string constant_text(uint32_t value) {
    unsigned high = value >> 16, low = value & 0xffff;
    // The low half is padded to four digits to keep its place: 0x1000a gives "N1000a", where an
    // unpadded half would give "N1a", a different number.
    if (high) return format_text("N%x%04x", high, low);
    return format_text("N%x", low);
}

std::string reference_text(unsigned index) { return format_text("P%x", index); }
std::string dont_care_text() { return "Xc"; }
std::string counted_text(std::string_view t) {
    // The length is in bytes and hexadecimal, so 16 characters start with D10. The text is
    // appended and not formatted, which keeps a "%" in it as it is.
    return format_text("D%x\"", static_cast<unsigned>(t.size())) + std::string(t);
}

}  // namespace passlib
