// What every fuzz target shares: a private scratch folder for the files a
// pass reads and writes, and one checked run of a pass.
//
// A run may end in any of the pass's own errors; what counts as a finding
// (the target aborts, so that libFuzzer keeps the input) is an internal
// error of the pass, an exception other than the pass's error type, a
// memory count that does not come back to zero, and everything the
// sanitizers see.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace volm_fuzz {

// The folder of this process, emptied before each run. Its path is short:
// the passes take file names of at most 63 characters.
const std::string& scratch();
void clear_scratch();
// Writes bytes to scratch()/name and returns the full path.
std::string write_file(const std::string& name, std::string_view bytes);

// Resets the frame's per-run state (files, options, memory count, error
// stream), runs body with the error stream captured and aborts on a finding.
// body may return normally or throw the pass's error. Some passes only write
// an internal error or a memory count, so the messages are searched for
// those texts too, unless the input holds them (a pass quotes its input).
void checked_run(const char* pass, std::string_view input, const std::function<int()>& body);

// The part a fuzzed device description names (its first quoted word, lower
// case, letters, digits and '_' only), or "" when there is none.
std::string described_part(std::string_view description);

// Splits a combined input at its first NUL byte: the text before it is a
// device description, the rest the pass's input. Returns false without one.
bool split_device(std::string_view data, std::string_view& device, std::string_view& rest);

// Runs a pass's entry point as its main would be run, on `args` (the
// program's name first).
int run_with(int (*run)(int, const char* const*), const std::vector<std::string>& args);

// A translator's translate_source on fuzzed bytes in memory, named
// `file_name` in its messages; returns its error count.
int translate_bytes(int (*translate_source)(std::istream&, const std::string&, const std::string&, std::string&),
                    std::string_view input, const std::string& file_name);

inline std::string_view bytes(const uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace volm_fuzz
