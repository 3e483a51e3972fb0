// PARSE's message catalogue: every diagnostic about a design, by number.
// Texts use "%s" for their arguments, filled in order by `message_text`.
#pragma once

#include <string>
#include <vector>

namespace parse {

enum message : int {
    // characters and tokens
    m_illegal_character = 1,
    m_unterminated_string,
    m_bad_number,
    m_number_too_big,
    m_unknown_special,
    m_unexpected_character,
    m_name_too_long,
    m_string_too_long,
    // syntax
    m_expected = 20,
    m_keyword_as_name,
    m_nested_too_deeply,
    m_expected_module,
    m_text_after_end,
    m_missing_end,
    m_end_name_mismatch,
    m_second_title,
    m_count_mismatch,
    m_too_many_errors,
    // declarations
    m_declared_twice = 40,
    m_pin_number_taken,
    m_pin_outside_device,
    m_node_outside_device,
    m_no_device_yet,
    m_not_a_device,
    m_device_load_failed,
    m_bad_part_name,
    m_unknown_attribute,
    m_attribute_conflict,
    m_reg_type_range,
    m_pin_number_not_constant,
    m_no_nodes,
    m_option_before_device,
    m_no_signature_fuses,
    m_no_signature_fuses_22v10,
    m_signature_too_long,
    m_second_signature,
    m_security_on_prom,
    // names and values
    m_undeclared = 60,
    m_not_a_signal,
    m_set_too_large,
    m_set_element_not_scalar,
    m_bad_range,
    m_special_in_equation,
    m_special_in_arithmetic,
    m_expression_too_large,
    m_expression_too_deep,
    m_range_of_numbers,
    m_not_constant,
    // equations
    m_target_not_signal = 80,
    m_target_devices,
    m_operand_device,
    m_set_size_mismatch,
    m_target_size_mismatch,
    m_sets_multiplied,
    m_needs_constants,
    m_enable_registered,
    m_no_signal_target,
    m_constant_cut,  // a warning
    // test vectors
    m_heading_not_signal = 100,
    m_heading_node,
    m_heading_devices,
    m_heading_wrong_device,
    m_value_conflict,
    m_value_count,
    m_value_does_not_fit,
    m_value_not_constant,
    m_vectors_need_device,
    m_vector_too_wide,
    m_too_many_vectors,
    // fuse statements
    m_fuse_outside = 120,
    m_fuse_value_does_not_fit,
    m_fuses_need_device,
    m_fuse_value_special,
    m_fuse_list_empty,
    // truth tables
    m_table_heading_not_signal = 130,
    m_table_value_not_constant,
    m_table_special,
    m_table_rows_overlap,
    m_table_target,
    // the part a chip marking names, the mode of a GAL16V8/20V8
    m_gal_no_mode = 140,
    m_gal_mode_chosen,   // a note
    m_pal22v10_named,    // a note
    m_gal22v10_named,    // a note
    // state machines
    m_machine_before_state = 160,
    m_machine_option_after_state,
    m_machine_second_option,
    m_case_not_closed,
    m_machine_register,
    m_machine_no_states,
    m_state_twice,
    m_state_unknown,
    m_unknown_encoding,
    m_state_values_partial,
    m_state_values_and_encoding,
    m_state_value_does_not_fit,
    m_state_values_equal,
    m_states_do_not_fit,
    m_condition_width,
    m_output_is_state_bit,
    m_output_kinds_differ,
    m_case_selector,
    m_machine_output_negated,
    m_state_unreachable,   // a warning
    m_reset_state_stuck,   // a warning
};

// The text of a message with its arguments filled in.
std::string message_text(int number, const std::vector<std::string>& args = {});
// The raw catalogue entry (for tests and the documentation check).
const char* message_format(int number);

}  // namespace parse
