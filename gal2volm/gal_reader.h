// Reading a GAL-assembler source (.pld, .gal, sometimes .pal): the part on
// the first line (what follows it on that line is not read), the signature
// on the next, then the names of the part's pins in pin order over as many
// rows as the source gives ("/NAME" for a signal active low at its pin, NC
// for an unconnected pin), then equations up to DESCRIPTION (with or
// without a colon) or the end of the file. An equation is
//
//   [/]NAME[.SUFFIX] = product + product ...     product: [/]NAME * [/]NAME ...
//
// and runs over as many lines as its operators carry it: an operand that
// is not followed by '+' or '*' ends it, so a line may end with the
// operator or the next one begin with it. ';' starts a comment that runs to
// the line end. The reader keeps what it reads as written; what the names
// and suffixes mean is checked by the translation.
#pragma once

#include "gal2volm/messages.h"

#include <istream>
#include <string>
#include <vector>

namespace gal2volm {

// What GAL2VOLM knows of a part named on the first line.
struct gal_part {
    const char* name;          // "GAL16V8"
    int pins;
    int first_output, last_output;
    bool in_library;           // the device library describes it
    bool reset_preset;         // it has the AR and SP terms (nodes 35, 36)
    int register_enable_pin;   // the pin that enables its registers, 0 for an enable term per output
    int ground_pin() const { return pins / 2; }
    int supply_pin() const { return pins; }
};

// The part of that name (any case), or nullptr.
const gal_part* find_part(const std::string& name);

struct literal {
    std::string name;  // as written: a pin name, GND or VCC
    bool complemented = false;
    place at;
};

struct equation {
    std::string target;         // as written, without "/" and suffix
    bool complemented = false;  // "/NAME = ..."
    std::string suffix;         // "R", "T", "E" ... as written, without the dot; empty for none
    place at;                   // of the target
    place suffix_at;
    std::vector<std::vector<literal>> sum;  // sum of products
};

struct pin_name {
    std::string name;  // as written, without "/"
    bool active_low = false;
    place at;
};

struct gal_source {
    std::vector<std::string> lines;  // the whole source, line by line, without line ends
    const gal_part* part = nullptr;
    int part_line = 0;               // the line of the part, from 1
    std::string signature;           // the signature line without comment and outer blanks
    place signature_at;
    std::vector<pin_name> pins;      // pins[0] is pin 1
    std::vector<equation> equations;
};

// Reads `in` into source.lines, then the rest of `source`. Every fault is
// reported through `report`, which is to be built on source.lines; after a
// fault in an equation the reader goes on at the next line that opens one,
// so one run reports every fault it can tell apart.
void read_source(std::istream& in, gal_source& source, diagnostics& report);

}  // namespace gal2volm
