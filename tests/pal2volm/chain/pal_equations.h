// An independent reading of a PAL-assembler source's equations, for
// checking what the chain programmed: every equation and enable as a
// function of pin levels. Operators by binding: "/" (complement), "*",
// "+", then ":+:" and ":*:"; a pin listed with "/" is active low, so its
// name stands for the complement of its level.
#pragma once

#include <cctype>
#include <cstdint>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// A node of the expression tree. The operator kinds hold exactly two operands, while constants and
// pins hold none. A fresh node is the constant 0. xnor_op has to stay directly after xor_op,
// because binary() reaches it by adding 1 to the kind.
struct pal_expr {
    enum kind_t { constant, pin, and_op, or_op, xor_op, xnor_op } kind = constant;
    bool value = false;    // constant
    int pin_number = 0;    // pin
    bool negated = false;  // pin: the level is complemented
    std::vector<std::shared_ptr<pal_expr>> operands;
};
using pal_expr_ptr = std::shared_ptr<pal_expr>;

// The pin's level is the value of rhs, inverted when complement is set. An equation under IF (VCC)
// still has an enable, the constant 1, so a null enable means only that no IF was written.
struct pal_equation {
    int pin = 0;
    bool registered = false;
    bool complement = false;  // level = !rhs (the pin list's "/" and the equation's "/" combined)
    pal_expr_ptr rhs;
    pal_expr_ptr enable;      // null without IF
};

// Equations are worth using only while problem is empty: the equation in which reading stopped is
// in the list too. Entry 0 of names and inverted is filler, so that pin numbers index them
// directly.
struct pal_source {
    std::string part;  // "16R4"
    int pins = 0;
    std::vector<pal_equation> equations;
    std::vector<std::string> names;  // index = pin, as the pin list gives them, without "/"
    std::vector<bool> inverted;      // index = pin: listed with "/"
    std::string problem;  // why the source could not be read
};

namespace pal_detail {

inline std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Recursive descent over the token list, one method for each level of binding. Equations have no
// separator: an expression ends at the first token that is no operator, which is then the next
// target or IF.
struct reader {
    std::vector<std::string> tokens;
    std::size_t at = 0;
    std::vector<std::string> names;  // index = pin
    std::vector<bool> inverted;
    int pins = 0;
    std::string problem;

    bool more() const { return at < tokens.size(); }
    // Past the end this gives an empty string, which matches no operator or bracket. The parsing
    // methods can therefore step beyond the last token without a check of their own.
    const std::string& peek() const {
        static const std::string none;
        return more() ? tokens[at] : none;
    }
    static bool is_name(const std::string& t) {
        return !t.empty() && t != "(" && t != ")" && t != "*" && t != "+" && t != "=" && t != ":=" && t != ":+:" &&
               t != ":*:";
    }

