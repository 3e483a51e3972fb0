// Helpers shared by PARSE's tests: small part descriptions, compiling a
// source in-process, running a program and reading files.
#pragma once

#include <string>
#include <vector>

#include "parse/compile.h"

namespace parse_test {

// Parts known to the tests without any device file: "P20" (20 pins, no
// nodes, 2048 fuses), "P24" (24 pins), "PN" (20 pins, 4 nodes 21-24, 2 extra
// columns, 4096 fuses). Any other name fails like a missing device file.
parse::device_info fake_device(const std::string& part);

parse::compile_result compile(const std::string& text, std::string* report = nullptr);
// Compiles with the real device loader and the fixture devices.
parse::compile_result compile_with_fixtures(const std::string& text, std::string* report = nullptr);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);
std::string source_dir();
std::string fixture_devices();
// A fresh empty folder under the test's working folder.
std::string temp_dir(const std::string& name);

// Runs a program with arguments in `dir`; returns its exit code. Its
// standard error is stored in *err when given.
int run_program(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
                std::string* err = nullptr);

}  // namespace parse_test
