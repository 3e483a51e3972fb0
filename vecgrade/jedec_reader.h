// The lenient JEDEC reader: the fuse map (L and F fields), the test
// vectors (V fields) and the design-description text before the first "*"
// of a fuse file written by any tool or programmer, read by the shared field
// reader under VECGRADE's rules and worded from VECGRADE's messages.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "passlib/jedec_fields.h"
#include "vecgrade/vectors.h"

namespace vecgrade {

constexpr std::size_t design_text_limit = passlib::jedec_design_text_limit;

struct jedec_contents {
    std::string design_text;  // before the first "*", STX dropped, at most design_text_limit characters
};

// Fills `fuses` (fuse_count bytes, 1 = intact) and appends the V fields to
// `list` (one byte per pin of the device). Unknown fields and surplus fuses
// are reported on the error stream and reading goes on.
jedec_contents read_jedec(std::istream& in, uint8_t* fuses, long fuse_count, vector_list& list);

// Applied and expected code of a V-field character.
uint8_t jedec_applied_code(int c);
uint8_t jedec_expected_code(int c);

}  // namespace vecgrade
