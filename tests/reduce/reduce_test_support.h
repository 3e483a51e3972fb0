// Running REDUCE in-process on a .tm2 text, and small builders of designs
// over the synthetic device RTEST (tests/reduce/devices/rtest.dev).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace reduce_test {

struct run_result {
    int exit_code = -1;
    std::string tm3;       // what was written to the output file
    std::string messages;  // the error stream
};

// Writes `tm2` to a temporary file and runs REDUCE with -I, -O and `args`;
// the synthetic devices are found through VOLMDEV.
run_result run(const std::string& tm2, const std::vector<std::string>& args = {});

// Symbols of the standard RTEST module (indices in hexadecimal as written):
//   P0 device U1 (RTEST); P1..P4 inputs a b c d (pins 1-4);
//   P5 o6 (pin 6, inversion N, no enable)   P6 o7 (pin 7, inversion Y, term enable)
//   P7 o8 (pin 8, inversion P, enable acting low)  P8 o9 (pin 9, inversion E, XOR, pin enable)
//   P9 o10 (pin 10, inversion P, fuse XOR, enable D)  Pa o11 (pin 11, inversion N, enable P acting low)
//   Pb o12 (pin 12, inversion Y, XOR)  Pc o13 (pin 13, F pin, inversion E)
//   Pd e (pin 14), Pe f (pin 15) inputs; Pf module name "demo".
// `flags` sets the attribute word of a symbol by index.
std::string standard_module(const std::string& body, const std::map<int, int>& flags = {});
// The whole .tm2: header, the standard module with one B block of the given
// equations.
std::string standard_design(const std::string& equations, const std::map<int, int>& flags = {});

// The first C block of a .tm3: from "C" to its "$" inclusive.
std::string first_c_block(const std::string& tm3);
// Section 2 of the first C block (between "#\n" and "$").
std::string first_sums(const std::string& tm3);

}  // namespace reduce_test

#include <memory>
#include <random>

#include "reduce/equation_tree.h"

namespace reduce_test {

// A generated right side: leaves over signal symbol indices (or the numbers
// 0 and 1), NOT on any node, AND, OR, exclusive OR and NOR.
struct gen_expr {
    int op = 0;               // 0 leaf, else an operator code
    bool negated = false;
    int signal = -1;          // leaf: symbol index, or -1 with `number`
    int number = 0;
    std::unique_ptr<gen_expr> a, b;

    // Value under an assignment of the symbols (bit i of `values` is symbol
    // signals[i]).
    bool eval(const std::vector<int>& signals, unsigned values) const;
    // As RECAST writes it in a B block.
    std::string text() const;
    reduce::node_ptr node() const;
};

// A random tree of at most `depth` levels over the given signal indices.
std::unique_ptr<gen_expr> random_expr(std::mt19937& random, const std::vector<int>& signals, int depth,
                                      bool numbers = true);

}  // namespace reduce_test
