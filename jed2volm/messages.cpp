/*
 * Turns a message number and up to two arguments into the final text, and raises the errors among
 * them. The texts sit in one table that is searched by number, and the arguments replace the marks
 * %1 and %2 in the pattern found. Notes are fetched as text and printed by the caller, while
 * errors go through the same lookup and then end the run.
 */
#include "jed2volm/messages.h"

#include <array>
#include <utility>

#include "passlib/pass_framework.h"

namespace jed2volm {

namespace {

// %1 and %2 stand for the arguments.
const std::pair<msg, const char*> table[] = {
    {msg::usage_error, "Command line error: %1\n"},
    {msg::cannot_open_input, "Fatal error: can't open JEDEC file '%1'\n"},
    {msg::cannot_open_output, "Fatal error: can't write '%1'\n"},
    {msg::same_names, "Command line error: the VOLM source would be written over the JEDEC file\n"},
    {msg::no_part,
     "Fatal error: the JEDEC file names no part of the library; give the part with -N (as VECGRADE takes it)\n"},
    {msg::prom_part, "Fatal error: %1 is a PROM: its contents are a memory image, not equations\n"},
    {msg::not_modelled, "Fatal error: the fuses of %1 cannot be read as equations (the part's layout is not one JED2VOLM knows)\n"},
    {msg::gal_mode_invalid, "Fatal error: the mode fuses of the %1 (SYN %2) give no mode of the part\n"},
    {msg::gal_mode_no_register, "Fatal error: the %1 is in registered mode with no registered cell; no description of the library has that mix\n"},
    {msg::fuse_count_differs, "Warning: the JEDEC file has %1 fuses (QF), the part %2\n"},
    {msg::part_from_field, "Note: part %1 taken from the JEDEC file\n"},
    {msg::no_target_output, "Fatal error: output '%1' cannot move: %2\n"},
    {msg::target_xor_register, "Fatal error: output '%1' cannot move: %2\n"},
    {msg::target_too_many_terms, "Fatal error: output '%1' cannot move: %2\n"},
    {msg::target_not_gal, "Command line error: --for takes a GAL16V8, GAL20V8 or GAL22V10, not '%1'\n"},
    {msg::target_pin_kind, "Fatal error: pin %1 cannot move: %2\n"},
    {msg::target_pin_count, "Fatal error: the %1 has %2 pins; a design moves only onto a part of as many pins\n"},
    {msg::target_preset, "Fatal error: %1 cannot move: %2\n"},
    {msg::written, "VOLM source written: %1\n"},
};

std::string fill(const char* pattern, const std::string& a, const std::string& b) {
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && (p[1] == '1' || p[1] == '2')) {
            out += p[1] == '1' ? a : b;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

}  // namespace

std::string text(msg m, const std::string& a, const std::string& b) {
    for (const auto& [key, pattern] : table)
        if (key == m) return fill(pattern, a, b);
    // A number without a table row gives an empty text, so a new enumerator needs its row too.
    return {};
}
std::string text(msg m) { return text(m, {}, {}); }
std::string text(msg m, const std::string& a) { return text(m, a, {}); }

void fail(msg m, const std::string& a, const std::string& b) {
    auto family = (m == msg::usage_error || m == msg::same_names || m == msg::target_not_gal)
                      ? passlib::message_family::command_line
                      : passlib::message_family::fatal;
    // The enumerator's value becomes the error number: same_names is raised as 4. Inserting an
    // enumerator earlier in the list shifts the numbers after it.
    passlib::raise(family, static_cast<int>(m), text(m, a, b));
}

}  // namespace jed2volm
