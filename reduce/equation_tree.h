// Equation trees: one node per leaf or operator. NOT is never a node of its
// own; it flips a node's polarity. An equation is an operator node of code
// 2 (=) or 3 (:) whose first operand is the target (a signal leaf, or an
// ENABLE node over one) and whose second operand is the right side.
#pragma once

#include <cstdint>
#include <memory>

#include "passlib/pass_framework.h"

namespace reduce {

enum node_kind : uint8_t {
    signal_leaf = 7,
    number_leaf = 9,
    operator_node = 13,
};

enum operator_code : uint16_t {
    code_enable = 1,
    code_assign = 2,
    code_register = 3,
    code_not = 0x51,
    code_or = 0x56,
    code_and = 0x57,
    code_xor = 0x58,
    code_xnor = 0x61,
};

enum polarity_value : uint8_t { true_polarity = 1, complemented = 2 };

struct expr_node;
using node_ptr = std::unique_ptr<expr_node>;

struct expr_node : passlib::counted {
    uint8_t kind = signal_leaf;
    uint8_t polarity = true_polarity;
    uint16_t code = 0;  // signal: symbol index; number: 0 or 1; operator: its code
    node_ptr second;
    node_ptr first;

    bool is_leaf() const { return kind == signal_leaf || kind == number_leaf; }
    bool is_operator(uint16_t c) const { return kind == operator_node && code == c; }
    bool is_true_operator(uint16_t c) const { return is_operator(c) && polarity == true_polarity; }
};

node_ptr make_signal(int index, uint8_t polarity = true_polarity);
node_ptr make_number(int value, uint8_t polarity = true_polarity);
node_ptr make_operator(uint16_t code, node_ptr first, node_ptr second);
node_ptr copy_tree(const expr_node& node);

// 1 becomes 2 and 2 becomes 1; any other value is internal error 300.
void flip_polarity(expr_node& node);

bool is_assignment(const expr_node& node);

// The target leaf of an equation (below an ENABLE if there is one) and
// whether the equation defines an enable.
struct target_parts {
    const expr_node* leaf = nullptr;
    int enable_flag = 0;
};
target_parts split_target(const expr_node& equation);

}  // namespace reduce
