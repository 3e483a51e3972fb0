/*
 * Turns the screen's cells into one string of ANSI sequences and hands it to the sink. present
 * compares the cells with the last picture, writes the changed ones, then places the cursor and
 * keeps the picture for the next call. A terminal with fewer rows than the screen gets one row
 * folded away, and position shifts the rows below it.
 */
#include "terminal_renderer.h"

#include "cp437.h"

namespace platform {
namespace {

// Adapter colour order (black blue green cyan red magenta brown white) to
// ANSI colour numbers (black red green yellow blue magenta cyan white).
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string position(int row, int col, int folded) {
  if (folded >= 0 && row > folded) --row;
  return "\033[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

bool blank_row(const pc_screen::cells_t& cells, int r) {
  for (int c = 0; c < screen_cols; ++c) {
    const cell& x = cells[r * screen_cols + c];
    // The foreground does not matter, since a blank shows only its background.
    if ((x.ch != ' ' && x.ch != 0) || (x.attr & 0x70) != 0) return false;
  }
  return true;
}

}  // namespace

std::string terminal_renderer::sgr(std::uint8_t a) const {
  int fg = a & 7, bg = (a >> 4) & 7;
  bool bright = a & 8;
  std::string s = "\033[0";
  if (colour_) {
    // Attribute 07, blinking or not, sends only the reset and so keeps the terminal's own colours.
    // 1E gives ";93;44", bright yellow on blue.
    if ((a & 0x7F) != attr::normal) {
      s += bright ? ";9" : ";3";
      s += std::to_string(ansi_colour[fg]);
      s += ";4" + std::to_string(ansi_colour[bg]);
    }
  } else {
    if (bg != 0 && fg == 0) s += ";7";
    else if ((a & 0x77) == 0) s += ";8";
    else if (fg == 1 && bg == 0) s += ";4";
    if (bright) s += ";1";
  }
  return s + "m";
}

void terminal_renderer::present(const pc_screen& screen) {
  pc_screen::cells_t shown = screen.cells();
  if (!screen.video_enabled())
    for (cell& c : shown) c = cell{' ', attr::normal};
  std::string s;
  int current_attr = -1;
  int at_row = -1, at_col = -1;
  if (terminal_rows_ < screen_rows) {
    // The search starts at 1 to keep the heading; with no blank row, row 1 is given up.
    int fold = 1;
    while (fold < screen_rows && !blank_row(shown, fold)) ++fold;
    if (fold == screen_rows) fold = 1;
    // Another folded row moves the lines between the two, so the last picture no longer matches
    // the terminal.
    if (fold != folded_row_) last_.reset();
    folded_row_ = fold;
  } else {
    folded_row_ = -1;
  }
  if (!last_) s += "\033[0m\033[H\033[2J";
  auto changed = [&](int r, int c) {
    const cell& now = shown[r * screen_cols + c];
    // After the clearing above, blank cells in the normal attribute are already right.
    return last_ ? !((*last_)[r * screen_cols + c] == now) : !(now == cell{' ', attr::normal});
  };
  for (int r = 0; r < screen_rows; ++r) {
    if (r == folded_row_) continue;
    for (int c = 0; c < screen_cols; ++c) {
      if (!changed(r, c)) continue;
      // With column 10 just written and 14 changed, c goes back to 11; each further pass rewrites
      // one more cell until the gap is closed.
      if (at_row == r && at_col < c && c - at_col <= 6) {
        // A short run of unchanged cells costs less than moving the cursor.
        c = at_col;
      } else if (at_row != r || at_col != c) {
        s += position(r, c, folded_row_);
      }
      const cell& now = shown[r * screen_cols + c];
      if (now.attr != current_attr) {
        s += sgr(now.attr);
        current_attr = now.attr;
      }
      s += glyph(now.ch, utf8_);
      at_row = r;
      at_col = c + 1;
    }
  }
  if (current_attr != -1) s += "\033[0m";
  cursor_shape shape = screen.video_enabled() ? screen.shape() : cursor_shape::hidden;
  // Any output moves the terminal's cursor, so it is placed again even when its own position is
  // unchanged.
  if (!shape_sent_ || shape != last_shape_ || !s.empty() || screen.cursor_row() != last_row_ ||
      screen.cursor_col() != last_col_) {
    if (shape == cursor_shape::hidden) {
      s += "\033[?25l";
    } else {
      if (!shape_sent_ || shape != last_shape_) s += shape == cursor_shape::block ? "\033[2 q" : "\033[4 q";
      s += position(screen.cursor_row(), screen.cursor_col(), folded_row_);
      s += "\033[?25h";
    }
    shape_sent_ = true;
    last_shape_ = shape;
    last_row_ = screen.cursor_row();
    last_col_ = screen.cursor_col();
  }
  last_ = shown;
  if (!s.empty()) out_(s);
}

}  // namespace platform
