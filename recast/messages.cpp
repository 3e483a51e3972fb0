/*
 * Turns error numbers into raised errors of two families. A TG number is first looked up in the
 * table through tg_condition, and one that is not listed there is raised as an internal error
 * instead; TH numbers are raised as given. The two series are separate: TG201 is a missing module
 * start, while TH201 is what the driver raises for leftover allocations.
 */
#include "recast/messages.h"

#include "passlib/pass_framework.h"

namespace recast {

namespace {

struct catalogue_entry {
    int number;
    const char* condition;
};

// The conditions are for the reader of this table (and docs/recast.md);
// the message itself carries only the number.
const catalogue_entry tg_catalogue[] = {
    {201, "something other than \"M\" or end of file where a module must start"},
    {202, "illegal control character"},
    {203, "no double quote after the title record's length"},
    {204, "hexadecimal digit expected"},
    {206, "no \"$\" after the symbol entries"},
    {207, "unknown record letter in the record section"},
    {208, "an operator where an operand is expected"},
    {209, "no \"=\" or \":\" after an equation's target"},
    {210, "an AND, OR or \"Q\" operator mark in a target"},
    {211, "neither \"S\" nor \"$\" after the module's text records"},
    {212, "no double quote after a \"T\" item's length"},
    {213, "\"P\" expected"},
    {214, "number exceeds 16 bits"},
    {215, "no \";\" after the symbol count"},
    {216, "no \";\" after an equation"},
    {220, "no operand where one is expected"},
    {221, "symbol count zero"},
    {223, "no \",\" between set elements"},
    {224, "\"]\" directly after a comma"},
    {225, "reference not below the symbol count"},
    {228, "unknown symbol kind"},
    {229, "second module-name entry"},
    {230, "a name that does not start with a name-start character or \"!\""},
    {231, "name longer than 31 characters"},
    {232, "no \";\" after a symbol entry"},
    {233, "end of file while skipping to a given character"},
    {234, "sets of different sizes combined"},
    {235, "multiplication of sets"},
    {236, "division, remainder or shift of non-constant operands"},
    {237, "no hexadecimal digit after \"N\""},
    {238, "constant longer than 8 digits"},
    {239, "\"T\" text item longer than 176 characters"},
    {242, "more than 32 set elements"},
    {243, "no \"D\" after \"F\""},
    {244, "no double quote after an F record's length"},
    {246, "end of file inside an F record's text"},
    {247, "end of file inside the title text"},
    {248, "end of file inside a \"T\" item's counted text"},
    {249, "special value with a code other than 12"},
    {250, "constant in a target"},
    {251, "\"W\" outside a target"},
    {252, "no \")\" after a parenthesised expression"},
    {254, "no \";\" after a header field"},
    {255, "no \"V\" in the header"},
    {tg_eof_in_text_record, "end of file inside an \"X\" record"},
    {tg_too_deep, "expression nested too deeply"},
};

}  // namespace

// Searches from the top, so the table need not be sorted, but with a duplicate number the first
// entry would win. Null means the number is not in the table; otherwise the text is a string
// literal that stays valid for the whole run.
const char* tg_condition(int number) {
    for (const auto& e : tg_catalogue)
        if (e.number == number) return e.condition;
    return nullptr;
}

void tg_error(int number) {
    // A new TG number needs a table entry before it is used: 205, for instance, has none and would
    // come out as TH240.
    if (!tg_condition(number)) th_error(240);
    passlib::raise(passlib::message_family::intermediate_file, number,
                   passlib::format_text("\nIntermediate file error: TG%d\n", number));
}

// No lookup is made here, so tg_error can report its own bad number through it, and numbers
// outside the 200s, such as the 75 raised by evaluate, pass as they are.
void th_error(int number) {
    passlib::raise(passlib::message_family::internal, number,
                   passlib::format_text("\nInternal error: TH%d\n", number));
}

}  // namespace recast
