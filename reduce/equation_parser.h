// The equation grammar of the .tm2 B block as REDUCE reads it:
//   equation   := target ("=" | ":") expression ";"
//   target     := ["W"] leaf
//   expression := term { ("|" | "Q58" | "Q61") term }      left-associative
//   term       := factor { "&" factor }
//   factor     := "!" factor | primary
//   primary    := "(" expression ")" | leaf
//   leaf       := "P" index | "N" 0-or-1
#pragma once

#include "passlib/token_stream.h"
#include "reduce/equation_tree.h"
#include "reduce/simple_reductions.h"

namespace reduce {

// The intermediate-file numbers the .tm2 reader gives its lexical checks.
passlib::lexical_codes tm2_lexical_codes();

// Reads one equation; the current character is the first of the equation
// (white space allowed) and afterwards the one after its ";".
node_ptr parse_equation(passlib::token_reader& in, unsigned symbol_count);

// The same, for a block that reduces its equations: a right side that is a
// plain sum of products of at least two literals is read into `flat` (made
// empty first) and the equation's right operand is only its stand-in, an OR
// (AND for a single product) node without operands whose polarity the
// checks may change. Any other right side is read as a tree, as above, and
// `flat` is left empty. The characters read, the errors and where they
// arise are those of the tree reader.
node_ptr parse_equation(passlib::token_reader& in, unsigned symbol_count, flat_sum& flat);

}  // namespace reduce
