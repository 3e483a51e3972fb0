// A JEDEC file of a library part read back as the logic its fuses program:
// per output the sum (or the two sums of an exclusive OR), whether it is
// registered, whether the pin shows the sum or its complement, and its
// enable; the 22V10's reset and preset terms; the V fields.
//
// Literals are pin levels: a register's feedback column is read as the
// level its pin shows (what a VOLM literal of the pin means), so the same
// design written for another part reads the same.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "passlib/device_file.h"
#include "vecgrade/vectors.h"

namespace jed2volm {

// A product term over the pins: one character per pin (index pin - 1):
// '-' absent, '1' the pin high, '0' the pin low.
using cube = std::string;
using cube_sum = std::vector<cube>;

enum class enable_form { always, pin, term, never };

struct read_output {
    int pin = 0;
    bool registered = false;
    bool negated = false;    // the pin (its next state, if registered) is the complement of the sums
    bool has_xor = false;    // the pin follows sum XOR second
    cube_sum sum, second;
    enable_form enable = enable_form::always;
    int enable_pin = 0;      // enable_form::pin: the active-low pin
    cube enable_term;        // enable_form::term
};

// A register control term shared by every register (the 22V10's nodes).
struct control_term {
    int node = 0;            // 0: the part has none
    bool synchronous = false;
    cube_sum sum;            // empty: never true
};

struct read_design {
    std::unique_ptr<passlib::device_description> device;
    std::string part;                 // the description's name (the GAL mode included)
    std::string family;               // the name a design would give: GAL16V8 for GAL16V8_R4
    int pins = 0;
    std::vector<char> kind;           // per pin: I input, O output only, P i/o, C clock, E /OE, G ground, V supply, X none
    std::vector<read_output> outputs; // pin order
    control_term reset, preset;
    std::vector<std::string> notes;   // fuse patterns no design gives, written as comments
    vecgrade::vector_list vectors;
    std::vector<uint8_t> fuses;       // 1 intact, as VECGRADE's model takes them
};

// The part a JEDEC text names: its D (device) field or a line of its header
// ("PAL16L8/A", "16R4/B-2", "Chip type = 22V10", "Device g16v8ma"). Empty
// when nothing names a library part.
std::string part_named_in(const std::string& jedec_text);

// Reads `jedec_text` for `part` (a library name, "" to take it from the
// file). A GAL16V8 or GAL20V8 gets the mode its SYN, AC0 and AC1 fuses give.
read_design read_fuses(const std::string& jedec_text, const std::string& part);

// Whether the pin's level takes part in any term of the design.
bool pin_is_read(const read_design& d, int pin);

}  // namespace jed2volm
