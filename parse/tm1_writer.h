// Writes checked modules as a .tm1 token file for RECAST.
#pragma once

#include <string>
#include <vector>

#include "parse/design.h"

namespace parse {

// The header "P1;" "V200;", each on its own line.
std::string tm1_header();
// One module: M, F records, title, symbol table, then per device in
// declaration order its A record (equations), X record (fuse statements)
// and T records (test vectors).
std::string tm1_module(const module_design& m);
// An expression in the infix form of the token stream.
std::string expression_text(const module_design& m, const rnode& r);

}  // namespace parse
