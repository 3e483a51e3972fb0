#include "translate/source_lines.h"

#include "passlib/pass_framework.h"

namespace translate {

bool is_blank(int c) { return passlib::is_white(c) || c == '\r'; }

bool is_word_char(int c) { return passlib::is_letter(c) || passlib::is_digit(c) || c == '_'; }

void read_lines(std::istream& in, std::vector<std::string>& lines) {
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
}

std::vector<word_at> words_of(const std::string& line) {
    std::vector<word_at> words;
    std::size_t i = 0;
    while (i < line.size() && line[i] != ';') {
        if (is_blank(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < line.size() && line[j] != ';' && !is_blank(static_cast<unsigned char>(line[j]))) ++j;
        words.push_back({line.substr(i, j - i), static_cast<int>(i + 1)});
        i = j;
    }
    return words;
}

}  // namespace translate
