/*
 * Holds the wording of every fault PDS2VOLM can report in a source and fills in the details of one
 * case. The reading code never handles wording: it reports a number, a place and a list of
 * strings, and the diagnostics type of the header is bound to the lookup function here to get the
 * text. The number is therefore all that ties a fault to its message, and a new fault needs both
 * an enumerator and an entry in the table.
 */
#include "pds2volm/messages.h"

namespace pds2volm {

namespace {

// The places in a text and the strings at the reporting call must agree in number and order. For
// unknown_storage the reader passes the pin name and then the word found, as the text wants them.
// Some punctuation belongs to the text: unknown_suffix has the dot before its last place, so the
// caller passes the suffix without one. Changing a text's places means changing each call that
// reports its number.
const translate::numbered_text texts[] = {
    {no_chip_line, "expected the chip line 'CHIP NAME PART' (found the end of the file)"},
    {chip_line_form, "expected 'CHIP NAME PART' (a design name and a part such as PAL16L8), found '%s'"},
    {unknown_part, "expected a part PDS2VOLM translates for (PAL10H8 ... PAL22V10, PALCE16V8, PALCE20V8, PALCE22V10), found '%s'"},
    {expected_declaration,
     "expected a declaration (TITLE, PATTERN, REVISION, AUTHOR, COMPANY, DATE, CHIP, SIGNATURE, PIN, STRING) or "
     "EQUATIONS, found '%s'"},
    {pin_line_form, "expected 'PIN NUMBER NAME [COMBINATORIAL|REGISTERED]', found '%s'"},
    {expected_pin_number, "expected a pin number after 'PIN', found '%s'"},
    {unknown_storage, "expected COMBINATORIAL or REGISTERED after the pin name '%s', found '%s'"},
    {no_such_pin, "pin %s is not a pin of the %s (1 to %s)"},
    {pin_named_twice, "pin %s is already named '%s'"},
    {name_given_twice, "the name '%s' is already given to pin %s"},
    {string_line_form, "expected 'STRING NAME 'TEXT'', found '%s'"},
    {string_loop, "the string '%s' is substituted into itself"},
    {signature_form, "expected a signature #b..., #h..., #o... or #d... of up to 64 bits, found '%s'"},
    {signature_on_pal, "the %s has no signature fuses (the GAL16V8, GAL20V8 and GAL22V10 have them)"},
    {node_declaration, "expected a PIN declaration: NODE declarations are not translated, found '%s'"},
    {expected_equations, "expected EQUATIONS after the declarations (found the end of the file)"},
    {expected_target, "expected an equation (NAME = ..., NAME := ..., NAME.TRST = ...), found '%s'"},
    {expected_assign_op, "expected '=' or ':=' after '%s', found '%s'"},
    {expected_operand, "expected a name, VCC, GND, '/' or '(', found '%s'"},
    {expected_close, "expected ')' or an operator ('*', '+', ':+:', ':*:'), found '%s'"},
    {unknown_suffix, "expected .TRST, .CLKF, .RSTF or .SETF after '%s', found '.%s'"},
    {undefined_name, "'%s' is not a pin name of this design"},
    {not_an_output, "'%s' (pin %s) is not an output of the %s"},
    {registered_with_equals, "'%s' (pin %s) is registered on the %s: expected ':=', found '='"},
    {combinatorial_with_register, "'%s' (pin %s) has no register on the %s: expected '=', found ':='"},
    {equation_twice, "'%s' already has an equation (line %s)"},
    {suffix_twice, "'%s.%s' is already given (line %s)"},
    {suffix_registered, "'%s.%s' is written with '=', not ':='"},
    {enable_fixed_always, "'%s' (pin %s) is always enabled on the %s: expected '%s.TRST = VCC'"},
    {enable_fixed_pin, "'%s' (pin %s) is enabled by pin %s on the %s: expected '%s.TRST = %s'"},
    {clock_fixed, "the registers of the %s are clocked by pin 1: expected '%s.CLKF = %s'"},
    {reset_not_on_part, "the %s has no %s term: '%s.%s' is not translated"},
    {reset_differs,
     "the %s has one %s term for every register: expected '%s.%s' the same as on line %s"},
    {bad_character, "expected a name, an operator or a comment (';'), found '%s'"},
    {simulation_command, "expected SETF, CLOCKF, CHECK, TRACE_ON or TRACE_OFF in the simulation, found '%s'"},
    {simulation_name, "'%s' is not a pin name of this design"},
    {simulation_not_output, "'%s' (pin %s) is checked but is not an output of the %s"},
};

}  // namespace

// Arguments are strings only, so a caller turns pin and line numbers into text first. Messages
// without places, such as no_chip_line, use the default empty list.
std::string source_error_text(source_error number, const std::vector<std::string>& args) {
    return translate::fill_text(texts, number, args);
}

}  // namespace pds2volm
