// A GAL-assembler source, read, as a VOLM source for PARSE: the part (a
// GAL16V8 or GAL20V8 by its plain name, so that PARSE chooses the mode
// from the equations as the assemblers do), the signature, the pin
// declarations and the equations with their terms in source order (the
// module carries flag '-r0').
//
//   NAME = sum            NAME = sum;
//   NAME.R = sum          NAME := sum;
//   NAME.T = sum          NAME = sum;  with NAME.E = sum: enable NAME = sum;
//   AR = sum, SP = sum    the GAL22V10's reset and preset terms, nodes 35, 36
//
// A "/" before the target, and one before the pin's name in the pin list,
// each complement the pin; GND and VCC are FALSE and TRUE.
#pragma once

#include "gal2volm/gal_reader.h"

#include <istream>
#include <string>

namespace gal2volm {

// Translates `source` into `vlm`; faults are reported through `report`.
// Returns false after any fault (then `vlm` is not to be used).
bool translate(const gal_source& source, const std::string& module_name, diagnostics& report, std::string& vlm);

// Reads the whole source from `in` and, when it read without faults,
// translates it; messages name the source `file_name`. Returns the number
// of errors (`vlm` is to be used only with none).
int translate_source(std::istream& in, const std::string& file_name, const std::string& module_name, std::string& vlm);

}  // namespace gal2volm
