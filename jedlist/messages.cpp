#include "jedlist/messages.h"

#include "passlib/pass_framework.h"

namespace jedlist {

namespace {

const char usage[] = "\nOptions are:  [-Iinfile] [-Ooutfile] [-Ndevicetype]\n";

const char* const command_line_texts[] = {
    " ",
    "illegal argument '%s'",
    "unable to open input file '%s'",
    "unable to open output file '%s'",
    "input and output file names may not be the same",
    "only one input file allowed, '%s'",
    "only one output file allowed, '%s'",
    "only one device type allowed, '%s'",
    "unknown device type, '%s'",
};

}  // namespace

namespace text {
const char default_after_fuses[] = "Input file Error: Default fuse value specified after fuse\nfield reached.\n";
const char fuse_beyond_part[] =
    "Input file Error:  The JEDEC file contains references to\nfuses beyond the maximum for the device.\n";
const char unrecognized_character[] = "Input file Error: Unrecognized character in JEDEC field %c.\n";
const char missing_star[] = "Input file error: Missing '*' or End Of File.\n";
const char field_character[] = "%c, %d\n";
const char unrecognized_field[] = "Input file error: Unrecognized field identifier-'%c'.\n";
const char fuse_count_differs[] =
    "Warning: The number of fuses in this device is not equal\nto the number given in the JEDEC QF field.\n";
const char short_fuse_information[] = "Warning: The JEDEC file may contain less fuse information \nthan is necessary.\n";
const char bad_fuse_map[] = "Diagnostic Error: Bad fuse_map.\n";
const char unrecognized_opcode[] = "Diagnostic Error: Urecognized Opcode, line: %d\n";
const char program_out_of_range[] = "Diagnostic Error: Print program leaves the fuse map, line: %d\n";
const char input_file_line[] = "Input file: %s\n";
const char device_prompt[] = "Please enter device type: ";
}  // namespace text

void command_line_error(int number, std::string_view arg) {
    std::string a(arg);
    passlib::raise(passlib::message_family::command_line, number,
                   "Command line error: " + passlib::format_text(command_line_texts[number], a.c_str()) + usage);
}

void input_error(std::string text) { passlib::raise(passlib::message_family::fatal, 0, std::move(text)); }

void diagnostic_error(std::string text) { passlib::raise(passlib::message_family::internal, 0, std::move(text)); }

}  // namespace jedlist
