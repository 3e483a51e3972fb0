// PAL2VOLM's own command line: -I or a plain name for the input, -O for
// the output; prompting for missing names; the module name.
#pragma once

#include <fstream>
#include <iosfwd>
#include <memory>
#include <string>

namespace pal2volm {

struct file_names {
    std::string input, output;
    bool input_given = false, output_given = false;
};

// Reads the arguments after the program name, adds `input_extension` and
// ".vlm" to names without a dot and checks them; errors end the run.
file_names parse_arguments(int argc, const char* const* argv, const char* input_extension = ".pal");

struct open_files {
    std::string input_name;  // "stdin" when reading standard input
    std::istream* input = nullptr;
    std::ostream* output = nullptr;
    std::unique_ptr<std::ifstream> owned_input;
    std::unique_ptr<std::ofstream> owned_output;
};

// Prompts (on the error stream, answers read from `answers`) for names not
// given, and opens the files; an empty answer means standard input or
// standard output.
open_files open_named_files(file_names names, std::istream& answers);

// "_" and the base name of the input file: going back from the end, a "."
// drops what was collected, letters and digits are collected, anything
// else ends the name. C:\PAL\MYDES.PAL gives _MYDES.
std::string module_name_of(const std::string& input_name);

}  // namespace pal2volm
