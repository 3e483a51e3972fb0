// The checks of one PAL or FPLA equation against the loaded device, and the
// choice of the polarity its sum is programmed in.
#pragma once

#include "reduce/equation_tree.h"

namespace reduce {

// Checks the target (a pin or node of the device that can carry an output,
// not defined twice in the block, an enable only where the output has a
// product-term enable) and settles the polarity: for an active-low output
// the right side is complemented and the equation marked with polarity 2.
bool check_equation(expr_node& equation);

// Decides, just before the simple reductions, whether the right side's
// exclusive OR is kept whole for an output that takes the exclusive OR of
// two sums. A target pin that cannot carry an output ends the run here.
bool keeps_exclusive_or(const expr_node& equation);

}  // namespace reduce
