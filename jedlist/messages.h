// JEDLIST's messages: command-line errors, input-file errors, warnings and
// the print program's diagnostics.
#pragma once

#include <string>
#include <string_view>

namespace jedlist {

enum command_line_problem {
    illegal_argument = 1,
    cannot_open_input = 2,
    cannot_open_output = 3,
    same_names = 4,
    second_input = 5,
    second_output = 6,
    second_device = 7,
    unknown_device = 8,
};

// "Command line error: " with the numbered text, then the usage; ends the run.
[[noreturn]] void command_line_error(int number, std::string_view arg = {});

// The options, as the usage after a command-line error shows them.
extern const char usage_text[];

// An input-file error (its text is complete); ends the run.
[[noreturn]] void input_error(std::string text);

// A diagnostic that ends the run.
[[noreturn]] void diagnostic_error(std::string text);

namespace text {
extern const char default_after_fuses[];
extern const char fuse_beyond_part[];
extern const char unrecognized_character[];  // %c
extern const char missing_star[];
extern const char field_character[];         // %c, %d
extern const char unrecognized_field[];      // %c
extern const char fuse_count_differs[];
extern const char short_fuse_information[];
extern const char bad_fuse_map[];
extern const char unrecognized_opcode[];     // %d
extern const char program_out_of_range[];    // %d
extern const char input_file_line[];         // %s
extern const char device_prompt[];
extern const char device_prompt_hint[];  // before the prompt, on a terminal
}  // namespace text

}  // namespace jedlist
