/*
 * Looks up REDUCE's texts by id or number and delivers them to the error stream or inside a raised
 * error. The reporters share one flag, line_open, which say sets from the last character it
 * writes. Errors that end the run pass their text through on_new_line to passlib::raise, while
 * logical_error writes at once, adds to the count in state() and returns.
 */
#include "reduce/messages.h"

#include "passlib/command_line_messages.h"
#include "passlib/pass_framework.h"
#include "reduce/reduce_state.h"

namespace reduce {

namespace {

struct catalogue_entry {
    message_id id;
    const char* text;
};

// Texts with a % conversion are formats, so a changed conversion must still match the argument its
// caller passes, as choice_error passes an int for %d.
const catalogue_entry catalogue[] = {
    {message_id::banner_version, "1.10"},
    {message_id::banner_notice, "\nVOLM logic design suite, Linux build\n"},
    {message_id::module_name, "module %s\n"},
    {message_id::device_name, "_device %s\n"},
    {message_id::simple_reductions, "Simple Reductions\n"},
    {message_id::presto_block, "PRESTO Algorithm\n"},
    {message_id::presto_per_pin, "\nPRESTO Algorithm per pin\n"},
    {message_id::enable_prefix, "enable "},
    {message_id::newcount, "newcount = %d\n"},
    {message_id::complete, "REDUCE complete. Time: %ld seconds\n"},
    {message_id::choice_error, "reduction choices are 0, 1, 2, 3, not %d"},
    {message_id::usage, "[-Iin_file] [-Oout_file] [-Rn]"},
    {message_id::not_from_recast, "Intermediate file error: file not produced by RECAST\n"},
    {message_id::not_from_release, "Intermediate file error: file not produced by VOLM 2.0x\n"},
    {message_id::complement_reduced,
     "Note: %s is programmed as its complement, which the simple reductions bring to a sum of products\n"},
    {message_id::exact_minimum, "Exact Minimisation\n"},
    {message_id::exact_short_of_terms, "Note: %s needs %d product terms at the fewest; the part gives it %d\n"},
    {message_id::exact_search_limit,
     "Note: %s: the search for the fewest product terms stopped at its limit; %d terms, not proven minimum\n"},
    {message_id::exact_too_wide, "Note: %s has more than %d inputs: minimised with PRESTO, not proven minimum\n"},
};

struct numbered_text {
    int number;
    const char* text;
};

// The numbers have gaps: 302 has no row, so looking it up gives an empty string.
const numbered_text logical_texts[] = {
    {invalid_output, "%s is an invalid output.\n"},
    {no_enable, "%s has no enable.\n"},
    {enable_is_pin, "enable for %s is a pin, not equation\n"},
    {not_sum_of_products, "%s not in sums of product form \n"},
};

const char intermediate_format[] = "Intermediate file error: RG%d\n";
const char internal_format[] = "Internal error: RH%d\n";
const char logical_prefix[] = "Logical Error: ";

// Follows only text written through say; other writes to the error stream don't update it.
bool line_open = false;

// Text of an error that ends the run, begun on a fresh line.
std::string on_new_line(std::string text) {
    if (line_open) {
        // The newline travels in the returned text and not through say, so the flag is cleared by
        // hand. After say("enable "), file_error(5) raises "\nIntermediate file error: RG5\n".
        line_open = false;
        return "\n" + text;
    }
    return text;
}

}  // namespace

// The first entry with the id wins and table order is otherwise free; an id without an entry gives
// an empty string, not null.
const char* text(message_id id) {
    for (const auto& entry : catalogue)
        if (entry.id == id) return entry.text;
    return "";
}

const char* logical_error_text(int number) {
    for (const auto& entry : logical_texts)
        if (entry.number == number) return entry.text;
    return "";
}

void say(std::string_view text) {
    // back() needs at least one character, and an empty text leaves the line as it was.
    if (text.empty()) return;
    passlib::err() << text;
    line_open = text.back() != '\n';
}

void end_open_line() {
    // Going through say also clears the flag, so a second call writes nothing.
    if (line_open) say("\n");
}

// Unlike end_open_line, this forgets the open line without writing a newline.
void reset_error_line() { line_open = false; }

void file_error(int number) {
    passlib::raise(passlib::message_family::intermediate_file, number,
                   on_new_line(passlib::format_text(intermediate_format, number)));
}

void not_produced_by_recast() {
    // Number 0 because this text carries no RG number.
    passlib::raise(passlib::message_family::intermediate_file, 0, on_new_line(text(message_id::not_from_recast)));
}

void not_produced_by_release() {
    passlib::raise(passlib::message_family::intermediate_file, 0, on_new_line(text(message_id::not_from_release)));
}

void internal_error(int number) {
    passlib::raise(passlib::message_family::internal, number,
                   on_new_line(passlib::format_text(internal_format, number)));
}

void logical_error(int number, const std::string& output_name) {
    // Must come before the message, which would otherwise continue a line left open by progress
    // output.
    end_open_line();
    say(std::string(logical_prefix) + passlib::format_text(logical_error_text(number), output_name.c_str()));
    ++state().logical_error_count;
}

void choice_error(int value) {
    passlib::raise(passlib::message_family::command_line, 0,
                   on_new_line(passlib::command_line_message(passlib::format_text(text(message_id::choice_error), value),
                                                             text(message_id::usage))));
}

}  // namespace reduce
