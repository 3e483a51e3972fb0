// The simple reductions done literally, step for step: rewriting passes in
// pre-order that restart from the root after every rewrite, chains made by
// rotation, the insertion sort by adjacent exchanges of whole element
// contents, and chain simplifications that make one change per call followed
// by a new sort. Slow (quadratic and worse); kept as the oracle the fast
// reductions are checked against.
#pragma once

#include "reduce/equation_tree.h"

namespace literal_oracle {

reduce::node_ptr simple_reductions(reduce::node_ptr right);

}  // namespace literal_oracle
