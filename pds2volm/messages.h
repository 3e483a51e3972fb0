// PDS2VOLM's messages about a source it cannot take: one table of numbered
// texts, each saying what was expected where reading stopped.
#pragma once

#include <iosfwd>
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

// Where a message points: line and column from 1.
struct place {
    int line = 0;
    int column = 0;
};

// Writes "FILE:LINE:COLUMN: error: TEXT", the source line and a caret under
// the column to the error stream, and counts the messages.
class diagnostics {
public:
    diagnostics(std::string file_name, const std::vector<std::string>& lines) : file_(std::move(file_name)), lines_(lines) {}
    void error(place at, source_error number, const std::vector<std::string>& args = {});
    int count() const { return count_; }

private:
    std::string file_;
    const std::vector<std::string>& lines_;
    int count_ = 0;
};

}  // namespace pds2volm
