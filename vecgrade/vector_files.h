// The three vector formats VECGRADE writes: the JEDEC file with the fuse
// map and V fields, the generic vector file and the VOLM test_vectors
// include file.
#pragma once

#include <iosfwd>
#include <string>

#include "passlib/device_file.h"
#include "vecgrade/out_reader.h"
#include "vecgrade/test_model.h"
#include "vecgrade/vectors.h"

namespace vecgrade {

// The JEDEC V-field character of a pin; `dependent` is set when the pair of
// expected and applied value is one a tester may apply differently.
char jedec_vector_char(uint8_t expected_code, uint8_t applied_code, bool& dependent);

// The JEDEC file: fuse map (1 = intact), fuse checksum, the user's vectors
// then the generated ones, transmission checksum. Line ends are CR LF.
// Returns true when a V field held a pair that depends on how a tester
// applies the vectors.
bool write_jedec(std::ostream& o, const passlib::device_description& device, const uint8_t* fuses,
                 const test_model& model, const std::string& design_text, const vector_list& user,
                 const vector_list& generated, const std::string& date);

void write_generic(std::ostream& o, const test_model& model, const vector_list& user, const vector_list& generated);

// The include file of one device of a .out module.
void write_volm_include(std::ostream& o, const test_model& model, const out_module& module, int device_symbol,
                        const std::string& design_name, const vector_list& generated, const std::string& date);

// The value text of a code in the include file.
const char* volm_value_text(uint8_t code);

}  // namespace vecgrade
