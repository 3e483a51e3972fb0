/*
 * Reads a PALASM 4 source into a pds_source: declarations, equations and simulation steps. The
 * lines up to EQUATIONS are taken one at a time as words; everything after it becomes a single
 * token list, with strings substituted, which a recursive-descent parser reads to its end token.
 * The declarations must be finished first, because the tokenizer needs the complete table of
 * strings. A fault is reported at its place and reading goes on where it can, so one run may
 * report several, and the caller has to look at the report before it uses the result.
 */
#include "pds2volm/pds_reader.h"

#include "passlib/pass_framework.h"
#include "translate/source_lines.h"

#include <map>

namespace pds2volm {

namespace {

using translate::token;

// Changes only a to z, whatever the locale; other bytes stay as they are.
std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Only the first word is converted, so b must be given in upper case.
bool same_word(const std::string& a, const char* b) { return upper(a) == b; }

using translate::is_blank;
using translate::is_word_char;
using translate::word_at;
using translate::words_of;

// Reads the tokens of one text (a line, or the text of a string); every
// token gets the place `at` with the column of the token in the line, or
// `fixed` when the text is a string's (its tokens stand where its name
// stands). Strings are substituted up to `depth` levels.
class tokenizer {
public:
    tokenizer(const std::map<std::string, std::string>& strings, diagnostics& report) : strings_(strings), report_(report) {}

    void line(const std::string& s, int line_number, std::vector<token>& out) {
        // Starts true for each line and is cleared by the first token put out. It is passed by
        // reference so that a string substituted at the start of a line shares it.
        bool opens = true;
        text(s, {line_number, 0}, false, opens, 0, out);
    }

private:
    void text(const std::string& s, place at, bool fixed, bool& opens, int depth, std::vector<token>& out) {
        for (std::size_t i = 0; i < s.size();) {
            int c = static_cast<unsigned char>(s[i]);
            // In a string's text a ';' ends only that text; the line that used the string is read
            // on after the name.
            if (c == ';') break;
            if (is_blank(c)) {
                ++i;
                continue;
            }
            token t;
            // Columns count from 1, so the character at index 0 is in column 1.
            t.at = fixed ? at : place{at.line, static_cast<int>(i + 1)};
            t.opens_line = opens;
            i = translate::scan_token(s, i, {'*', true}, t);
            if (t.kind == token::word) {
                auto it = strings_.find(upper(t.text));
                if (it != strings_.end()) {
                    // Eight nested substitutions are allowed. A string that names itself is
                    // followed that far; then the name is reported and dropped, which ends the
                    // recursion.
                    if (depth >= 8) {
                        report_.error(t.at, string_loop, {t.text});
                        continue;
                    }
                    // A string that is empty or all comment adds no token and leaves opens
                    // unchanged, so the next token can still be the one that opens the line.
                    std::size_t before = out.size();
                    text(it->second, t.at, true, opens, depth + 1, out);
                    if (out.size() > before) out[before].opens_line = t.opens_line;
                    continue;
                }
            }
            opens = false;
            out.push_back(t);
        }
    }

    const std::map<std::string, std::string>& strings_;
    diagnostics& report_;
};

// Looks only at the word, not at its place in the line, so several commands may share a line. In
// the simulation part a signal cannot have one of these names.
bool is_simulation_command(const token& t) {
    if (t.kind != token::word) return false;
    std::string w = upper(t.text);
    return w == "SETF" || w == "CLOCKF" || w == "CHECK" || w == "TRACE_ON" || w == "TRACE_OFF";
}

class parser {
public:
    // The list must end with an end token, as read_source makes it. peek and take rely on that,
    // and on an empty list size() - 1 would wrap around.
    parser(std::vector<token> tokens, pds_source& source, diagnostics& report)
        : t_(std::move(tokens)), source_(source), report_(report) {}

