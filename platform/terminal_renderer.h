// Draws the PC screen on the host terminal with ANSI sequences, sending only
// the cells that changed since the last picture.
//
// Attribute bytes are shown as the PC would show them.  Monochrome: 07 normal,
// 70 (any background with a dark foreground) reverse, bit 3 bright, 01
// underline, 00 invisible.  Colour: the adapter's eight colours in the
// foreground and background, bit 3 the bright foreground; 07 is the terminal's
// own normal text.  Bit 7 (blink) is not shown.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pc_screen.h"

namespace platform {

class terminal_renderer {
 public:
  using sink = std::function<void(std::string_view)>;
  terminal_renderer(sink out, bool colour, bool utf8) : out_(std::move(out)), colour_(colour), utf8_(utf8) {}

  // Sends the difference between the last picture and this screen.
  void present(const pc_screen& screen);
  // Forgets the last picture: the next present() redraws everything.
  void invalidate() { last_.reset(); }
  void set_colour(bool colour) { colour_ = colour; invalidate(); }
  // A terminal of 24 rows shows the 25 rows of the screen without one blank
  // row (the first blank one after the heading), so that the last rows (the
  // help lines) stay in sight.
  void set_terminal_rows(int rows) { terminal_rows_ = rows; invalidate(); }

  // The SGR sequence for an attribute byte.
  std::string sgr(std::uint8_t attribute) const;

 private:
  sink out_;
  bool colour_, utf8_;
  std::optional<pc_screen::cells_t> last_;
  bool last_video_ = true;
  int last_row_ = -1, last_col_ = -1;
  cursor_shape last_shape_ = cursor_shape::underline;
  bool shape_sent_ = false;
  int terminal_rows_ = screen_rows;
  int folded_row_ = -1;  // the screen row not shown, -1 for none
};

}  // namespace platform
