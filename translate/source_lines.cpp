#include "translate/source_lines.h"

#include "passlib/pass_framework.h"

namespace translate {

bool is_blank(int c) { return passlib::is_white(c) || c == '\r'; }

bool is_word_char(int c) { return passlib::is_letter(c) || passlib::is_digit(c) || c == '_'; }

std::size_t scan_token(const std::string& s, std::size_t i, const operator_set& ops, token& t) {
    const int c = static_cast<unsigned char>(s[i]);
    std::size_t j = i + 1;
    if (is_word_char(c)) {
        while (j < s.size() && is_word_char(static_cast<unsigned char>(s[j]))) ++j;
        t.kind = token::word;
    } else if (s.compare(i, 3, ":+:") == 0) {
        j = i + 3;
        t.kind = token::xor_op;
    } else if (ops.xnor_and_comma && s.compare(i, 3, ":*:") == 0) {
        j = i + 3;
        t.kind = token::xnor_op;
    } else if (s.compare(i, 2, ":=") == 0) {
        j = i + 2;
        t.kind = token::assign;
    } else if (c == ops.and_sign) {
        t.kind = token::and_op;
    } else {
        switch (c) {
        case '/': t.kind = token::slash; break;
        case '=': t.kind = token::equals; break;
        case '+': t.kind = token::or_op; break;
        case '(': t.kind = token::open; break;
        case ')': t.kind = token::close; break;
        case '.': t.kind = token::dot; break;
        case ',': t.kind = ops.xnor_and_comma ? token::comma : token::bad; break;
        default: t.kind = token::bad; break;
        }
    }
    t.text = s.substr(i, j - i);
    return j;
}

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
