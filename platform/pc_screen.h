// The PC text screen: 80 x 25 cells of character and attribute byte, with a
// cursor, as the programs would find them in the adapter's video memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr int screen_rows = 25;
constexpr int screen_cols = 80;

// Attribute bytes as the PC adapters use them: low nibble foreground (bit 3
// bright), high nibble background (bit 7 blink on most adapters).
namespace attr {
constexpr std::uint8_t normal = 0x07;
constexpr std::uint8_t reverse = 0x70;
constexpr std::uint8_t bright = 0x0F;
}  // namespace attr

struct cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = attr::normal;
  bool operator==(const cell&) const = default;
};

enum class cursor_shape { hidden, underline, block };

class pc_screen {
 public:
  pc_screen() { clear(); }

  const cell& at(int row, int col) const { return cells_.at(checked(row, col)); }
  cell& at(int row, int col) { return cells_.at(checked(row, col)); }

  // Writes a character at a cell; positions off the screen are ignored.
  void put(int row, int col, std::uint8_t ch, std::uint8_t a);
  // Writes a text from a cell onwards, stopping at the end of the row.
  void put_text(int row, int col, std::string_view text, std::uint8_t a);
  // Fills cells [col, col+count) of a row.
  void fill(int row, int col, int count, std::uint8_t ch, std::uint8_t a);

  void clear(std::uint8_t a = attr::normal);
  void clear_rows(int top, int bottom, std::uint8_t a = attr::normal);
  // Scrolls rows top..bottom (inclusive) up or down by n rows, filling the
  // freed rows with blanks in attribute a (the BIOS window scroll).
  void scroll_up(int top, int bottom, int n = 1, std::uint8_t a = attr::normal);
  void scroll_down(int top, int bottom, int n = 1, std::uint8_t a = attr::normal);

  int cursor_row() const { return cursor_row_; }
  int cursor_col() const { return cursor_col_; }
  void set_cursor(int row, int col);
  cursor_shape shape() const { return shape_; }
  void set_shape(cursor_shape s) { shape_ = s; }

  // Video signal on or off (the mode-control port): while off the renderer
  // shows a blank screen; the cells keep their contents.
  bool video_enabled() const { return video_enabled_; }
  void set_video(bool on) { video_enabled_ = on; }

  // Row text with trailing blanks removed, and the whole screen as lines.
  std::string row_text(int row) const;
  std::string dump() const;
  // One hexadecimal attribute byte per cell, "07 07 70 ..." (row of 80).
  std::string row_attributes(int row) const;

  // Every cell as four hexadecimal digits, character then attribute, one
  // row of 80 per line (the input of the screenshot renderer).
  std::string cell_dump() const;

  using cells_t = std::array<cell, screen_rows * screen_cols>;
  const cells_t& cells() const { return cells_; }
  void set_cells(const cells_t& c) { cells_ = c; }

 private:
  static int index(int row, int col) { return row * screen_cols + col; }
  // Out-of-range cells map past the end so that cells_.at() throws.
  static std::size_t checked(int row, int col) {
    return inside(row, col) ? static_cast<std::size_t>(index(row, col))
                            : static_cast<std::size_t>(screen_rows * screen_cols);
  }
  static bool inside(int row, int col) {
    return row >= 0 && row < screen_rows && col >= 0 && col < screen_cols;
  }
  cells_t cells_{};
  int cursor_row_ = 0;
  int cursor_col_ = 0;
  cursor_shape shape_ = cursor_shape::underline;
  bool video_enabled_ = true;
};

}  // namespace platform
