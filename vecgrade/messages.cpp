#include "vecgrade/messages.h"

#include <cstdio>

#include "passlib/pass_framework.h"

namespace vecgrade {

namespace {

struct entry {
    msg id;
    const char* text;
};

const entry catalogue[] = {
    {msg::banner, "\nVECGRADE Version %s\n"},
    {msg::version_line, "Version: %s%s\n"},
    {msg::usage,
     "[-Iinfile] [-O[outfile]] [-Llistfile] [-Ndevice]\n"
     "             [-Ucgso avj NN] [-Xn] [-Zn] [-Ypath] [-Jpath]"},
    {msg::options_are, "\nOptions are: %s\n"},
    {msg::cl_prefix, "Command line error: "},
    {msg::input_from_terminal, "Input from terminal (stdin)\n"},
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

// Command-line errors by number. 5, 14 and 18 are never raised; their texts
// are kept so the numbering reads as the user's documentation shows it.
const char* const cl_texts[] = {
    "",
    "illegal argument `%s'",
    "unable to open input file `%s'",
    "unable to open output file `%s'",
    "input and output file names may not be the same",
    "illegal value for flag `%s'",
    "list and input file names may not be the same",
    "list and output file names may not be the same",
    "only one input file allowed, '%s'",
    "only one output file allowed, '%s'",
    "only one listing file allowed, '%s'",
    "illegal value for X flag, valid = 1,0,H or L",
    "illegal value for Z flag, valid = 1,0,H or L",
    "illegal option for U, valid = C,G, E, A,O and numbers",
    "need a device name when using JEDEC input",
    "need an output file name when using JEDEC input",
    "only one output file format allowed (-UA, -UV or -UJ)",
    "can not have output file name when using VOLM input",
    "Y flag does not work with VOLM input",
    "VOLM output format only works with VOLM input files",
};

}  // namespace

const char* text(msg id) {
    for (const entry& e : catalogue)
        if (e.id == id) return e.text;
    return "";
}

const char* cl_text(int number) {
    if (number < 1 || number >= static_cast<int>(sizeof cl_texts / sizeof cl_texts[0])) return "";
    return cl_texts[number];
}


void command_line_error(int number, const std::string& arg) {
    std::string t = text(msg::cl_prefix);
    t += passlib::format_text(cl_text(number), arg.c_str());
    t += passlib::format_text(text(msg::options_are), text(msg::usage));
    passlib::raise(passlib::message_family::command_line, number, t);
}

void intermediate_error(int code) {
    passlib::raise(passlib::message_family::intermediate_file, code, passlib::format_text(text(msg::intermediate), code));
}

void stop(const std::string& t) { passlib::raise(passlib::message_family::fatal, 0, t); }

}  // namespace vecgrade
