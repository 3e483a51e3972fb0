/*
 * Creates, copies and inspects equation tree nodes. Each parent owns its operands, so the makers
 * take them over, while the inspecting functions only borrow.
 */
#include "reduce/equation_tree.h"

#include "reduce/messages.h"

namespace reduce {

node_ptr make_signal(int index, uint8_t polarity) {
    auto node = std::make_unique<expr_node>();
    node->kind = signal_leaf;
    node->code = static_cast<uint16_t>(index);
    node->polarity = polarity;
    return node;
}

node_ptr make_number(int value, uint8_t polarity) {
    auto node = std::make_unique<expr_node>();
    node->kind = number_leaf;
    node->code = static_cast<uint16_t>(value);
    node->polarity = polarity;
    return node;
}

// Operands may be null: an ENABLE has no second one. The new node keeps true polarity.
node_ptr make_operator(uint16_t code, node_ptr first, node_ptr second) {
    auto node = std::make_unique<expr_node>();
    node->kind = operator_node;
    node->code = code;
    node->first = std::move(first);
    node->second = std::move(second);
    return node;
}

// Makes a deep copy that shares no node with the source; the recursion goes as deep as the tree is
// high.
node_ptr copy_tree(const expr_node& node) {
    auto copy = std::make_unique<expr_node>();
    copy->kind = node.kind;
    copy->polarity = node.polarity;
    copy->code = node.code;
    if (node.first) copy->first = copy_tree(*node.first);
    if (node.second) copy->second = copy_tree(*node.second);
    return copy;
}

void flip_polarity(expr_node& node) {
    if (node.polarity == true_polarity) node.polarity = complemented;
    else if (node.polarity == complemented) node.polarity = true_polarity;
    else internal_error(300);
}

bool is_assignment(const expr_node& node) {
    return node.kind == operator_node && (node.code == code_assign || node.code == code_register);
}

// The returned leaf points into `equation` and is valid only while that tree lives. It is null
// when the target, or the operand of its ENABLE, is absent.
target_parts split_target(const expr_node& equation) {
    target_parts parts;
    const expr_node* target = equation.first.get();
    if (target && target->is_operator(code_enable)) {
        parts.enable_flag = 1;
        target = target->first.get();
    }
    parts.leaf = target;
    return parts;
}

}  // namespace reduce
