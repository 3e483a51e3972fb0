// Compiling one VOLM source into .tm1 text: tokens, syntax, checks, writer.
// Used by the program and, in-process, by the tests and the driver.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "parse/design.h"
#include "parse/source_text.h"

namespace parse {

struct compile_result {
    std::string tm1;                    // empty when there were errors
    std::vector<module_design> modules;
    std::vector<diagnostic> errors;
};

// `report` receives the diagnostics as they are found (may be null);
// `announce` receives "module %s\n" for each module (may be null).
compile_result compile_source(const std::string& file_name, std::string_view text, const device_provider& devices,
                              std::ostream* report, std::ostream* announce = nullptr);

// The device provider of the program: the shared device loader, with its
// search of ".", $VOLMDEV and $PATH.
device_info load_device_info(const std::string& part);

}  // namespace parse
