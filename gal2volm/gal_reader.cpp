/*
 * Turns the text of a GAL-assembler source into a gal_source: part, signature, pin names and
 * equations, with the places that messages point at. read_source goes down the lines with one
 * index, each stage starting where the one before stopped, and a fault in the part or the pin
 * names ends the reading. The lines left over go to equation_parser, which cuts them into tokens
 * first and then builds equations from the token list, going on after a fault.
 */
#include "gal2volm/gal_reader.h"

#include "passlib/pass_framework.h"
#include "translate/source_lines.h"

#include <set>

namespace gal2volm {

namespace {

// The GAL20RA10 is listed so that naming it draws part_not_in_library instead of unknown_part;
// read_source then drops the part, so its row gets no further.
const gal_part parts[] = {
    {"GAL16V8", 20, 12, 19, true, false, 11},
    {"GAL20V8", 24, 15, 22, true, false, 13},
    {"GAL22V10", 24, 14, 23, true, true, 0},
    {"GAL20RA10", 24, 14, 23, false, false, 0},
};

bool is_name_char(char c) { return translate::is_word_char(static_cast<unsigned char>(c)); }

bool is_blank(char c) { return translate::is_blank(static_cast<unsigned char>(c)); }

// The text of a line before its comment.
std::string before_comment(const std::string& line) { return line.substr(0, line.find(';')); }

using translate::words_of;

bool is_description(const std::string& line) {
    auto words = words_of(line);
    if (words.empty()) return false;
    std::string w = passlib::lower_case(words[0].text);
    return w == "description" || w == "description:";
}

struct token {
    enum kind_t { name, equals, plus, star, slash, other, end } kind = end;
    std::string text;    // the name, or the character
    std::string suffix;  // after the name's dot
    place at, suffix_at;
    bool first_on_line = false;
};

std::string shown(const token& t) { return t.kind == token::end ? "the end of the file" : "'" + t.text + "'"; }

// tokens_ is complete once the constructor returns, and parsing moves next_ alone. References from
// peek() therefore stay good while next_ goes on, which parse relies on for its target and
// operand.
class equation_parser {
public:
    equation_parser(const gal_source& source, std::size_t first_line, diagnostics& report) : report_(report) {
        for (std::size_t l = first_line; l < source.lines.size(); ++l) {
            if (is_description(source.lines[l])) {
                end_.at = {static_cast<int>(l) + 1, 1};
                break;
            }
            scan(source.lines[l], static_cast<int>(l) + 1);
        }
        // Lines count from 1, so a 0 here means that no description line was met; the end is then
        // placed on the last line.
        if (end_.at.line == 0) end_.at = {static_cast<int>(source.lines.size()), 1};
    }

    void run(std::vector<equation>& equations) {
        while (next_ < tokens_.size()) {
            equation e;
            if (parse(e)) {
                equations.push_back(std::move(e));
                continue;
            }
            // Go on at the next line that opens an equation.
            ++next_;
            // A line opens an equation if it starts with a name or '/' and also holds '='. After a
            // fault, a line such as 'B * C + D' is thus passed over as the rest of the broken
            // equation and raises no faults of its own.
            while (next_ < tokens_.size() &&
                   !(tokens_[next_].first_on_line && lines_with_equals_.count(tokens_[next_].at.line) &&
                     (tokens_[next_].kind == token::name || tokens_[next_].kind == token::slash)))
                ++next_;
        }
    }

private:
    void scan(const std::string& line, int number) {
        std::string text = before_comment(line);
        bool first = true;
        for (std::size_t i = 0; i < text.size();) {
            char c = text[i];
            if (is_blank(c)) {
                ++i;
                continue;
            }
            token t;
            t.at = {number, static_cast<int>(i) + 1};
            t.first_on_line = first;
            first = false;
            if (is_name_char(c)) {
                std::size_t from = i;
                while (i < text.size() && is_name_char(text[i])) ++i;
                t.kind = token::name;
                t.text = text.substr(from, i - from);
                // The dot joins a suffix only when name characters touch it on both sides: 'Q1.R'
                // is one token with suffix R, and suffix_at is on the dot, column 3. In 'Q1 .R'
                // the dot becomes a token of kind other.
                if (i + 1 < text.size() && text[i] == '.' && is_name_char(text[i + 1])) {
                    t.suffix_at = {number, static_cast<int>(i) + 1};
                    std::size_t s = ++i;
                    while (i < text.size() && is_name_char(text[i])) ++i;
                    t.suffix = text.substr(s, i - s);
                }
            } else {
                t.kind = c == '=' ? token::equals : c == '+' ? token::plus : c == '*' ? token::star : c == '/' ? token::slash : token::other;
                t.text = std::string(1, c);
                ++i;
                if (t.kind == token::equals) lines_with_equals_.insert(number);
            }
            tokens_.push_back(t);
        }
    }

    // Gives end_ for any position past the tokens, so parse can look ahead without testing bounds,
    // even after run has stepped beyond the size.
    const token& peek() const { return next_ < tokens_.size() ? tokens_[next_] : end_; }

    // A character outside the syntax is reported as such, whatever was expected there. The result
    // is false in both cases, so that parse can return it directly.
    bool fail(const token& at, source_message number, const std::vector<std::string>& args) {
        if (at.kind == token::other) report_.error(at.at, bad_character, {at.text});
        else report_.error(at.at, number, args);
        return false;
    }

