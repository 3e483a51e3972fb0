// The layout checks of a loaded description: its arrays cover the fuses
// once, rows and columns fit them, and every fuse, row, column and pin a
// record names lies inside the part. The loader refuses a description that
// fails them (so no pass sizes or walks anything by a number outside the
// part) and devlib --check lists every problem.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "passlib/device_file.h"

namespace passlib {

// The most fuses a description may have: sixteen times the largest part of
// the library (a 64K-bit PROM), far below what would make a pass's fuse
// map, JEDEC file or fuse walk a burden.
constexpr int32_t device_fuse_limit = 1 << 20;

// One text per problem, empty when the layout holds.
std::vector<std::string> check_layout(const device_description& device);

}  // namespace passlib
