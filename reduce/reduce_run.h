// One whole REDUCE run, as the program runs it; tests call it in-process.
#pragma once

namespace reduce {

// Returns the exit code: 0 after a clean run, 1 after any error or after a
// run that reported logical errors.
int run_reduce(int argc, const char* const* argv);

}  // namespace reduce