    // Reads one equation from next_, blind to line ends: 'A = B * /C + D' gives the products {B,
    // /C} and {D}, and the equation ends after D because neither '*' nor '+' follows. On false,
    // next_ stands at the token at fault and the half-filled equation is dropped by run.
    bool parse(equation& e) {
        if (peek().kind == token::slash) {
            e.complemented = true;
            ++next_;
        }
        const token& target = peek();
        if (target.kind != token::name) return fail(target, expected_target, {shown(target)});
        e.target = target.text;
        e.suffix = target.suffix;
        e.at = target.at;
        e.suffix_at = target.suffix_at;
        ++next_;
        if (peek().kind != token::equals) {
            std::string written = target.text + (target.suffix.empty() ? "" : "." + target.suffix);
            return fail(peek(), expected_equals, {written, shown(peek())});
        }
        std::string previous = "=";
        ++next_;
        for (;;) {
            std::vector<literal> product;
            for (;;) {
                literal l;
                if (peek().kind == token::slash) {
                    l.complemented = true;
                    previous = "/";
                    ++next_;
                }
                const token& operand = peek();
                if (operand.kind != token::name) return fail(operand, expected_operand, {previous, shown(operand)});
                if (!operand.suffix.empty()) {
                    report_.error(operand.at, suffix_on_right_side, {operand.text + "." + operand.suffix});
                    return false;
                }
                l.name = operand.text;
                l.at = operand.at;
                previous = operand.text;
                ++next_;
                product.push_back(l);
                if (peek().kind != token::star) break;
                previous = "*";
                ++next_;
            }
            e.sum.push_back(std::move(product));
            if (peek().kind != token::plus) break;
            previous = "+";
            ++next_;
        }
        return true;
    }

    diagnostics& report_;
    std::vector<token> tokens_;
    std::set<int> lines_with_equals_;
    std::size_t next_ = 0;
    token end_;
};

}  // namespace

const gal_part* find_part(const std::string& name) {
    std::string upper = name;
    passlib::upper_text(upper);
    for (const gal_part& p : parts)
        if (upper == p.name) return &p;
    return nullptr;
}

// A fault in the part leaves source.part null, but one in the pin names leaves it set with too few
// pins; callers must go by the count of the report, not by the part.
void read_source(std::istream& in, gal_source& source, diagnostics& report) {
    translate::read_lines(in, source.lines);
    std::size_t l = 0;
    while (l < source.lines.size() && words_of(source.lines[l]).empty()) ++l;
    if (l == source.lines.size()) {
        report.error({static_cast<int>(source.lines.size()), 1}, no_part_line);
        return;
    }
    auto part_words = words_of(source.lines[l]);
    const place part_at{static_cast<int>(l) + 1, part_words[0].column};
    source.part = find_part(part_words[0].text);
    if (!source.part) {
        report.error(part_at, unknown_part, {part_words[0].text});
        return;
    }
    if (!source.part->in_library) {
        report.error(part_at, part_not_in_library, {source.part->name});
        source.part = nullptr;
        return;
    }
    source.part_line = part_at.line;

    // The signature line is the one after the part, whatever it holds.
    if (++l < source.lines.size()) {
        std::string text = before_comment(source.lines[l]);
        std::size_t from = 0, to = text.size();
        while (from < to && is_blank(text[from])) ++from;
        while (to > from && is_blank(text[to - 1])) --to;
        source.signature = text.substr(from, to - from);
        // Offsets count from 0 and columns from 1: '  DEMO ' gives from 2 and column 3. A blank
        // line gives an empty signature.
        source.signature_at = {static_cast<int>(l) + 1, static_cast<int>(from) + 1};
        ++l;
    }

    const int count = source.part->pins;
    // The count is tested here between lines only, so a row may overrun it: a 21st name on the row
    // that holds pin 20 is caught inside. When the pins are full, l is already on the line after
    // that row, where the equations start.
    for (; l < source.lines.size() && static_cast<int>(source.pins.size()) < count; ++l) {
        for (const auto& [word, column] : words_of(source.lines[l])) {
            place at{static_cast<int>(l) + 1, column};
            if (static_cast<int>(source.pins.size()) == count) {
                report.error(at, too_many_pin_names, {source.part->name, std::to_string(count), word});
                return;
            }
            pin_name p;
            p.active_low = word[0] == '/';
            p.name = p.active_low ? word.substr(1) : word;
            p.at = at;
            // A lone '/' leaves an empty name and is refused here.
            bool good = !p.name.empty();
            for (char c : p.name) good = good && is_name_char(c);
            if (!good) {
                report.error(at, bad_pin_name, {word});
                return;
            }
            source.pins.push_back(p);
        }
    }
    if (static_cast<int>(source.pins.size()) < count) {
        std::string found = source.pins.empty() ? "none" : "only " + std::to_string(source.pins.size());
        report.error({static_cast<int>(source.lines.size()), 1}, no_pin_rows,
                     {std::to_string(count), source.part->name, found});
        return;
    }
    equation_parser(source, l, report).run(source.equations);
}

}  // namespace gal2volm
