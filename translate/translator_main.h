// The run of a translator from its arguments to its output, the same for
// EQN2VOLM, PDS2VOLM and GAL2VOLM: --help and --version, -I and -O (PAL2VOLM's
// command line, without its prompts), the banner, and the VOLM source
// written only when the whole source translated, so that a source with
// faults leaves no output file behind.
#pragma once

#include "passlib/program_about.h"

#include <functional>
#include <istream>
#include <string>

namespace translate {

struct translator {
    passlib::program_about about;
    const char* input_extension;  // added to an input name without a dot
    // Refuse a directory as the input, and an output that is the input
    // file under another name ("./x.eqn", a link).
    bool check_input_file = false;
    // Reads the whole source from `in`, named `input_name` in messages, and
    // translates it into `vlm`; returns the number of errors.
    std::function<int(std::istream& in, const std::string& input_name, std::string& vlm)> run;
};

int translator_main(int argc, char** argv, const translator& t);

}  // namespace translate
