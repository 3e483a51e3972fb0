// Where VTLINK's terminal departs from a VT100 on purpose (the references
// cannot judge these), and what only VTLINK has.
#include <gtest/gtest.h>

#include <string>

#include "pc_screen.h"
#include "vt100.h"

namespace {

using platform::attr::normal;
using platform::attr::reverse;

struct fixture {
  platform::pc_screen screen;
  vtlink::vt100 vt{screen};
  int bells = 0;
  fixture() { vt.on_bell = [this] { ++bells; }; }
};

TEST(EmulatorDepartures, UnderlineIsShownReverseAndBoldIsIgnored) {
  // The PC's colour text has no underline: 4 and 7 are both reverse.
  fixture f;
  f.vt.feed("\033[4mu\033[0mn\033[1mb\033[7;1mr");
  EXPECT_EQ(f.screen.at(0, 0).attr, reverse);
  EXPECT_EQ(f.screen.at(0, 1).attr, normal);
  EXPECT_EQ(f.screen.at(0, 2).attr, normal);
  EXPECT_EQ(f.screen.at(0, 3).attr, reverse);
}

TEST(EmulatorDepartures, ScreenAlignmentAndColumnModeDoNothing) {
  // A VT100 fills the screen with E on ESC # 8 and clears it on ?3h/?3l.
  fixture f;
  f.vt.feed("keep\033#8\033[?3h\033[?3l");
  EXPECT_EQ(f.screen.row_text(0), "keep");
  EXPECT_EQ(f.screen.row_text(1), "");
  f.vt.feed("\033#Ex");  // ESC # takes one more character, whatever it is
  EXPECT_EQ(f.screen.row_text(0), "keepx");
}

TEST(EmulatorDepartures, WrappingIsOffAtStartAndAfterReset) {
  fixture f;
  f.vt.feed(std::string(85, 'a'));
  EXPECT_EQ(f.screen.row_text(1), "");
  f.vt.feed("\033[?7h\033c" + std::string(85, 'b'));
  EXPECT_EQ(f.screen.row_text(0), std::string(80, 'b'));
  EXPECT_EQ(f.screen.row_text(1), "");
}

TEST(EmulatorDepartures, GraphicsWithoutPcGlyphsGetTheNearest) {
  fixture f;
  f.vt.feed("\033(0yzbhs\033(B");
  EXPECT_EQ(f.screen.at(0, 0).ch, 0xF3);  // <= (libvterm draws a slanted one)
  EXPECT_EQ(f.screen.at(0, 1).ch, 0xF2);  // >=
  EXPECT_EQ(f.screen.at(0, 2).ch, 0xF9);  // control pictures: a centred dot
  EXPECT_EQ(f.screen.at(0, 3).ch, 0xF9);
  EXPECT_EQ(f.screen.at(0, 4).ch, '_');  // scan line 9
}

TEST(EmulatorDepartures, EightBitCharactersShowAsPcCharacters) {
  fixture f;
  f.vt.feed("\xC9\xCD\xBB");
  EXPECT_EQ(f.screen.at(0, 0).ch, 0xC9);
  EXPECT_EQ(f.screen.at(0, 2).ch, 0xBB);
}

TEST(Emulator, PrivateFlagsZeroToNineAreKept) {
  fixture f;
  f.vt.feed("\033[?0;2;9;10;99h");
  EXPECT_TRUE(f.vt.private_flag(0));
  EXPECT_TRUE(f.vt.private_flag(2));
  EXPECT_TRUE(f.vt.private_flag(9));
  EXPECT_FALSE(f.vt.private_flag(1));
  f.vt.feed("\033[?9l\033[?1h");
  EXPECT_FALSE(f.vt.private_flag(9));
  EXPECT_TRUE(f.vt.cursor_key_mode());
}

TEST(Emulator, ModesReadByTheKeyboardSide) {
  fixture f;
  EXPECT_FALSE(f.vt.application_keypad());
  f.vt.feed("\033=");
  EXPECT_TRUE(f.vt.application_keypad());
  f.vt.feed("\033[20h");
  EXPECT_TRUE(f.vt.newline_mode());
  f.vt.feed("\033>\033[20l");
  EXPECT_FALSE(f.vt.application_keypad());
  EXPECT_FALSE(f.vt.newline_mode());
}

TEST(Emulator, BellRingsAndTheStatusRowIsNeverTouched) {
  fixture f;
  f.screen.put_text(24, 0, "status", 0x70);
  f.vt.feed("\a\a\033[?7h\033[24;1H" + std::string(200, 'x') + "\033[99B\n\n\033[2J\033M");
  EXPECT_EQ(f.bells, 2);
  EXPECT_EQ(f.screen.row_text(24), "status");
  EXPECT_EQ(f.screen.at(24, 0).attr, 0x70);
}

TEST(Emulator, BadScrollingRegionChangesNothing) {
  fixture f;
  f.vt.feed("\033[10;10H\033[5;2r");
  EXPECT_EQ(f.vt.top_margin(), 0);
  EXPECT_EQ(f.vt.bottom_margin(), 23);
  EXPECT_EQ(f.vt.row(), 9);  // not homed
  f.vt.feed("\033[7;7r");   // top not above bottom
  EXPECT_EQ(f.vt.top_margin(), 0);
  f.vt.feed("\033[3;30r");  // bottom past the screen is held to line 24
  EXPECT_EQ(f.vt.top_margin(), 2);
  EXPECT_EQ(f.vt.bottom_margin(), 23);
}

}  // namespace
