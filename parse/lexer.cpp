/*
 * Splits source text into tokens in one left-to-right scan. next() first passes over blanks and
 * comments; read_token then goes by the first character to a name, number, string, special value
 * or operator, the last looked up in a table. The reading methods share one position, pos_, and a
 * failed read has already reported its error and moved past the bad text, so the scan simply
 * carries on. token_reader hands out the tokens singly, tokenize collects them, and describe words
 * one for a message.
 */
#include "parse/lexer.h"

#include <cctype>
#include <cstdio>

#include "parse/messages.h"
#include "passlib/token_stream.h"

namespace parse {

namespace {

struct keyword_entry {
    const char* text;
    keyword word;
};

// These texts must be in lower case, as keyword_of folds only the source's letters before it
// compares.
const keyword_entry keywords[] = {
    {"module", keyword::module_}, {"flag", keyword::flag},     {"title", keyword::title},
    {"device", keyword::device},  {"pin", keyword::pin},       {"node", keyword::node},
    {"enable", keyword::enable},  {"end", keyword::end},       {"in", keyword::in},
    {"equations", keyword::equations}, {"test_vectors", keyword::test_vectors},
    {"fuses", keyword::fuses},    {"with", keyword::with},
    {"truth_table", keyword::truth_table}, {"state_machine", keyword::state_machine},
};

// The length test comes first, so "pins" cannot match "pin" and text[i] stays in range. "Module"
// gives module_; a plain name gives none.
keyword keyword_of(const std::string& text) {
    for (const keyword_entry& k : keywords) {
        std::string_view w = k.text;
        if (w.size() != text.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < w.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(text[i])) == w[i];
        if (same) return k.word;
    }
    return keyword::none;
}

// Both take what at() returns. Its -1 past the end is the usual EOF, which the <cctype> functions
// accept and put in no class, so loops on name_char stop at the end of the text.
bool name_start(int c) { return std::isalpha(c) || c == '_'; }
bool name_char(int c) { return std::isalnum(c) || c == '_'; }

// Operators made of two characters come first so that the longest wins.
struct operator_entry {
    const char* text;
    token_kind kind;
    int code;
};

// The first match wins. "#" and "|" both give op_or; a ":" on its own has no row and is reported
// as unexpected.
const operator_entry operators[] = {
    {":=", token_kind::reg_assign, 0}, {":>", token_kind::reg_arrow, 0}, {"->", token_kind::arrow, 0},
    {"..", token_kind::range, 0},
    {"!$", token_kind::op, passlib::op_xnor}, {"!=", token_kind::op, passlib::op_ne},
    {"==", token_kind::op, passlib::op_eq},   {"<=", token_kind::op, passlib::op_le},
    {">=", token_kind::op, passlib::op_ge},   {"<<", token_kind::op, passlib::op_shl},
    {">>", token_kind::op, passlib::op_shr},
    {"!", token_kind::op, passlib::op_not},   {"&", token_kind::op, passlib::op_and},
    {"#", token_kind::op, passlib::op_or},    {"|", token_kind::op, passlib::op_or},
    {"$", token_kind::op, passlib::op_xor},   {"+", token_kind::op, passlib::op_add},
    {"-", token_kind::op, passlib::op_sub},   {"*", token_kind::op, passlib::op_mul},
    {"/", token_kind::op, passlib::op_div},   {"%", token_kind::op, passlib::op_mod},
    {"<", token_kind::op, passlib::op_lt},    {">", token_kind::op, passlib::op_gt},
    {"=", token_kind::assign, 0},             {";", token_kind::semicolon, 0},
    {",", token_kind::comma, 0},              {"(", token_kind::left_paren, 0},
    {")", token_kind::right_paren, 0},        {"[", token_kind::left_bracket, 0},
    {"]", token_kind::right_bracket, 0},
};

}  // namespace

class lexer {
public:
    // Only references are kept, so the source and the diagnostics must outlive the lexer.
    lexer(const source_text& source, diagnostics& diag, std::size_t start)
        : src_(source), text_(source.text()), diag_(diag), pos_(start) {}