    pal_expr_ptr literal(const std::string& token) {
        bool bar = token[0] == '/';
        std::string name = bar ? token.substr(1) : token;
        auto e = std::make_shared<pal_expr>();
        int found = 0;
        // The first pin of a name wins when the list repeats it, as with several unused pins.
        for (int p = 1; p <= pins && !found; ++p)
            if (names[static_cast<std::size_t>(p)] == name) found = p;
        // The caller still gets a node, a constant 0, so parsing goes on without null checks until
        // the loop over the equations sees problem.
        if (!found) {
            problem = "no pin " + name;
            return e;
        }
        // The last pin and the one at half the count are supply and ground, 20 and 10 or 24 and
        // 12. They become constants whatever their names are: supply gives 1, ground 0, and a "/"
        // turns either round.
        if (found == pins || found == pins / 2) {
            e->kind = pal_expr::constant;
            e->value = (found == pins) != bar;
            return e;
        }
        e->kind = pal_expr::pin;
        e->pin_number = found;
        // Two bars cancel. With "/OE" in the pin list, "/OE" in an equation is the plain level of
        // the pin and "OE" its complement.
        e->negated = inverted[static_cast<std::size_t>(found)] != bar;
        return e;
    }
    pal_expr_ptr factor() {
        std::string t = peek();
        ++at;
        if (t == "(") {
            pal_expr_ptr e = expression();
            if (peek() == ")") ++at;
            else problem = "missing )";
            return e;
        }
        if (!is_name(t)) problem = "unexpected " + t;
        return literal(t);
    }
    // Parses a left-associative chain of the operators in ops, with next reading the
    // tighter-binding operands. For A + B * C, sum() takes A from product(), sees "+", and
    // product() then returns B * C whole.
    pal_expr_ptr binary(pal_expr::kind_t kind, const std::vector<std::string>& ops, pal_expr_ptr (reader::*next)()) {
        pal_expr_ptr left = (this->*next)();
        for (;;) {
            std::string t = peek();
            std::size_t which = ops.size();
            for (std::size_t k = 0; k < ops.size(); ++k)
                if (t == ops[k]) which = k;
            if (which == ops.size()) return left;
            ++at;
            auto e = std::make_shared<pal_expr>();
            // The position in ops selects the kind, so ops must follow the order of the enum:
            // ":+:" adds 0 to xor_op, ":*:" adds 1 and gives xnor_op.
            e->kind = static_cast<pal_expr::kind_t>(kind + static_cast<int>(which));
            e->operands = {left, (this->*next)()};
            left = e;
        }
    }
    pal_expr_ptr product() { return binary(pal_expr::and_op, {"*"}, &reader::factor); }
    pal_expr_ptr sum() { return binary(pal_expr::or_op, {"+"}, &reader::product); }
    pal_expr_ptr expression() { return binary(pal_expr::xor_op, {":+:", ":*:"}, &reader::sum); }
};

// Expects text whose comments are already cut, since no branch consumes a ";". A "/" stays at the
// front of its name, where literal() looks for it.
inline std::vector<std::string> tokenize(const std::string& body) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < body.size()) {
        char c = body[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '(' || c == ')' || c == '*' || c == '+' || c == '=') {
            out.emplace_back(1, c);
            ++i;
        } else if (c == ':') {
            // ":+:" and ":*:" are tried first; any other colon takes two characters, which covers
            // ":=".
            std::size_t n = body.compare(i, 3, ":+:") == 0 || body.compare(i, 3, ":*:") == 0 ? 3 : 2;
            out.push_back(body.substr(i, n));
            i += n;
        } else {
            std::size_t j = i;
            while (j < body.size() && !std::isspace(static_cast<unsigned char>(body[j])) &&
                   std::string("()*+=:;").find(body[j]) == std::string::npos)
                ++j;
            // Pin list and equations both pass through here, so names and IF match in any case.
            out.push_back(upper(body.substr(i, j - i)));
            i = j;
        }
    }
    return out;
}

}  // namespace pal_detail

