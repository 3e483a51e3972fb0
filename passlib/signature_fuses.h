// The signature (user electronic signature) of the GAL fuse maps: 64 fuses
// that the programmer writes with the rest of the map and that the part
// gives back on reading, for the user to mark what is programmed. They lie
// after the polarity fuses of the GAL16V8 and GAL20V8 and after the
// architecture fuses of the GAL22V10.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "passlib/device_file.h"

namespace passlib {

constexpr int signature_bytes = 8;
constexpr int signature_fuse_count = 8 * signature_bytes;

// The first signature fuse of a part, when its fuse map is one of the GAL
// maps that have a signature (by pin and fuse count: 20/2194, 24/2706,
// 24/5892) and its description keeps those fuses out of the AND array (a
// single-fuse array holds them). Byte k of the signature is fuses
// first + 8k to first + 8k + 7, its most significant bit first.
std::optional<int32_t> signature_first_fuse(const device_description& d);

}  // namespace passlib