    // Every failing path of read_token moves pos_ forward, so this loop ends. Each round starts
    // with a fresh token, so no text of a refused one is carried over.
    token next() {
        for (;;) {
            skip_blanks_and_comments();
            token t;
            t.where = src_.position_of(pos_);
            t.offset = pos_;
            if (pos_ >= text_.size()) {
                // The kind is still its default, end_of_file. This also brings a start beyond the
                // text back to its length.
                t.offset = text_.size();
                return t;
            }
            if (read_token(t)) return t;
        }
    }

private:
    // The cast keeps bytes from 128 up positive, apart from the -1 that marks the end. Callers may
    // therefore look ahead without a bounds test.
    int at(std::size_t i) const {
        return i < text_.size() ? static_cast<unsigned char>(text_[i]) : -1;
    }

    void skip_blanks_and_comments() {
        while (pos_ < text_.size()) {
            int c = at(pos_);
            if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f') {
                ++pos_;
            } else if (c == '"') {
                ++pos_;
                // A newline ends the comment but is left for the next round, which takes it as a
                // blank.
                while (pos_ < text_.size() && at(pos_) != '"' && at(pos_) != '\n') {
                    check_control(pos_);
                    ++pos_;
                }
                if (at(pos_) == '"') ++pos_;
            } else if (c < 32) {
                // A carriage return lands here, not among the blanks, and is reported as code 13.
                check_control(pos_);
                ++pos_;
            } else {
                return;
            }
        }
    }

    // Reports a control character other than the white-space ones.
    void check_control(std::size_t i) {
        // The index must lie inside the text: the -1 for the end would pass the test below and be
        // reported.
        int c = at(i);
        if (c < 32 && c != '\t' && c != '\n' && c != '\v' && c != '\f') {
            char code[8];
            std::snprintf(code, sizeof code, "%d", c);
            diag_.error(src_.position_of(i), m_illegal_character, {code});
        }
    }

    bool read_token(token& t) {
        std::size_t start = pos_;
        int c = at(pos_);
        if (name_start(c)) {
            while (name_char(at(pos_))) ++pos_;
            t.kind = token_kind::name;
            t.text = text_.substr(start, pos_ - start);
            t.word = keyword_of(t.text);
            // The long name is reported but still returned whole, so the parser sees a name here.
            if (t.text.size() > 31) diag_.error(t.where, m_name_too_long, {t.text});
            return true;
        }
        if (std::isdigit(c)) return read_number(t);
        if (c == '\'') return read_string(t);
        // For "Q1..Q4" the character after the first dot is no letter, so the dots fall through to
        // the range operator.
        if (c == '.' && std::isalpha(at(pos_ + 1)) && at(pos_ + 2) == '.') {
            int letter = std::toupper(at(pos_ + 1));
            pos_ += 3;
            t.text = text_.substr(start, 3);
            if (letter != 'X' && letter != 'Z' && letter != 'C' && letter != 'P' && letter != 'K') {
                diag_.error(t.where, m_unknown_special, {t.text});
                return false;
            }
            t.kind = token_kind::special;
            // ".x." and ".X." both give 'X' here, while the token's text keeps the case as
            // written.
            t.value = static_cast<uint32_t>(letter);
            return true;
        }
        for (const operator_entry& o : operators) {
            std::string_view w = o.text;
            // compare() stops at the end of the text, so a lone "<" there does not match "<=".
            if (text_.compare(pos_, w.size(), w) == 0) {
                pos_ += w.size();
                t.kind = o.kind;
                t.code = o.code;
                t.text = std::string(w);
                return true;
            }
        }
        ++pos_;
        std::string shown = c >= 32 && c < 127 ? std::string(1, static_cast<char>(c))
                                               : "\\x" + hex_byte(c);
        diag_.error(t.where, m_unexpected_character, {shown});
        return false;
    }

    static std::string hex_byte(int c) {
        char b[4];
        std::snprintf(b, sizeof b, "%02x", c & 0xff);
        return b;
    }

