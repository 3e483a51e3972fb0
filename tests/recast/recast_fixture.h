// Running RECAST in-process on a .tm1 text.
#pragma once

#include <string>

namespace recast_test {

struct result {
    int code = 0;
    std::string out;  // the .tm2 written
    std::string err;  // the error stream
};

// Header check, modules and count check on the text (no banner, no files).
result run_tm1(const std::string& tm1);

// A .tm1 with one module "m": entry 0 the module name, entries 1 to
// `signals` signals s1, s2, ...; then the given records and the "$" that
// ends the section.
std::string one_module(const std::string& records, int signals = 9);

// The body of the first "B<reference>" record of the output (between its
// line and its "$" line), or "<none>".
std::string b_record(const std::string& tm2, const std::string& reference = "P1");

// The equations RECAST writes for one A record over s1..s9 (or the error).
std::string rewritten(const std::string& equations);

}  // namespace recast_test
