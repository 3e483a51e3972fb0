// The PC screen's cells and the renderer that puts them on the host.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "cp437.h"
#include "pc_screen.h"
#include "terminal_renderer.h"

namespace {

using platform::pc_screen;

TEST(PcScreen, ScrollingWindowsAndClipping) {
  pc_screen s;
  for (int r = 0; r < 5; ++r) s.put_text(r, 0, "row" + std::to_string(r), 0x07);
  // The window is rows 1 to 3, both included. row2 and row3 move up by one, the freed row 3 is
  // filled with blanks of attribute 0x70, and rows 0 and 4 stay as they were.
  s.scroll_up(1, 3, 1, 0x70);
  EXPECT_EQ(s.row_text(0), "row0");
  EXPECT_EQ(s.row_text(1), "row2");
  EXPECT_EQ(s.row_text(2), "row3");
  EXPECT_EQ(s.row_text(3), "");
  EXPECT_EQ(s.at(3, 0).attr, 0x70);
  EXPECT_EQ(s.row_text(4), "row4");
  // Moving rows 0 to 4 down by two puts row0 in row 2 and blanks rows 0 and 1.
  s.scroll_down(0, 4, 2);
  EXPECT_EQ(s.row_text(2), "row0");
  EXPECT_EQ(s.row_text(0), "");
  s.scroll_up(0, 2, 99);  // more than the window: all blank
  EXPECT_EQ(s.row_text(1), "");
  s.put_text(0, 75, "0123456789", 0x07);  // cut at the end of the row
  // Columns 75 to 79 hold five characters, so 01234 stays and the rest is neither wrapped nor
  // carried into row 1.
  EXPECT_EQ(s.row_text(0).substr(75), "01234");
  EXPECT_EQ(s.row_text(1), "");
  // Writes outside the 25 by 80 cells are ignored and the cursor is clamped, so (40, -3) becomes
  // (24, 0). Reading a cell with at() is stricter and throws.
  s.put(-1, 0, 'x', 7);
  s.put(25, 0, 'x', 7);
  s.set_cursor(40, -3);
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(s.cursor_col(), 0);
  EXPECT_THROW(s.at(25, 0), std::out_of_range);
  EXPECT_THROW(s.at(0, 80), std::out_of_range);
}

TEST(PcScreen, AttributeDump) {
  pc_screen s;
  s.put(2, 1, 'a', 0x70);
  // Each cell is dumped as two hex digits and a space, so eight characters cover columns 0 to 2,
  // with the changed cell between two of the default 07.
  EXPECT_EQ(s.row_attributes(2).substr(0, 8), "07 70 07");
}

TEST(Renderer, AttributesAsThePcShowsThem) {
  std::string out;
  platform::terminal_renderer mono([&](std::string_view s) { out += s; }, false, true);
  // Without colour the attribute maps to reverse, bold, underline or hidden. Each string begins
  // with the reset 0, so the result does not depend on the attribute sent before it.
  EXPECT_EQ(mono.sgr(0x07), "\033[0m");
  EXPECT_EQ(mono.sgr(0x70), "\033[0;7m");
  EXPECT_EQ(mono.sgr(0x0F), "\033[0;1m");
  EXPECT_EQ(mono.sgr(0x01), "\033[0;4m");
  EXPECT_EQ(mono.sgr(0x00), "\033[0;8m");
  platform::terminal_renderer colour([&](std::string_view s) { out += s; }, true, true);
  // The low four bits are the foreground and the high four the background. The PC numbers blue 1
  // and red 4, ANSI the other way round, so 0x1F, bright white on blue, becomes 97;44. 0x07 stays
  // a bare reset and leaves the terminal its own colours.
  EXPECT_EQ(colour.sgr(0x07), "\033[0m");
  EXPECT_EQ(colour.sgr(0x0A), "\033[0;92;40m");  // bright green on black
  EXPECT_EQ(colour.sgr(0x30), "\033[0;30;46m");  // black on cyan
  EXPECT_EQ(colour.sgr(0x0E), "\033[0;93;40m");  // yellow
  EXPECT_EQ(colour.sgr(0x1F), "\033[0;97;44m");  // white on blue
}

TEST(Renderer, SendsOnlyWhatChanged) {
  std::string out;
  platform::terminal_renderer r([&](std::string_view s) { out += s; }, false, true);
  pc_screen s;
  s.put_text(3, 10, "hi", 0x07);
  // The first present clears the terminal and draws from scratch. Terminal positions count from 1,
  // so cell (3, 10) is addressed as 4;11.
  r.present(s);
  EXPECT_NE(out.find("\033[2J"), std::string::npos);
  EXPECT_NE(out.find("\033[4;11H"), std::string::npos);
  EXPECT_NE(out.find("hi"), std::string::npos);
  out.clear();
  // Clearing out before each present isolates what that call sends; an unchanged screen must send
  // nothing at all.
  r.present(s);
  EXPECT_EQ(out, "");
  s.put(24, 79, 0xC4, 0x70);
  r.present(s);
  EXPECT_NE(out.find("\033[25;80H\033[0;7m\xe2\x94\x80"), std::string::npos);
  EXPECT_EQ(out.find("hi"), std::string::npos);
  out.clear();
  s.set_video(false);  // blanked: the cells show as blanks, nothing is lost
  r.present(s);
  // Two blanks in the normal attribute go over the place of "hi", and the cursor is hidden too.
  // Turning the video on again redraws the text from the cells, which were never altered.
  EXPECT_NE(out.find("\033[4;11H\033[0m  "), std::string::npos);
  EXPECT_NE(out.find("\033[?25l"), std::string::npos);
  out.clear();
  s.set_video(true);
  r.present(s);
  EXPECT_NE(out.find("hi"), std::string::npos);
}

TEST(Renderer, TwentyFourRowsLeaveOutTheFirstBlankRowAndKeepTheHelpLines) {
  std::string out;
  platform::terminal_renderer r([&](std::string_view s) { out += s; }, false, true);
  r.set_terminal_rows(24);
  pc_screen s;
  s.put_text(0, 0, "heading", 0x70);
  s.put_text(2, 0, "text", 0x07);
  s.put_text(23, 0, "U or PgUp: scroll up", 0x07);
  s.put_text(24, 0, "keys", 0x70);
  r.present(s);
  EXPECT_NE(out.find("\033[1;1H\033[0;7mheading"), std::string::npos) << out;
  EXPECT_NE(out.find("\033[2;1H\033[0mtext"), std::string::npos) << out;
  // No attribute string stands before this text because 0x07 is still in force from the row drawn
  // before it.
  EXPECT_NE(out.find("\033[23;1HU or PgUp: scroll up"), std::string::npos) << out;
  EXPECT_NE(out.find("\033[24;1H\033[0;7mkeys"), std::string::npos) << out;
  EXPECT_EQ(out.find("\033[25;"), std::string::npos) << out;
  // Row 1 written: the first blank row below it is left out instead.
  out.clear();
  s.put_text(1, 0, "row one", 0x07);
  r.present(s);
  EXPECT_NE(out.find("\033[2;1H\033[0mrow one"), std::string::npos) << out;
  EXPECT_NE(out.find("\033[3;1Htext"), std::string::npos) << out;
  EXPECT_NE(out.find("\033[24;1H\033[0;7mkeys"), std::string::npos) << out;
  // A terminal of 25 rows shows every row where it is.
  out.clear();
  r.set_terminal_rows(25);
  r.present(s);
  EXPECT_NE(out.find("\033[25;1H\033[0;7mkeys"), std::string::npos) << out;
}

TEST(Cp437, GlyphsAndStandIns) {
  EXPECT_EQ(platform::glyph('A', true), "A");
  EXPECT_EQ(platform::glyph(0xC9, true), "\xe2\x95\x94");  // double top-left corner
  EXPECT_EQ(platform::glyph(0x82, true), "\xc3\xa9");      // e acute
  EXPECT_EQ(platform::glyph(0xC4, false), "-");
  EXPECT_EQ(platform::glyph(0xB3, false), "|");
  EXPECT_EQ(platform::glyph(0xC9, false), "+");
  EXPECT_EQ(platform::glyph(0x82, false), "?");
  EXPECT_EQ(platform::cp437_to_unicode(0xFA), 0x00B7u);
}

}  // namespace
