// Prime implicants of a function of up to 16 inputs given as a truth table.
//
// Guarantees: the list holds every prime implicant of the function once
// (a cube inside the function that no larger cube inside it contains), in
// an order that depends only on the function.
#pragma once

#include <cstdint>
#include <vector>

namespace reduce {

// A cube over input columns 0-15: `care` has a bit for every column with a
// literal, `value` the literal's polarity (a subset of `care`).
struct small_cube {
    uint32_t care = 0, value = 0;
    bool operator==(const small_cube&) const = default;
};

// A truth table of 2^inputs bits: minterm m is bit m % 64 of word m / 64
// (one word when inputs < 6, the bits above 2^inputs zero).
using truth_table = std::vector<uint64_t>;

constexpr int exact_input_limit = 16;

std::vector<small_cube> prime_implicants(const truth_table& function, int inputs);

// The minterms of a cube as a truth table over `inputs` columns.
truth_table cube_minterms(const small_cube& cube, int inputs);

}  // namespace reduce
