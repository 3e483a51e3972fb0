/*
 * Turns message numbers into the words the translator prints, and hands command-line problems to
 * passlib. A translation message gets its text by a search of the table but its family by number
 * range, so a new message needs both a row and a number in the right range.
 */
#include "pal2volm/messages.h"

#include "passlib/command_line_messages.h"
#include "passlib/pass_framework.h"

namespace pal2volm {

// The space ahead of the first option is part of the usage line, which has
// two after "Options are:".
const char usage_text[] = " [-Iinfile] [-Ooutfile]";

namespace {

struct numbered_text {
    int number;
    const char* text;
};

const numbered_text translation_texts[] = {
    {700, " "},
    {701, "Invalid command line argument"},
    {702, "Duplicate input and output file name"},
    {703, "Error opening input file "},
    {704, "Error opening output file "},
    {705, "Device not supported"},
    {706, "Unexpected end of file encountered"},
    {707, "Error writing output file "},
    {708, "Header longer than 399 characters"},
    {709, " "},
    {710, "Invalid symbol ':'"},
    {711, "Not a valid pin identifier "},
    {712, "Duplicate pin identifier "},
    {713, "No device found in input file"},
    {714, "Missing '('"},
    {715, "Too many elements in enable expression"},
    {716, "Expected pin identifier"},
    {717, "':' expected"},
    {718, "Undefined pin identifier "},
    {719, "Invalid symbol in test vector"},
    {720, "Part taken without the grade or letter case of its marking"},
    {721, "Line of names after the pin list skipped"},
    {722, "Lower-case values in the function table taken as upper case"},
    {723, "Line longer than 99 characters read whole: it would be split inside its comment"},
    {724, "Characters outside ASCII in the header written as '?' in the title and the JEDEC file"},
};

}  // namespace

// A number without a row gives a single space, not a null pointer, so a caller can stream the
// result unchecked.
const char* translation_error_text(int number) {
    for (const numbered_text& t : translation_texts)
        if (t.number == number) return t.text;
    return " ";
}

// By the bounds, 708 is a fatal error, 710 and 719 are syntax errors and 720 is a warning. The
// family is just a label: whether a message counts as an error depends on the caller's reporting
// method.
const char* translation_family(int number) {
    return number < invalid_colon ? "Fatal Error" : number < part_marking_read ? "Syntax Error" : "Warning";
}

// These numbers are the small ones of command_line_problem, looked up in passlib's catalogue and
// not in the table above.
void command_line_error(int number, std::string_view name) {
    passlib::raise_command_line_error(passlib::command_catalogue::pal2volm, number, name, usage_text);
}

}  // namespace pal2volm
