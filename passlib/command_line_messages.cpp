/*
 * Looks up a command-line error by its number in one program's numbering and raises it as the
 * message the user sees. The lookup gives a printf format, the argument is put into it, and the
 * usage text is added before the error is raised.
 */
#include "passlib/command_line_messages.h"

#include "passlib/pass_framework.h"

namespace passlib {

namespace {

// Must match the number of values in command_catalogue, because those values index the columns
// directly: passes 0, vecgrade 1, jedlist 2, pal2volm 3.
constexpr int catalogue_count = 4;

// A text and its number in each numbering (passes, VECGRADE, JEDLIST,
// PAL2VOLM); 0 where that program does not have it.
struct command_line_row {
    const char* text;
    int number[catalogue_count];
};

const command_line_row command_line_rows[] = {
    {"illegal argument `%s'", {1, 1, 0, 0}},
    {"illegal argument '%s'", {0, 0, 1, 1}},
    {"unable to open input file `%s'", {2, 2, 0, 0}},
    {"unable to open input file '%s'", {0, 0, 2, 2}},
    {"unable to open output file `%s'", {3, 3, 0, 0}},
    {"unable to open output file '%s'", {0, 0, 3, 3}},
    {"input and output file names may not be the same", {4, 4, 4, 4}},
    {"illegal value for flag `%s'", {5, 5, 0, 0}},
    {"list and input file names may not be the same", {6, 6, 0, 0}},
    {"list and output file names may not be the same", {7, 7, 0, 0}},
    {"only one input file allowed, '%s'", {8, 8, 5, 5}},
    {"only one output file allowed, '%s'", {9, 9, 6, 6}},
    {"only one listing file allowed, '%s'", {10, 10, 0, 0}},
    {"file name too long", {11, 0, 0, 0}},
    {"file name too long, '%s'", {0, 0, 0, 7}},
    {"only one device type allowed, '%s'", {0, 0, 7, 0}},
    {"unknown device type, '%s'", {0, 0, 8, 0}},
    {"illegal value for X flag, valid = 1,0,H or L", {0, 11, 0, 0}},
    {"illegal value for Z flag, valid = 1,0,H or L", {0, 12, 0, 0}},
    {"illegal option for U, valid = C,G, E, A,O and numbers", {0, 13, 0, 0}},
    // VECGRADE's 14 and 18 are never raised; they keep the numbering as its
    // documentation shows it.
    {"need a device name when using JEDEC input", {0, 14, 0, 0}},
    {"need an output file name when using JEDEC input", {0, 15, 0, 0}},
    {"only one output file format allowed (-UA, -UV or -UJ)", {0, 16, 0, 0}},
    {"can not have output file name when using VOLM input", {0, 17, 0, 0}},
    {"Y flag does not work with VOLM input", {0, 18, 0, 0}},
    {"VOLM output format only works with VOLM input files", {0, 19, 0, 0}},
};

}  // namespace

// Returns the first row whose column holds the number, so a number may stand only once per column.
// Number 7 shows why the catalogue matters: it is a list and output name clash for the passes, a
// second device type for JEDLIST and an overlong file name for PAL2VOLM.
const char* command_line_text(command_catalogue catalogue, int number) {
    // Zero marks a missing entry in the table, so looking it up would match a row the program does
    // not have.
    if (number <= 0) return nullptr;
    const int column = static_cast<int>(catalogue);
    for (const command_line_row& row : command_line_rows)
        if (row.number[column] == number) return row.text;
    return nullptr;
}

std::string command_line_message(std::string_view text, std::string_view usage) {
    std::string message = "Command line error: ";
    message += text;
    message += "\nOptions are: ";
    message += usage;
    message += "\n";
    return message;
}

void raise_command_line_error(command_catalogue catalogue, int number, std::string_view arg, std::string_view usage) {
    const char* format = command_line_text(catalogue, number);
    std::string a(arg);
    // A number without a text still raises the error, with an empty text before the usage. Formats
    // without a %s ignore the argument.
    raise(message_family::command_line, number,
          command_line_message(format ? format_text(format, a.c_str()) : std::string(), usage));
}

}  // namespace passlib
