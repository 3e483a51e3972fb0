// JED2VOLM's messages: one table of numbered texts. Errors end the run
// through passlib::pass_error; warnings and notes go to the error stream.
#pragma once

#include <string>

namespace jed2volm {

enum class msg {
    usage_error = 1,       // command line: "%s"
    cannot_open_input,     // "can't open JEDEC file '%s'"
    cannot_open_output,    // "can't write '%s'"
    same_names,
    no_part,               // neither -N nor a device field names a library part
    prom_part,             // "%s"
    not_modelled,          // "%s"
    gal_mode_invalid,      // "%s"
    gal_mode_no_register,
    fuse_count_differs,    // warning
    part_from_field,       // note "%s"
    no_target_output,      // retarget: output on a pin the target lacks
    target_xor_register,   // retarget: XOR into a register
    target_too_many_terms, // retarget
    target_not_gal,
    target_pin_kind,       // retarget: an input or clock the target does not have there
    target_pin_count,
    target_preset,
    written,               // "VOLM source written: %s"
};

// The exact text of message `m` with its arguments filled in.
std::string text(msg m);
std::string text(msg m, const std::string& a);
std::string text(msg m, const std::string& a, const std::string& b);

// Ends the run with the message as an error (command-line family for the
// usage errors, fatal otherwise).
[[noreturn]] void fail(msg m, const std::string& a = {}, const std::string& b = {});

}  // namespace jed2volm
