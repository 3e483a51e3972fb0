// REDUCE's message catalogue and the reporters that raise its messages.
//
// Every text REDUCE prints lives once in the table of messages.cpp. The
// reporters keep track of whether the error-stream line is open (progress
// dots, a per-pin name) so that every message family begins on a new line.
#pragma once

#include <string>
#include <string_view>

namespace reduce {

enum class message_id {
    banner_version,      // "1.10"
    banner_notice,
    module_name,         // "module %s\n"
    device_name,         // "_device %s\n"
    simple_reductions,   // "Simple Reductions\n"
    presto_block,        // "PRESTO Algorithm\n"
    presto_per_pin,      // "\nPRESTO Algorithm per pin\n"
    enable_prefix,       // "enable "
    newcount,            // "newcount = %d\n"
    complete,            // "REDUCE complete. Time: %ld seconds\n"
    choice_error,        // "reduction choices are 0, 1, 2, 3, not %d"
    usage,               // "[-Iin_file] [-Oout_file] [-Rn]"
    not_from_recast,
    not_from_release,
    complement_reduced,  // "Note: %s is programmed as its complement, ..."
    exact_minimum,       // "Exact Minimisation\n"
    exact_short_of_terms, // "Note: %s needs %d product terms at the fewest; the part gives it %d\n"
    exact_search_limit,  // "Note: %s: the search for the fewest product terms stopped at its limit; ..."
    exact_too_wide,      // "Note: %s has more than %d inputs: minimised with PRESTO, not proven minimum\n"
};

const char* text(message_id id);

// Logical error numbers of the design checks.
enum logical_error_number {
    invalid_output = 300,
    no_enable = 301,
    enable_is_pin = 303,
    not_sum_of_products = 304,
};
const char* logical_error_text(int number);

// Writes to the error stream, remembering whether the line is left open.
void say(std::string_view text);
// Ends an open error-stream line.
void end_open_line();
void reset_error_line();

// "Intermediate file error: RG%d\n"; ends the run.
[[noreturn]] void file_error(int number);
// The two header failures with their own texts.
[[noreturn]] void not_produced_by_recast();
[[noreturn]] void not_produced_by_release();
// "Internal error: RH%d\n"; ends the run.
[[noreturn]] void internal_error(int number);
// "Logical Error: " and the numbered text with the output's name; counted,
// the run goes on.
void logical_error(int number, const std::string& output_name);
// The reduction-choice command-line error.
[[noreturn]] void choice_error(int value);

}  // namespace reduce
