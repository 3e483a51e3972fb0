// One run of VECGRADE: the command line, the report header, the JEDEC path
// or the .out path with its per-device handling, and the closing lines.
#pragma once

#include <string>
#include <vector>

#include "vecgrade/options.h"

namespace vecgrade {

// The whole program after the banner; returns the exit code or throws a
// pass_error (which main reports).
int run_program(const std::vector<std::string>& args, console con);

}  // namespace vecgrade
