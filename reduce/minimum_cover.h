// The fewest product terms of a function of up to 16 inputs.
//
// Guarantees: the cubes returned are prime implicants of the function,
// their union is the function, and no set of fewer cubes has that union:
// the search over the primes (essential primes, row and column dominance,
// branch and bound under a bound of disjoint rows) is exhaustive, it only
// prunes what cannot beat the best cover found.
#pragma once

#include <vector>

#include "reduce/prime_implicants.h"

namespace reduce {

std::vector<small_cube> minimum_cover(const truth_table& function, int inputs);

}  // namespace reduce
