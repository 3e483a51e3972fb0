// ARRAYGEN's message catalogue and its six reporting families.
//
// Every text ARRAYGEN prints about the design lives in the one numbered
// table of messages.cpp; the reporters below take a number, check that it
// belongs to their family and format the entry with its argument.
#pragma once

#include <string>
#include <string_view>

namespace arraygen {

enum class msg_family { none, command_line, fatal, logical };

// Catalogue numbers by name (the numbers are the catalogue's own).
enum msg : int {
    m_pal_not_jedec = 1,
    m_cant_open = 2,
    m_not_output = 3,
    m_cant_enable = 4,
    m_cant_invert = 5,
    m_not_registered = 6,
    m_is_registered = 7,
    m_illegal_operator = 8,
    m_needs_reduction = 9,
    m_enable_terms = 10,
    m_not_sop = 11,
    m_illegal_constant = 12,
    m_not_input = 13,
    m_no_feedback = 14,
    m_fpla_terms = 15,
    m_illegal_element = 16,
    m_no_xor = 17,
    m_write_output = 18,
    m_enable_programmed = 19,
    m_latch_but_register = 20,
    m_single_fuse_constant = 21,
    m_single_fuse_illegal = 22,
    m_no_inverted_input = 23,
    m_no_positive_input = 24,
    m_register_but_latch = 26,
    m_unused_terms_value = 27,
    m_checksum_value = 28,
    m_output_type_value = 29,
    m_prom_not_jedec = 30,
    m_prom_not_input = 31,
    m_write_jedec = 32,
    m_write_hex = 33,
    m_used_twice = 34,
    m_enable_pin = 35,
    m_enable_number = 36,
    m_enable_negative = 37,
    m_enable_form = 38,
    m_enable_group = 39,
    m_register_group = 40,
    m_enable_not_allowed = 41,
    m_enable_right_pin = 42,
    m_not_enable_pin = 43,
    m_too_many_terms = 45,
    m_wide_prom = 46,
    m_feed_or = 47,
    m_feed_reg = 48,
    m_feed_pin = 49,
    m_register_type = 50,
    m_enable_polarity = 51,
    m_fuse_range = 52,
    m_mode1_enable = 53,
    m_mode0_clock = 54,
    m_mode1_set = 55,
    m_mode0_set = 56,
};

// Text of a catalogue entry ("" for an unused number).
const char* text_of(int number);

// The usage text shown after every command-line error.
extern const char usage_text[];

// Receives the logical errors of the device being mapped (its error flag).
struct logical_sink {
    virtual ~logical_sink() = default;
    virtual void logical_error_reported() = 0;
};
void set_logical_sink(logical_sink* sink);
bool run_had_logical_error();
void clear_run_errors();

// Command line: "Command line error: " text "\nOptions are: " usage. Ends the run.
[[noreturn]] void command_line(int number, std::string_view arg = {});
[[noreturn]] void command_line(int number, int arg);
// Fatal: "\nFatal error: " text "\n". Ends the run.
[[noreturn]] void fatal(int number, std::string_view arg = {});
// Logical: "Logical error: " [count and a blank] text "\n". Returns.
void logical(int number, std::string_view arg);
void logical(int number, long arg);
void logical_count(int number, int count, std::string_view arg);
// Intermediate file: "\nIntermediate file error: FG%d\n". Ends the run.
[[noreturn]] void intermediate(int number);
[[noreturn]] void not_produced_by(const char* producer);
// Internal: "\nInternal error: FH%d\n". Ends the run.
[[noreturn]] void internal(int number);
// Warnings 401 and 402; any other number reports the misuse and returns.
void warning(int number);

}  // namespace arraygen
