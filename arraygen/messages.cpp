/*
 * Formats and reports the pass's messages from one numbered table. Each catalogue reporter looks
 * its number up through a check of range and family, then fills the entry's text with its
 * argument. Command-line, fatal, intermediate-file and internal errors end the run through
 * passlib's raise, while logical errors and warnings are printed and return. A logical error also
 * sets a run-wide flag and notifies the current sink, so the run and the device being mapped can
 * both tell that something went wrong.
 */
#include "arraygen/messages.h"

#include "passlib/command_line_messages.h"
#include "passlib/pass_framework.h"

namespace arraygen {

namespace {

// The text is a printf format with at most one conversion. Its type must fit the argument passed
// by the reporter that is called, since the format is data and the compiler cannot match the two.
struct entry {
    int number;
    msg_family family;
    const char* text;
};

constexpr msg_family cl = msg_family::command_line;
constexpr msg_family fa = msg_family::fatal;
constexpr msg_family lo = msg_family::logical;

// Numbers 25 and 44 have no entry. Entries are found by their number and not by position, so gaps
// do no harm, but a number must not appear twice because the first match wins.
const entry catalogue[] = {
    {1, fa, "PALs and FPLAs can only be output to a JEDEC file"},
    {2, fa, "unable to open output file '%s'"},
    {3, lo, "'%s' is not an output pin"},
    {4, lo, "'%s' can not be enabled"},
    {5, lo, "'%s' can not be programmed inverted"},
    {6, lo, "'%s' is not a registered pin"},
    {7, lo, "'%s' is a registered pin"},
    {8, fa, "illegal operator in equation for '%s'"},
    {9, fa, "equation for '%s' needs reduction"},
    {10, lo, "too many terms for enable of output '%s'"},
    {11, fa, "equation for '%s' is not sums-of-products"},
    {12, lo, "illegal constant for output '%s'"},
    {13, lo, "'%s' is not an input/programmable pin"},
    {14, lo, "'%s' has no register feedback"},
    {15, lo, "too many terms for FPLA array at output '%s'"},
    {16, fa, "illegal term element at '%s'"},
    {17, lo, "can not use an XOR for '%s'"},
    {18, fa, "error writing output"},
    {19, lo, "enable of '%s' has already been programmed"},
    {20, lo, "attribute for '%s' is 'latch' but pin is register"},
    {21, lo, "single fuse equation for '%s' must be a constant"},
    {22, lo, "illegal constant for output '%s'"},
    {23, lo, "inverted input not allowed from '%s'"},
    {24, lo, "positive input not allowed from '%s'"},
    {26, lo, "attribute for '%s' is 'register' but pin is latch"},
    {27, cl, "illegal value for unused terms '%c', valid = y,n"},
    {28, cl, "illegal value for checksum '%d', valid = 0,1 or 2"},
    {29, cl, "illegal type of output file '%d', valid = 0,82,83,87 or 88"},
    {30, fa, "PROMs can not be output to a JEDEC file"},
    {31, lo, "'%s' in not an input pin"},
    {32, fa, "error writing JEDEC file"},
    {33, fa, "error writing hex output file"},
    {34, lo, "output '%s' used more than once"},
    {35, lo, "illegal pin for enable of '%s'"},
    {36, lo, "number must be 1 or !0 for enable of '%s'"},
    {37, lo, "pin can only be negative logic for enable of '%s'"},
    {38, lo, "enable of '%s' can only a constant or a pin"},
    {39, lo, "enable of '%s' has already been set for this group"},
    {40, lo, "status of '%s' register has already been set for this group"},
    {41, lo, "enable equation of '%s' is not allowed for this part"},
    {42, lo, "right value of enable equ '%s' should only be a pin"},
    {43, lo, "pin '%s' is not an enable pin"},
    {45, lo, "too many terms for output '%s'"},
    {46, cl, "illegal type of output file for wide PROM's with wordsize>8"},
    {47, lo, "FEED_OR is invalid for output '%s'"},
    {48, lo, "FEED_REG is invalid for output '%s'"},
    {49, lo, "FEED_PIN is invalid for output '%s'"},
    {50, lo, "invalid register type for output '%s'"},
    {51, lo, "polarity of enable pin '%s' does not match that of device"},
    {52, lo, "fuse number '%ld' is out of range"},
    {53, lo, "enable equation for pin '%s' is invalid with MODE 1"},
    {54, lo, "async clock equation for pin '%d' is invalid with MODE 0"},
    {55, lo, "MODE 1 was set for pin '%d' via the asyn clock equation"},
    {56, lo, "MODE 0 was set for pin '%d' via the enable equation"},
};

// One past the highest number. It must grow with the table, or checked() rejects the new entry
// with FH401 before looking it up.
constexpr int catalogue_end = 57;

const entry* find(int number) {
    for (const entry& e : catalogue)
        if (e.number == number) return &e;
    return nullptr;
}

// The sink is the one current receiver and may be null; the run flag is independent of it and
// stays set across devices until clear_run_errors.
logical_sink* sink = nullptr;
bool run_error = false;

// A reporter handed a number of another family (or none) names it and stops:
// the catalogue is being misused, which correct code never does.
const entry& checked(int number, msg_family family) {
    // Numbers beyond the table end with FH401; a gap or another family's entry ends with FH412. So
    // 60 gives 401, while 25, or 2 passed to logical(), gives 412.
    if (number >= catalogue_end || number < 0) {
        passlib::err() << passlib::format_text("Previous error was %d\n", number);
        internal(401);
    }
    const entry* e = find(number);
    if (!e || e->family != family) {
        passlib::err() << passlib::format_text("Previous error was %d\n", number);
        internal(412);
    }
    return *e;
}

// Shared by all logical reporters, so that none of them can print an error without marking it. The
// run flag is set even when no sink is installed.
void note_logical() {
    run_error = true;
    if (sink) sink->logical_error_reported();
}

}  // namespace

const char usage_text[] = "[-Iinfile] [-Ooutfile] [-Jpath] [-Cn] [-Dn] [-Kn]";

const char* text_of(int number) {
    const entry* e = find(number);
    return e ? e->text : "";
}

// Only the pointer is kept. The sink must outlive its time as the current one, or be replaced
// before it is destroyed, because the next logical error calls through it.
void set_logical_sink(logical_sink* s) { sink = s; }
bool run_had_logical_error() { return run_error; }
void clear_run_errors() { run_error = false; }

namespace {
[[noreturn]] void command_line_text(int number, const std::string& text) {
    passlib::raise(passlib::message_family::command_line, number, passlib::command_line_message(text, usage_text));
}
}  // namespace

void command_line(int number, std::string_view arg) {
    const entry& e = checked(number, msg_family::command_line);
    std::string a(arg);
    // Entry 27 is the one command-line text with a character conversion, so it gets the first
    // character instead of a string pointer; an empty argument passes 0.
    if (number == m_unused_terms_value)
        command_line_text(number, passlib::format_text(e.text, a.empty() ? 0 : a[0]));
    command_line_text(number, passlib::format_text(e.text, a.c_str()));
}

// For the entries that print a number, 28 and 29. The string overload would hand their %d a
// pointer.
void command_line(int number, int arg) {
    const entry& e = checked(number, msg_family::command_line);
    command_line_text(number, passlib::format_text(e.text, arg));
}

void fatal(int number, std::string_view arg) {
    const entry& e = checked(number, msg_family::fatal);
    // A string_view need not end in a zero byte, which the %s conversion requires, hence the copy.
    std::string a(arg);
    passlib::raise(passlib::message_family::fatal, number,
                   "\nFatal error: " + passlib::format_text(e.text, a.c_str()) + "\n");
}

// Returns after reporting, so the caller must itself skip or abandon the equation at fault.
void logical(int number, std::string_view arg) {
    const entry& e = checked(number, msg_family::logical);
    std::string a(arg);
    passlib::err() << "Logical error: " << passlib::format_text(e.text, a.c_str()) << "\n";
    note_logical();
}

void logical(int number, long arg) {
    const entry& e = checked(number, msg_family::logical);
    // 52 names a fuse number ('%ld'), 54 to 56 a pin number ('%d').
    std::string text = number == m_fuse_range ? passlib::format_text(e.text, arg)
                                               : passlib::format_text(e.text, static_cast<int>(arg));
    passlib::err() << "Logical error: " << text << "\n";
    note_logical();
}

// The count goes in front of the catalogue text: number 45 with count 3 and argument q prints "3
// too many terms for output 'q'" after the prefix.
void logical_count(int number, int count, std::string_view arg) {
    const entry& e = checked(number, msg_family::logical);
    std::string a(arg);
    passlib::err() << "Logical error: " << passlib::format_text("%d ", count)
                   << passlib::format_text(e.text, a.c_str()) << "\n";
    note_logical();
}

void intermediate(int number) {
    passlib::raise(passlib::message_family::intermediate_file, number,
                   passlib::format_text("\nIntermediate file error: FG%d\n", number));
}

// Raised with number 0, as this message carries no FG number.
void not_produced_by(const char* producer) {
    passlib::raise(passlib::message_family::intermediate_file, 0,
                   std::string("\nIntermediate file error: file not produced by ") + producer + "\n");
}

void internal(int number) {
    passlib::raise(passlib::message_family::internal, number,
                   passlib::format_text("\nInternal error: FH%d\n", number));
}

// Warning numbers are separate from the FH numbers used by internal(), although 401 occurs in
// both. A warning touches neither the run flag nor the sink, so it does not count as a logical
// error.
void warning(int number) {
    switch (number) {
    case 401: passlib::err() << "Warning: no reset/preset equation for output pin\n"; return;
    case 402: passlib::err() << "Warning: clk equ for comb output isn't necessary\n"; return;
    default:
        passlib::err() << "Warning: ---unused\n"
                       << passlib::format_text("Warning: previous error number was FH%d\n", number);
    }
}

}  // namespace arraygen
