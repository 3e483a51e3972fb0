// RECAST's run: banner, command line, header, the module loop, the count
// check and the "complete" line.
#pragma once

#include <istream>

namespace recast {

constexpr const char* version = "2.02a";
constexpr const char* usage = "[-Iinfile] [-Ooutfile]";

// The whole program; errors are thrown as passlib::pass_error.
int run_recast(int argc, const char* const* argv);

// Header, modules and the end-of-run count check, from a stream to the
// pass's output (passlib::out()).
void recast_stream(std::istream& in);

}  // namespace recast
