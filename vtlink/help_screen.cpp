/*
 * Builds the help text as a list of lines and draws it inside a double-line box. The list comes
 * first because its length sets the bottom edge of the box. The mode decides both the mode line
 * and whether the second key table is included, so the box is taller in General mode.
 */
#include "help_screen.h"

#include <string>
#include <vector>

#include "cp437.h"
#include "messages.h"

namespace vtlink {
namespace {

struct key_row {
  const char* key;
  const char* meaning;
};

// The command keys and what they do; the Shift keys act in General mode only.
constexpr key_row alt_keys[] = {
    {"Alt F1", "Exit VTLINK"},
    {"Alt F2", "Toggle file-transfer mode (binary/text)"},
    {"Alt F3", "Help (Display this menu)"},
    {"Alt F4", "Set EOF Terminator (1 - 1F)"},
    {"Alt F5", "Change directory"},
    {"Alt F6", "Display directory"},
};
constexpr key_row shift_keys[] = {
    {"Shift F1", "Transfer file from PC"},
    {"Shift F2", "Transfer file to PC"},
    {"Shift F3", "Close file"},
    {"Shift F4", "Toggle local echo (on/off)"},
    {"Shift F5", "Toggle on line/off line"},
};

// Columns of the two side edges; the text starts one blank column inside the left edge.
constexpr int box_top = 1, box_left = 5, box_right = 74;
constexpr int text_left = box_left + 2;

// Tab stops are every 8 columns, counted from the start of the string and not of the screen. The
// do loop adds at least one space, so a tab already on a stop moves to the next. In "\tAlt
// F1\t\tExit VTLINK" the key starts at 8 and ends at 14, and the two tabs lead to 16 and then 24.
std::string expand_tabs(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\t') {
      do out += ' ';
      while (out.size() % 8);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

void draw_help(platform::pc_screen& screen, link_mode mode) {
  using namespace platform;
  std::vector<std::string> lines;
  lines.push_back(std::string(text(msg::help_program)));
  lines.push_back(std::string(text(msg::help_emulator)));
  lines.push_back(std::string(text(msg::help_mode)) +
                  std::string(text(mode == link_mode::general ? msg::mode_general : msg::mode_korvane)));
  lines.emplace_back();
  for (const key_row& k : alt_keys) lines.push_back(std::string("\t") + k.key + "\t\t" + k.meaning);
  if (mode == link_mode::general) {
    lines.emplace_back();
    for (const key_row& k : shift_keys) lines.push_back(std::string("\t") + k.key + "\t\t" + k.meaning);
  }
  lines.emplace_back();
  lines.push_back(std::string(text(msg::help_special)));
  lines.push_back(std::string(text(msg::help_break)));

  screen.clear_rows(0, screen_rows - 2);
  // One row for each line between the two edges: General mode has 19 lines, which puts the bottom
  // at row 21; Korvane mode has 13, which puts it at row 15.
  int bottom = box_top + static_cast<int>(lines.size()) + 1;
  screen.put(box_top, box_left, box::double_top_left, attr::normal);
  screen.put(box_top, box_right, box::double_top_right, attr::normal);
  screen.put(bottom, box_left, box::double_bottom_left, attr::normal);
  screen.put(bottom, box_right, box::double_bottom_right, attr::normal);
  // The width leaves out both corners: 74 - 5 - 1 = 68 columns, from 6 to 73.
  screen.fill(box_top, box_left + 1, box_right - box_left - 1, box::double_horizontal, attr::normal);
  screen.fill(bottom, box_left + 1, box_right - box_left - 1, box::double_horizontal, attr::normal);
  for (int r = box_top + 1; r < bottom; ++r) {
    screen.put(r, box_left, box::double_vertical, attr::normal);
    screen.put(r, box_right, box::double_vertical, attr::normal);
  }
  int row = box_top + 1;
  for (const std::string& l : lines) screen.put_text(row++, text_left, expand_tabs(l), attr::normal);
  screen.set_cursor(bottom, 0);
}

}  // namespace vtlink
