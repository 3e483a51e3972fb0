// The 25th row: VTLINK's status line.  Columns below are counted from 1 as
// the user sees them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pc_screen.h"

namespace vtlink {

constexpr int status_row = 24;  // 0-based row of the PC screen
constexpr int col_caps = 40, col_num = 45, col_echo = 49, col_off = 54, col_mode = 58;
constexpr int col_eof = 63;
constexpr int col_message = 49;  // messages, prompts and the open file
constexpr int col_answer = 55;   // where a prompt's answer starts
constexpr std::uint8_t status_attr = platform::attr::reverse;

struct status_fields {
  bool caps = false, num = false, echo = false, off_line = false;
  bool text_mode = false;
  std::uint8_t terminator = 0x1A;
  // While a file is open: "From: " or "  To: " and its name.
  std::optional<std::string> file_label;
  // A message ("Error: ..."), shown over the fields from column 49.
  std::optional<std::string> message;
};

void draw_status(platform::pc_screen& screen, const status_fields& f);
// Writes at a 1-based column of the status line.
void status_text(platform::pc_screen& screen, int col, const std::string& text);
// Clears the status line from a 1-based column to its end.
void status_clear_from(platform::pc_screen& screen, int col);

}  // namespace vtlink
