/*
 * Turns terminal bytes into a queue of PC keys. feed gathers ASCII bytes in pending_, and parse
 * takes keys off its front, using parse_escape and the mapping functions for sequences. Bytes from
 * 0x80 go to emit_utf8 instead, which matches them against code page 437. An unfinished escape
 * stays in pending_ until more bytes arrive or tick finds the window over, so a caller has to run
 * tick after the delay from wait_hint, and take keys with next_key while has_key is true.
 */
#include "key_decoder.h"

#include <vector>

#include "cp437.h"

namespace platform {
namespace {

constexpr std::uint8_t esc = 0x1B;
constexpr pc_key none = pc_key(0xFFFF);

// xterm modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl).
pc_key function_key(int n, int modifier) {
  // An empty parameter comes in as -1 and 1 means no modifier, so both give 0. With several bits
  // set Alt wins, then Shift: parameter 4 gives m = 3 and an Alt key.
  int m = modifier > 1 ? modifier - 1 : 0;
  if (m & 2) return keys::alt_fn(n);
  if (m & 1) return keys::shift_fn(n);
  if (m & 4) return keys::ctrl_fn(n);
  return keys::fn(n);
}

// Takes no modifier, so a cursor key sent with Shift or Ctrl gives the plain key.
pc_key cursor_key(std::uint8_t final) {
  switch (final) {
    case 'A': return keys::up;
    case 'B': return keys::down;
    case 'C': return keys::right;
    case 'D': return keys::left;
    case 'H': return keys::home;
    case 'F': return keys::end;
    default: return none;
  }
}

pc_key tilde_key(int n, int modifier) {
  switch (n) {
    case 1: case 7: return keys::home;
    case 2: return keys::insert;
    case 3: return keys::del;
    case 4: case 8: return keys::end;
    case 5: return keys::page_up;
    case 6: return keys::page_down;
    // The numbering skips 16, hence the two offsets: 15 gives F5 and 17 gives F6.
    case 11: case 12: case 13: case 14: case 15: return function_key(n - 10, modifier);
    case 17: case 18: case 19: case 20: case 21: return function_key(n - 11, modifier);
    default: return none;
  }
}

pc_key keypad_key(std::uint8_t final) {
  if (final >= 'p' && final <= 'y') return keys::keypad_digit(final - 'p');
  switch (final) {
    case 'M': return keys::keypad_enter;
    case 'j': return keys::keypad_star;
    case 'k': return keys::keypad_plus;
    case 'l': return keys::ch(',');
    case 'm': return keys::keypad_minus;
    case 'n': return keys::keypad_dot;
    case 'o': return keys::keypad_slash;
    default: return none;
  }
}

// Plain and shifted function keys become the Alt key of the same number; other keys come back
// unchanged, so the Alt prefix has no effect on them.
pc_key with_alt(pc_key k) {
  std::uint8_t s = k.scan();
  if (k.is_extended() && s >= scan::f1 && s < scan::f1 + 10) return keys::alt_fn(s - scan::f1 + 1);
  if (k.is_extended() && s >= scan::shift_f1 && s < scan::shift_f1 + 10)
    return keys::alt_fn(s - scan::shift_f1 + 1);
  return k;
}

pc_key control_byte(std::uint8_t b) {
  switch (b) {
    case 0x00: return pc_key(0x0300);  // Ctrl-@
    case 0x08: case 0x7F: return keys::backspace;
    default: return pc_key::character(b);
  }
}

}  // namespace

pc_key keys::keypad_digit(int digit) {
  static constexpr std::uint8_t codes[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                             0x4C, 0x4D, 0x47, 0x48, 0x49};
  return pc_key::character(static_cast<std::uint8_t>('0' + digit), codes[digit % 10]);
}

bool is_keypad_digit(pc_key k) {
  // This test keeps the digit passed on within 0 to 9. The comparison after it includes the scan
  // code, which tells a keypad digit from the same character typed elsewhere.
  if (k.ascii() < '0' || k.ascii() > '9') return false;
  return k == keys::keypad_digit(k.ascii() - '0');
}

std::string key_name(pc_key k) {
  std::uint8_t s = k.scan();
  if (k == keys::ctrl_break) return "Ctrl-Break";
  if (k.is_extended()) {
    struct range { std::uint8_t first; const char* prefix; };
    static constexpr range ranges[] = {{scan::f1, "F"}, {scan::shift_f1, "Shift F"},
                                       {scan::ctrl_f1, "Ctrl F"}, {scan::alt_f1, "Alt F"}};
    for (const range& r : ranges)
      if (s >= r.first && s < r.first + 10) return r.prefix + std::to_string(s - r.first + 1);
    switch (s) {
      case scan::up: return "Up";
      case scan::down: return "Down";
      case scan::left: return "Left";
      case scan::right: return "Right";
      case scan::home: return "Home";
      case scan::end: return "End";
      case scan::page_up: return "PgUp";
      case scan::page_down: return "PgDn";
      case scan::insert: return "Ins";
      case scan::del: return "Del";
      default: return "scan " + std::to_string(s);
    }
  }
  if (is_keypad_digit(k)) return std::string("Keypad ") + static_cast<char>(k.ascii());
  std::uint8_t a = k.ascii();
  // Adding '@' turns a control code into its letter: 3 gives Ctrl-C.
  if (a < 0x20) return "Ctrl-" + std::string(1, static_cast<char>(a + '@'));
  return std::string("'") + static_cast<char>(a) + "'";
}

void key_decoder::feed(const std::uint8_t* bytes, std::size_t n, long now) {
  for (std::size_t i = 0; i < n; ++i) {
    std::uint8_t b = bytes[i];
    if (b >= 0x80 || utf8_left_ > 0) {
      // Typed non-ASCII characters arrive as UTF-8 once any escape waiting
      // in front of them is settled.
      if (!pending_.empty()) parse(true);
      emit_utf8(b);
      continue;
    }
    pending_ += static_cast<char>(b);
  }
  // Restarted by each feed that has bytes waiting, so the window runs from the latest arrival, not
  // from the ESC itself.
  if (!pending_.empty()) pending_since_ = now;
  parse(false);
}

void key_decoder::emit_utf8(std::uint8_t b) {
  if (utf8_left_ > 0 && (b & 0xC0) == 0x80) {
    // Each continuation byte adds six bits: C3 A9 gives 3 << 6 | 0x29 = 0xE9. A character that
    // code page 437 lacks in its upper half gives no key.
    utf8_value_ = utf8_value_ << 6 | (b & 0x3F);
    if (--utf8_left_ > 0) return;
    for (int c = 0x80; c < 0x100; ++c)
      if (cp437_to_unicode(static_cast<std::uint8_t>(c)) == utf8_value_) {
        keys_.push_back(pc_key::character(static_cast<std::uint8_t>(c)));
        break;
      }
    return;
  }
  utf8_left_ = 0;
  if ((b & 0xE0) == 0xC0) { utf8_value_ = b & 0x1F; utf8_left_ = 1; }
  else if ((b & 0xF0) == 0xE0) { utf8_value_ = b & 0x0F; utf8_left_ = 2; }
  else if ((b & 0xF8) == 0xF0) { utf8_value_ = b & 0x07; utf8_left_ = 3; }
  // other bytes (stray continuations, invalid leads) are dropped
}

void key_decoder::tick(long now) {
  if (!pending_.empty() && now - pending_since_ >= escape_window_ms) parse(true);
}

long key_decoder::wait_hint(long now) const {
  if (pending_.empty()) return -1;
  // With bytes waiting since 1000 and now at 1150, 250 ms are left; an overdue window gives 0.
  long left = pending_since_ + escape_window_ms - now;
  return left > 0 ? left : 0;
}

pc_key key_decoder::next_key() {
  // The queue must not be empty here; check has_key first.
  pc_key k = keys_.front();
  keys_.pop_front();
  return k;
}

// s is the index of the ESC, 1 when another ESC stands in front as the Alt prefix. Nothing is
// removed here: the caller erases the returned length, which counts from s.
int key_decoder::parse_escape(std::size_t s, pc_key* key, bool* known) const {
  const std::string& p = pending_;
  *known = false;
  *key = none;
  if (s + 1 >= p.size()) return 0;
  std::uint8_t c = static_cast<std::uint8_t>(p[s + 1]);
  if (c == '[') {
    if (s + 2 >= p.size()) return 0;
    if (p[s + 2] == '[') {  // Linux console F1..F5
      if (s + 3 >= p.size()) return 0;
      std::uint8_t f = static_cast<std::uint8_t>(p[s + 3]);
      if (f >= 'A' && f <= 'E') *key = keys::fn(f - 'A' + 1);
      *known = *key != none;
      return 4;
    }
    // ESC [ 15 ; 2 ~ gives the parameters 15 and 2, so Shift F5 with length 7.
    std::vector<int> params;
    int current = -1;
    bool odd = false;
    std::size_t i = s + 2;
    for (; i < p.size(); ++i) {
      std::uint8_t b = static_cast<std::uint8_t>(p[i]);
      if (b >= '0' && b <= '9') {
        // The cap keeps a long run of digits from overflowing the int.
        current = current < 0 ? b - '0' : std::min(current * 10 + (b - '0'), 9999);
      } else if (b == ';') {
        params.push_back(current);
        current = -1;
      } else if ((b >= 0x3A && b <= 0x3F) || (b >= 0x20 && b <= 0x2F)) {
        // Such a sequence is still read to its final byte, so that it can be removed whole, but
        // gives no key.
        odd = true;
      } else if (b >= 0x40 && b <= 0x7E) {
        break;
      } else {
        return -1;
      }
      // Without this limit, endless parameters would count as incomplete and hold back the keys
      // behind them.
      if (i - s > 24) return -1;
    }
    if (i >= p.size()) return 0;
    // Pushed even when empty, so params[0] exists for the lookup below.
    params.push_back(current);
    std::uint8_t final = static_cast<std::uint8_t>(p[i]);
    int modifier = params.size() > 1 ? params[1] : 1;
    if (!odd) {
      if (final == '~') *key = tilde_key(params[0], modifier);
      else if (final >= 'P' && final <= 'S') *key = function_key(final - 'P' + 1, modifier);
      else *key = cursor_key(final);
    }
    *known = *key != none;
    return static_cast<int>(i - s + 1);
  }
  if (c == 'O') {
    std::size_t i = s + 2;
    if (i >= p.size()) return 0;
    int modifier = 1;
    if (p[i] >= '1' && p[i] <= '9') {
      // ESC O 2 P gives modifier 2 and final P, so Shift F1 with length 4.
      modifier = p[i] - '0';
      if (++i >= p.size()) return 0;
    }
    std::uint8_t final = static_cast<std::uint8_t>(p[i]);
    if (final >= 'P' && final <= 'S') *key = function_key(final - 'P' + 1, modifier);
    else if ((*key = cursor_key(final)) == none) *key = keypad_key(final);
    *known = *key != none;
    return static_cast<int>(i - s + 1);
  }
  return -1;
}

// Each turn of the loop removes at least one byte or returns. With timed_out set, nothing is left
// waiting, which feed needs to keep keys in typed order.
void key_decoder::parse(bool timed_out) {
  static const std::string shifted_digits = "!@#$%^&*()";
  while (!pending_.empty()) {
    std::uint8_t b = static_cast<std::uint8_t>(pending_[0]);
    if (b != esc) {
      keys_.push_back(control_byte(b));
      pending_.erase(0, 1);
      continue;
    }
    if (pending_.size() == 1) {
      // A lone ESC may be the start of a sequence whose other bytes have not arrived yet.
      if (!timed_out) return;
      keys_.push_back(keys::escape);
      pending_.clear();
      return;
    }
    std::uint8_t c = static_cast<std::uint8_t>(pending_[1]);
    pc_key key;
    bool known = false;
    if (c == esc) {
      // ESC ESC: the Alt prefix in front of a key's sequence, or the Esc key.
      if (pending_.size() == 2 && !timed_out) return;
      if (pending_.size() >= 3 && (pending_[2] == '[' || pending_[2] == 'O')) {
        int len = parse_escape(1, &key, &known);
        if (len == 0 && !timed_out) return;
        if (len > 0) {
          if (known) keys_.push_back(with_alt(key));
          // The extra 1 is the prefix ESC: ESC ESC O P has len 3, removes four bytes and gives Alt
          // F1.
          pending_.erase(0, 1 + static_cast<std::size_t>(len));
          continue;
        }
      }
      keys_.push_back(keys::escape);
      pending_.erase(0, 2);
      continue;
    }
    if (c == '[' || c == 'O') {
      int len = parse_escape(0, &key, &known);
      if (len == 0 && !timed_out) return;
      if (len > 0) {
        if (known) keys_.push_back(key);  // unknown sequences are swallowed
        pending_.erase(0, static_cast<std::size_t>(len));
        continue;
      }
      keys_.push_back(keys::escape);
      // Just the ESC goes; the bytes after it are read again as ordinary keys, so a timed-out ESC
      // [ gives Esc and then '['.
      pending_.erase(0, 1);
      continue;
    }
    std::size_t shifted = shifted_digits.find(static_cast<char>(c));
    if (c >= '0' && c <= '9') {
      keys_.push_back(keys::alt_fn(c == '0' ? 10 : c - '0'));
    } else if (shifted != std::string::npos) {
      // The position in the string gives the number: '#' is at index 2, so Shift F3.
      keys_.push_back(keys::shift_fn(static_cast<int>(shifted) + 1));
    } else if (c == 'b' || c == 'B') {
      keys_.push_back(keys::ctrl_break);
    } else {
      // ESC before another character, such as x, gives Esc, and the next turn reads the x.
      keys_.push_back(keys::escape);
      pending_.erase(0, 1);
      continue;
    }
    pending_.erase(0, 2);
  }
}

}  // namespace platform
