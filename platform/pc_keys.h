// PC keys as the BIOS keyboard service delivers them: the scan code in the
// high byte, the character in the low byte (0 for extended keys).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct pc_key {
  std::uint16_t code = 0;

  constexpr pc_key() = default;
  constexpr explicit pc_key(std::uint16_t c) : code(c) {}
  static constexpr pc_key character(std::uint8_t ascii, std::uint8_t scan = 0) {
    return pc_key(static_cast<std::uint16_t>(scan << 8 | ascii));
  }
  static constexpr pc_key extended(std::uint8_t scan) {
    return pc_key(static_cast<std::uint16_t>(scan << 8));
  }

  constexpr std::uint8_t ascii() const { return code & 0xFF; }
  constexpr std::uint8_t scan() const { return code >> 8; }
  constexpr bool is_extended() const { return ascii() == 0 && code != 0; }
  constexpr bool operator==(const pc_key&) const = default;
};

// Scan codes of the extended keys.
namespace scan {
constexpr std::uint8_t f1 = 0x3B;        // F1..F10: 3B..44
constexpr std::uint8_t shift_f1 = 0x54;  // Shift F1..F10: 54..5D
constexpr std::uint8_t ctrl_f1 = 0x5E;   // Ctrl F1..F10: 5E..67
constexpr std::uint8_t alt_f1 = 0x68;    // Alt F1..F10: 68..71
constexpr std::uint8_t home = 0x47, up = 0x48, page_up = 0x49;
constexpr std::uint8_t left = 0x4B, right = 0x4D;
constexpr std::uint8_t end = 0x4F, down = 0x50, page_down = 0x51;
constexpr std::uint8_t insert = 0x52, del = 0x53;
// Keypad keys keep their own scan codes and carry their character.
constexpr std::uint8_t keypad_minus = 0x4A, keypad_plus = 0x4E;
constexpr std::uint8_t keypad_enter = 0xE0, keypad_star = 0x37;
constexpr std::uint8_t keypad_slash = 0xE0;
}  // namespace scan

namespace keys {
constexpr pc_key fn(int n) { return pc_key::extended(static_cast<std::uint8_t>(scan::f1 + n - 1)); }
constexpr pc_key shift_fn(int n) { return pc_key::extended(static_cast<std::uint8_t>(scan::shift_f1 + n - 1)); }
constexpr pc_key ctrl_fn(int n) { return pc_key::extended(static_cast<std::uint8_t>(scan::ctrl_f1 + n - 1)); }
constexpr pc_key alt_fn(int n) { return pc_key::extended(static_cast<std::uint8_t>(scan::alt_f1 + n - 1)); }
constexpr pc_key up = pc_key::extended(scan::up);
constexpr pc_key down = pc_key::extended(scan::down);
constexpr pc_key left = pc_key::extended(scan::left);
constexpr pc_key right = pc_key::extended(scan::right);
constexpr pc_key home = pc_key::extended(scan::home);
constexpr pc_key end = pc_key::extended(scan::end);
constexpr pc_key page_up = pc_key::extended(scan::page_up);
constexpr pc_key page_down = pc_key::extended(scan::page_down);
constexpr pc_key insert = pc_key::extended(scan::insert);
constexpr pc_key del = pc_key::extended(scan::del);
// Character keys carry no scan code (the programs look at the character),
// except the keypad keys, which must be told apart from the main keys.
constexpr pc_key enter = pc_key::character(0x0D);
constexpr pc_key escape = pc_key::character(0x1B);
constexpr pc_key backspace = pc_key::character(0x08);
constexpr pc_key tab = pc_key::character(0x09);
constexpr pc_key space = pc_key::character(' ');
// Control-Break: the BIOS hands over a zero word.
constexpr pc_key ctrl_break = pc_key(0x0000);
// The keypad digit keys with Num Lock on: the digit with the key's scan code.
pc_key keypad_digit(int digit);
constexpr pc_key keypad_enter = pc_key::character(0x0D, scan::keypad_enter);
constexpr pc_key keypad_minus = pc_key::character('-', scan::keypad_minus);
constexpr pc_key keypad_plus = pc_key::character('+', scan::keypad_plus);
constexpr pc_key keypad_dot = pc_key::character('.', 0x53);
constexpr pc_key keypad_star = pc_key::character('*', scan::keypad_star);
constexpr pc_key keypad_slash = pc_key::character('/', scan::keypad_slash);
// A plain character key (no scan code needed by the programs).
constexpr pc_key ch(char c) { return pc_key::character(static_cast<std::uint8_t>(c)); }
}  // namespace keys

// True for the keypad digit keys (as keys::keypad_digit makes them).
bool is_keypad_digit(pc_key k);
// A readable name for logs and tests ("Alt F3", "'a'", "Up" ...).
std::string key_name(pc_key k);

}  // namespace platform
