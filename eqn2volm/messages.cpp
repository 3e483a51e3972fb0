#include "eqn2volm/messages.h"

#include "passlib/pass_framework.h"

#include <ostream>

namespace eqn2volm {

namespace {

struct numbered_text {
    source_error number;
    const char* text;
};

const numbered_text texts[] = {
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

std::string source_error_text(source_error number, const std::vector<std::string>& args) {
    const char* format = "";
    for (const numbered_text& t : texts)
        if (t.number == number) format = t.text;
    std::string text;
    std::size_t next = 0;
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            if (next < args.size()) text += args[next++];
            ++p;
        } else {
            text += *p;
        }
    }
    return text;
}

void diagnostics::error(place at, source_error number, const std::vector<std::string>& args) {
    ++count_;
    std::ostream& e = passlib::err();
    e << file_ << ":" << at.line << ":" << at.column << ": error: " << source_error_text(number, args) << "\n";
    if (at.line >= 1 && static_cast<std::size_t>(at.line) <= lines_.size()) {
        const std::string& text = lines_[static_cast<std::size_t>(at.line - 1)];
        e << text << "\n";
        std::string caret;
        for (int i = 1; i < at.column && static_cast<std::size_t>(i) <= text.size(); ++i)
            caret += text[static_cast<std::size_t>(i - 1)] == '\t' ? '\t' : ' ';
        e << caret << "^\n";
    }
}

}  // namespace eqn2volm
