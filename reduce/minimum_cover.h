// The fewest product terms of a function of up to 16 inputs.
//
// Guarantees: the cubes returned are prime implicants of the function and
// their union is the function. When `proven` comes back true no set of
// fewer cubes has that union: the search over the primes (essential primes,
// row and column dominance, independent parts apart, branch and bound under
// a bound of disjoint rows, from a greedy cover) is exhaustive, it only
// prunes what cannot beat the best cover found. A covering problem too
// large for the search's budget (a cyclic core of thousands of rows) ends
// with the best cover found and `proven` false.
#pragma once

#include <vector>

#include "reduce/prime_implicants.h"

namespace reduce {

// Row entries the reductions of one search may scan (about a second).
constexpr long long exact_search_budget = 20'000'000;

std::vector<small_cube> minimum_cover(const truth_table& function, int inputs, bool* proven = nullptr);

}  // namespace reduce
