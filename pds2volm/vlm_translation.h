// A PALASM 4 design, read, as a VOLM source for PARSE: the part, checked
// against the device library (a PAL) or the family table (a GAL16V8,
// GAL20V8 or GAL22V10 under its makers' names, whose mode PARSE chooses
// from the equations), the pin declarations, the equations with their
// terms in source order (the module carries flag '-r0') and the
// simulation's SETF, CLOCKF and CHECK commands as test vectors.
//
// What a PAL fixes is checked here, against the part's description: an
// equation's target must be an output of the part, ":=" a registered one;
// an enable (.TRST) that the part does not program must say just what the
// part does, and is then left out; a clock (.CLKF) must be the part's
// clock pin. .RSTF and .SETF are the GAL22V10's asynchronous reset and
// synchronous preset terms, one for all its registers.
#pragma once

#include "pds2volm/pds_reader.h"

#include <istream>
#include <string>

namespace pds2volm {

// Translates `source` into `vlm`; faults are reported through `report`.
// Returns false after any fault (then `vlm` is not to be used).
bool translate(const pds_source& source, const std::string& module_name, diagnostics& report, std::string& vlm);

// Reads the whole source from `in` and, when it read without faults,
// translates it; messages name the source `file_name`. Returns the number
// of errors (`vlm` is to be used only with none).
int translate_source(std::istream& in, const std::string& file_name, const std::string& module_name, std::string& vlm);

}  // namespace pds2volm
