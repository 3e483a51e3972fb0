// Two fuse maps compared by the function they program, pin for pin, with
// VECGRADE's model of each part: from every combination of the pins'
// levels and the registers' states (or, past 2^16 combinations, from
// seeded random ones) the levels every pin shows, then the levels after a
// clock. Register states are set as the levels their pins show, so a
// PAL's register and a GAL's of the other polarity compare as the pins do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "passlib/device_file.h"

namespace jed2volm {

struct function_verdict {
    bool same = false;
    bool exhaustive = false;
    long cases = 0;
    std::string difference;  // the first case that differs, or why the maps cannot be compared
};

function_verdict compare_function(const passlib::device_description& a, const std::vector<uint8_t>& fuses_a,
                                  const passlib::device_description& b, const std::vector<uint8_t>& fuses_b,
                                  uint32_t seed = 1);

// The same for two read designs of FPLAs (whose sums VECGRADE does not model).
struct read_design;
function_verdict compare_read_function(const read_design& a, const read_design& b, uint32_t seed = 1);

}  // namespace jed2volm
