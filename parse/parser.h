// Recursive-descent parser of VOLM sources. A syntax error is reported at
// the token where it was found; the parser then skips to the end of the
// statement (";") or to the next section and goes on, so one run reports
// the errors of every statement.
#pragma once

#include <vector>

#include "parse/lexer.h"
#include "parse/syntax.h"

namespace parse {

std::vector<module_syntax> parse_modules(const std::vector<token>& tokens, diagnostics& diag);

}  // namespace parse
