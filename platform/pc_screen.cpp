/*
 * Keeps the text screen as a flat array of cells and changes it by writing, filling, clearing and
 * scrolling. Writes go through put, which clips to the screen, while the scrolls copy whole rows
 * directly and so clip their row range first. The dump functions only read the cells and turn them
 * into text or hexadecimal lines.
 */
#include "pc_screen.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace platform {

void pc_screen::put(int row, int col, std::uint8_t ch, std::uint8_t a) {
  if (!inside(row, col)) return;
  cells_[index(row, col)] = cell{ch, a};
}

void pc_screen::put_text(int row, int col, std::string_view text, std::uint8_t a) {
  for (char c : text) {
    if (col >= screen_cols) break;
    put(row, col++, static_cast<std::uint8_t>(c), a);
  }
}

void pc_screen::fill(int row, int col, int count, std::uint8_t ch, std::uint8_t a) {
  for (int i = 0; i < count; ++i) put(row, col + i, ch, a);
}

void pc_screen::clear(std::uint8_t a) { clear_rows(0, screen_rows - 1, a); }

void pc_screen::clear_rows(int top, int bottom, std::uint8_t a) {
  top = std::max(top, 0);
  bottom = std::min(bottom, screen_rows - 1);
  for (int r = top; r <= bottom; ++r) fill(r, 0, screen_cols, ' ', a);
}

void pc_screen::scroll_up(int top, int bottom, int n, std::uint8_t a) {
  top = std::max(top, 0);
  bottom = std::min(bottom, screen_rows - 1);
  if (top > bottom || n <= 0) return;
  // A larger n would reach outside the window; at the full window height nothing is copied and all
  // its rows are blanked.
  n = std::min(n, bottom - top + 1);
  // Rows are copied from the top down so that each is read before it is overwritten: with rows
  // 2..5 and n = 1, rows 3, 4, 5 move to 2, 3, 4 and row 5 is cleared.
  for (int r = top; r + n <= bottom; ++r)
    std::copy_n(&cells_[index(r + n, 0)], screen_cols, &cells_[index(r, 0)]);
  clear_rows(bottom - n + 1, bottom, a);
}

void pc_screen::scroll_down(int top, int bottom, int n, std::uint8_t a) {
  top = std::max(top, 0);
  bottom = std::min(bottom, screen_rows - 1);
  if (top > bottom || n <= 0) return;
  n = std::min(n, bottom - top + 1);
  // Runs from the bottom up, the reverse of scroll_up, because here the targets lie below their
  // sources.
  for (int r = bottom; r - n >= top; --r)
    std::copy_n(&cells_[index(r - n, 0)], screen_cols, &cells_[index(r, 0)]);
  clear_rows(top, top + n - 1, a);
}

void pc_screen::set_cursor(int row, int col) {
  cursor_row_ = std::clamp(row, 0, screen_rows - 1);
  cursor_col_ = std::clamp(col, 0, screen_cols - 1);
}

std::string pc_screen::row_text(int row) const {
  if (row < 0 || row >= screen_rows) throw std::out_of_range("row_text");
  std::string s;
  for (int c = 0; c < screen_cols; ++c) s += static_cast<char>(at(row, c).ch);
  // On an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole string is
  // erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string pc_screen::dump() const {
  std::string s;
  for (int r = 0; r < screen_rows; ++r) s += row_text(r) + '\n';
  return s;
}

std::string pc_screen::row_attributes(int row) const {
  if (row < 0 || row >= screen_rows) throw std::out_of_range("row_attributes");
  std::string s;
  // Two digits and the terminating null need three bytes.
  char buf[4];
  for (int c = 0; c < screen_cols; ++c) {
    std::snprintf(buf, sizeof buf, "%02X", at(row, c).attr);
    if (c) s += ' ';
    s += buf;
  }
  return s;
}

std::string pc_screen::cell_dump() const {
  std::string s;
  char buf[8];
  for (int r = 0; r < screen_rows; ++r) {
    for (int c = 0; c < screen_cols; ++c) {
      std::snprintf(buf, sizeof buf, "%02X%02X", at(r, c).ch, at(r, c).attr);
      s += buf;
    }
    s += '\n';
  }
  return s;
}

}  // namespace platform
