// The VT100 subset that VTLINK emulates on rows 1 to 24 of the PC screen.
//
// Modes: private mode 1 cursor-key mode, 6 origin mode (the cursor's region
// is the scrolling region), 7 wrapping at the right margin; 0, 2-5, 8 and 9
// are kept but change nothing.  Wrapping is deferred as on a VT100: the
// character written in the last column leaves the cursor there, and the next
// printable character first moves to the start of the next line.  Wrapping is
// off at start and after a reset.  Erased cells and lines scrolled in take the
// attribute in use, as on terminals that erase with the current rendition.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "pc_screen.h"

namespace vtlink {

constexpr int vt_rows = 24;
constexpr int vt_cols = 80;

class vt100 {
 public:
  explicit vt100(platform::pc_screen& screen);

  // One character from the line.
  void feed(std::uint8_t ch);
  void feed(std::string_view s) {
    for (char c : s) feed(static_cast<std::uint8_t>(c));
  }
  // ESC c: everything back as at start, screen cleared.
  void reset();
  // Puts the PC cursor where the terminal's cursor is.
  void place_cursor();

  std::function<void()> on_bell;

  // State the keyboard side and the tests look at.
  int row() const { return row_; }
  int col() const { return col_; }
  int top_margin() const { return top_; }
  int bottom_margin() const { return bottom_; }
  bool newline_mode() const { return newline_; }
  bool application_keypad() const { return keypad_application_; }
  bool cursor_key_mode() const { return flags_[1]; }
  bool wrap_mode() const { return flags_[7]; }
  bool origin_mode() const { return flags_[6]; }
  bool private_flag(int n) const { return n >= 0 && n < 10 && flags_[n]; }
  std::uint8_t attribute() const { return attr_; }
  bool tab_stop(int col) const { return col >= 0 && col < vt_cols && tabs_[col]; }
  bool in_sequence() const { return state_ != state::ground; }

 private:
  enum class state { ground, escape, designate, hash, csi };
  void control(std::uint8_t ch);
  void escape_final(std::uint8_t ch);
  void csi_final(std::uint8_t ch);
  void print(std::uint8_t ch);
  void index();
  void reverse_index();
  void home();
  void move_to(int row, int col);
  void erase_display(int how);
  void erase_line(int how);
  void set_mode(bool on);
  int param(std::size_t i, int fallback) const;

  platform::pc_screen& screen_;
  state state_ = state::ground;
  int row_ = 0, col_ = 0;
  bool pending_wrap_ = false;
  int top_ = 0, bottom_ = vt_rows - 1;
  std::uint8_t attr_ = platform::attr::normal;
  std::array<bool, 10> flags_{};
  bool newline_ = false;
  bool keypad_application_ = false;
  std::array<bool, vt_cols> tabs_{};
  std::array<bool, 2> graphics_{};  // G0, G1: the graphics set designated
  int shift_ = 0;                   // 0: G0 in use, 1: G1
  bool single_shift_ = false;
  int designating_ = 0;
  struct saved_cursor {
    int row = 0, col = 0;
    std::uint8_t attr = platform::attr::normal;
    std::array<bool, 2> graphics{};
    int shift = 0;
  } saved_;
  // Control sequence being read: at most 16 parameters, each held at 9999.
  static constexpr std::size_t max_params = 16;
  std::array<int, max_params> params_{};
  std::size_t param_count_ = 0;
  bool private_ = false;
  bool foreign_ = false;  // intermediates or other parameter bytes: ignored
};

// The graphics set's character for 0x5F..0x7E as a PC character.
std::uint8_t graphics_character(std::uint8_t ch);

}  // namespace vtlink
