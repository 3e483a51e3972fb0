// Recursive-descent parser of VOLM sources. A syntax error is reported at
// the token where it was found; the parser then skips to the end of the
// statement (";") or to the next section and goes on, so one run reports
// the errors of every statement.
#pragma once

#include <vector>

#include "parse/lexer.h"
#include "parse/syntax.h"

namespace parse {

// Reports every lexical error of the text first, then the syntax errors.
std::vector<module_syntax> parse_modules(const source_text& source, diagnostics& diag);

// Reads again the test-vector line that starts at `offset`, one that
// parse_modules read without a syntax error (it keeps only where each line
// starts); says nothing, since every fault of the line is reported already.
vector_line parse_vector_line(const source_text& source, std::size_t offset);

}  // namespace parse
