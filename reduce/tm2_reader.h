// REDUCE's run over the .tm2 stream: the header, the module frame, the
// records it copies (F, D, S, A, T, X) and the B blocks it reduces. Every
// character read is echoed to the .tm3 at the moment it is read, so the
// output is the input with a rewritten header and a C block after every B
// block.
#pragma once

#include <istream>

namespace reduce {

// Reads the whole stream and writes the .tm3 to the pass output.
void reduce_stream(std::istream& in);

// The reduction choice of -M: the simple reductions, then the fewest
// product terms for every output (beyond the -R range 0-3).
constexpr int exact_choice = 4;

// Applies a -R value (and -M) as stored in the option record (value plus one, 0 when
// absent), from the command line or from an F record of the file.
enum class choice_source { command_line, file };
void apply_reduction_choice(int stored_value, choice_source source);

}  // namespace reduce
