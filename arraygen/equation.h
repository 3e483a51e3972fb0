// Equation trees of a C block, as REDUCE writes them: a target (a pin
// reference, perhaps under the enable operator "W"), "=" or ":", an
// optional "!" (the sum describes the complement of the output), and a
// right side built from references, constants and operators.
//
// Chains of one binary operator are kept as one node with all operands in
// order, so that walking a long sum needs no deep recursion; parentheses
// nested more deeply than any written equation needs are refused (FG425).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "arraygen/tm3_reader.h"
#include "passlib/pass_framework.h"

namespace arraygen {

struct node {
    enum kind_t { reference, constant, dont_care, op } kind = reference;
    int code = 0;              // operator code (passlib::op_code)
    bool complemented = false;
    unsigned index = 0;        // reference: symbol index
    uint32_t value = 0;        // constant, don't-care code
    std::vector<node> operands;
};

struct equation : passlib::counted {
    unsigned target = 0;       // symbol index of the target pin
    bool enable = false;       // target written under "W"
    bool registered = false;   // ":" rather than "="
    bool complemented = false; // "!" after the assignment
    node right;
};

// Reads one equation "target (=|:) [!] expression ;" starting at the
// current character (white space skipped first).
void read_equation(tm3_reader& r, unsigned symbol_count, equation& eq);

// Value of a constant node with its complement applied (0 or 1 for the
// constants 0 and 1; other constants keep their value).
uint32_t constant_value(const node& n);

}  // namespace arraygen