inline pal_source read_pal_source(const std::string& text) {
    pal_source src;
    std::istringstream in(text);
    std::string line, header, body;
    // the header: four lines after leading white space
    std::size_t start = text.find_first_not_of(" \t\r\n");
    std::istringstream lines(text.substr(start == std::string::npos ? 0 : start));
    for (int k = 0; k < 4 && std::getline(lines, line); ++k) header += line + "\n";
    while (std::getline(lines, line)) {
        // The comment goes before the search for the closing keywords, so a "DESCRIPTION" inside a
        // comment does not end the equations.
        std::size_t semi = line.find(';');
        if (semi != std::string::npos) line.resize(semi);
        std::string u = pal_detail::upper(line);
        if (u.find("FUNCTION TABLE") != std::string::npos || u.find("DESCRIPTION") != std::string::npos) break;
        body += line + "\n";
    }
    std::size_t digit = header.find_first_of("0123456789");
    // The part runs from the header's first digit to the next white space: "PAL16R4A" gives
    // "16R4A", which the pattern below shortens to "16R4".
    src.part = header.substr(digit, header.find_first_of(" \t\n", digit) - digit);
    // A part marked with its grade or in lower case (16l8B, 20R4A): the
    // digits, letters and digits it opens with.
    std::smatch core;
    // The match refers into this string, so it needs a variable that outlives the search.
    std::string marked = pal_detail::upper(src.part);
    if (std::regex_search(marked, core, std::regex("^[0-9]+[A-Z]+[0-9]+"))) src.part = core.str();
    src.pins = src.part.rfind("20", 0) == 0 || src.part.rfind("22", 0) == 0 || src.part == "12L10" ||
                       src.part == "12H10" || src.part == "14L8" || src.part == "14H8" || src.part == "16L6" ||
                       src.part == "16H6" || src.part == "18L4" || src.part == "18H4"
                   ? 24
                   : 20;
    // A line of names alone right after the pin list ("NOTUSED NOTUSED")
    // is no equation.
    {
        std::istringstream body_lines(body);
        std::string kept;
        int names = 0;
        bool looked = false;
        while (std::getline(body_lines, line)) {
            std::istringstream words(line);
            std::string w;
            int on_line = 0;
            while (words >> w) ++on_line;
            // Only the first non-blank line after the full pin list is tested. Later lines without
            // an operator may continue an equation and are kept.
            if (names >= src.pins && !looked && on_line > 0) {
                looked = true;
                if (line.find_first_of("=:()*+") == std::string::npos) continue;
            }
            names += on_line;
            kept += line + "\n";
        }
        body = kept;
    }
    pal_detail::reader r;
    r.tokens = pal_detail::tokenize(body);
    r.pins = src.pins;
    r.names.assign(static_cast<std::size_t>(src.pins) + 1, "");
    r.inverted.assign(static_cast<std::size_t>(src.pins) + 1, false);
    for (int p = 1; p <= src.pins; ++p) {
        std::string t = r.peek();
        ++r.at;
        r.inverted[static_cast<std::size_t>(p)] = t[0] == '/';
        r.names[static_cast<std::size_t>(p)] = t[0] == '/' ? t.substr(1) : t;
    }
    while (r.more() && r.problem.empty()) {
        pal_equation eq;
        if (r.peek() == "IF") {
            ++r.at;
            if (r.peek() != "(") r.problem = "IF without (";
            ++r.at;
            eq.enable = r.expression();
            if (r.peek() != ")") r.problem = "IF without )";
            ++r.at;
        }
        std::string target = r.peek();
        ++r.at;
        // The target goes through literal() as well, which combines both bars: "/Q = A" with "/Q"
        // in the pin list gives complement false, so the level is A.
        pal_expr_ptr lhs = r.literal(target);
        eq.pin = lhs->pin_number;
        eq.complement = lhs->negated;
        eq.registered = r.peek() == ":=";
        if (r.peek() != "=" && r.peek() != ":=") r.problem = "no assignment after " + target;
        ++r.at;
        eq.rhs = r.expression();
        src.equations.push_back(eq);
    }
    src.names = r.names;
    src.inverted = r.inverted;
    src.problem = r.problem;
    return src;
}

// The expression over 64 assignments at once: bit k of the result is its
// value when the pins take the levels given by bit k of each pin's word.
inline uint64_t evaluate(const pal_expr& e, const std::vector<uint64_t>& level_of_pin) {
    switch (e.kind) {
    // A constant fills all 64 lanes. A caller using fewer assignments has to mask the result.
    case pal_expr::constant: return e.value ? ~0ull : 0;
    case pal_expr::pin: {
        uint64_t v = level_of_pin[static_cast<std::size_t>(e.pin_number)];
        return e.negated ? ~v : v;
    }
    case pal_expr::and_op: return evaluate(*e.operands[0], level_of_pin) & evaluate(*e.operands[1], level_of_pin);
    case pal_expr::or_op: return evaluate(*e.operands[0], level_of_pin) | evaluate(*e.operands[1], level_of_pin);
    case pal_expr::xor_op: return evaluate(*e.operands[0], level_of_pin) ^ evaluate(*e.operands[1], level_of_pin);
    case pal_expr::xnor_op: return ~(evaluate(*e.operands[0], level_of_pin) ^ evaluate(*e.operands[1], level_of_pin));
    }
    return 0;
}

// Adds to the set without clearing it, so a caller can join the pins of several expressions.
// Supply and ground are constants by now and are not included.
inline void pins_used(const pal_expr& e, std::set<int>& pins) {
    if (e.kind == pal_expr::pin) pins.insert(e.pin_number);
    for (const auto& o : e.operands) pins_used(*o, pins);
}
