/*
 * Turns the text of an equation file into an eqn_source. The lines down to the chip line become
 * the title and give the chip name and part; the rest is cut into tokens in one go and parsed by
 * recursive descent, first the pin assignments, then the equations. Faults go to the diagnostics
 * with line and column. A missing or malformed chip line ends the reading, as does a missing
 * "equations" word, while a faulty pin or equation is reported and passed over.
 */
#include "eqn2volm/eqn_reader.h"

#include "passlib/pass_framework.h"
#include "translate/source_lines.h"

namespace eqn2volm {

namespace {

using translate::token;

using translate::is_blank;
using translate::is_word_char;

// Only a is lowered, so b must be given in lower case.
bool same_word(const std::string& a, const char* b) { return passlib::lower_case(a) == b; }

// The tokens of the lines from `first` (counting from 0) on.
std::vector<token> tokens_of(const std::vector<std::string>& lines, std::size_t first) {
    std::vector<token> out;
    for (std::size_t l = first; l < lines.size(); ++l) {
        const std::string& s = lines[l];
        bool opens = true;
        for (std::size_t i = 0; i < s.size();) {
            int c = static_cast<unsigned char>(s[i]);
            // A semicolon makes the rest of the line a comment.
            if (c == ';') break;
            if (is_blank(c)) {
                ++i;
                continue;
            }
            token t;
            t.at = {static_cast<int>(l + 1), static_cast<int>(i + 1)};
            t.opens_line = opens;
            opens = false;
            i = translate::scan_token(s, i, {'&', false}, t);
            out.push_back(t);
        }
    }
    token e;
    e.at = {static_cast<int>(lines.size() + 1), 1};
    // Stands in messages where a token's own text would be. This closing entry also means the
    // parser gets at least one token, which peek relies on.
    e.text = "end of file";
    e.opens_line = true;
    out.push_back(e);
    return out;
}

// Walks the token list with one index and adds to source_ and report_, which it holds by
// reference. The list does not change after construction, so references returned by peek and take
// stay valid while the parser moves on.
class parser {
public:
    parser(std::vector<token> tokens, eqn_source& source, diagnostics& report)
        : t_(std::move(tokens)), source_(source), report_(report) {}

    void pins_and_equations() {
        if (!pins()) return;
        while (peek().kind != token::end) {
            if (!one_equation()) skip_to_next_equation();
        }
    }

private:
    // Looking past the end gives the last token again, and take does not step beyond it, so
    // callers need no bounds check of their own.
    const token& peek(std::size_t ahead = 0) const { return t_[std::min(at_ + ahead, t_.size() - 1)]; }
    const token& take() {
        const token& t = peek();
        if (at_ < t_.size() - 1) ++at_;
        return t;
    }

    // NAME=PIN assignments up to "equations"; false when the file ends first.
    bool pins() {
        for (;;) {
            const token& t = peek();
            if (t.kind == token::end) {
                report_.error(t.at, expected_equations);
                return false;
            }
            if (t.kind == token::word && same_word(t.text, "equations")) {
                take();
                return true;
            }
            pin_assignment a;
            a.at = t.at;
            // A leading slash marks the pin active low, as in /CS=3.
            if (t.kind == token::slash) {
                a.active_low = true;
                take();
            }
            const token& name = take();
            // The offending token has already been taken, so the loop makes progress when it
            // continues.
            if (name.kind != token::word) {
                report_.error(name.at, expected_assignment, {name.text});
                continue;
            }
            a.name = name.text;
            const token& eq = take();
            if (eq.kind != token::equals) {
                report_.error(eq.at, expected_assignment, {name.text + " " + eq.text});
                continue;
            }
            // Only looked at until it proves to be a number. In "A = equations" the word is
            // reported as a bad pin number, then read again and still opens the equations.
            const token& number = peek();
            long pin = number.kind == token::word ? passlib::decimal_value(number.text) : -1;
            // At most four characters, leading zeros included, so the value fits an int: 9999
            // passes, 12345 is refused.
            if (pin < 0 || number.text.size() > 4) {
                report_.error(number.at, expected_pin_number, {a.name, number.text});
                continue;
            }
            take();
            a.pin = static_cast<int>(pin);
            source_.pins.push_back(a);
        }
    }

    // Reads [/]target[.oe], an operator and an expression. The equation is stored only when all of
    // it was read; on false the fault has been reported and the caller skips ahead.
    bool one_equation() {
        equation e;
        const token& first = peek();
        e.at = first.at;
        if (first.kind == token::slash) {
            e.complemented = true;
            take();
        }
        const token& target = take();
        if (target.kind != token::word) {
            report_.error(target.at, expected_target, {target.text});
            return false;
        }
        e.target = target.text;
        // Moves the position from a leading slash to the name itself.
        e.at = target.at;
        if (peek().kind == token::dot) {
            take();
            const token& suffix = take();
            if (suffix.kind != token::word || !same_word(suffix.text, "oe")) {
                report_.error(suffix.at, unknown_suffix, {e.target, suffix.text});
                return false;
            }
            e.enable = true;
        }
        const token& op = take();
        // An enable can only be combinational, so ".oe" with the registered operator is refused.
        if (op.kind == token::assign) {
            if (e.enable) {
                report_.error(op.at, enable_registered);
                return false;
            }
            e.registered = true;
        } else if (op.kind != token::equals) {
            report_.error(op.at, expected_assign_op, {e.target + (e.enable ? ".oe" : ""), op.text});
            return false;
        }
        // Starts at the loosest operator and stops at the first token that continues nothing. "A =
        // B C = D" therefore ends at B, and C opens the next equation even on the same line.
        if (!sum(e.sum, token::xor_op)) return false;
        // An operand followed by something that cannot open the next
        // equation is a missing operator, not the end of this one.
        const token& next = peek();
        if (next.kind != token::end && next.kind != token::word && next.kind != token::slash) {
            report_.error(next.at, next.kind == token::bad ? bad_character : expected_close, {next.text});
            return false;
        }
        source_.equations.push_back(std::move(e));
        return true;
    }

