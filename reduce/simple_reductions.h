// The simple reductions: a right side is flattened into a sum of products
// (De Morgan, distribution of AND over OR, exclusive OR and NOR expanded),
// its numbers made true, every product tidied (sorted, repeated and
// constant literals removed, a product with a literal and its complement
// becoming 0) and the sum tidied the same way (0 dropped, repeated products
// removed, a sum holding 1 or a literal and its complement becoming 1).
//
// The result is the tree the rewriting to a fixed point, the chain sorts and
// the chain simplifications would give, element for element: an OR chain
// c(e1, c(e2, ... c(en-1, en))) of products, each a leaf or an AND chain of
// leaves, in element order (numbers first by value, then signals by symbol
// index with the complemented one first, then products by length and then
// literal by literal). It is computed directly, in time linear in the size
// of the sum it produces (plus its sort), instead of by restarting the
// rewriting from the root after every change.
#pragma once

#include "reduce/equation_tree.h"

namespace reduce {

node_ptr simple_reductions(node_ptr right);

}  // namespace reduce
