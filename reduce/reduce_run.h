// One whole REDUCE run, as the program runs it; tests call it in-process.
#pragma once

namespace reduce {

// Returns the exit code: 0 after a clean run, 1 after any error or after a
// run that reported logical errors.
// The run goes on a thread of its own with a large stack; run_reduce_here
// runs it on the calling thread.
int run_reduce(int argc, const char* const* argv);
int run_reduce_here(int argc, const char* const* argv);

}  // namespace reduce
