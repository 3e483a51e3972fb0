// An equation source, read, as a VOLM source for PARSE: the part, checked
// against the device library, the pin declarations and the equations with
// their terms in source order (the module carries flag '-r0').
//
// What the part fixes is checked here, against the part's description: an
// equation's target must be an output of the part, ":=" a registered one;
// an enable that the part does not program (an output always enabled, or
// enabled by a dedicated pin) must say just that, and is then left out. On
// an output whose terms feed the two sums of an exclusive OR, a sum of more
// terms than the first sum takes is split there, in source order: its first
// terms make the first sum, the rest the second.
#pragma once

#include "eqn2volm/eqn_reader.h"

#include <istream>
#include <string>

namespace eqn2volm {

// The part named by a chip line ("PAL16R4", "pal16r4", "PAL16R4A"): the
// library's part name ("16R4", written P16R4), or empty when it is none.
std::string part_of(const std::string& chip_part);

// Translates `source` into `vlm`; faults are reported through `report`.
// Returns false after any fault (then `vlm` is not to be used).
bool translate(const eqn_source& source, const std::string& module_name, diagnostics& report, std::string& vlm);

// Reads the whole source from `in` and, when it read without faults,
// translates it; messages name the source `file_name`. Returns the number
// of errors (`vlm` is to be used only with none).
int translate_source(std::istream& in, const std::string& file_name, const std::string& module_name, std::string& vlm);

}  // namespace eqn2volm
