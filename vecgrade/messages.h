// VECGRADE's message catalogue: every text the program writes on its own
// account, one table, raised by name. The device loader's "? " texts live
// with the loader.
#pragma once

#include "passlib/pass_framework.h"

#include <string>

namespace vecgrade {

constexpr const char version_text[] = "1.20";
constexpr const char version_suffix[] = "-157";

enum class msg {
    // command-line errors (numbered as the user sees them; see cl_text)
    banner,              // "\nVECGRADE Version %s"
    version_line,        // "Version: %s%s\n"
    usage,
    input_from_terminal,
    prompt_hint,         // before the questions, on a terminal
    prompt_invalid_char, // "Command line error: '%c' is invalid, ignored\n"
    prompt_illegal,      // "Command line error: '%s' is illegal\n"
    prompt_volm_jedec,   // VOLM format refused for JEDEC input
    no_device_warning,
    no_function_warning,
    iteration_limit_capped,
    not_supported,       // "Fatal error: device %s not supported\n"
    cant_open_output,    // "Fatal error: can't open output file '%s'\n"
    no_jedec_hint,       // STX in a .out file
    not_arraygen,
    not_volm,            // "Intermediate file error: file not produced by VOLM %.3sx\n"
    intermediate,        // "Intermediate file error: AG%03d\n"
    too_many_fuses,
    illegal_field,       // "Illegal JEDEC field '%c'\n"
    truncated_jedec,
    not_settled,         // "Internal error: CS101\n"
    unfreed,
    complete,
    module_name,         // "module %s\n"
    device_name,         // "_device %s\n"
    no_fuses,            // "Warning - no fuses specified"
    device_ignored,      // ", device ignored\n"
    report_rule,         // 57 '='
    report_input_jedec,  // "\nInput file: %-23s Device type: %s\n\n"
    report_input_out,    // "Input file: %s\n"
    coverage_line,       // " %ld.%ld%% coverage %s\n"
    coverage_of_device,  // "of device %s"
    vector_fails,        // "%sector %d fails\n"
    pin_fails,           // "[%d:%d] failed (%c != %c)\n"
    pin_differs,         // " pin %d expected %c, simulated %c\n"
    dependent_warning,
    util_error,          // "\n? util: Error -- %s\n"
    trouble_writing,     // "trouble writing output file"
    out_of_memory,       // "out of memory"
    count_
};

const char* text(msg id);

// Command-line errors 1..19 in VECGRADE's numbering (unused numbers give an
// empty text).
const char* cl_text(int number);

// Throws the command-line error `number` with `arg` in place of %s:
// "Command line error: ", the text, "\nOptions are: %s\n" with the usage.
[[noreturn]] void command_line_error(int number, const std::string& arg = {});

// Intermediate-file error AG<code>.
[[noreturn]] void intermediate_error(int code);

// Ends the run with exit code 1 after `text` (already complete).
[[noreturn]] void stop(const std::string& text);

}  // namespace vecgrade
