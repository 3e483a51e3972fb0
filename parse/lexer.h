// Tokens of the VOLM design language.
//
// Comments run from a double quote to the next double quote or the end of
// the line. Strings are in apostrophes, with \' and \\ (a backslash takes
// the next character as it stands); they may run over several lines.
// Keywords are case-insensitive; names are case-sensitive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "parse/source_text.h"

namespace parse {

enum class token_kind {
    end_of_file,
    name,
    number,
    string,
    special,     // .X. .Z. .C. .P. .K. (value: the upper-case letter)
    semicolon,
    comma,
    left_paren,
    right_paren,
    left_bracket,
    right_bracket,
    assign,      // =
    reg_assign,  // :=
    reg_arrow,   // :>  (a truth table's registered outputs)
    arrow,       // ->
    range,       // ..
    op,          // an operator; `code` is its operator code
};

// Keywords. The hard ones can never be names; the soft ones (equations,
// test_vectors, fuses, with, truth_table, state_machine) are keywords only where a keyword can stand, so
// that a design may still name a pin after them.
enum class keyword {
    none,
    module_, flag, title, device, pin, node, enable, end, in,
    equations, test_vectors, fuses, with, truth_table, state_machine,
};
bool is_hard_keyword(keyword k);

struct token {
    token_kind kind = token_kind::end_of_file;
    position where;
    std::string text;   // the token as written (names keep their case)
    uint32_t value = 0; // number value; special letter
    // A number of more than 32 bits: its low 64 bits, and whether it has
    // more. Only a signature takes such a number; the parser refuses it
    // anywhere else.
    uint64_t wide_value = 0;
    bool wide = false, wider_than_64 = false;
    int code = 0;       // operator code for token_kind::op
    keyword word = keyword::none;
    std::size_t offset = 0;  // where the token starts in the filtered text
};

// Reads tokens one at a time from `start`, so that a reader keeps only the
// few it looks at: a source of many test vectors is mostly tokens. Lexical
// errors are reported and the offending characters skipped, so that
// parsing can go on; at the end it gives end_of_file again and again.
class lexer;
class token_reader {
public:
    token_reader(const source_text& source, diagnostics& diag, std::size_t start = 0);
    ~token_reader();
    token next();

private:
    std::unique_ptr<lexer> lexer_;
};

// Reads the whole text into tokens.
std::vector<token> tokenize(const source_text& source, diagnostics& diag);

// How a token is named in a message ("';'", "name 'Q1'", "the end of the file").
std::string describe(const token& t);

}  // namespace parse
