// The equation transformations: every equation of a module becomes
// equations on single signals using only NOT, AND, OR, XOR, XNOR, the
// constants and the don't-care value.
#pragma once

#include "recast/module.h"

#include <cstdint>

namespace recast {

// The progress display: a dot on the error stream every 501st call of
// `rewrite`, a line break after 80 dots.
struct progress_display {
    int countdown = 500;
    int dots_on_line = 0;
    void tick();
    // At the end of a module: a line break when dots are on the line.
    void end_module();
};

class rewriter {
public:
    explicit rewriter(progress_display& progress) : progress_(progress) {}

    // Every group: each equation rewritten and flattened in order; then per
    // group don't-care equations dropped, same targets merged, negation
    // moved off the targets (and merged again if that changed anything).
    void rewrite_module(module_data& module);

    // Transforms the node in a slot.
    void rewrite(node_ref& slot);

    // Steps of rewrite_module, each over one group's equation list.
    void flatten(std::vector<equation_item>& items);
    void drop_dont_care_equations(std::vector<equation_item>& items);
    void merge_same_targets(std::vector<equation_item>& items);
    bool move_target_negation(std::vector<equation_item>& items);

private:
    enum class step { go_on, stop };
    step combine(node_ref& slot);
    step constant_identities(node_ref& slot);
    step dont_care_rules(node_ref& slot);
    void expand_to_set(node_ref& operand, int n);
    void unary_rule(node_ref& slot);
    void element_wise(node_ref& slot);
    void adder(node_ref& slot);
    void equality_chain(node_ref& slot, bool equal);
    void comparator(node_ref& slot);
    bool same_target(const node_ref& a, const node_ref& b);

    progress_display& progress_;
};

// 32-bit unsigned constant arithmetic; unknown operators are internal
// error 75.
uint32_t evaluate(int op, uint32_t a, uint32_t b = 0);

}  // namespace recast
