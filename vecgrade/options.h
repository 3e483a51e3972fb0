// VECGRADE's command line and its interactive prompting: the run settings
// are complete (and the files open) before any input is read.
#pragma once

#include <cstdint>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace vecgrade {

// Action flags of -U.
enum action : uint16_t {
    act_coverage = 0x0002,   // C
    act_generate = 0x0004,   // G
    act_generic = 0x0008,    // V: generic vector file
    act_volm = 0x0010,       // A: VOLM test_vectors include file
    act_jedec = 0x0020,      // J: JEDEC file with vectors
    act_no_minimise = 0x0040,// O
    act_sort = 0x0080,       // S
    act_preload = 0x0100,    // P
};
constexpr uint16_t act_formats = act_generic | act_volm | act_jedec;

// Debug letters of "--": bit (letter - 'A').
constexpr uint32_t debug_bit(char letter) { return 1u << (letter - 'A'); }

struct settings {
    std::string input_name;
    bool input_given = false;
    bool output_flag = false;        // -O seen (name may be empty)
    std::string output_name;
    std::string list_name;
    bool list_given = false;
    std::string output_dir;          // -J, a plain prefix
    bool output_dir_given = false;
    std::string device_name;         // -N: JEDEC input
    std::string device_dir;          // -Y
    bool device_dir_given = false;
    uint16_t actions = 0;
    int16_t iterations = 25;         // NN
    int dont_care = 0;               // -X
    int hi_z = 0;                    // -Z
    uint32_t debug = 0;

    bool jedec_input() const { return !device_name.empty(); }
    bool has(uint16_t a) const { return (actions & a) != 0; }
    bool debugging(char letter) const { return (debug & debug_bit(letter)) != 0; }
};

// The files of a run, opened by `process_command_line`.
struct run_files {
    std::istream* input = nullptr;     // the input file or standard input
    std::ostream* output = nullptr;    // JEDEC input: the -O file; null otherwise
    std::ostream* report = nullptr;    // list file, standard output, or null
    std::unique_ptr<std::ifstream> owned_input;
    std::unique_ptr<std::ofstream> owned_output, owned_report;
};

// Where the program talks to the user: prompts and help go to `out`,
// answers come from `in` (standard output and input in the program).
struct console {
    std::istream* in;
    std::ostream* out;
};

// Parses the arguments (argv without the program name), runs the prompting
// dialogue when there are none, picks the default format, applies the name
// checks in their order and opens the files. Ends the run with a
// pass_error on every refusal (command-line errors, whatversion, the help
// rows after an empty input name).
settings process_command_line(const std::vector<std::string>& args, console& con, run_files& files);

// The arguments alone (no prompting, no defaults, no files): for tests of
// the argument grammar.
settings parse_arguments(const std::vector<std::string>& args);

// Upper bound on iterations the background table can serve.
constexpr int max_iterations = 255;

}  // namespace vecgrade
