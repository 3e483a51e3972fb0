// The background table of vector generation: 256 entries, each eight
// column pairs with exactly one line of each pair set. Iteration i fills
// the columns that no pattern fixes from entry i.
#pragma once

#include <cstdint>

namespace vecgrade {

constexpr int background_entries = 256;

// The eight-bit value an entry encodes (group 10 read as 1, 01 as 0, most
// significant group first).
extern const uint8_t background_values[background_entries];

// The entry's first 16-bit word: eight 2-bit groups, 10 for a 1 bit of the
// value and 01 for a 0 bit, most significant group in the top bits. The
// second word of the entry is its complement.
uint16_t background_word(int entry);

}  // namespace vecgrade