    void equations_and_simulation() {
        while (peek().kind != token::end) {
            const token& t = peek();
            // opens_line keeps the keyword apart from a name: MINIMIZE_ON in the middle of an
            // equation is an ordinary operand.
            if (t.kind == token::word && t.opens_line && (same_word(t.text, "MINIMIZE_OFF") || same_word(t.text, "MINIMIZE_ON"))) {
                take();
                continue;
            }
            if (t.kind == token::word && t.opens_line && same_word(t.text, "SIMULATION")) {
                take();
                simulation();
                return;
            }
            if (!one_equation()) skip_to_next_line();
        }
    }

private:
    // Clamped to the last token, so looking too far ahead gives the end token again and take()
    // never moves past it. The references stay valid while parsing, because t_ is not changed
    // after construction.
    const token& peek(std::size_t ahead = 0) const { return t_[std::min(at_ + ahead, t_.size() - 1)]; }
    const token& take() {
        const token& t = peek();
        if (at_ < t_.size() - 1) ++at_;
        return t;
    }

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
        // From here on messages about the equation point at the name and not at a '/' before it.
        e.at = target.at;
        if (peek().kind == token::dot) {
            take();
            const token& suffix = take();
            // After the dot SETF is a suffix; in the simulation part the same word is a command.
            std::string s = upper(suffix.text);
            if (suffix.kind == token::word && s == "TRST") e.suffix = equation::trst;
            else if (suffix.kind == token::word && s == "CLKF") e.suffix = equation::clkf;
            else if (suffix.kind == token::word && s == "RSTF") e.suffix = equation::rstf;
            else if (suffix.kind == token::word && s == "SETF") e.suffix = equation::setf;
            else {
                report_.error(suffix.at, unknown_suffix, {e.target, suffix.text});
                return false;
            }
        }
        const token& op = take();
        if (op.kind == token::assign) {
            e.registered = true;
        } else if (op.kind != token::equals) {
            report_.error(op.at, expected_assign_op, {e.target, op.text});
            return false;
        }
        if (!sum(e.sum, 0)) return false;
        // An operand followed by something that cannot open the next
        // equation is a missing operator, not the end of this one.
        const token& next = peek();
        // Equations have no separator: a word or '/' after a complete expression begins the next
        // one. In "X = A B" the B is therefore taken as a new target, and the fault shows up there
        // as a missing '='.
        if (next.kind != token::end && next.kind != token::word && next.kind != token::slash) {
            report_.error(next.at, next.kind == token::bad ? bad_character : expected_close, {next.text});
            return false;
        }
        // Stored only when complete, so an equation with a fault leaves nothing in the source.
        source_.equations.push_back(std::move(e));
        return true;
    }

    // The levels of the binary operators: 0 exclusive OR and NOR, 1 OR, 2
    // AND, 3 a unary.
    static bool at_level(token::kind_t k, int level) {
        return level == 0 ? (k == token::xor_op || k == token::xnor_op) : level == 1 ? k == token::or_op : k == token::and_op;
    }

