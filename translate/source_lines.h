// The lines of a translator's source and the words on them, read the same
// way by every translator: a line ends at a line feed, a carriage return
// before it is dropped, a comment runs from ';' to the end of the line.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace translate {

// Space, tab, carriage return, form feed and vertical tab.
bool is_blank(int c);
// Letters, digits and '_': what names and numbers are made of.
bool is_word_char(int c);

// Appends the lines of `in` to `lines`.
void read_lines(std::istream& in, std::vector<std::string>& lines);

struct word_at {
    std::string text;
    int column = 0;  // from 1
};

// The blank-separated words of a line before its comment.
std::vector<word_at> words_of(const std::string& line);

}  // namespace translate
