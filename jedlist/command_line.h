// JEDLIST's command line: -I input, -O listing, -N part type; the part
// type is asked for when not given.
#pragma once

#include "jedlist/part_table.h"

#include <fstream>
#include <iosfwd>
#include <memory>
#include <string>

namespace jedlist {

struct settings {
    std::string input_name, output_name, device;
    bool input_given = false, output_given = false, device_given = false;
};

settings parse_arguments(int argc, const char* const* argv);

// A leading F (either case) removed, the rest upper-cased.
std::string part_name_of(const std::string& typed);

// The part named by -N, or by the answer to the prompt (written on
// `prompt_out`, read from `answers`); an unknown name ends the run.
const part_program& select_part(const settings& s, std::istream& answers, std::ostream& prompt_out);

struct open_files {
    std::string input_name;  // "stdin" when reading standard input
    std::istream* input = nullptr;
    std::ostream* listing = nullptr;
    std::unique_ptr<std::ifstream> owned_input;
    std::unique_ptr<std::ofstream> owned_listing;
};

open_files open_named_files(const settings& s);

}  // namespace jedlist
