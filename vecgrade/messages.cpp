/*
 * Looks up the program's wording and raises its errors. One table pairs message ids with
 * printf-style texts; text() scans it, callers fill in the placeholders, and the raising functions
 * hand the finished wording to passlib. Command-line errors take their numbered text from
 * passlib's shared catalogue instead, with only the usage text coming from the table here.
 */
#include "vecgrade/messages.h"

#include <cstdio>

#include "passlib/command_line_messages.h"
#include "passlib/pass_framework.h"

namespace vecgrade {

namespace {

// The id is stored beside its text, so lookup does not depend on the table following the enum's
// order.
struct entry {
    msg id;
    const char* text;
};

// Placeholders must agree in order and type with the arguments the callers pass, as %ld needs a
// long. In vector_fails the "%s" supplies the start of the word: "V" and 3 give "Vector 3 fails".
const entry catalogue[] = {
    {msg::banner, "\nVECGRADE Version %s\n"},
    {msg::version_line, "Version: %s%s\n"},
    {msg::usage,
     "[-Iinfile] [-O[outfile]] [-Llistfile] [-Ndevice]\n"
     "             [-Ucgso avj NN] [-Xn] [-Zn] [-Ypath] [-Jpath]"},
    {msg::input_from_terminal, "Input from terminal (stdin)\n"},
    {msg::prompt_hint,
     "Enter alone (or Ctrl-D) takes the answer shown in [ ]; at Input file it lists the options and ends "
     "the run.\n"},
    {msg::prompt_invalid_char, "Command line error: '%c' is invalid, ignored\n"},
    {msg::prompt_illegal, "Command line error: '%s' is illegal\n"},
    {msg::prompt_volm_jedec, "Command line error: VOLM output format can only be used with VOLM input\n"},
    {msg::no_device_warning, "WARNING: no device specified, assuming VOLM format input file.\n\n"},
    {msg::no_function_warning, "WARNING: no functions selected, VECGRADE will not do anything.\n\n"},
    {msg::iteration_limit_capped, "WARNING: iteration limit %d is above 255, running at most 255 iterations.\n"},
    {msg::not_supported, "Fatal error: device %s not supported\n"},
    {msg::cant_open_output, "Fatal error: can't open output file '%s'\n"},
    {msg::no_jedec_hint, "                       : probably a JEDEC file, use the -N flag\n"},
    {msg::not_arraygen, "Intermediate file error: file not produced by ARRAYGEN\n"},
    {msg::not_volm, "Intermediate file error: file not produced by VOLM %.3sx\n"},
    {msg::intermediate, "Intermediate file error: AG%03d\n"},
    {msg::too_many_fuses, "Too many fuses in JEDEC file\n"},
    {msg::illegal_field, "Illegal JEDEC field '%c'\n"},
    {msg::truncated_jedec, "JEDEC file ends before its ETX: it may be truncated\n"},
    {msg::not_settled, "Internal error: CS101\n"},
    {msg::unfreed, "Unfreed count is %d\n"},
    {msg::complete, "VECGRADE complete. Time: %ld seconds\n"},
    {msg::module_name, "module %s\n"},
    {msg::device_name, "_device %s\n"},
    {msg::no_fuses, "Warning - no fuses specified"},
    {msg::device_ignored, ", device ignored\n"},
    {msg::report_rule, "========================================================="},
    {msg::report_input_jedec, "\nInput file: %-23s Device type: %s\n\n"},
    {msg::report_input_out, "Input file: %s\n"},
    {msg::coverage_line, " %ld.%ld%% coverage %s\n"},
    {msg::coverage_of_device, "of device %s"},
    {msg::vector_fails, "%sector %d fails\n"},
    {msg::pin_fails, "[%d:%d] failed (%c != %c)\n"},
    {msg::pin_differs, " pin %d expected %c, simulated %c\n"},
    {msg::dependent_warning,
     "\nWarning: this design is dependent on how the test vectors are applied\n"
     "         to the device.  Thus, the vectors may fail unexpectedly.\n"},
    {msg::util_error, "\n? util: Error -- %s\n"},
    {msg::trouble_writing, "trouble writing output file"},
    {msg::out_of_memory, "out of memory"},
};

}  // namespace

// Linear search in which the first row with the id wins. The pointer refers to a string literal,
// so it stays valid for the whole run.
const char* text(msg id) {
    for (const entry& e : catalogue)
        if (e.id == id) return e.text;
    // An id without a row, such as count_, gives an empty text rather than null, so the result can
    // always be formatted or streamed.
    return "";
}

// Turns the null that stands for an unused number into an empty text.
const char* cl_text(int number) {
    const char* t = passlib::command_line_text(passlib::command_catalogue::vecgrade, number);
    return t ? t : "";
}

// The usage text travels with the error because the options list is part of what the user is
// shown.
void command_line_error(int number, const std::string& arg) {
    passlib::raise_command_line_error(passlib::command_catalogue::vecgrade, number, arg, text(msg::usage));
}

// The code is used twice: as the number of the raised error and, padded to three digits, in its
// wording, so 7 reads AG007.
void intermediate_error(int code) {
    passlib::raise(passlib::message_family::intermediate_file, code, passlib::format_text(text(msg::intermediate), code));
}

void stop(const std::string& t) { passlib::raise(passlib::message_family::fatal, 0, t); }

}  // namespace vecgrade
