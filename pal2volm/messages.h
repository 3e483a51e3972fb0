// PAL2VOLM's message catalogues: the command-line errors and the numbered
// translation messages (fatal errors below 710, syntax errors from 710,
// warnings from 720: what a source written the way people wrote it holds
// and the translation took in its own way).
#pragma once

#include <string>
#include <string_view>

namespace pal2volm {

enum translation_error {
    no_such_device = 705,
    unexpected_end = 706,
    header_too_long = 708,
    invalid_colon = 710,
    not_a_pin_identifier = 711,
    duplicate_pin = 712,
    no_device_found = 713,
    missing_open_paren = 714,
    enable_too_long = 715,
    expected_pin_identifier = 716,
    colon_expected = 717,
    undefined_pin = 718,
    invalid_vector_symbol = 719,
    part_marking_read = 720,
    names_line_skipped = 721,
    lower_case_vectors = 722,
    long_comment_line = 723,
    header_outside_ascii = 724,
};

// "Fatal Error", "Syntax Error" or "Warning" by the message's number.
const char* translation_family(int number);

const char* translation_error_text(int number);

enum command_line_problem {
    illegal_argument = 1,
    cannot_open_input = 2,
    cannot_open_output = 3,
    same_names = 4,
    second_input = 5,
    second_output = 6,
    name_too_long = 7,
};

// "Command line error: " with the numbered text and the usage text; ends
// the run (thrown as passlib::pass_error).
[[noreturn]] void command_line_error(int number, std::string_view name = {});

extern const char usage_text[];

}  // namespace pal2volm
