// The parts PAL2VOLM can translate for: the part name as written after
// "PAL" in a source, the pin count and what each pin is.
#pragma once

#include <string_view>

namespace pal2volm {

enum pin_type { power = 0, input = 1, output = 2, input_output = 3 };

struct device_row {
    const char* name;   // "16R4"
    int pins;           // 20 or 24
    const char* types;  // one digit per pin, pin 1 first (see pin_type)

    int ground_pin() const { return pins / 2; }
    int supply_pin() const { return pins; }
    pin_type type_of(int pin) const { return static_cast<pin_type>(types[pin - 1] - '0'); }
};

// The device whose name equals `name` exactly (case-sensitive), or nullptr.
const device_row* find_device(std::string_view name);

// The device a part marking names once the maker's letters around the part
// are read away: letter case, and a speed or power grade after it (16l8B,
// 16R4A, 16L8B-2, 22V10D; letters, digits and '-'). The part is the digits,
// letters and digits the marking opens with. nullptr when that is no part
// of the table.
const device_row* find_marked_device(std::string_view marking);

// True when `name` (already upper case) is a VOLM keyword or operator mark
// that a pin name must not collide with.
bool is_reserved_word(std::string_view name);

}  // namespace pal2volm
