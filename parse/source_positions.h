// The source-position file PARSE writes beside a .tm1 (same name, ".pos"):
// where each device, pin and node is declared, where each equation's
// targets stand and where each test vector is, so that a later reader (the
// `volm` driver) can point a message about a signal or a vector at the
// design's line. The .tm1 itself keeps its format; the format of this file
// is in docs/tm1-format.md.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "parse/design.h"

namespace parse {

struct source_place {
    int line = 0;
    int column = 0;
};

struct declared_symbol {
    std::string kind;    // "device", "pin", "node", "constant", "alias"
    std::string name;
    source_place at;
    int entry = -1;      // entry number in the .tm1 symbol table, -1 for none
    std::string part;    // device: the part name as the design gives it
    std::string device;  // pin, node: the owning device's name
    int number = 0;      // pin, node: its number
};

struct equation_target {
    std::string name;
    source_place at;
    std::string kind;  // "comb", "reg" or "enable"
};

struct vector_place {
    std::string device;
    int number = 0;  // counted from 1 per device, comments not counted
    source_place at;
};

struct module_positions {
    std::string name;
    std::vector<declared_symbol> symbols;
    std::vector<equation_target> targets;
    std::vector<vector_place> vectors;

    const declared_symbol* symbol(const std::string& name) const;
    const vector_place* vector(const std::string& device, int number) const;
};

struct source_positions {
    std::string file;  // the source as PARSE was given it
    std::vector<module_positions> modules;

    const declared_symbol* symbol(const std::string& name) const;
    const vector_place* vector(const std::string& device, int number) const;
};

std::string positions_text(const std::string& file, const std::vector<module_design>& modules);

// Reads the file back; std::nullopt when it is not one (no first line
// "volm-positions 1"). Lines of an unknown kind are passed over.
std::optional<source_positions> read_positions(std::istream& in);

}  // namespace parse
