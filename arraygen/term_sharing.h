// FPLA product-term sharing: product lines of an array of kind I are
// allocated in order of need, and a term whose AND pattern equals that of
// a line already allocated uses that line too.
#pragma once

#include <cstdint>
#include <vector>

#include "arraygen/fuse_map.h"

namespace arraygen {

// Places one AND pattern (kept_fuses fuses of the array) for the OR column
// `or_column` of array `array`: the first allocated row with the same AND
// fuses is taken, else the next free row. Makes that row's OR fuse intact
// and returns true; returns false when the array has no row left.
bool place_shared_term(device_map& m, int array, const std::vector<uint8_t>& and_pattern, int or_column);

}  // namespace arraygen
