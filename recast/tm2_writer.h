// The .tm2 writer: the generated B, X and T records of each record group
// and the expression writer.
#pragma once

#include "recast/module.h"

#include <cstdint>
#include <string>

namespace recast {

// Writes an expression with the pass's put_char/put_text: no white space
// except the "\n  " break inside additive and relational operators.
void write_expression(const node_ref& root);
// The number of characters write_expression would write, worked out on the
// node graph (saturating); the writer refuses an equation above 64 MiB.
uint64_t written_length(const node_ref& root);
// The same into a string (for diagnostics and tests).
std::string expression_text(const node_ref& root);

// For each group in order: a B record when it has an equation list, an X
// record when it has texts, a T record when it has table items. Each group
// is released once written and the group list is emptied.
void write_groups(module_data& module);

}  // namespace recast
