// ARRAYGEN's run: banner, options, header, and the walk over the modules
// of the .tm3 and the device sections of each module.
#pragma once

namespace arraygen {

constexpr const char version[] = "2.02a";

// Runs ARRAYGEN with a command line; returns the exit code (0 clean, 1
// after a logical error). Errors that end the run are thrown as
// passlib::pass_error.
int run(int argc, const char* const* argv);

}  // namespace arraygen
