// Equation trees: one node per leaf or operator. NOT is never a node of its
// own; it flips a node's polarity. An equation is an operator node of code
// 2 (=) or 3 (:) whose first operand is the target (a signal leaf, or an
// ENABLE node over one) and whose second operand is the right side.
#pragma once

#include <cstdint>
#include <memory>

#include "passlib/pass_framework.h"
#include "passlib/token_stream.h"

namespace reduce {

enum node_kind : uint8_t {
    signal_leaf = 7,
    number_leaf = 9,
    operator_node = 13,
};

// The operator codes of the stream that REDUCE's trees hold.
constexpr uint16_t code_enable = passlib::op_enable;
constexpr uint16_t code_assign = passlib::op_assign;
constexpr uint16_t code_register = passlib::op_register;
constexpr uint16_t code_not = passlib::op_not;
constexpr uint16_t code_or = passlib::op_or;
constexpr uint16_t code_and = passlib::op_and;
constexpr uint16_t code_xor = passlib::op_xor;
constexpr uint16_t code_xnor = passlib::op_xnor;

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