    // Each level reads its operands one level up, so the tighter operators group first. In "A * B
    // + C" level 2 joins A and B, level 1 then sees '+' and makes an OR of that AND and C. On
    // false the fault has already been reported and callers just pass it on.
    bool sum(expression& out, int level) {
        if (level == 3) return unary(out);
        expression first;
        if (!sum(first, level + 1)) return false;
        if (!at_level(peek().kind, level)) {
            out = std::move(first);
            return true;
        }
        out = std::move(first);
        while (at_level(peek().kind, level)) {
            token::kind_t k = take().kind;
            expression next;
            if (!sum(next, level + 1)) return false;
            expression::kind_t kind = level == 0 ? (k == token::xor_op ? expression::xor_of : expression::xnor_of)
                                      : level == 1 ? expression::or_of
                                                   : expression::and_of;
            // Exclusive OR and NOR mix and group from the left; OR and AND
            // gather their operands.
            if (out.kind == kind && (level != 0 || out.operands.size() < 2)) {
                // "A + B + C" becomes one OR with three operands. "(A + B) + C" does too, as the
                // bracket leaves no mark, while "A + (B + C)" keeps the inner OR as an operand. An
                // exclusive OR already has two, so "A :+: B :+: C" becomes (A :+: B) :+: C.
                out.operands.push_back(std::move(next));
                continue;
            }
            expression joined;
            joined.kind = kind;
            // Copied before out is moved away; the joined expression stands where its left operand
            // starts.
            joined.at = out.at;
            joined.operands.push_back(std::move(out));
            joined.operands.push_back(std::move(next));
            out = std::move(joined);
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
            // Takes just one unary, so '/' binds tighter than the binary operators: "/A * B" is
            // (/A) * B, and "//A" gives two nested complements.
            return unary(out.operands.back());
        }
        if (t.kind == token::open) {
            // Brackets start again at the loosest level. The result overwrites out, so its place
            // is that of the first token inside and not of the '('.
            if (!sum(out, 0)) return false;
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
        // The name is kept as typed and is not compared with the pins here; VCC and GND come
        // through as names too.
        out.text = t.text;
        out.kind = expression::name;
        return true;
    }

    // SETF, CLOCKF and CHECK with their signals, up to the next command.
    void simulation() {
        while (peek().kind != token::end) {
            const token& command = take();
            if (!is_simulation_command(command)) {
                report_.error(command.at, simulation_command, {command.text});
                skip_to_next_line();
                continue;
            }
            std::string w = upper(command.text);
            simulation_step step;
            step.at = command.at;
            // TRACE_ON and TRACE_OFF also get the kind set here, but their step is dropped after
            // its signals have been read.
            step.kind = w == "CLOCKF" ? simulation_step::clock : w == "CHECK" ? simulation_step::check : simulation_step::set;
            // Line ends do not matter: the signals run on until the next command or the end, and
            // commas between them are optional.
            while (peek().kind != token::end && !is_simulation_command(peek())) {
                const token& t = take();
                if (t.kind == token::comma) continue;
                signal_value v;
                v.at = t.at;
                if (t.kind == token::slash) {
                    v.low = true;
                    const token& n = take();
                    // The place moves from the '/' to the name, as for an equation's target.
                    v.at = n.at;
                    if (n.kind != token::word) {
                        report_.error(n.at, n.kind == token::bad ? bad_character : expected_operand, {n.text});
                        // Only the faulty signal is left out; the step keeps the others.
                        continue;
                    }
                    v.name = n.text;
                } else if (t.kind == token::word) {
                    v.name = t.text;
                } else {
                    report_.error(t.at, t.kind == token::bad ? bad_character : expected_operand, {t.text});
                    continue;
                }
                step.signals.push_back(v);
            }
            if (w == "TRACE_ON" || w == "TRACE_OFF") continue;  // what the simulator shows, nothing to test
            source_.simulation.push_back(std::move(step));
        }
    }

    // After a fault: on to the first token of a later line that can open an
    // equation or a command.
    void skip_to_next_line() {
        while (peek().kind != token::end) {
            take();
            const token& t = peek();
            // Without the opens_line test the rest of the faulty line would be read as new
            // equations and give further messages for the same fault.
            if (t.opens_line && (t.kind == token::word || t.kind == token::slash)) return;
        }
    }

    std::vector<token> t_;
    std::size_t at_ = 0;
    pds_source& source_;
    diagnostics& report_;
};

std::string before_comment(const std::string& line) {
    // Without a ';' find gives npos, and substr then takes the whole line.
    std::string s = line.substr(0, line.find(';'));
    while (!s.empty() && is_blank(static_cast<unsigned char>(s.back()))) s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && is_blank(static_cast<unsigned char>(s[start]))) ++start;
    return s.substr(start);
}

bool is_header_keyword(const std::string& w) {
    return w == "TITLE" || w == "PATTERN" || w == "REVISION" || w == "AUTHOR" || w == "COMPANY" || w == "DATE";
}

void pin_line(const std::vector<word_at>& words, int line, const std::string& text, pds_source& source, diagnostics& report) {
    // The keyword counts as a word: "PIN 3 A" has three, "PIN 3 A REG" has four.
    if (words.size() < 3 || words.size() > 4) {
        report.error({line, words[0].column}, pin_line_form, {before_comment(text)});
        return;
    }
    pin_declaration p;
    const std::string& number = words[1].text;
    // A number of more than four characters is refused before it is converted, so 12345 gets the
    // same message as a word that is no number. Whether the part has such a pin is not tested
    // here.
    long pin = number.size() <= 4 ? passlib::decimal_value(number) : -1;
    if (pin < 0) {
        report.error({line, words[1].column}, expected_pin_number, {number});
        return;
    }
    p.pin = static_cast<int>(pin);
    std::string name = words[2].text;
    p.at = {line, words[2].column};
    if (name[0] == '/') {
        p.active_low = true;
        name = name.substr(1);
    }
    // A '/' alone leaves an empty name, which the loop below would accept because it has nothing
    // to check.
    bool good = !name.empty();
    for (char c : name) good = good && is_word_char(static_cast<unsigned char>(c));
    if (!good) {
        report.error(p.at, pin_line_form, {before_comment(text)});
        return;
    }
    p.name = name;
    if (words.size() == 4) {
        std::string s = upper(words[3].text);
        if (s == "COMBINATORIAL" || s == "COMB") p.storage = pin_declaration::combinatorial;
        else if (s == "REGISTERED" || s == "REG") p.storage = pin_declaration::registered;
        else {
            report.error({line, words[3].column}, unknown_storage, {name, words[3].text});
            // An unknown storage word drops the whole declaration, not just the word.
            return;
        }
    }
    source.pins.push_back(p);
}

// STRING NAME 'TEXT'; the text may hold ';'.
void string_line(const std::string& text, int line, int column, std::map<std::string, std::string>& strings,
                 diagnostics& report) {
    // column counts from 1, and STRING has six letters, so this is the index just after the
    // keyword.
    std::size_t i = static_cast<std::size_t>(column - 1) + 6;
    while (i < text.size() && is_blank(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t name_end = i;
    while (name_end < text.size() && is_word_char(static_cast<unsigned char>(text[name_end]))) ++name_end;
    std::size_t open = name_end;
    while (open < text.size() && is_blank(static_cast<unsigned char>(text[open]))) ++open;
    // The next quote ends the text, so a text cannot hold a quote; what follows the closing one is
    // ignored.
    std::size_t close = open < text.size() && text[open] == '\'' ? text.find('\'', open + 1) : std::string::npos;
    if (name_end == i || close == std::string::npos) {
        report.error({line, column}, string_line_form, {before_comment(text)});
        return;
    }
    // Stored under the upper-case name, the form the tokenizer looks up; a second definition
    // replaces the first. In "STRING S 'A * B'" the quotes are at 9 and 15, so the five characters
    // from 10 are kept.
    strings[upper(text.substr(i, name_end - i))] = text.substr(open + 1, close - open - 1);
}

}  // namespace

void read_source(std::istream& in, pds_source& source, diagnostics& report) {
    translate::read_lines(in, source.lines);
    std::map<std::string, std::string> strings;
    bool chip_seen = false;
    // Declared outside the loop because its value is needed afterwards: it is the index of the
    // EQUATIONS line, or the number of lines when there is none.
    std::size_t l = 0;
    for (; l < source.lines.size(); ++l) {
        const std::string& text = source.lines[l];
        const int number = static_cast<int>(l + 1);
        std::vector<word_at> words = words_of(text);
        if (words.empty()) continue;
        std::string key = upper(words[0].text);
        if (key == "EQUATIONS") break;
        if (is_header_keyword(key)) {
            source.title_lines.push_back(before_comment(text));
        } else if (key == "CHIP") {
            // Only the first well-formed CHIP line counts. A later one is reported and leaves the
            // name and part as they were, and a malformed one does not set chip_seen.
            if (words.size() != 3 || chip_seen) {
                report.error({number, words[0].column}, chip_line_form, {before_comment(text)});
                continue;
            }
            chip_seen = true;
            source.title_lines.push_back(before_comment(text));
            source.chip_name = words[1].text;
            source.part = words[2].text;
            source.part_at = {number, words[2].column};
        } else if (key == "SIGNATURE") {
            source.signature = words.size() == 2 ? words[1].text : "";
            // With no word after the keyword there is no second column to use, so the keyword's
            // own place is taken.
            source.signature_at = {number, words.size() > 1 ? words[1].column : words[0].column};
            if (words.size() != 2) report.error(source.signature_at, signature_form, {before_comment(text)});
        } else if (key == "PIN") {
            pin_line(words, number, text, source, report);
        } else if (key == "STRING") {
            string_line(text, number, words[0].column, strings, report);
        } else if (key == "NODE") {
            report.error({number, words[0].column}, node_declaration, {before_comment(text)});
        } else {
            report.error({number, words[0].column}, expected_declaration, {words[0].text});
        }
    }
    if (!chip_seen) {
        report.error({static_cast<int>(source.lines.size() + 1), 1}, no_chip_line);
        return;
    }
    if (l == source.lines.size()) {
        report.error({static_cast<int>(source.lines.size() + 1), 1}, expected_equations);
        return;
    }
    // EQUATIONS may have equations after it on its own line.
    std::vector<token> tokens;
    // All STRING lines have been read by now, so a string may use one that is defined further
    // down. The tokenizer holds a reference to the table.
    tokenizer words(strings, report);
    {
        const std::string& first = source.lines[l];
        std::size_t at = first.find_first_not_of(" \t\r\f\v");
        // Blanks take the place of the nine letters of EQUATIONS and what stood before them, so
        // columns stay those of the source: in "EQUATIONS A = B" the A is still in column 11. The
        // A also counts as opening its line.
        words.line(std::string(at + 9, ' ') + first.substr(at + 9), static_cast<int>(l + 1), tokens);
    }
    for (std::size_t k = l + 1; k < source.lines.size(); ++k) words.line(source.lines[k], static_cast<int>(k + 1), tokens);
    token e;
    e.at = {static_cast<int>(source.lines.size() + 1), 1};
    // This text fills the "found '%s'" part of a message when the source stops in the middle of an
    // equation.
    e.text = "end of file";
    e.opens_line = true;
    tokens.push_back(e);
    parser(std::move(tokens), source, report).equations_and_simulation();
}

}  // namespace pds2volm
