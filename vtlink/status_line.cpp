/*
 * Draws the status line from a set of field values. draw_status() blanks the row and writes each
 * field through status_text(), which turns the 1-based columns into the screen's 0-based ones. The
 * session's prompts use the same two helpers directly.
 */
#include "status_line.h"

#include <cstdio>

#include "messages.h"

namespace vtlink {

void status_text(platform::pc_screen& screen, int col, const std::string& text) {
  screen.put_text(status_row, col - 1, text, status_attr);
}

void status_clear_from(platform::pc_screen& screen, int col) {
  // From column 49 on an 80-column screen this fills 80 - 48 = 32 cells.
  screen.fill(status_row, col - 1, platform::screen_cols - (col - 1), ' ', status_attr);
}

void draw_status(platform::pc_screen& screen, const status_fields& f) {
  status_clear_from(screen, 1);
  status_text(screen, 1, std::string(text(msg::status_banner)));
  if (f.caps) status_text(screen, col_caps, std::string(text(msg::caps)));
  if (f.num) status_text(screen, col_num, std::string(text(msg::num)));
  // A message starts in the echo field's column and may run over the mode and EOF fields, so those
  // are left out. It also takes precedence over the file label.
  if (f.message) {
    status_text(screen, col_message, *f.message);
    return;
  }
  if (f.file_label) {
    status_text(screen, col_message, *f.file_label);
    return;
  }
  if (f.echo) status_text(screen, col_echo, std::string(text(msg::echo)));
  if (f.off_line) status_text(screen, col_off, std::string(text(msg::off_line)));
  status_text(screen, col_mode, std::string(text(f.text_mode ? msg::text : msg::binary)));
  if (f.text_mode) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", f.terminator);
    status_text(screen, col_eof, std::string(text(msg::eof_shown)) + hex);
  }
}

}  // namespace vtlink
