// Runs a program of build/bin as a user would: in a folder of its own, with
// standard input from /dev/null or a terminal, its output captured.
#pragma once

#include <string>
#include <vector>

namespace programs_test {

struct run_result {
    int status = -1;  // exit status, or -1 when the program did not exit by itself
    std::string out, err;
};

// The program `name` of build/bin with `args`, run in `folder` with
// standard input from /dev/null.
run_result run_without_input(const std::string& name, const std::vector<std::string>& args, const std::string& folder);

// The same with a terminal as standard input, output and error: reads what
// the program writes until `until` has appeared (or the program ended),
// then hangs the terminal up. `out` holds everything read, `err` is empty.
run_result run_on_terminal(const std::string& name, const std::vector<std::string>& args, const std::string& folder,
                           const std::string& until);

// The programs this build made, from the build's list.
std::vector<std::string> built_programs();

// A new empty folder under /tmp, removed with the object.
struct scratch_folder {
    std::string path;
    scratch_folder();
    ~scratch_folder();
    bool empty() const;
};

}  // namespace programs_test
