/*
 * Keeps the wording of the program's texts in one table and finds a text by its msg value. text()
 * returns a view of a string literal, which stays valid for the whole run, so callers copy it only
 * when they need to join it to something else.
 */
#include "messages.h"

#include <utility>

namespace vtlink {
namespace {

// The order is free, since text() compares ids. The spaces inside the prompt texts are layout:
// "From: " and "  To: " are six characters and fill columns 49 to 54, just before the answer at
// column 55.
constexpr std::pair<msg, std::string_view> catalogue[] = {
    {msg::unable_to_use_config, "Unable to use config file"},
    {msg::default_comm_params, "Default comm. param. used"},
    {msg::cant_open_file, "can't open file"},
    {msg::file_io_error, "file I/O error"},
    {msg::cant_change_directory, "can't change directory"},
    {msg::files_not_found, "File(s) not found"},
    {msg::data_overrun, "data overrun on com port"},
    {msg::parity_error, "parity error on com port"},
    {msg::framing_error, "framing error on com port"},
    {msg::eof_not_used_in_bin, "EOF not used in Bin mode"},
    {msg::chars_lost, "chars lost"},
    {msg::error_prefix, "Error: "},
    {msg::status_banner, "VTLINK: VT100 emulator (Alt F3) Help"},
    {msg::caps, "Caps"},
    {msg::num, "Num"},
    {msg::echo, "Echo"},
    {msg::off_line, "Off"},
    {msg::binary, "Bin"},
    {msg::text, "Text"},
    {msg::prompt_from, "From: "},
    {msg::prompt_to, "  To: "},
    {msg::prompt_cd, "   cd"},
    {msg::prompt_dir, "  dir"},
    {msg::prompt_eof, "Set EOF delimiter (1 - 1F): "},
    {msg::eof_shown, "EOF="},
    {msg::hit_return, "Hit RETURN or SPACE to view remaining directory."},
    {msg::files_count, " File(s)"},
    {msg::bytes_free, " bytes free"},
    {msg::dir_marker, "<DIR>"},
    {msg::directory_of, " Directory of "},
    {msg::help_program, " VTLINK V2.0"},
    {msg::help_emulator, "VT100 Terminal Emulator"},
    {msg::help_mode, "Mode: "},
    {msg::mode_general, "General"},
    {msg::mode_korvane, "Korvane"},
    {msg::help_special, "\t\tSpecial VTLINK key"},
    {msg::help_break, "\tControl break ......... Send break"},
    {msg::no_serial_port, "VTLINK: can't open serial port "},
    {msg::no_terminal, "VTLINK: the keyboard and screen must be a terminal\n"},
};

}  // namespace

std::string_view text(msg m) {
  // A plain search from the top; if an id were listed twice, the first entry would win.
  for (const auto& [id, t] : catalogue)
    if (id == m) return t;
  // An id with no entry gives an empty text, not an error.
  return {};
}

}  // namespace vtlink
