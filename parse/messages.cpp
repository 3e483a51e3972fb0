/*
 * Turns a message number and its arguments into the text of a diagnostic. A constant table pairs
 * numbers with formats; message_format finds the row by a linear search, and message_text copies
 * that format, putting the next argument in place of each "%s". Neither function changes shared
 * state, so calls may come in any order. A number without a row gives a null pointer from the
 * first and a fallback text from the second.
 */
#include "parse/messages.h"

#include <cstddef>

namespace parse {

namespace {

// A row holds neither a severity nor an argument count, so a call with too few arguments is not
// caught here; message_text has to cope with it.
struct entry {
    int number;
    const char* text;
};

// Rows are found by number, so their order is free and may differ from the enum's, as it does for
// m_option_before_device. Each number should stand in one row: with two, the first would hide the
// second. The order of the "%s" in a text is a contract with the callers: m_declared_twice takes
// the name, then the line, and a swap would still compile but print each in the other's place.
// Where a text is split into two literals, the blank at the join must be inside one of them.
const entry catalogue[] = {
    {m_illegal_character, "illegal control character (code %s)"},
    {m_unterminated_string, "string has no closing quote"},
    {m_bad_number, "malformed number '%s'"},
    {m_number_too_big, "number '%s' does not fit in 32 bits"},
    {m_unknown_special, "unknown special value '%s' (use .X., .Z., .C., .P. or .K.)"},
    {m_unexpected_character, "unexpected character '%s'"},
    {m_name_too_long, "name '%s' is longer than 31 characters"},
    {m_string_too_long, "string is longer than 65535 characters"},

    {m_expected, "expected %s, found %s"},
    {m_keyword_as_name, "'%s' is a keyword and cannot be used as a name"},
    {m_nested_too_deeply, "expression is nested too deeply"},
    {m_expected_module, "expected 'module', found %s"},
    {m_text_after_end, "expected 'module' or the end of the file after 'end', found %s"},
    {m_missing_end, "module '%s' has no 'end'"},
    {m_end_name_mismatch, "'end %s' does not match the module name '%s'"},
    {m_second_title, "module already has a title"},
    {m_count_mismatch, "%s names but %s values"},
    {m_too_many_errors, "too many errors, giving up"},

    {m_declared_twice, "'%s' is already declared (line %s)"},
    {m_pin_number_taken, "%s %s of %s is already declared as '%s'"},
    {m_pin_outside_device, "pin %s is outside %s, which has pins 1 to %s"},
    {m_node_outside_device, "node %s is outside %s, whose nodes are %s to %s"},
    {m_no_device_yet, "'%s' is declared before any device"},
    {m_not_a_device, "'%s' is not a device"},
    {m_device_load_failed, "cannot load device '%s': %s"},
    {m_bad_part_name, "part name '%s' must be 1 to 63 characters without blanks, ';', '$' or quotes"},
    {m_unknown_attribute, "unknown attribute '%s'"},
    {m_attribute_conflict, "attribute '%s' conflicts with '%s'"},
    {m_reg_type_range, "register type must be 1 to 7, not %s"},
    {m_pin_number_not_constant, "a %s number must be a constant"},
    {m_no_nodes, "%s has no buried nodes"},

    {m_undeclared, "undeclared name '%s'"},
    {m_not_a_signal, "'%s' is not a signal"},
    {m_set_too_large, "a set has at most 32 elements, this one has %s"},
    {m_set_element_not_scalar, "a set element must be a single signal or value"},
    {m_bad_range, "'%s..%s' is not a range of numbered names"},
    {m_special_in_equation, "'%s' may not appear in an equation (only .X.)"},
    {m_special_in_arithmetic, "'%s' cannot be used in arithmetic"},
    {m_expression_too_large, "expression is too large after expanding names"},
    {m_expression_too_deep, "expression is too long: more than %s operators in one chain (name a part of it)"},
    {m_range_of_numbers, "a range of numbers is only allowed in a fuse list"},
    {m_not_constant, "%s must be a constant"},

    {m_target_not_signal, "the target of an equation must be pins or nodes"},
    {m_target_devices, "the target mixes signals of %s and %s"},
    {m_operand_device, "'%s' is a signal of %s, but the equation is for %s"},
    {m_set_size_mismatch, "sets of different sizes (%s and %s) combined with '%s'"},
    {m_target_size_mismatch, "a set of %s is assigned a set of %s"},
    {m_sets_multiplied, "sets cannot be multiplied"},
    {m_needs_constants, "'%s' needs constant operands"},
    {m_enable_registered, "an enable equation is written with '=', not ':='"},
    {m_no_signal_target, "the equation has no target"},
    {m_constant_cut,
     "the constant %s meets a single-bit operand of '%s' and is cut to one bit, %s; a set of one signal per bit "
     "keeps every bit"},

    {m_heading_not_signal, "a test_vectors heading lists pins only"},
    {m_heading_node, "node '%s' has no test-vector column"},
    {m_heading_devices, "the heading mixes pins of %s and %s"},
    {m_heading_wrong_device, "'%s' is not a pin of %s"},
    {m_value_conflict, "'%s' is given two different values in one vector"},
    {m_value_count, "%s values for %s heading entries (%s columns)"},
    {m_value_does_not_fit, "value %s does not fit the %s column(s) of %s"},
    {m_value_not_constant, "a test-vector value must be a constant"},
    {m_vectors_need_device, "test_vectors has no pins to tell its device"},
    {m_vector_too_wide, "%s has %s vector columns, more than a vector can hold"},
    {m_too_many_vectors,
     "too many test vectors: module '%s' has more than %s (vectors and comment lines); the rest of its vectors are not read"},

    {m_option_before_device, "'%s' comes before any device: declare the device first or write '%s ... in DEVICE'"},
    {m_no_signature_fuses, "%s is a %s, which has no signature fuses (the GAL16V8, GAL20V8 and GAL22V10 have them)"},
    {m_no_signature_fuses_22v10,
     "%s is a %s, which has no signature fuses; 'GAL22V10' names the GAL22V10's fuse map, which has them"},
    {m_signature_too_long, "a signature is %s bytes, and '%s' has %s"},
    {m_second_signature, "%s already has a signature (line %s)"},
    {m_security_on_prom, "%s is a PROM (%s); its programming file has no security fuse"},

    {m_fuse_outside, "fuse %s is outside %s, which has fuses 0 to %s"},
    {m_fuse_value_does_not_fit, "value %s does not fit %s fuse(s)"},
    {m_fuses_need_device, "the module has several devices: write 'fuses in DEVICE'"},
    {m_fuse_value_special, "a fuse value must be a number"},
    {m_fuse_list_empty, "a fuse statement needs at least one fuse"},

    {m_table_heading_not_signal, "a truth_table heading lists pins and nodes only"},
    {m_table_value_not_constant, "a truth-table or case value must be a constant"},
    {m_table_special, "'%s' may not stand in a truth table (only .X.)"},
    {m_table_rows_overlap, "this row and the row at line %s both match %s but give '%s' different values"},
    {m_table_target, "'%s' is an input of the truth table and cannot also be one of its %s outputs"},

    {m_machine_before_state, "%s comes before the first 'state' of the machine"},
    {m_machine_option_after_state, "'%s' names a state of the whole machine: write it before the first 'state'"},
    {m_machine_second_option, "the machine already has a '%s' state"},
    {m_case_not_closed, "'case' has no 'endcase' before %s"},
    {m_machine_register, "a state register is pins or nodes of one device, without '!'"},
    {m_machine_no_states, "the state machine has no states"},
    {m_state_twice, "state '%s' is already named (line %s)"},
    {m_state_unknown, "the machine has no state '%s'"},
    {m_unknown_encoding, "unknown encoding '%s' (binary or one_hot)"},
    {m_state_values_partial, "state '%s' has no value, but state '%s' has one: give every state a value, or none"},
    {m_state_values_and_encoding, "the states have values of their own: an encoding ('with %s') has nothing to choose"},
    {m_state_value_does_not_fit, "state value %s does not fit the %s bit(s) of the state register"},
    {m_state_values_equal, "states '%s' and '%s' have the same value %s"},
    {m_states_do_not_fit, "%s states do not fit %s bit(s) in %s encoding (it needs %s)"},
    {m_condition_width, "a condition is one bit, and this one is a set of %s"},
    {m_output_is_state_bit, "'%s' is a bit of the state register; the transitions give its equation"},
    {m_output_kinds_differ, "'%s' is set with '%s' here and with '%s' at line %s"},
    {m_case_selector, "a case selector is one signal or a set of one-bit values"},
    {m_machine_output_negated,
     "a machine's outputs are written without '!': an output is 0 wherever no state or transition sets it"},
    {m_state_unreachable, "state '%s' cannot be reached from the reset state '%s'"},
    {m_reset_state_stuck, "the machine cannot leave its reset state '%s': no transition goes to another state"},

    {m_gal_no_mode, "%s %s fits no %smode: %s"},
    {m_gal_mode_chosen, "%s %s in %s mode (%s): %s"},
    {m_pal22v10_named,
     "%s %s is the PAL22V10, whose JEDEC file has %s fuses; GAL22V10 or ATF22V10B/C names the GAL22V10 (%s fuses, "
     "with the signature)"},
    {m_gal22v10_named,
     "%s %s is the GAL22V10, whose JEDEC file has %s fuses with the signature; 22V10 or PAL22V10 names the "
     "PAL22V10 (%s fuses)"},
};

}  // namespace

// Returns the format with its "%s" still in it. The pointer leads to a string literal, so it stays
// valid for the whole run and must not be freed.
const char* message_format(int number) {
    for (const entry& e : catalogue)
        if (e.number == number) return e.text;
    // Reached for a number between the groups, such as 9, or for an enumerator added without a
    // row. Callers must test for null before they read the text.
    return nullptr;
}

// Fills the format in one pass from left to right. m_count_mismatch with {"3", "2"} gives "3 names
// but 2 values". Arguments beyond the last "%s" are ignored, and numbers must already be text, as
// no other placeholder is known.
std::string message_text(int number, const std::vector<std::string>& args) {
    const char* format = message_format(number);
    // The null must be caught before the loop reads through the pointer. Number 9 gives "unknown
    // message 9", and its arguments are dropped.
    if (!format) return "unknown message " + std::to_string(number);
    std::string text;
    std::size_t next = 0;
    for (const char* p = format; *p; ++p) {
        // If "%" is the last character, p[1] is the terminating zero, so the test stays inside the
        // string. A "%" before anything but "s" is copied as it stands, and "%%" prints both
        // signs.
        if (p[0] == '%' && p[1] == 's') {
            // A missing argument leaves its place empty instead of failing. The argument goes
            // straight to the result, which is not scanned again, so a "%s" inside it is printed
            // literally. In m_gal_no_mode the third "%s" touches the word "mode", so that argument
            // must bring its own trailing blank, or be empty to give "fits no mode".
            if (next < args.size()) text += args[next];
            ++next;
            // Skips the "%"; the loop's own step then skips the "s".
            ++p;
        } else {
            text += *p;
        }
    }
    return text;
}

}  // namespace parse
