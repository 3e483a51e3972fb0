// Reading a PALASM 4 design (.pds). The declaration segment holds TITLE,
// PATTERN, REVISION, AUTHOR, COMPANY and DATE lines (free text after the
// keyword), the chip line "CHIP NAME PART", an optional SIGNATURE, the pin
// declarations "PIN NUMBER NAME [COMBINATORIAL|REGISTERED]" and STRING
// substitutions "STRING NAME 'TEXT'". After EQUATIONS come equations
// NAME = sum, NAME := sum and NAME.TRST/.CLKF/.RSTF/.SETF = sum; operators
// from the loosest: ":+:" (exclusive OR) and ":*:" (exclusive NOR), "+"
// (OR), "*" (AND), "/" (complement); parentheses group. MINIMIZE_OFF and
// MINIMIZE_ON are taken and have no effect: the terms always stay as
// written. An optional SIMULATION segment gives SETF, CLOCKF and CHECK
// commands (TRACE_ON and TRACE_OFF are taken and have no effect). ";"
// starts a comment that runs to the line end. Names are compared without
// regard to case. The reader keeps what it reads as written; what the
// names mean is checked by the translation.
#pragma once

#include "pds2volm/messages.h"

#include <istream>
#include <string>
#include <vector>

namespace pds2volm {

struct expression {
    enum kind_t { name, complement, and_of, or_of, xor_of, xnor_of } kind = name;
    std::string text;  // name: as written (VCC and GND are names too)
    place at;
    std::vector<expression> operands;  // complement: one; the others: two or more
};

struct pin_declaration {
    enum storage_t { unspecified, combinatorial, registered } storage = unspecified;
    std::string name;
    bool active_low = false;  // written "PIN N /NAME"
    int pin = 0;
    place at;
};

struct equation {
    enum suffix_t { none, trst, clkf, rstf, setf } suffix = none;
    std::string target;
    bool complemented = false;  // "/NAME = ..."
    bool registered = false;    // ":="
    place at;                   // of the target
    expression sum;
};

struct signal_value {
    std::string name;
    bool low = false;  // written "/NAME"
    place at;
};

struct simulation_step {
    enum kind_t { set, clock, check } kind = set;
    place at;
    std::vector<signal_value> signals;
};

struct pds_source {
    std::vector<std::string> lines;        // the whole source, line by line
    std::vector<std::string> title_lines;  // "TITLE ...", "PATTERN ..." ... and the chip line, as written
    std::string chip_name, part;
    place part_at;
    std::string signature;  // as written ("#b0101..."), empty without one
    place signature_at;
    std::vector<pin_declaration> pins;
    std::vector<equation> equations;
    std::vector<simulation_step> simulation;
};

// Reads `in` into source.lines, then the rest of `source`. Every fault is
// reported through `report`, which is to be built on source.lines; after a
// fault in an equation the reader goes on at the next line that can open
// one, so one run reports every fault it can tell apart.
void read_source(std::istream& in, pds_source& source, diagnostics& report);

}  // namespace pds2volm
