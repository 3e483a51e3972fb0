// An independent reading of a PAL-assembler source's FUNCTION TABLE, and a
// simulation of the source's own equations over it: which rows the table
// and the equations disagree on. The rules are those of PAL sources:
// - a table value is a pin level; a column written with "/" where the pin
//   list has none (or the other way round) has its H and L exchanged;
// - the pins that equations drive are outputs: their table value is what
//   the row expects (Z: not driven); for a driven pin that is switched off
//   the value is also the level from outside that its feedback reads;
// - every other pin is an input and takes its table value;
// - an equation with ":=" is a register clocked by pin 1 (C, or H after L)
//   and enabled by the /OE pin (the first pin after ground); its feedback
//   is the register, whether the output is on or not; an equation with
//   "=" is on when its IF condition holds (always without IF) and its
//   feedback is the pin;
// - X is unknown, registers are unknown until clocked; a value that
//   depends on an unknown one is not checked.
#pragma once

#include "pal_equations.h"

#include <map>
#include <string>
#include <vector>

struct pal_table {
    bool present = false;
    std::vector<int> pins;          // pin per column
    std::vector<std::string> rows;  // one character per column, H and L as pin levels
    std::string problem;
};

struct table_disagreement {
    int row = 0;  // from 1
    int pin = 0;
    char table = 0;      // what the row says
    char equations = 0;  // what the equations give: 0, 1 or Z
};

namespace pal_detail {

inline bool row_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace pal_detail

inline pal_table read_pal_table(const std::string& text, const pal_source& src) {
    pal_table t;
    // The table starts after "FUNCTION TABLE" outside a comment.
    std::size_t at = 0, start = std::string::npos;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        line = pal_detail::upper(line.substr(0, line.find(';')));
        std::size_t f = line.find("FUNCTION TABLE");
        if (f != std::string::npos) {
            start = at + f + 14;
            break;
        }
        at = end + 1;
    }
    if (start == std::string::npos) return t;
    t.present = true;
    // The column names, up to a line of dashes.
    std::size_t i = start;
    auto skip_comment = [&] {
        while (i < text.size() && text[i] != '\n') ++i;
    };
    for (;;) {
        while (i < text.size() && (pal_detail::row_blank(text[i]) || text[i] == '\n')) ++i;
        if (i >= text.size()) {
            t.problem = "no line of dashes after the column names";
            return t;
        }
        if (text[i] == ';') {
            skip_comment();
            continue;
        }
        if (text[i] == '-') break;
        std::size_t j = i;
        while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j])) && text[j] != ';') ++j;
        std::string name = pal_detail::upper(text.substr(i, j - i));
        i = j;
        bool bar = name[0] == '/';
        if (bar) name = name.substr(1);
        int pin = 0;
        for (int p = 1; p <= src.pins && !pin; ++p)
            if (src.names[static_cast<std::size_t>(p)] == name) pin = p;
        if (!pin) {
            t.problem = "no pin " + name + " for a column";
            return t;
        }
        // a column whose H and L are exchanged is kept as a negative pin for now
        t.pins.push_back(pin);
        if (bar != src.inverted[static_cast<std::size_t>(pin)]) t.pins.back() = -pin;
    }
    skip_comment();  // the rest of the dashes line
    // The rows: one character per column, over as many lines as it takes;
    // the rest of the line after the last value is a remark.
    for (;;) {
        std::string row;
        while (row.size() < t.pins.size()) {
            while (i < text.size() && (pal_detail::row_blank(text[i]) || text[i] == '\n')) ++i;
            if (i >= text.size() || text[i] == '-') break;
            if (text[i] == ';') {
                skip_comment();
                continue;
            }
            // lower-case values (h l x c z) stand for the upper-case ones
            row += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
        }
        if (row.empty()) break;
        if (row.size() < t.pins.size()) {
            t.problem = "a row ends inside the table";
            return t;
        }
        skip_comment();
        for (std::size_t c = 0; c < row.size(); ++c)
            if (t.pins[c] < 0 && (row[c] == 'H' || row[c] == 'L')) row[c] = row[c] == 'H' ? 'L' : 'H';
        t.rows.push_back(row);
    }
    for (int& p : t.pins) p = p < 0 ? -p : p;
    return t;
}

namespace pal_detail {

constexpr char lo = 0, hi = 1, unknown = 2;

inline char eval3(const pal_expr& e, const std::vector<char>& level) {
    switch (e.kind) {
    case pal_expr::constant: return e.value ? hi : lo;
    case pal_expr::pin: {
        char v = level[static_cast<std::size_t>(e.pin_number)];
        return v == unknown ? unknown : static_cast<char>(e.negated ? !v : v);
    }
    case pal_expr::and_op:
    case pal_expr::or_op: {
        char a = eval3(*e.operands[0], level), b = eval3(*e.operands[1], level);
        char dominant = e.kind == pal_expr::and_op ? lo : hi;
        if (a == dominant || b == dominant) return dominant;
        return a == unknown || b == unknown ? unknown : static_cast<char>(!dominant);
    }
    case pal_expr::xor_op:
    case pal_expr::xnor_op: {
        char a = eval3(*e.operands[0], level), b = eval3(*e.operands[1], level);
        if (a == unknown || b == unknown) return unknown;
        return static_cast<char>((a != b) != (e.kind == pal_expr::xnor_op));
    }
    }
    return unknown;
}

}  // namespace pal_detail

