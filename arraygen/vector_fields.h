// Conversion of the designer's test vectors (T records) into the pin
// characters of JEDEC V fields, by the kind of each pin.
#pragma once

#include <string>

#include "passlib/device_file.h"

namespace arraygen {

// applied and expected hold one character per column (np + nx); the result
// one character per pin 1..np. Unknown characters are FG431 (input), FG432
// (output), FG433 (bidirectional pin); a pin kind outside 1..12 is FH427.
std::string jedec_vector(const passlib::device_description& d, const std::string& applied,
                         const std::string& expected);

}  // namespace arraygen
