// Sum-of-products records: every equation of a PAL or FPLA block becomes an
// `output_record` holding the variables of its right side and one sum (two
// for an exclusive-OR record) of cube terms over those variables.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "passlib/pass_framework.h"
#include "reduce/equation_tree.h"
#include "reduce/simple_reductions.h"

namespace reduce {

// Keys of a variable table: symbol indices for signals; the numbers sort
// first.
constexpr int key_one = -1;
constexpr int key_zero = -2;

// A cube term: one character per variable of the record, in key order:
// '-' absent, '1' true, '0' complemented.
using cube_term = std::string;
using cube_sum = std::vector<cube_term>;

struct output_record : passlib::counted {
    int output_signal = 0;
    int enable_flag = 0;
    int record_polarity = 1;   // 2: the sums describe the complement of the output
    int assign_code = 2;       // 2 "=", 3 ":"
    int xor_flag = 0;
    std::vector<int> vars;     // strictly ascending keys
    cube_sum first_sum;
    cube_sum second_sum;       // exclusive-OR records only
};
using record_list = std::vector<std::unique_ptr<output_record>>;

// Position of a key in an ascending variable table; -1 when absent.
int var_position(const std::vector<int>& vars, int key);

// Converts an equation (after the checks and the simple reductions, if any)
// into a record. A right side that is not a sum of products is logical
// error 304 with `output_name`; the record is still built. A product holding
// a variable both true and complemented is always false and is left out; a
// sum left without products is the constant 0 (the single term N0).
std::unique_ptr<output_record> convert_equation(const expr_node& equation, const std::string& output_name);

// The same from the simple reductions' sum of the whole right side, or of
// the two operands of an exclusive OR kept for an exclusive-OR output.
std::unique_ptr<output_record> convert_reduced(const expr_node& equation, const reduced_sum& sum);
std::unique_ptr<output_record> convert_reduced(const expr_node& equation, const reduced_sum& first,
                                               const reduced_sum& second);

}  // namespace reduce
