// The debug printouts selected with "--" letters (standard error).
#pragma once

#include <iosfwd>

#include "passlib/device_file.h"
#include "vecgrade/vectors.h"

namespace vecgrade {

class test_model;

// Debug letter Z: the rows n to x.
void write_debug_letters(std::ostream& o);
// N: the fuse map, X intact, - blown, per product term of every array.
void write_fuse_map(std::ostream& o, const passlib::device_description& device, const uint8_t* fuses);
// O, P: "*** Input Vectors ***" / "*** Generated Vectors ***".
void write_vectors(std::ostream& o, const char* title, const vector_list& list, const test_model& model);

}  // namespace vecgrade

namespace vecgrade {
class fault_table;
// Q, R, S: "*** %s Faults ***" and per product term the stuck-at-0 and
// stuck-at-1 entries: - no fault, # undetected, 0 detected.
void write_fault_table(std::ostream& o, const char* title, const fault_table& faults, const test_model& model);
}  // namespace vecgrade
