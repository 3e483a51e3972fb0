// PDS2VOLM's messages about a source it cannot take: one table of numbered
// texts, each saying what was expected where reading stopped.
#pragma once

#include "translate/diagnostics.h"

#include <string>
#include <vector>

namespace pds2volm {

enum source_error {
    no_chip_line = 1,
    chip_line_form,
    unknown_part,
    expected_declaration,
    pin_line_form,
    expected_pin_number,
    unknown_storage,
    no_such_pin,
    pin_named_twice,
    name_given_twice,
    string_line_form,
    string_loop,
    signature_form,
    signature_on_pal,
    node_declaration,
    expected_equations,
    expected_target,
    expected_assign_op,
    expected_operand,
    expected_close,
    unknown_suffix,
    undefined_name,
    not_an_output,
    registered_with_equals,
    combinatorial_with_register,
    equation_twice,
    suffix_twice,
    suffix_registered,
    enable_fixed_always,
    enable_fixed_pin,
    clock_fixed,
    reset_not_on_part,
    reset_differs,
    bad_character,
    simulation_command,
    simulation_name,
    simulation_not_output,
};

// The text of a message; "%s" places are filled in order by `args`.
std::string source_error_text(source_error number, const std::vector<std::string>& args = {});

// Messages at their place in the source, with the line and a caret; see
// translate/diagnostics.h.
using translate::place;
using diagnostics = translate::diagnostics<source_error, source_error_text>;

}  // namespace pds2volm
