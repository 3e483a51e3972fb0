#include "scramble.h"

#include <stdexcept>

namespace tutorial {

std::string descramble(const std::string& stored) {
  std::string out(stored.size(), '\0');
  for (std::size_t i = 0; i < stored.size(); ++i)
    out[i] = static_cast<char>((static_cast<std::uint8_t>(stored[i]) ^ scramble_key[i % 8]) >> 1);
  return out;
}

std::string scramble(const std::string& text, std::uint32_t salt) {
  std::string out(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint8_t c = static_cast<std::uint8_t>(text[i]);
    if (c >= 0x80) throw std::invalid_argument("tutorial text must be 7-bit");
    salt = salt * 1103515245u + 12345u;
    std::uint8_t low = (salt >> 16) & 1;
    out[i] = static_cast<char>(((c << 1) | low) ^ scramble_key[i % 8]);
  }
  return out;
}

}  // namespace tutorial