    // One level of the binary operators: xor over or over and over a unary.
    bool sum(expression& out, token::kind_t level) {
        // token::slash serves as the innermost level, where the recursion ends in unary.
        if (level == token::slash) return unary(out);
        token::kind_t inner = level == token::xor_op ? token::or_op : level == token::or_op ? token::and_op : token::slash;
        expression first;
        if (!sum(first, inner)) return false;
        // A single operand is handed up as it is, so a lone name does not end up wrapped in three
        // nodes.
        if (peek().kind != level) {
            out = std::move(first);
            return true;
        }
        out = expression{};
        out.kind = level == token::xor_op ? expression::xor_of : level == token::or_op ? expression::or_of : expression::and_of;
        out.at = first.at;
        out.operands.push_back(std::move(first));
        // Operands of the same operator go into one node: a or b or c gives one or_of with three
        // operands, and a and b or c gives an or_of holding an and_of and c.
        while (peek().kind == level) {
            take();
            expression next;
            if (!sum(next, inner)) return false;
            out.operands.push_back(std::move(next));
        }
        return true;
    }

    bool unary(expression& out) {
        const token& t = take();
        out = expression{};
        out.at = t.at;
        if (t.kind == token::slash) {
            out.kind = expression::complement;
            out.operands.emplace_back();
            // Recursing straight into the new operand makes the slash bind tighter than any
            // operator and lets it repeat: //A is a complement of a complement.
            return unary(out.operands.back());
        }
        if (t.kind == token::open) {
            // Parentheses leave no node of their own. sum overwrites out, position included, so
            // (A) reads the same as A.
            if (!sum(out, token::xor_op)) return false;
            const token& c = take();
            if (c.kind != token::close) {
                report_.error(c.at, c.kind == token::bad ? bad_character : expected_close, {c.text});
                return false;
            }
            return true;
        }
        if (t.kind != token::word) {
            report_.error(t.at, t.kind == token::bad ? bad_character : expected_operand, {t.text});
            return false;
        }
        out.text = t.text;
        out.kind = expression::name;
        return true;
    }

    // After a fault: on to the first token of a later line that can open an
    // equation.
    void skip_to_next_equation() {
        // Each turn takes a token, so the loop reaches the end token at the latest. Equations that
        // start in the middle of a line are passed over.
        while (peek().kind != token::end) {
            take();
            const token& t = peek();
            if (t.opens_line && (t.kind == token::word || t.kind == token::slash)) return;
        }
    }

    std::vector<token> t_;
    std::size_t at_ = 0;
    eqn_source& source_;
    diagnostics& report_;
};

}  // namespace

void read_source(std::istream& in, eqn_source& source, diagnostics& report) {
    translate::read_lines(in, source.lines);
    // The lines before the chip line are free text; they and the chip line
    // become the title.
    std::size_t chip = 0;
    while (chip < source.lines.size()) {
        std::vector<translate::word_at> words = translate::words_of(source.lines[chip]);
        if (!words.empty() && same_word(words[0].text, "chip")) break;
        ++chip;
    }
    // No line begins with "chip", so the fault is placed just past the last line.
    if (chip == source.lines.size()) {
        report.error({static_cast<int>(source.lines.size() + 1), 1}, no_chip_line);
        return;
    }
    source.title_lines.assign(source.lines.begin(), source.lines.begin() + static_cast<long>(chip + 1));
    std::vector<translate::word_at> words = translate::words_of(source.lines[chip]);
    const std::string& text = source.lines[chip];
    // Exactly three words are wanted: chip, the chip's name and the part. The title has been
    // stored by now, even when this fails.
    if (words.size() != 3) {
        report.error({static_cast<int>(chip + 1), 1}, chip_line_form, {text.substr(0, text.find(';'))});
        return;
    }
    source.chip_name = words[1].text;
    source.part = words[2].text;
    // The search starts behind the chip name, since both may be spelled alike. In "CHIP PAL16L8
    // PAL16L8" the name starts at 5 and is 8 long, so the search begins at 13, finds 14 and
    // reports column 15.
    std::size_t part_column = text.find(words[2].text, text.find(words[1].text) + words[1].text.size());
    source.part_at = {static_cast<int>(chip + 1), static_cast<int>(part_column + 1)};
    parser(tokens_of(source.lines, chip + 1), source, report).pins_and_equations();
}

}  // namespace eqn2volm
