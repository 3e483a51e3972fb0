// The simple reductions: a right side is flattened into a sum of products
// (De Morgan, distribution of AND over OR, exclusive OR and NOR expanded),
// its numbers made true, every product tidied (sorted, repeated and
// constant literals removed, a product with a literal and its complement
// becoming 0) and the sum tidied the same way (0 dropped, repeated products
// removed, a sum holding 1 or a literal and its complement becoming 1).
//
// The result is the sum the rewriting to a fixed point, the chain sorts and
// the chain simplifications would give, element for element: the elements
// of the OR chain c(e1, c(e2, ... c(en-1, en))), each a leaf or the leaves
// of an AND chain, in element order (numbers first by value, then signals by
// symbol index with the complemented one first, then products by length and
// then literal by literal). It is computed directly, in time linear in the
// size of the sum it produces (plus its sort), instead of by restarting the
// rewriting from the root after every change; and it is kept flat, so a sum
// of millions of products needs no tree of that depth.
#pragma once

#include <vector>

#include "reduce/equation_tree.h"

namespace reduce {

struct sum_literal {
    uint8_t kind;      // signal_leaf or number_leaf
    uint8_t polarity;  // numbers are always true
    uint16_t code;     // symbol index, or the number's value
    bool operator==(const sum_literal&) const = default;
};
using reduced_product = std::vector<sum_literal>;
// A lone number is a product of one number literal; a sum is never empty.
using reduced_sum = std::vector<reduced_product>;

reduced_sum simple_reductions(const expr_node& right);

// A right side the reader took as a plain sum of products (literals joined
// by AND, products by OR, nothing else), kept as its literals instead of a
// tree: `literals` as written (a leaf's polarity after its NOTs, numbers as
// written), product p ending before term_ends[p].
struct flat_sum {
    std::vector<sum_literal> literals;
    std::vector<std::size_t> term_ends;
};

// The simple reductions of a flat sum (not complemented): the sum, and the
// progress ticks, that the reductions of its tree give.
reduced_sum simple_reductions(const flat_sum& right);

// The tree the reader builds for the same text: an OR chain of AND chains,
// each chain associating to the left.
node_ptr flat_tree(const flat_sum& right);

// The sum as the chain tree the rewriting leaves (an OR chain of products,
// each a leaf or an AND chain).
node_ptr sum_tree(const reduced_sum& sum);

}  // namespace reduce
