// Reading an equation source (.eqn): free lines before the chip line, the
// chip line "chip NAME PART", pin assignments NAME=PIN (a leading "/" marks
// the signal active low at its pin), the word "equations", then equations
// NAME = sum, NAME := sum and NAME.oe = sum. Operators from the loosest:
// ":+:" (exclusive OR), "+" (OR), "&" (AND), "/" (complement); parentheses
// group. ";" starts a comment that runs to the line end. An equation ends
// where an operand is not followed by an operator, so sums may run over
// lines. The reader keeps what it reads as written; what the names mean is
// checked by the translation.
#pragma once

#include "eqn2volm/messages.h"

#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace eqn2volm {

struct expression {
    enum kind_t { name, constant, complement, and_of, or_of, xor_of } kind = constant;
    std::string text;   // name: as written; constant: "vcc" or "gnd"
    place at;
    std::vector<expression> operands;  // complement: one; and/or/xor: two or more
};

struct pin_assignment {
    std::string name;
    bool active_low = false;  // written "/NAME=PIN"
    int pin = 0;
    place at;
};

struct equation {
    std::string target;
    bool complemented = false;  // "/NAME = ..."
    bool registered = false;    // ":="
    bool enable = false;        // "NAME.oe = ..."
    place at;                   // of the target
    expression sum;
};

struct eqn_source {
    std::vector<std::string> lines;        // the whole source, line by line
    std::vector<std::string> title_lines;  // the lines up to and with the chip line
    std::string chip_name, part;
    place part_at;
    std::vector<pin_assignment> pins;
    std::vector<equation> equations;
};

// Reads `in` into source.lines, then the rest of `source`. Every fault is
// reported through `report`, which is to be built on source.lines; after a
// fault the reader goes on at the next line that can open an equation, so
// one run reports every fault it can tell apart.
void read_source(std::istream& in, eqn_source& source, diagnostics& report);

}  // namespace eqn2volm
