// The fewest product terms of a function of up to 16 inputs.
//
// Guarantees: the cubes returned are prime implicants of the function and
// their union is the function. When `proven` comes back true no set of
// fewer cubes has that union: the search over the primes (essential primes,
// row and column dominance, independent parts apart, branch and bound under
// the larger of a bound of disjoint rows and a Lagrangian bound, columns
// fixed by their reduced costs, from a greedy cover improved by covers the
// multipliers guide) is exhaustive, it only prunes what cannot beat the
// best cover found. A covering problem too hard for the search's budget
// ends with the best cover found and `proven` false. The work is counted,
// not timed: the same function gets the same cover on every run.
#pragma once

#include <vector>

#include "reduce/prime_implicants.h"

namespace reduce {

// Units of work of one search: one per row entry the reductions scan, a
// sixteenth of one per entry of a subgradient step, a sixty-fourth per
// column a cover from the multipliers scans for each of its columns (a
// unit of each about the same time); two seconds or so at the most.
constexpr long long exact_search_budget = 20'000'000;

// The covering problem itself: the fewest columns that meet every row,
// row r listing the columns (0 to columns - 1) that meet it. Ends within
// `budget` units of work; `proven` is false when the budget ran out, and
// the cover is then the best one found.
std::vector<int> minimum_column_cover(std::vector<std::vector<int>> rows, int columns, bool* proven = nullptr,
                                      long long budget = exact_search_budget);

// The budget of the searches minimum_cover runs, exact_search_budget until
// changed: tests stop a search early this way.
void set_search_budget(long long budget);

std::vector<small_cube> minimum_cover(const truth_table& function, int inputs, bool* proven = nullptr);

}  // namespace reduce