    // Decimal, or 0x hexadecimal, 0b binary, 0o octal. A number of more
    // than 32 bits is kept for the parser to judge, as a signature takes 64.
    bool read_number(token& t) {
        std::size_t start = pos_;
        unsigned base = 10;
        if (at(pos_) == '0' && (at(pos_ + 1) == 'x' || at(pos_ + 1) == 'X')) base = 16;
        if (at(pos_) == '0' && (at(pos_ + 1) == 'b' || at(pos_ + 1) == 'B')) base = 2;
        if (at(pos_) == '0' && (at(pos_ + 1) == 'o' || at(pos_ + 1) == 'O')) base = 8;
        if (base != 10) pos_ += 2;
        // The whole run of name characters is taken, so "12ab" is one malformed number, not 12 and
        // a name. A bare "0x" leaves no digits and is malformed too.
        std::size_t digits_start = pos_;
        while (name_char(at(pos_))) ++pos_;
        t.text = text_.substr(start, pos_ - start);
        bool good = pos_ > digits_start;
        bool overflow = false;
        uint64_t value = 0;
        for (std::size_t i = digits_start; i < pos_ && good; ++i) {
            int ch = std::tolower(at(i));
            // 99 is above every base, so other letters and "_" are refused by the test below, as
            // is the 2 in "0b102".
            unsigned d = std::isdigit(ch) ? static_cast<unsigned>(ch - '0')
                         : (ch >= 'a' && ch <= 'f') ? static_cast<unsigned>(ch - 'a' + 10)
                                                    : 99u;
            if (d >= base) {
                good = false;
                break;
            }
            // Tests before multiplying whether value * base + d would pass 64 bits. With base 16
            // and digit 0, the limit is 0x0fffffffffffffff. After an overflow the value wraps and
            // keeps the low 64 bits.
            if (value > (~0ull - d) / base) overflow = true;
            value = value * base + d;
        }
        if (!good) {
            diag_.error(t.where, m_bad_number, {t.text});
            return false;
        }
        t.kind = token_kind::number;
        t.value = static_cast<uint32_t>(value);
        t.wide_value = value;
        // The flag is needed besides the comparison: 0x1 followed by sixteen zeros wraps to 0,
        // which alone would look narrow.
        t.wide = overflow || value > 0xffffffffull;
        t.wider_than_64 = overflow;
        return true;
    }

    // The token's text is the content without the quotes and escaping backslashes. An unterminated
    // string is reported at its opening quote and uses up the rest of the source.
    bool read_string(token& t) {
        ++pos_;
        std::string value;
        for (;;) {
            if (pos_ >= text_.size()) {
                diag_.error(t.where, m_unterminated_string);
                return false;
            }
            int c = at(pos_);
            if (c == '\'') {
                ++pos_;
                break;
            }
            // The escaped character is fetched here, past the quote test, so \' does not end the
            // string.
            if (c == '\\' && pos_ + 1 < text_.size()) {
                ++pos_;
                c = at(pos_);
            }
            check_control(pos_);
            value += static_cast<char>(c);
            ++pos_;
        }
        // Tested after the closing quote, so a refused string is skipped whole. 65535 characters
        // pass.
        if (value.size() > 0xffff) {
            diag_.error(t.where, m_string_too_long);
            return false;
        }
        t.kind = token_kind::string;
        t.text = std::move(value);
        return true;
    }

    const source_text& src_;
    const std::string& text_;
    diagnostics& diag_;
    std::size_t pos_ = 0;
};

// A new keyword counts as soft unless it is listed here.
bool is_hard_keyword(keyword k) {
    switch (k) {
    case keyword::module_: case keyword::flag: case keyword::title: case keyword::device:
    case keyword::pin: case keyword::node: case keyword::enable: case keyword::end:
    case keyword::in:
        return true;
    default:
        return false;
    }
}

token_reader::token_reader(const source_text& source, diagnostics& diag, std::size_t start)
    : lexer_(std::make_unique<lexer>(source, diag, start)) {}

// Defined here because the header only declares lexer, and unique_ptr needs the full type to
// delete it.
token_reader::~token_reader() = default;

token token_reader::next() { return lexer_->next(); }

// The end_of_file token is stored too, so the result is never empty.
std::vector<token> tokenize(const source_text& source, diagnostics& diag) {
    token_reader reader(source, diag);
    std::vector<token> tokens;
    do tokens.push_back(reader.next());
    while (tokens.back().kind != token_kind::end_of_file);
    return tokens;
}

// A string's content is left out; the end of the file needs its own wording because its text is
// empty.
std::string describe(const token& t) {
    switch (t.kind) {
    case token_kind::end_of_file: return "the end of the file";
    case token_kind::name: return "'" + t.text + "'";
    case token_kind::number: return "number " + t.text;
    case token_kind::string: return "a string";
    default: return "'" + t.text + "'";
    }
}

}  // namespace parse
