/*
 * Holds the wording of the faults found in an equation source and builds the finished message from
 * it. The table pairs a source_error number with a pattern, and source_error_text hands table,
 * number and arguments to translate::fill_text. The code that reports a fault therefore passes
 * only a number and its values, as the translation does with calls such as report_.error(place,
 * number, {values}).
 */
#include "eqn2volm/messages.h"

namespace eqn2volm {

namespace {

// The %s marks and the argument list of the reporting call must agree in count and order, so a
// change here needs the same change at the call. For example, enable_fixed_pin has six: output
// name, its pin, enabling pin, part, output name again, expected signal.
const translate::numbered_text texts[] = {
    {no_chip_line, "expected the chip line 'chip NAME PART' (found the end of the file)"},
    {chip_line_form, "expected 'chip NAME PART' (a design name and a part such as PAL16L8), found '%s'"},
    {unknown_part, "expected a PAL part EQN2VOLM translates for (PAL10H8 ... PAL22V10), found '%s'"},
    {expected_assignment, "expected a pin assignment NAME=PIN or 'equations', found '%s'"},
    {expected_pin_number, "expected a pin number after '%s=', found '%s'"},
    {no_such_pin, "pin %s is not a pin of the %s (1 to %s)"},
    {pin_named_twice, "pin %s is already named '%s'"},
    {name_given_twice, "the name '%s' is already given to pin %s"},
    {expected_equations, "expected 'equations' after the pin assignments (found the end of the file)"},
    {expected_target, "expected an equation (NAME = ..., NAME := ... or NAME.oe = ...), found '%s'"},
    {expected_assign_op, "expected '=' or ':=' after '%s', found '%s'"},
    {expected_operand, "expected a name, 'vcc', 'gnd', '/' or '(', found '%s'"},
    {expected_close, "expected ')' or an operator ('&', '+', ':+:'), found '%s'"},
    {unknown_suffix, "expected '.oe' after '%s', found '.%s'"},
    {undefined_name, "'%s' is not a pin name of this design"},
    {not_an_output, "'%s' (pin %s) is not an output of the %s"},
    {registered_with_equals, "'%s' (pin %s) is registered on the %s: expected ':=', found '='"},
    {combinatorial_with_register, "'%s' (pin %s) has no register on the %s: expected '=', found ':='"},
    {equation_twice, "'%s' already has an equation (line %s)"},
    {enable_twice, "'%s' already has an enable (line %s)"},
    {enable_registered, "an enable is written with '=', not ':='"},
    {enable_fixed_always, "'%s' (pin %s) is always enabled on the %s: expected '%s.oe = vcc'"},
    {enable_fixed_pin, "'%s' (pin %s) is enabled by pin %s on the %s: expected '%s.oe = %s'"},
    {bad_character, "expected a name, an operator or a comment (';'), found '%s'"},
};

}  // namespace

// Numbers such as pins and lines must arrive in args already turned into text.
std::string source_error_text(source_error number, const std::vector<std::string>& args) {
    return translate::fill_text(texts, number, args);
}

}  // namespace eqn2volm
