// ARRAYGEN's options: the command-line values with their checks, and the
// per-module copy that the design's flag records may override.
#pragma once

#include <deque>
#include <string>

namespace arraygen {

struct arraygen_options {
    std::string jedec_prefix;       // -J, put before JEDEC and PROM file names
    int checksum = 2;               // -C 0, 1, 2
    int output_type = 0;            // -D 0, 82, 83, 87, 88
    bool unused_terms_intact = false;  // -K y
    bool echo_input = false;        // --a
    bool echo_jedec = false;        // --b
    // Which of the above the command line gave (a flag record does not
    // change those).
    bool prefix_given = false, checksum_given = false, type_given = false, unused_given = false,
         echo_given = false;
};

// Reads ARRAYGEN's fields from the parsed common option record and checks
// their values (command-line errors 28, 29, 27 in that order).
arraygen_options options_from_command_line();

// Applies one flag record's text to the module's options. A bad value
// prints "Flag error %d" and is intermediate-file error FG447.
void apply_flag(arraygen_options& current, const std::string& flag_text);

// A trailing backslash of the -J prefix is the directory separator.
std::string prefix_path(const std::string& prefix);

}  // namespace arraygen
