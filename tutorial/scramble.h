// The tutorial files are stored scrambled: each byte b of a file, with the
// next entry k of an eight-byte key (from its first entry again for every
// file), stands for (b XOR k) >> 1.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tutorial {

constexpr std::array<std::uint8_t, 8> scramble_key = {0x5A, 0xC3, 0x17, 0xE8, 0x96, 0x2D, 0x71, 0xB4};

std::string descramble(const std::string& stored);
// The inverse, for the tool that builds the files: text bytes must be 7-bit.
// The spare low bit of each stored byte is taken from `salt` so that equal
// texts do not give equal bytes.
std::string scramble(const std::string& text, std::uint32_t salt = 0x2545F491);

}  // namespace tutorial
