// Glyphs of the PC's character set (code page 437) for the host terminal.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The Unicode code point that the PC shows for a character byte.
char32_t cp437_to_unicode(std::uint8_t ch);
// The glyph as UTF-8, or, when the host terminal is not UTF-8, a plain ASCII
// stand-in (+ - | for the box characters, '?' for other non-ASCII glyphs).
std::string glyph(std::uint8_t ch, bool utf8);

// Box-drawing bytes used by the programs.
namespace box {
constexpr std::uint8_t horizontal = 0xC4, vertical = 0xB3;
constexpr std::uint8_t top_left = 0xDA, top_right = 0xBF;
constexpr std::uint8_t bottom_left = 0xC0, bottom_right = 0xD9;
constexpr std::uint8_t double_horizontal = 0xCD, double_vertical = 0xBA;
constexpr std::uint8_t double_top_left = 0xC9, double_top_right = 0xBB;
constexpr std::uint8_t double_bottom_left = 0xC8, double_bottom_right = 0xBC;
}  // namespace box

}  // namespace platform
