// The PARSE pass as a whole: banner, the common command line (default
// extensions ".vlm" and ".tm1"), compilation, the .tm1 written only when the
// design has no errors, the "complete" line.
#pragma once

namespace parse {

constexpr const char version[] = "2.02a";
constexpr const char usage[] = "[-Iinfile] [-Ooutfile]";

// Runs the pass; returns the exit code (pass errors are caught by the
// caller's run_pass).
int run_parse(int argc, const char* const* argv);

}  // namespace parse
