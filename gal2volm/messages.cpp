/*
 * Holds the wording of GAL2VOLM's messages and fills in their details. The reader and the
 * translation report a number with arguments; the diagnostics type in the header is built with
 * message_text, which hands the number, the arguments and this table to translate::fill_text.
 */
#include "gal2volm/messages.h"

namespace gal2volm {

namespace {

// The places of a text and the arguments at the reporting call must agree in number and order:
// too_many_pin_names gets part, count and word, as in "the GAL16V8 has 20 pins: 'X' is one pin
// name too many". A place without quotes after "found", as in expected_target, expected_equals and
// expected_operand, takes text that the parser has already quoted, or "the end of the file";
// quotes added here would be doubled.
const translate::numbered_text texts[] = {
    {no_part_line, "expected the part (GAL16V8, GAL20V8 or GAL22V10) on the first line (found the end of the file)"},
    {unknown_part, "expected the part GAL16V8, GAL20V8 or GAL22V10 on the first line, found '%s'"},
    {part_not_in_library, "the %s is not in the device library: GAL2VOLM translates for the GAL16V8, GAL20V8 and GAL22V10"},
    {no_pin_rows, "expected the %s names of the %s's pins after the signature line, found %s"},
    {too_many_pin_names, "the %s has %s pins: '%s' is one pin name too many"},
    {bad_pin_name, "expected a pin name (letters, digits, '_', a leading '/' for active low), found '%s'"},
    {power_pin_name, "pin %s of the %s is %s: expected '%s', found '%s'"},
    {power_name_elsewhere, "'%s' names the power pin %s of the %s, not pin %s"},
    {name_given_twice, "the name '%s' is already given to pin %s"},
    {reserved_pin_name, "'%s' names the %s term of the GAL22V10 and cannot name a pin"},
    {expected_target, "expected an equation (NAME = ..., NAME.R = ..., NAME.T = ..., NAME.E = ..., AR = ..., SP = ...) or DESCRIPTION, found %s"},
    {expected_equals, "expected '=' after '%s', found %s"},
    {expected_operand, "expected a pin name, GND, VCC or '/' after '%s', found %s"},
    {unknown_suffix, "expected '.R', '.T' or '.E' after '%s', found '.%s'"},
    {suffix_of_other_part, "'.%s' belongs to the GAL20RA10; the %s has no such term"},
    {suffix_on_right_side, "'%s' on a right side: a right side reads pins by their names, without a suffix"},
    {undefined_name, "'%s' is not a pin name of this design"},
    {no_connection_used, "'NC' names pins that are not connected; an equation cannot use it"},
    {not_an_output, "'%s' (pin %s) is not an output of the %s (outputs: pins %s)"},
    {equation_twice, "'%s' already has an equation (line %s)"},
    {enable_twice, "'%s' already has an enable (line %s)"},
    {enable_negated, "an enable is written 'NAME.E = ...', without '/' before the name"},
    {enable_without_equation, "'%s.E' enables an output that has no equation"},
    {enable_on_pin_enabled_register, "'%s' (pin %s) is registered: on the %s the registers are enabled by pin %s, not by '%s.E'"},
    {reset_preset_of_other_part, "'%s' (the %s term) is a term of the GAL22V10; the %s has none"},
    {reset_preset_twice, "the %s term already has an equation (line %s)"},
    {reset_preset_negated, "the %s term is written '%s = ...', without '/'"},
    {bad_character, "expected a name, '=', '+', '*', '/' or a comment (';'), found '%s'"},
    {signature_cut, "the signature '%s' is longer than the 8 bytes of the GAL's signature: it is cut to '%s', as the assemblers cut it"},
};

}  // namespace

// This function is a template argument of the diagnostics type, so a change of its parameters or
// result must fit what translate::diagnostics calls.
std::string message_text(source_message number, const std::vector<std::string>& args) {
    return translate::fill_text(texts, number, args);
}

}  // namespace gal2volm
