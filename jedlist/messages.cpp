/*
 * Holds the wording of JEDLIST's messages and the three functions that end the run with one.
 * Warnings have no function here: callers write those texts to the error stream themselves and
 * carry on. Including the header matters, since its extern declarations give these const arrays
 * external linkage.
 */
#include "jedlist/messages.h"

#include "passlib/command_line_messages.h"
#include "passlib/pass_framework.h"

namespace jedlist {

// The space ahead of the first option is part of the usage line, which has
// two after "Options are:".
const char usage_text[] = " [-Iinfile] [-Ooutfile] [-Ndevicetype]";

namespace text {
const char default_after_fuses[] = "Input file Error: Default fuse value specified after fuse\nfield reached.\n";
const char fuse_beyond_part[] =
    "Input file Error:  The JEDEC file contains references to\nfuses beyond the maximum for the device.\n";
// The argument is the offending character itself, passed as an int.
const char unrecognized_character[] = "Input file Error: Unrecognized character in JEDEC field %c.\n";
const char missing_star[] = "Input file error: Missing '*' or End Of File.\n";
// Takes the same character twice, so a field X gives "X, 88", and is joined ahead of
// unrecognized_field to form one message.
const char field_character[] = "%c, %d\n";
const char unrecognized_field[] = "Input file error: Unrecognized field identifier-'%c'.\n";
const char fuse_count_differs[] =
    "Warning: The number of fuses in this device is not equal\nto the number given in the JEDEC QF field.\n";
const char short_fuse_information[] = "Warning: The JEDEC file may contain less fuse information \nthan is necessary.\n";
const char bad_fuse_map[] = "Diagnostic Error: Bad fuse_map.\n";
// The number is the index of the print step, counted from 0.
const char unrecognized_opcode[] = "Diagnostic Error: Urecognized Opcode, line: %d\n";
const char program_out_of_range[] = "Diagnostic Error: Print program leaves the fuse map, line: %d\n";
const char input_file_line[] = "Input file: %s\n";
const char device_prompt[] = "Please enter device type: ";
const char device_prompt_hint[] =
    "Type the part (82S153 or F82S153) and press Enter; Enter alone or Ctrl-D names no part and ends the run.\n";
}  // namespace text

void command_line_error(int number, std::string_view arg) {
    passlib::raise_command_line_error(passlib::command_catalogue::jedlist, number, arg, usage_text);
}

// The text arrives fully formatted, so the message number is simply 0.
void input_error(std::string text) { passlib::raise(passlib::message_family::fatal, 0, std::move(text)); }

void diagnostic_error(std::string text) { passlib::raise(passlib::message_family::internal, 0, std::move(text)); }

}  // namespace jedlist