// The rows of the table that the source's equations do not give, pin by pin.
// With `undetermined`, the (row, pin) places whose value the equations
// leave to the registers' state at power-up (a register no row has set
// yet) are collected there: the table cannot be held to them.
inline std::vector<table_disagreement> check_pal_table(const pal_source& src, const pal_table& table,
                                                       std::set<std::pair<int, int>>* undetermined = nullptr) {
    using namespace pal_detail;
    std::vector<table_disagreement> found;
    const std::size_t n = static_cast<std::size_t>(src.pins) + 1;
    const int clock_pin = 1, oe_pin = src.pins / 2 + 1;
    std::map<int, const pal_equation*> driven;
    for (const pal_equation& eq : src.equations) driven[eq.pin] = &eq;
    std::vector<char> reg(n, unknown);
    char previous_clock = unknown;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const std::string& row = table.rows[r];
        // What the row applies: inputs, and the outside level of driven pins.
        std::vector<char> applied(n, unknown);
        bool edge = false;
        for (std::size_t c = 0; c < row.size(); ++c) {
            int pin = table.pins[c];
            char v = row[c];
            applied[static_cast<std::size_t>(pin)] = v == 'H' ? hi : v == 'L' || v == 'C' ? lo : unknown;
            if (pin == clock_pin) {
                if (v == 'C' || (v == 'H' && previous_clock == lo)) edge = true;
                previous_clock = applied[static_cast<std::size_t>(pin)];
            }
        }
        applied[static_cast<std::size_t>(src.pins)] = hi;
        applied[static_cast<std::size_t>(src.pins / 2)] = lo;
        // Pins the pin list names GND or VCC (an output enable tied low) are
        // wired to the supply.
        for (int p = 1; p <= src.pins; ++p) {
            const std::string& name = src.names[static_cast<std::size_t>(p)];
            if (name == "GND") applied[static_cast<std::size_t>(p)] = lo;
            if (name == "VCC") applied[static_cast<std::size_t>(p)] = hi;
        }
        // Pin values (0, 1, unknown, or 'Z') and the levels the equations see.
        std::vector<char> value(n, unknown), level(n, unknown);
        auto settle = [&] {
            level = applied;
            for (int pass = 0; pass < 2 * src.pins; ++pass) {
                bool changed = false;
                for (const auto& [pin, eq] : driven) {
                    std::size_t p = static_cast<std::size_t>(pin);
                    char on, v;
                    if (eq->registered) {
                        on = level[static_cast<std::size_t>(oe_pin)];
                        on = on == unknown ? unknown : static_cast<char>(!on);
                        v = reg[p];
                    } else {
                        on = eq->enable ? eval3(*eq->enable, level) : hi;
                        v = eval3(*eq->rhs, level);
                        if (v != unknown && eq->complement) v = static_cast<char>(!v);
                    }
                    char shown = on == lo ? 'Z' : on == unknown ? unknown : v;
                    // a registered output's feedback is its register
                    char seen = eq->registered ? reg[p] : shown == 'Z' ? applied[p] : shown;
                    if (value[p] != shown || level[p] != seen) changed = true;
                    value[p] = shown;
                    level[p] = seen;
                }
                if (!changed) break;
            }
        };
        settle();
        if (edge) {
            std::vector<char> next = reg;
            for (const auto& [pin, eq] : driven)
                if (eq->registered) {
                    char d = eval3(*eq->rhs, level);
                    next[static_cast<std::size_t>(pin)] =
                        d == unknown ? unknown : static_cast<char>(eq->complement ? !d : d);
                }
            reg = next;
            settle();
        }
        for (std::size_t c = 0; c < row.size(); ++c) {
            int pin = table.pins[c];
            if (!driven.count(pin)) continue;
            char want = row[c], got = value[static_cast<std::size_t>(pin)];
            if (got == unknown && undetermined) undetermined->insert({static_cast<int>(r) + 1, pin});
            if (got == unknown || (want != 'H' && want != 'L' && want != 'Z')) continue;
            bool same = want == 'Z' ? got == 'Z' : got == (want == 'H' ? hi : lo);
            if (!same)
                found.push_back({static_cast<int>(r) + 1, pin, want, got == 'Z' ? 'Z' : static_cast<char>('0' + got)});
        }
    }
    return found;
}
