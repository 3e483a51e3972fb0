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

namespace reduce {

// The intermediate-file numbers the .tm2 reader gives its lexical checks.
passlib::lexical_codes tm2_lexical_codes();

// Reads one equation; the current character is the first of the equation
// (white space allowed) and afterwards the one after its ";".
node_ptr parse_equation(passlib::token_reader& in, unsigned symbol_count);

}  // namespace reduce
