// The intermediate token stream shared by .tm1, .tm2 and .tm3: the character
// filter, the lexical tokens, the header check and the writer's formats.
//
// The reader keeps one character of look-ahead (`current()`). Errors are
// reported through the pass's own intermediate-file reporter: the reader is
// given the numbers to use for each condition, because each pass has its own
// catalogue (TG for RECAST, RG for REDUCE, ...).
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace passlib {

constexpr int end_of_file = -1;
constexpr unsigned chain_release = 0x200;  // written "V200;": VOLM 2.0x

// Numbers a pass gives the lexical conditions the reader detects itself.
struct lexical_codes {
    int illegal_char = 202;       // illegal control character
    int hex_expected = 204;       // hexadecimal digit expected
    int hex_overflow = 214;       // number exceeds 16 bits
    int p_expected = 213;         // "P" expected
    int bad_reference = 225;      // reference not below the symbol count
    int eof_skipping = 233;       // end of file while skipping to a character
    int no_constant_digit = 237;  // no hexadecimal digit after "N"
    int long_constant = 238;      // more than 8 digits in a constant
    int bad_name_start = 230;
    int long_name = 231;          // name longer than 31 characters
};

class token_reader {
public:
    // on_error(number) must not return (it raises the pass's intermediate
    // file error).
    token_reader(std::istream& in, std::function<void(int)> on_error, lexical_codes codes = {});

    int current() const { return current_; }
    // Reads the next character, dropping NUL, CR and DEL; Ctrl-Z or the end
    // of the file gives end_of_file; an illegal control character is an
    // error. While copying is on, every character read (the one that
    // becomes current) is also written to the pass's output.
    void next_char();
    void set_copy(bool on) { copy_ = on; }
    bool copying() const { return copy_; }
    // Whether the current character was written out when it was read (it
    // was read while copying was on).
    bool current_copied() const { return copied_; }

    void skip_white();
    // Advances to c (end of file first is an error) and past it.
    void skip_until(int c);
    // Skips white space, requires c (else error `number`), advances past it.
    void expect(int c, int number);
    // Skips white space, requires a hexadecimal digit, reads a 16-bit number.
    unsigned read_hex();
    unsigned read_hex(int expected_number, int overflow_number);
    // "P" and a number below symbol_count.
    unsigned read_reference(unsigned symbol_count);
    // After "N" has been passed: 1 to 8 hexadecimal digits.
    uint32_t read_constant_digits();
    // After "D" has been passed: the length, a double quote (else
    // quote_number) and exactly that many characters (end of file first:
    // eof_number). The current character is the last character of the text
    // afterwards; the caller advances.
    std::string read_counted_text(int quote_number, int eof_number);
    // A name: a name start or "!" first, then name characters, at most 31.
    std::string read_name();
    // The operator reader: skips white space; a mark ("W", "!", "|", "&")
    // or "Q" and a hexadecimal code is read and its code returned; anything
    // else is left current and gives no_operator. "=" and ":" are not read
    // here: they separate a target from its expression.
    static constexpr int no_operator = -1;
    int read_operator();

    void fail(int number) const;
    const lexical_codes& codes() const { return codes_; }

    // Line number of the current character (for diagnostics).
    long line() const { return line_; }

private:
    int raw_get();
    std::istream& in_;
    std::function<void(int)> on_error_;
    lexical_codes codes_;
    int current_ = end_of_file;
    bool copy_ = false;
    bool copied_ = false;
    bool ended_ = false;
    long line_ = 1;
};

// ---------------------------------------------------------------- header

// The passes by their bit in the pass set. VECGRADE reads `.out` but
// writes no stream; its id is not a bit of any pass set.
enum class pass_id { parse = 1, recast = 2, reduce = 4, arraygen = 8, vecgrade = 16 };

struct header_codes {
    int semicolon_missing;  // no ";" after a header field
    int v_missing;          // no "V" in the header
};

// Checks the header of the input for the given reader pass and returns the
// pass set read. Wrong pass set or missing "P": "\nIntermediate file error:
// file not produced by <previous pass>\n"; wrong release: "... file not
// produced by VOLM 2.0x\n". The comment before the header is skipped and not
// copied (copying is switched off while the header is read).
unsigned check_header(token_reader& reader, pass_id reader_pass, header_codes codes);
// Writes the header a pass writes after reading `pass_set`.
void write_header(pass_id writer_pass, unsigned read_pass_set);
// The header text a pass writes.
std::string header_text(pass_id writer_pass, unsigned read_pass_set);
// Whether a pass accepts a pass set / release (without reporting).
bool accepts_pass_set(pass_id reader_pass, unsigned pass_set);
bool accepts_release(pass_id reader_pass, unsigned release);
const char* previous_pass_name(pass_id reader_pass);

// ---------------------------------------------------------------- operators

enum op_code : int {
    op_enable = 1,
    op_assign = 2,
    op_register = 3,
    op_sub = 0x50,
    op_not = 0x51,
    op_add = 0x52,
    op_mul = 0x53,
    op_div = 0x54,
    op_mod = 0x55,
    op_or = 0x56,
    op_and = 0x57,
    op_xor = 0x58,
    op_shl = 0x59,
    op_shr = 0x5a,
    op_lt = 0x5b,
    op_le = 0x5c,
    op_gt = 0x5d,
    op_ge = 0x5e,
    op_eq = 0x5f,
    op_ne = 0x60,
    op_xnor = 0x61,
    op_neg = 0x62,
};

enum class op_class { none, unary, multiplicative, additive, relational, equation };

op_class class_of(int code);
// The one-character mark of an operator, or 0 when it is written "Q%x".
int mark_of(int code);
// The operator a mark stands for ('W', '=', ':', '!', '|', '&'), or 0.
int code_of_mark(int mark);
// "!", "&", ... or "Q5a": how a writer spells an operator.
std::string operator_text(int code);
// The value of a binary arithmetic, logical or relational operator on two
// 32-bit numbers (true is all ones; division and remainder by 0 keep a;
// shifts of 32 or more give 0), or nothing for any other code.
std::optional<uint32_t> fold_binary(int code, uint32_t a, uint32_t b);

// ---------------------------------------------------------------- writer

std::string constant_text(uint32_t value);    // N with 16-bit halves
std::string reference_text(unsigned index);   // P%x
std::string dont_care_text();                 // Xc
std::string counted_text(std::string_view t); // D%x"text

}  // namespace passlib
