// Host terminal key sequences into PC keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "key_decoder.h"

namespace {

using platform::key_decoder;
using platform::pc_key;
namespace keys = platform::keys;

// Feeds every byte in one call at time 0, then ticks at settle_ms before draining, so a trailing
// escape that could still begin a sequence is settled first. settle_ms has to reach
// escape_window_ms, or the row holding a lone ESC would give no key.
std::vector<pc_key> decode(const std::string& bytes, long settle_ms = 1000) {
  key_decoder d;
  d.feed(bytes, 0);
  d.tick(settle_ms);
  std::vector<pc_key> out;
  while (d.has_key()) out.push_back(d.next_key());
  return out;
}

// Joins the key names with a comma so that a failed row prints readable lists. The table compares
// these strings, so order and count matter as well as the keys.
std::string names(const std::vector<pc_key>& ks) {
  std::string s;
  for (pc_key k : ks) s += (s.empty() ? "" : ", ") + platform::key_name(k);
  return s;
}

TEST(KeyDecoder, SequencesOfTheCommonTerminals) {
  struct row {
    std::string bytes;
    std::vector<pc_key> want;
  };
  // An octal escape takes at most three digits, so "\0331" is ESC followed by the character 1. The
  // number after the semicolon picks the modifier: 2 is Shift, 3 is Alt and 5 is Ctrl, so ESC [
  // 1;3P is Alt F1, while ESC [ 1;5A still gives the plain up arrow.
  const row rows[] = {
      {"a", {keys::ch('a')}},
      {"\r", {keys::enter}},
      {"\x7f", {keys::backspace}},
      {"\b", {keys::backspace}},
      {"\x03", {keys::ch('\x03')}},
      {"\033[A\033[B\033[C\033[D", {keys::up, keys::down, keys::right, keys::left}},
      {"\033OA\033OD", {keys::up, keys::left}},
      {"\033[1;5A", {keys::up}},
      {"\033[H\033[F\033[1~\033[4~", {keys::home, keys::end, keys::home, keys::end}},
      {"\033[2~\033[3~\033[5~\033[6~", {keys::insert, keys::del, keys::page_up, keys::page_down}},
      {"\033OP\033OQ\033OR\033OS", {keys::fn(1), keys::fn(2), keys::fn(3), keys::fn(4)}},
      {"\033[11~\033[15~\033[17~\033[21~", {keys::fn(1), keys::fn(5), keys::fn(6), keys::fn(10)}},
      {"\033[[A\033[[E", {keys::fn(1), keys::fn(5)}},
      {"\033[1;3P\033[1;3R\033[15;3~\033[17;3~", {keys::alt_fn(1), keys::alt_fn(3), keys::alt_fn(5), keys::alt_fn(6)}},
      {"\033[1;2P\033[1;2S\033[15;2~", {keys::shift_fn(1), keys::shift_fn(4), keys::shift_fn(5)}},
      {"\033[1;5P\033[15;5~", {keys::ctrl_fn(1), keys::ctrl_fn(5)}},
      {"\033O3P\033O2Q", {keys::alt_fn(1), keys::shift_fn(2)}},
      {"\033\033OR\033\033[15~", {keys::alt_fn(3), keys::alt_fn(5)}},
      {"\033Op\033Oy\033OM\033Om\033On",
       {keys::keypad_digit(0), keys::keypad_digit(9), keys::keypad_enter, keys::keypad_minus, keys::keypad_dot}},
      // Fallbacks for terminals without Alt or Shift function keys.
      {"\0331\0333\0330", {keys::alt_fn(1), keys::alt_fn(3), keys::alt_fn(10)}},
      {"\033!\033%", {keys::shift_fn(1), keys::shift_fn(5)}},
      {"\033b", {keys::ctrl_break}},
      {"\033\033", {keys::escape}},
      {"\033", {keys::escape}},
      {"\033x", {keys::escape, keys::ch('x')}},
      // Unknown sequences are swallowed whole.
      {"\033[99~z\033[?5Zy", {keys::ch('z'), keys::ch('y')}},
      // Typed non-ASCII characters arrive as UTF-8 and become PC characters.
      {"\xc3\xa9\xe2\x94\x80", {keys::ch('\x82'), keys::ch('\xc4')}},
  };
  // substr(1) leaves out the first byte, an ESC in most rows, which would disturb the terminal
  // showing the message. It needs rows of at least one byte.
  for (const row& r : rows) EXPECT_EQ(names(decode(r.bytes)), names(r.want)) << r.bytes.substr(1);
}

TEST(KeyDecoder, LoneEscapeWaitsForTheWindow) {
  key_decoder d;
  d.feed("\033", 0);
  EXPECT_FALSE(d.has_key());
  // The hint is the time left until the pending ESC is settled, here the window less the 100 ms
  // already gone.
  EXPECT_EQ(d.wait_hint(100), key_decoder::escape_window_ms - 100);
  d.tick(key_decoder::escape_window_ms - 1);
  EXPECT_FALSE(d.has_key());
  // The limit is inclusive: one millisecond earlier there is no key, at exactly escape_window_ms
  // there is.
  d.tick(key_decoder::escape_window_ms);
  ASSERT_TRUE(d.has_key());
  EXPECT_EQ(d.next_key(), keys::escape);
  // With nothing pending there is no time to wait for, which the hint reports as -1.
  EXPECT_EQ(d.wait_hint(0), -1);
}

TEST(KeyDecoder, SequenceSplitAcrossReads) {
  key_decoder d;
  // The partial sequence has to survive between feeds: ESC [ 1 and then ;3 give nothing until the
  // final R completes Alt F3.
  d.feed("\033[1", 0);
  d.feed(";3", 1);
  EXPECT_FALSE(d.has_key());
  d.feed("R", 2);
  ASSERT_TRUE(d.has_key());
  EXPECT_EQ(d.next_key(), keys::alt_fn(3));
  // A user typing Esc and then 2 within the window gets Alt F2.
  d.feed("\033", 10);
  // The 2 comes 290 ms after the ESC, which this case counts as inside the window.
  d.feed("2", 300);
  ASSERT_TRUE(d.has_key());
  EXPECT_EQ(d.next_key(), keys::alt_fn(2));
}

}  // namespace
