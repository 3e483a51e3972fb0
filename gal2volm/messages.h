// GAL2VOLM's messages about a source it cannot take, or takes with a
// change the user must know of: one table of numbered texts, each saying
// what was expected where reading stopped, or what was taken.
#pragma once

#include "translate/diagnostics.h"

#include <string>
#include <vector>

namespace gal2volm {

enum source_message {
    no_part_line = 1,
    unknown_part,
    part_not_in_library,
    no_pin_rows,
    too_many_pin_names,
    bad_pin_name,
    power_pin_name,
    power_name_elsewhere,
    name_given_twice,
    reserved_pin_name,
    expected_target,
    expected_equals,
    expected_operand,
    unknown_suffix,
    suffix_of_other_part,
    suffix_on_right_side,
    undefined_name,
    no_connection_used,
    not_an_output,
    equation_twice,
    enable_twice,
    enable_negated,
    enable_without_equation,
    enable_on_pin_enabled_register,
    reset_preset_of_other_part,
    reset_preset_twice,
    reset_preset_negated,
    bad_character,
    signature_cut,
};

// The text of a message; "%s" places are filled in order by `args`.
std::string message_text(source_message number, const std::vector<std::string>& args = {});

// Messages at their place in the source, with the line and a caret; see
// translate/diagnostics.h.
using translate::place;
using diagnostics = translate::diagnostics<source_message, message_text>;

}  // namespace gal2volm
