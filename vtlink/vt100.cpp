/*
 * Turns the bytes of a VT100 data stream into changes on the PC screen. feed() takes one byte at a
 * time and remembers in state_ how far an escape sequence has come, so a sequence may be split
 * between calls. Finished sequences go to escape_final() or csi_final(), plain characters to
 * print(). row_ and col_ are the terminal's own cursor, copied to the screen at the end of each
 * feed(). pending_wrap_ delays the wrap after the last column until another character is printed,
 * so cursor movements clear it.
 */
#include "vt100.h"

#include <algorithm>

#include "cp437.h"

namespace vtlink {
namespace {

constexpr std::uint8_t esc = 0x1B;

// The VT100 special graphics set for 0x5F..0x7E, as PC characters; the
// symbols the PC has no glyph for (control pictures, scan lines) get the
// nearest it has.
constexpr std::uint8_t graphics_table[32] = {
    ' ',  0x04, 0xB1, 0xF9, 0xF9, 0xF9, 0xF9, 0xF8,  // _ ` a b c d e f
    0xF1, 0xF9, 0xF9, 0xD9, 0xBF, 0xDA, 0xC0, 0xC5,  // g h i j k l m n
    0xDF, 0xC4, 0xC4, 0xC4, '_',  0xC3, 0xB4, 0xC1,  // o p q r s t u v
    0xC2, 0xB3, 0xF3, 0xF2, 0xE3, 0xD8, 0x9C, 0xFA,  // w x y z { | } ~
};

}  // namespace

// For 'q' the index is 0x71 - 0x5F = 18, which gives 0xC4, a horizontal line. Characters outside
// the range are unchanged.
std::uint8_t graphics_character(std::uint8_t ch) {
  return ch >= 0x5F && ch <= 0x7E ? graphics_table[ch - 0x5F] : ch;
}

vt100::vt100(platform::pc_screen& screen) : screen_(screen) { reset(); }

// Also run by ESC c. With all flags off there is no automatic wrap and rows count from the top of
// the screen. Only the terminal's rows are cleared, and on_bell is kept.
void vt100::reset() {
  state_ = state::ground;
  row_ = col_ = 0;
  pending_wrap_ = false;
  top_ = 0;
  bottom_ = vt_rows - 1;
  attr_ = platform::attr::normal;
  flags_.fill(false);
  newline_ = false;
  keypad_application_ = false;
  // Stops at columns 8, 16, 24 and so on, counted from 0.
  for (int c = 0; c < vt_cols; ++c) tabs_[c] = c > 0 && c % 8 == 0;
  graphics_.fill(false);
  shift_ = 0;
  single_shift_ = false;
  saved_ = saved_cursor{};
  screen_.clear_rows(0, vt_rows - 1);
  place_cursor();
}

void vt100::place_cursor() { screen_.set_cursor(row_, col_); }

void vt100::feed(std::uint8_t ch) {
  if (ch < 0x20 || ch == 0x7F) {
    // Controls act in the middle of a sequence too; ESC starts a new one,
    // CAN and SUB abandon the one being read.
    if (ch == esc) {
      state_ = state::escape;
    } else if (ch == 0x18 || ch == 0x1A) {
      state_ = state::ground;
    } else {
      control(ch);
    }
    place_cursor();
    return;
  }
  switch (state_) {
    case state::ground:
      print(ch);
      break;
    case state::escape:
      escape_final(ch);
      break;
    case state::designate:
      // Only '0' selects the graphics set; any other final character selects ASCII.
      graphics_[designating_] = ch == '0';
      state_ = state::ground;
      break;
    case state::hash:
      state_ = state::ground;  // ESC # x is read and ignored
      break;
    case state::csi:
      if (ch >= '0' && ch <= '9') {
        int& p = params_[param_count_ - 1];
        // -1 marks a parameter not given, so the first digit replaces it: "12" goes from -1 to 1
        // to 12. The cap keeps a long run of digits from overflowing.
        p = p < 0 ? ch - '0' : std::min(p * 10 + (ch - '0'), 9999);
      } else if (ch == ';') {
        // Too many parameters mark the sequence as foreign: it is read to its end but not acted
        // on.
        if (param_count_ < max_params) params_[param_count_++] = -1;
        else foreign_ = true;
      } else if (ch == '?' && param_count_ == 1 && params_[0] < 0 && !private_) {
        private_ = true;
      } else if (ch >= 0x40 && ch <= 0x7E) {
        state_ = state::ground;
        if (!foreign_) csi_final(ch);
      } else if (ch >= 0x80) {
        // A byte with the high bit set abandons the sequence and is not printed itself.
        state_ = state::ground;
      } else {
        foreign_ = true;  // intermediates and other parameter bytes
      }
      break;
  }
  place_cursor();
}

void vt100::control(std::uint8_t ch) {
  switch (ch) {
    case 0x07:
      if (on_bell) on_bell();
      break;
    case 0x08:
      if (col_ > 0) --col_;
      pending_wrap_ = false;
      break;
    case 0x09: {
      // Starts one column on, so a cursor on a stop moves to the next one. With no stop left it
      // ends in the last column.
      int c = col_ + 1;
      while (c < vt_cols - 1 && !tabs_[c]) ++c;
      col_ = std::min(c, vt_cols - 1);
      pending_wrap_ = false;
      break;
    }
    case 0x0A: case 0x0B: case 0x0C:
      // VT and FF act as LF. The column stays unless newline mode is on.
      index();
      if (newline_) col_ = 0;
      break;
    case 0x0D:
      col_ = 0;
      pending_wrap_ = false;
      break;
    case 0x0E:
      shift_ = 1;
      break;
    case 0x0F:
      shift_ = 0;
      break;
    default:
      break;  // XON is taken by the receive side; other controls do nothing
  }
}

void vt100::escape_final(std::uint8_t ch) {
  state_ = state::ground;
  switch (ch) {
    case '[':
      state_ = state::csi;
      params_.fill(-1);
      // The count starts at one, so params_[0] can be read even when no parameter was sent.
      param_count_ = 1;
      private_ = false;
      foreign_ = false;
      break;
    case '(': case ')':
      designating_ = ch == '(' ? 0 : 1;
      state_ = state::designate;
      break;
    case '#':
      state_ = state::hash;
      break;
    case '7':
      // The scrolling region, modes and tab stops are not part of what is saved.
      saved_ = {row_, col_, attr_, graphics_, shift_};
      break;
    case '8':
      row_ = saved_.row;
      col_ = saved_.col;
      attr_ = saved_.attr;
      graphics_ = saved_.graphics;
      shift_ = saved_.shift;
      pending_wrap_ = false;
      break;
    case '=':
      keypad_application_ = true;
      break;
    case '>':
      keypad_application_ = false;
      break;
    case 'D':
      index();
      break;
    case 'E':
      index();
      col_ = 0;
      break;
    case 'H':
      tabs_[col_] = true;
      break;
    case 'M':
      reverse_index();
      break;
    case 'N': case 'O':
      // The single shifts take the next character from G2 or G3, which this
      // subset cannot designate: it is shown from the ASCII set.
      single_shift_ = true;
      break;
    case 'c':
      reset();
      break;
    default:
      break;  // Z and everything else: no effect
  }
}

int vt100::param(std::size_t i, int fallback) const {
  // Zero counts as not given, so ESC [ 0 A moves up one row just as ESC [ A does.
  if (i >= param_count_ || params_[i] <= 0) return fallback;
  return params_[i];
}

void vt100::csi_final(std::uint8_t ch) {
  if (private_) {
    if (ch == 'h' || ch == 'l') set_mode(ch == 'h');
    return;
  }
  int n = param(0, 1);
  switch (ch) {
    case 'A':
      // The top margin stops the cursor only if it starts at or below it. With top_ at 4, a move
      // up by 10 from row 6 ends at 4, but from row 2 it ends at 0.
      row_ = row_ >= top_ ? std::max(top_, row_ - n) : std::max(0, row_ - n);
      pending_wrap_ = false;
      break;
    case 'B':
      row_ = row_ <= bottom_ ? std::min(bottom_, row_ + n) : std::min(vt_rows - 1, row_ + n);
      pending_wrap_ = false;
      break;
    case 'C':
      col_ = std::min(vt_cols - 1, col_ + n);
      pending_wrap_ = false;
      break;
    case 'D':
      col_ = std::max(0, col_ - n);
      pending_wrap_ = false;
      break;
    case 'H': case 'f':
      move_to(param(0, 1) - 1, param(1, 1) - 1);
      break;
    case 'J':
      erase_display(param_count_ ? std::max(params_[0], 0) : 0);
      break;
    case 'K':
      erase_line(param_count_ ? std::max(params_[0], 0) : 0);
      break;
    case 'g': {
      int how = std::max(params_[0], 0);
      if (how == 0) tabs_[col_] = false;
      else if (how == 3) tabs_.fill(false);
      break;
    }
    case 'm':
      // Parameters apply from left to right, so "0;7" ends in reverse. Underline (4) is shown as
      // reverse too, and other values change nothing.
      for (std::size_t i = 0; i < param_count_; ++i) {
        int p = std::max(params_[i], 0);
        if (p == 0) attr_ = platform::attr::normal;
        else if (p == 4 || p == 7) attr_ = platform::attr::reverse;
      }
      break;
    case 'r': {
      int top = param(0, 1), bottom = std::min(param(1, vt_rows), vt_rows);
      // A region needs at least two rows; anything less leaves the old one. ESC [ r alone selects
      // all the rows.
      if (top < bottom) {
        top_ = top - 1;
        bottom_ = bottom - 1;
        home();
      }
      break;
    }
    case 'h': case 'l':
      for (std::size_t i = 0; i < param_count_; ++i)
        if (params_[i] == 20) newline_ = ch == 'h';
      break;
    default:
      break;  // R c n q y and the rest: read and ignored, nothing answered
  }
}

void vt100::set_mode(bool on) {
  for (std::size_t i = 0; i < param_count_; ++i) {
    int p = params_[i];
    // Skips a missing parameter (-1) and keeps the index into flags_ to a single digit.
    if (p < 0 || p > 9) continue;
    flags_[p] = on;
    // Changing the origin mode moves the cursor to the home position that is now in force.
    if (p == 6) home();
    if (p == 7 && !on) pending_wrap_ = false;
  }
}

// On 80 columns the 80th character stays in the last column with the wrap held back, and the 81st
// moves to the next row first. A CR LF in between clears the wait, so a full line is not followed
// by an empty one. Without mode 7 further characters overwrite the last column.
void vt100::print(std::uint8_t ch) {
  if (pending_wrap_) {
    pending_wrap_ = false;
    if (flags_[7]) {
      col_ = 0;
      index();
    }
  }
  bool graphics = graphics_[shift_] && !single_shift_;
  // A single shift lasts for one printed character.
  single_shift_ = false;
  if (graphics) ch = graphics_character(ch);
  screen_.put(row_, col_, ch, attr_);
  if (col_ < vt_cols - 1) ++col_;
  else if (flags_[7]) pending_wrap_ = true;
}

// Scrolls only from the bottom margin. Below the region the cursor moves down and then stays on
// the last row without scrolling.
void vt100::index() {
  pending_wrap_ = false;
  if (row_ == bottom_) screen_.scroll_up(top_, bottom_, 1, attr_);
  else if (row_ < vt_rows - 1) ++row_;
}

void vt100::reverse_index() {
  pending_wrap_ = false;
  // The mirror of index(): only the top margin scrolls the region down.
  if (row_ == top_) screen_.scroll_down(top_, bottom_, 1, attr_);
  else if (row_ > 0) --row_;
}

void vt100::home() {
  row_ = flags_[6] ? top_ : 0;
  col_ = 0;
  pending_wrap_ = false;
}

void vt100::move_to(int row, int col) {
  // In origin mode rows count from the top margin and cannot leave the region: with top_ at 4, ESC
  // [ 1 ; 1 H goes to row 4.
  if (flags_[6]) row_ = std::clamp(top_ + row, top_, bottom_);
  else row_ = std::clamp(row, 0, vt_rows - 1);
  col_ = std::clamp(col, 0, vt_cols - 1);
  pending_wrap_ = false;
}

// The cursor's own cell is erased both when erasing to the end and from the start. Blanks take the
// current attribute, and the cursor does not move.
void vt100::erase_display(int how) {
  if (how == 0) {
    screen_.fill(row_, col_, vt_cols - col_, ' ', attr_);
    screen_.clear_rows(row_ + 1, vt_rows - 1, attr_);
  } else if (how == 1) {
    screen_.clear_rows(0, row_ - 1, attr_);
    screen_.fill(row_, 0, col_ + 1, ' ', attr_);
  } else if (how == 2) {
    screen_.clear_rows(0, vt_rows - 1, attr_);
  }
}

// The same choices within the cursor's row; values above 2 do nothing.
void vt100::erase_line(int how) {
  if (how == 0) screen_.fill(row_, col_, vt_cols - col_, ' ', attr_);
  else if (how == 1) screen_.fill(row_, 0, col_ + 1, ' ', attr_);
  else if (how == 2) screen_.fill(row_, 0, vt_cols, ' ', attr_);
}

}  // namespace vtlink
