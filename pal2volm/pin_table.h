// The pins of the source's device as the pin list names them, and the
// names the VOLM output uses for them.
#pragma once

#include "pal2volm/device_table.h"

#include <string>
#include <vector>

namespace pal2volm {

struct pin_entry {
    std::string pin_name;   // as in the pin list, upper case, without "/"
    std::string volm_name;  // the name written in the output
    bool inverted = false;  // the pin-list entry had a leading "/" (a function-table column may flip it)
    bool listed_inverted = false;  // as the pin list gave it
    bool duplicate = false; // another pin has the same name
    bool has_equation = false;  // an equation (with or without IF) drives the pin
};

class pin_table {
public:
    explicit pin_table(const device_row& device) : device_(device), pins_(device.pins + 1) {}

    const device_row& device() const { return device_; }
    int count() const { return device_.pins; }
    pin_entry& operator[](int pin) { return pins_[pin]; }
    const pin_entry& operator[](int pin) const { return pins_[pin]; }

    // Stores the pin-list token of `pin` (a leading "/" marks it inverted).
    void set_from_list(int pin, const std::string& token);
    // Gives every pin its VOLM name and marks the pins whose names repeat.
    void rename();
    // The first pin (in pin order) with this name, or 0.
    int find(const std::string& name) const;

private:
    const device_row& device_;
    std::vector<pin_entry> pins_;  // entries 1 to n
};

// The VOLM name of a pin: "_P<pin>" for a reserved word, a VOLM constant
// name or a name that begins with a character below "A"; otherwise the
// name with every character but letters and digits changed to "_".
std::string volm_name_of(const std::string& pin_name, int pin);

}  // namespace pal2volm
