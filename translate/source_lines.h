// The lines of a translator's source and the words on them, read the same
// way by every translator: a line ends at a line feed, a carriage return
// before it is dropped, a comment runs from ';' to the end of the line.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "translate/diagnostics.h"

namespace translate {

// Space, tab, carriage return, form feed and vertical tab.
bool is_blank(int c);
// Letters, digits and '_': what names and numbers are made of.
bool is_word_char(int c);

// A token of an equation source: a name or number, or an operator.
struct token {
    enum kind_t { word, slash, equals, assign, and_op, or_op, xor_op, xnor_op, open, close, dot, comma, bad, end } kind = end;
    std::string text;
    place at;
    bool opens_line = false;  // the first token of its line
};

// What sets the translators' operators apart: the sign of AND, and whether
// ":*:" (XNOR) and ',' are tokens of their own.
struct operator_set {
    char and_sign = '*';
    bool xnor_and_comma = false;
};

// Reads the token that starts at s[i] (not a blank, not a comment) into
// `t` (kind and text) and returns where the next one may start.
std::size_t scan_token(const std::string& s, std::size_t i, const operator_set& ops, token& t);

// Appends the lines of `in` to `lines`.
void read_lines(std::istream& in, std::vector<std::string>& lines);

struct word_at {
    std::string text;
    int column = 0;  // from 1
};

// The blank-separated words of a line before its comment.
std::vector<word_at> words_of(const std::string& line);

}  // namespace translate
