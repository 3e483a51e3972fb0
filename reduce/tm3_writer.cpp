/*
 * Writes the C blocks of the .tm3 as text, from sum-of-products records for reduced blocks and
 * from equation trees for PROM blocks. Both writers use the same frame: the device reference, one
 * line per equation that sets the target to itself, a '#', the real equations, and a closing '$'.
 * Text is built up in strings by the append helpers or by the recursive tree_text(), then handed
 * to the pass output. Each writer empties the list it was given once the block is out.
 */
#include "reduce/tm3_writer.h"

#include <algorithm>

#include "passlib/token_stream.h"
#include "reduce/messages.h"

namespace reduce {

namespace {

// The reference "P<hex>" as passlib::reference_text writes it, without a
// formatted print per literal (a minterm list writes tens of thousands).
void append_variable(std::string& text, int key) {
    // The two constants are negative and must be caught before the cast to unsigned, which would
    // turn -1 into ffffffff.
    if (key == key_one) {
        text += "N1";
        return;
    }
    if (key == key_zero) {
        text += "N0";
        return;
    }
    char digits[9];
    int n = 0;
    auto value = static_cast<unsigned>(key);
    // Digits come out lowest first and are added in reverse: key 26 yields 'a', '1' and the text
    // P1a. Testing at the end gives key 0 its one digit, P0.
    do {
        digits[n++] = "0123456789abcdef"[value & 15u];
        value >>= 4;
    } while (value != 0);
    text += 'P';
    while (n > 0) text += digits[--n];
}

// With vars {3, 18} the term "01" becomes !P3&P12, and with vars {-2} the term "1" becomes N0. A
// term of '-' alone adds nothing.
void append_term(std::string& text, const std::vector<int>& vars, const cube_term& term) {
    bool first = true;
    for (std::size_t i = 0; i < vars.size() && i < term.size(); ++i) {
        if (term[i] == '-') continue;
        if (!first) text += '&';
        first = false;
        if (term[i] == '0') text += '!';
        append_variable(text, vars[i]);
    }
}

std::string assignment_text(int code) {
    if (code == code_assign) return "=";
    if (code == code_register) return ":";
    internal_error(347);
}

}  // namespace

// Signal 26 with a complemented record gives "P1a=!", or "WP1a=!" for an enable. The '!' needs the
// parenthesis the caller adds next, so that it covers the whole sum.
std::string record_header(const output_record& record) {
    std::string text;
    if (record.enable_flag) text += 'W';
    text += passlib::reference_text(static_cast<unsigned>(record.output_signal));
    text += record.assign_code == code_register ? ":" : "=";
    if (record.record_polarity == complemented) text += '!';
    return text;
}

namespace {

void append_sum(std::string& text, const output_record& record, const cube_sum& sum) {
    // A literal takes at most "&!P" and four digits.
    std::size_t width = record.vars.size();
    // An estimate only: 10 terms over 8 variables reserve 10 * (2 + 56) = 580 characters. Width is
    // capped at 64 to bound the request for wide tables; longer text still fits, as the string
    // grows.
    text.reserve(text.size() + sum.size() * (2 + 7 * std::min<std::size_t>(width, 64)));
    for (std::size_t i = 0; i < sum.size(); ++i) {
        if (i) text += "\n|";
        append_term(text, record.vars, sum[i]);
    }
}

}  // namespace

std::string sum_text(const output_record& record, const cube_sum& sum) {
    std::string text;
    append_sum(text, record, sum);
    return text;
}

// Recurses through the operands and turns a complemented polarity into '!'. OR and exclusive OR
// are always parenthesised, so they keep their meaning inside an AND, which gets parentheses only
// when complemented.
std::string tree_text(const expr_node& node) {
    switch (node.kind) {
    case signal_leaf:
        return (node.polarity == complemented ? "!" : "") + passlib::reference_text(node.code);
    case number_leaf:
        return (node.polarity == complemented ? "!" : "") + passlib::format_text("N%x", node.code);
    case operator_node: break;
    default: internal_error(346);
    }
    auto operand = [](const node_ptr& p) -> std::string {
        if (!p) internal_error(330);
        return tree_text(*p);
    };
    bool inverted = node.polarity == complemented;
    switch (node.code) {
    case code_assign:
    case code_register: {
        std::string text = operand(node.first) + assignment_text(node.code);
        // A complement on the assignment node itself applies to the right side, giving for example
        // P5=!(P3&P4).
        return inverted ? text + "!(" + operand(node.second) + ")" : text + operand(node.second);
    }
    case code_enable: return "W" + operand(node.first);
    case code_and: {
        std::string text = operand(node.first) + "&" + operand(node.second);
        return inverted ? "!(" + text + ")" : text;
    }
    case code_or:
    case code_xor:
    case code_xnor:
        return std::string(inverted ? "!" : "") + "(" + operand(node.first) + "\n" +
               passlib::operator_text(node.code) + operand(node.second) + ")";
    default: internal_error(357);
    }
}

// For signal 5, complemented, the first pass writes P5=!(P5); and the second P5=!( followed by the
// sum. The list is empty on return, so the caller must be finished with the records.
void write_c_block(int device, record_list& records) {
    passlib::put_text("C" + passlib::reference_text(static_cast<unsigned>(device)) + "\n");
    for (const auto& record : records) {
        if (record->enable_flag != 0 && record->enable_flag != 1) internal_error(356);
        std::string target = (record->enable_flag ? "W" : "") +
                             passlib::reference_text(static_cast<unsigned>(record->output_signal));
        passlib::put_text(record_header(*record) + "(" + target + ");\n");
    }
    passlib::put_text("#\n");
    for (const auto& record : records) {
        std::string text = record_header(*record);
        if (record->xor_flag) {
            // Each operand has its own parentheses inside an outer pair, so a '!' from the header
            // covers the exclusive OR as a whole.
            text += "((";
            append_sum(text, *record, record->first_sum);
            text += ")\n" + passlib::operator_text(code_xor) + "(";
            append_sum(text, *record, record->second_sum);
            text += "));\n";
        } else {
            text += "(";
            append_sum(text, *record, record->first_sum);
            text += ");\n";
        }
        passlib::put_text(text);
    }
    passlib::put_text("$");
    records.clear();
}

// The first pass checks that every equation is an assignment with a left side before the second
// prints whole trees. A plain P5=P3 gives P5=(P5); and then P5=P3; after the '#'.
void write_prom_block(int device, std::vector<node_ptr>& equations) {
    passlib::put_text("C" + passlib::reference_text(static_cast<unsigned>(device)) + "\n");
    for (const auto& equation : equations) {
        if (!is_assignment(*equation)) internal_error(347);
        if (!equation->first) internal_error(330);
        std::string target = tree_text(*equation->first);
        passlib::put_text(target + assignment_text(equation->code) +
                          (equation->polarity == complemented ? "!" : "") + "(" + target + ");\n");
    }
    passlib::put_text("#\n");
    for (const auto& equation : equations) passlib::put_text(tree_text(*equation) + ";\n");
    passlib::put_text("$");
    equations.clear();
}

}  // namespace reduce
