// Decodes the byte sequences of the host terminal's keys into PC keys.
//
// Understood: the xterm/VT220 family (cursor and editing keys, ESC O P..S and
// ESC [ n ~ function keys, with the xterm modifier parameter ;2 Shift, ;3 Alt,
// ;5 Ctrl), the Linux console's ESC [ [ A..E, application-keypad ESC O p..y,
// and the Alt key sent as an ESC prefix.  For terminals that send nothing
// usable for Alt or Shift with the function keys, ESC followed (within
// escape_window_ms) by a digit 1..9, 0 gives Alt F1..F10, by ! @ # $ % ^ & * ( )
// Shift F1..F10, and by b or B Control-Break.  ESC ESC, or ESC alone for
// escape_window_ms, is the Esc key.  The host's Backspace (DEL or BS) is the PC
// Backspace key; the host's Delete key (ESC [ 3 ~) is the PC Del key.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "pc_keys.h"

namespace platform {

class key_decoder {
 public:
  static constexpr long escape_window_ms = 400;

  // Bytes read from the terminal at time now (milliseconds, any origin).
  void feed(const std::uint8_t* bytes, std::size_t n, long now);
  void feed(const std::string& bytes, long now) {
    feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), now);
  }
  // Lets time pass: an ESC left alone long enough becomes the Esc key.
  void tick(long now);
  // Milliseconds after which tick() may change something, or -1 for never.
  long wait_hint(long now) const;

  bool has_key() const { return !keys_.empty(); }
  pc_key next_key();

 private:
  void parse(bool timed_out);
  // Length of a complete sequence at the start of pending_ (0 = incomplete,
  // -1 = not a sequence); the decoded key (code 0xFFFF for none) in *key.
  int parse_escape(std::size_t start, pc_key* key, bool* known) const;
  void emit_utf8(std::uint8_t b);

  std::string pending_;
  long pending_since_ = 0;
  std::deque<pc_key> keys_;
  char32_t utf8_value_ = 0;
  int utf8_left_ = 0;
};

}  // namespace platform
