/*
 * Holds what the pin list says about each pin and derives the output names from it. Entries are
 * filled by set_from_list first; rename must follow, since it sets the VOLM names and duplicate
 * marks.
 */
#include "pal2volm/pin_table.h"

#include "passlib/pass_framework.h"

namespace pal2volm {

void pin_table::set_from_list(int pin, const std::string& token) {
    pin_entry& e = pins_[pin];
    // Both flags start equal; listed_inverted keeps the pin list's polarity, so a function-table
    // column can work out inverted afresh from it.
    e.inverted = e.listed_inverted = !token.empty() && token[0] == '/';
    e.pin_name = e.inverted ? token.substr(1) : token;
}

std::string volm_name_of(const std::string& pin_name, int pin) {
    // H, L, X, Z and C are the constants every translated module declares.
    static const char* const constants[] = {"H", "L", "X", "Z", "C"};
    // A pin 3 called "2D" becomes "_P3", because a digit sorts below 'A'.
    bool renumber = pin_name.empty() || is_reserved_word(pin_name) ||
                    static_cast<unsigned char>(pin_name[0]) < 'A';
    for (const char* k : constants) renumber = renumber || pin_name == k;
    if (renumber) return passlib::format_text("_P%d", pin);
    std::string name = pin_name;
    for (char& ch : name) {
        int c = static_cast<unsigned char>(ch);
        if (!passlib::is_letter(c) && !passlib::is_digit(c)) ch = '_';
    }
    return name;
}

void pin_table::rename() {
    for (int p = 1; p <= count(); ++p) {
        pin_entry& e = pins_[p];
        e.volm_name = volm_name_of(e.pin_name, p);
        // Both pins of a pair are marked, so a name on pins 3, 5 and 7 marks all three.
        for (int q = 1; q < p; ++q)
            if (pins_[q].pin_name == e.pin_name) e.duplicate = pins_[q].duplicate = true;
    }
}

int pin_table::find(const std::string& name) const {
    for (int p = 1; p <= count(); ++p)
        if (pins_[p].pin_name == name) return p;
    return 0;
}

}  // namespace pal2volm
