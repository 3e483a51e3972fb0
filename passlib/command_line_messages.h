// The command-line errors of the suite's programs: one table of texts and
// one formatter for the line the user sees.
//
// The passes share one set of numbered texts; VECGRADE numbers its own
// after the shared ones; JEDLIST and PAL2VOLM number theirs apart and quote
// names as 'name'. Each text is written once, with its number in every
// program's numbering that has it.
#pragma once

#include <string>
#include <string_view>

namespace passlib {

// Whose numbering an error number is read in.
enum class command_catalogue { passes, vecgrade, jedlist, pal2volm };

// The text of error `number` in `catalogue`: a printf format with at most
// one %s. nullptr when that numbering has no such error.
const char* command_line_text(command_catalogue catalogue, int number);

// "Command line error: " + text + "\nOptions are: " + usage + "\n".
std::string command_line_message(std::string_view text, std::string_view usage);

// Ends the run with command-line error `number` of `catalogue`, `arg` in
// place of its %s, followed by the usage.
[[noreturn]] void raise_command_line_error(command_catalogue catalogue, int number, std::string_view arg,
                                           std::string_view usage);

}  // namespace passlib
