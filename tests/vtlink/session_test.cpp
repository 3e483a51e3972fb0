// VTLINK sessions in-process: a scripted keyboard, a fake serial port and a
// counting speaker in place of the PC.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "../full_disk.h"
#include "config_file.h"
#include "directory.h"
#include "keyboard.h"
#include "session.h"
#include "vt_fakes.h"

namespace {

using namespace vtlink;
using platform::pc_key;
namespace keys = platform::keys;
using vttest_support::fake_port;
using vttest_support::scratch_dir;

// The status line from column 49 with no file open, binary mode.
const std::string idle_fields = "         Bin";

// The session works on the four devices beside it, and tests read its effects from them. It is
// declared last so that it is destroyed first, while the devices still exist.
struct rig {
  platform::pc_screen screen;
  platform::scripted_keyboard kb;
  fake_port port;
  platform::counting_speaker spk;
  std::unique_ptr<session> s;

  // Starts the session at once, so a test begins with the status line drawn and any notice already
  // shown and beeped. Fields of the configuration not set here keep their defaults.
  explicit rig(link_mode mode = link_mode::general, std::optional<msg> notice = std::nullopt) {
    vt_config c;
    c.mode = mode;
    c.notice = notice;
    s = std::make_unique<session>(vt_devices{screen, kb, port, spk}, c);
    s->start();
  }
  // The status line from a column (counted from 1) onwards.
  std::string status(int col = 1) const {
    // Row 24 counts from 0 and is the 25th line, below the terminal's 24. Column 49 becomes offset
    // 48; a column past the end of the text gives an empty string, where substr could throw.
    std::string t = screen.row_text(24);
    return col - 1 < static_cast<int>(t.size()) ? t.substr(static_cast<std::size_t>(col - 1)) : "";
  }
  // Only queues the keys. Prompts read their answer inside handle_key, so the text must be queued
  // before the key that opens the prompt.
  void type(const std::string& text) {
    for (char c : text) kb.add(keys::ch(c));
  }
  // Runs the main loop until the line is quiet and no file is being sent.
  void settle() {
    // The limit keeps a stuck session from hanging the test. It is reached in practice: with
    // port.ready false a send cannot end, so the loop runs its full count and then returns with
    // the file still open.
    for (int i = 0; i < 100000; ++i) {
      s->step(0);
      // A sender held by XOFF counts as quiet, since it would wait for an XON that only the test
      // can supply.
      if (port.received().empty() && (!s->sending() || s->remote_xoff())) return;
    }
  }
  void line(const std::string& bytes) {
    port.line(bytes);
    settle();
  }
};

// ---- configuration file ----

TEST(ConfigFile, FieldsAndTheirMessages) {
  struct row {
    const char* text;
    link_mode mode;
    platform::line_settings line;
    std::optional<msg> notice;
  };
  const platform::line_settings defaults;
  // One bad or missing field sets all four line values back to the defaults but keeps the mode
  // letter: "u 9600 n 9 1" stays Korvane and loses even its valid 9600. A first word that is not a
  // single known letter gives General mode and the other notice. Letters may be of either case,
  // and text after the fifth field is ignored.
  const row rows[] = {
      {"U", link_mode::korvane, defaults, msg::default_comm_params},
      {"g 2400 e 7 2", link_mode::general, {2400, 'e', 7, 2}, std::nullopt},
      {"u\r\n19200\r\nO\r\n8\r\n1\r\n", link_mode::korvane, {19200, 'o', 8, 1}, std::nullopt},
      {"G 1200 N 8 2 extra", link_mode::general, {1200, 'n', 8, 2}, std::nullopt},
      {"G 1234 n 8 1", link_mode::general, defaults, msg::default_comm_params},
      {"u 9600 x 8 1", link_mode::korvane, defaults, msg::default_comm_params},
      {"u 9600 n 9 1", link_mode::korvane, defaults, msg::default_comm_params},
      {"u 9600 n 8 3", link_mode::korvane, defaults, msg::default_comm_params},
      {"u 300 e 7\x1a 1", link_mode::korvane, defaults, msg::default_comm_params},
      {"x 9600 n 8 1", link_mode::general, defaults, msg::unable_to_use_config},
      {"general 9600 n 8 1", link_mode::general, defaults, msg::unable_to_use_config},
      {"", link_mode::general, defaults, msg::unable_to_use_config},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    vt_config c = parse_config(r.text);
    EXPECT_EQ(c.mode, r.mode);
    EXPECT_EQ(c.line, r.line);
    EXPECT_EQ(c.notice, r.notice);
  }
  // A file that is not there and an empty name end in the same notice as an unusable text.
  EXPECT_EQ(read_config("/nonexistent/vtlink.cfg").notice, msg::unable_to_use_config);
  EXPECT_EQ(read_config("").notice, msg::unable_to_use_config);
}

TEST(ConfigFile, EveryListedBaudRateIsTaken) {
  for (int b : {50, 75, 110, 150, 300, 600, 1200, 1800, 2000, 2400, 3600, 4800, 7200, 9600, 19200}) {
    vt_config c = parse_config("g " + std::to_string(b) + " n 8 1");
    // The rate is compared as well as the notice, since a refused rate would come back as the
    // default one.
    EXPECT_EQ(c.line.baud, b);
    EXPECT_FALSE(c.notice);
  }
}

// ---- status line and messages ----

TEST(StatusLine, FieldsAtTheirColumns) {
  rig r;
  EXPECT_EQ(r.status(), "VTLINK: VT100 emulator (Alt F3) Help                     Bin");
  // The lock states are set on the fake keyboard directly, not by keys; their fields are read
  // after the three function keys below have been handled.
  r.kb.caps = r.kb.num = true;
  r.s->handle_key(keys::shift_fn(4));  // echo
  r.s->handle_key(keys::shift_fn(5));  // off line
  r.s->handle_key(keys::alt_fn(2));    // text
  // status runs to the end of the line, so each field is cut to its width before it is compared.
  EXPECT_EQ(r.status(40).substr(0, 4), "Caps");
  EXPECT_EQ(r.status(45).substr(0, 3), "Num");
  EXPECT_EQ(r.status(49).substr(0, 4), "Echo");
  EXPECT_EQ(r.status(54).substr(0, 3), "Off");
  EXPECT_EQ(r.status(58).substr(0, 4), "Text");
  // Compared uncut, which also shows that nothing follows this field. It appears in text mode; the
  // idle line in binary mode ends with Bin.
  EXPECT_EQ(r.status(63), "EOF=1A");
  EXPECT_EQ(r.screen.at(24, 0).attr, 0x70);
}

TEST(StatusLine, ConfigNoticeIsAnErrorMessageWithABeep) {
  rig r(link_mode::general, msg::unable_to_use_config);
  EXPECT_EQ(r.status(49), "Error: Unable to use config file");
  EXPECT_EQ(r.spk.beeps, 1);
  r.s->handle_key(keys::ch('x'));  // the next key clears it
  EXPECT_EQ(r.status(49), idle_fields);
}

// ---- help screen ----

TEST(HelpScreen, ShowsTheKeysOfTheModeAndRestoresTheScreen) {
  rig r;
  r.line("remote text");
  // Help waits for a key inside handle_key, so the key that closes it is queued beforehand.
  r.kb.add(keys::ch(' '));
  // A copy of the cells and not of the text alone, taken before help is opened, so that the final
  // comparison covers everything a cell holds.
  platform::pc_screen::cells_t before = r.screen.cells();
  std::string shown;
  r.kb.on_poll = [&] {
    // Keeps the dump of the first poll, when help is on the screen and its closing key has not
    // been taken yet; the test for empty stops later polls from replacing it.
    if (shown.empty()) shown = r.screen.dump();
  };
  r.s->handle_key(keys::alt_fn(3));
  EXPECT_NE(shown.find("VTLINK V2.0"), std::string::npos);
  EXPECT_NE(shown.find("VT100 Terminal Emulator"), std::string::npos);
  EXPECT_NE(shown.find("Mode: General"), std::string::npos);
  // Each row is a tab, the key, two tabs and the text: with tab stops every
  // eight columns the Shift rows' texts start a tab further on.
  EXPECT_NE(shown.find("        Alt F1          Exit VTLINK"), std::string::npos);
  EXPECT_NE(shown.find("        Alt F2          Toggle file-transfer mode (binary/text)"), std::string::npos);
  // Alt F1 starts at offset 8 and ends at 14, so two tabs lead to 24. Shift F5 ends at 16, already
  // a tab stop, so the same two tabs lead to 32.
  EXPECT_NE(shown.find("        Shift F5                Toggle on line/off line"), std::string::npos);
  EXPECT_NE(shown.find("                Special VTLINK key"), std::string::npos);
  EXPECT_NE(shown.find("        Control break ......... Send break"), std::string::npos);
  EXPECT_EQ(r.screen.cells(), before);

  rig k(link_mode::korvane);
  k.kb.add(keys::ch(' '));
  // Must be emptied before the second rig, because its hook fills the string only when it is
  // empty.
  shown.clear();
  k.kb.on_poll = [&] {
    if (shown.empty()) shown = k.screen.dump();
  };
  k.s->handle_key(keys::alt_fn(3));
  EXPECT_NE(shown.find("Mode: Korvane"), std::string::npos);
  EXPECT_NE(shown.find("Alt F6          Display directory"), std::string::npos);
  EXPECT_EQ(shown.find("Shift"), std::string::npos);
}

// ---- keys ----

TEST(Keys, SequencesSentForTheKeys) {
  struct row {
    const char* setup;  // what the remote sent first
    pc_key key;
    std::string sent;
  };
  // An application keypad digit is sent as ESC O and the letter that many places after p, so 0
  // gives p and 9 gives y. Cursor mode changes the ESC [ of the arrows to ESC O. Home and F5 have
  // no sequence and send nothing.
  const row rows[] = {
      {"", keys::up, "\033[A"},
      {"", keys::left, "\033[D"},
      {"\033[?1h", keys::down, "\033OB"},
      {"\033[?1h", keys::right, "\033OC"},
      {"", keys::keypad_digit(7), "7"},
      {"\033=", keys::keypad_digit(0), "\033Op"},
      {"\033=", keys::keypad_digit(9), "\033Oy"},
      {"\033=", keys::keypad_enter, "\033OM"},
      {"\033=", keys::keypad_minus, "\033Om"},
      {"\033=", keys::ch('5'), "5"},  // the main keyboard's digits stay digits
      {"", keys::fn(1), "\033OP"},
      {"", keys::fn(4), "\033OS"},
      {"", keys::fn(5), ""},
      {"", keys::del, "\x7f"},
      {"", keys::backspace, "\b"},
      {"", keys::enter, "\r"},
      {"\033[20h", keys::enter, "\r\n"},
      {"", keys::home, ""},
      {"", keys::ch('a'), "a"},
  };
  for (const row& w : rows) {
    SCOPED_TRACE(platform::key_name(w.key) + " after " + w.setup);
    // A new rig for each row, so that a mode set by one setup does not reach the next key.
    rig r;
    r.line(w.setup);
    r.s->handle_key(w.key);
    EXPECT_EQ(r.port.sent, w.sent);
  }
}

TEST(Keys, LocalEchoOffLineAndBreak) {
  rig r;
  r.s->handle_key(keys::ch('a'));
  EXPECT_EQ(r.screen.row_text(0), "");
  r.s->handle_key(keys::shift_fn(4));
  r.s->handle_key(keys::ch('b'));
  EXPECT_EQ(r.port.sent, "ab");
  EXPECT_EQ(r.screen.row_text(0), "b");
  // Echo is turned off again first; otherwise the c shown below could come from echo and would
  // prove nothing about the off-line state.
  r.s->handle_key(keys::shift_fn(4));
  r.s->handle_key(keys::shift_fn(5));  // off line: shown here, not sent
  r.s->handle_key(keys::ch('c'));
  EXPECT_EQ(r.port.sent, "ab");
  EXPECT_EQ(r.screen.row_text(0), "bc");
  // Sent while still off line: the break reaches the port although characters do not.
  r.s->handle_key(keys::ctrl_break);
  EXPECT_EQ(r.port.breaks, 1);
}

TEST(Keys, ShiftKeysDoNothingInKorvaneMode) {
  rig r(link_mode::korvane);
  for (int n = 1; n <= 5; ++n) r.s->handle_key(keys::shift_fn(n));
  EXPECT_FALSE(r.s->local_echo());
  EXPECT_FALSE(r.s->off_line());
  EXPECT_FALSE(r.s->sending());
  EXPECT_EQ(r.port.sent, "");
  r.s->handle_key(keys::alt_fn(2));  // the Alt keys still act
  EXPECT_TRUE(r.s->text_mode());
}

TEST(Keys, QueriesGetNoAnswer) {
  rig r;
  r.line("\033[c\033[0c\033[5n\033[6n\033Z\033[x");
  EXPECT_EQ(r.port.sent, "");
}

TEST(Keys, BellBeepsExceptWhileSending) {
  scratch_dir d;
  // Large enough, with the port not ready, that the transfer is still open when the second bell
  // arrives.
  d.write("f", std::string(5000, 'x'));
  rig r;
  r.line("\a");
  EXPECT_EQ(r.spk.beeps, 1);
  r.port.ready = false;  // keep the file open
  r.kb.add_text("f\r");
  r.s->handle_key(keys::shift_fn(1));
  ASSERT_TRUE(r.s->sending());
  r.port.line("\a");
  // A single step is enough to take in the bell. The rig's line() would run settle to its limit
  // here, because the send cannot finish.
  r.s->step(0);
  EXPECT_EQ(r.spk.beeps, 1);
}

// ---- terminator and prompts ----

TEST(Terminator, BinaryModeRefusesIt) {
  rig r;
  r.s->handle_key(keys::alt_fn(4));
  EXPECT_EQ(r.status(49), "Error: EOF not used in Bin mode");
  EXPECT_EQ(r.spk.beeps, 1);
  EXPECT_EQ(r.s->terminator(), 0x1A);
}

TEST(Terminator, TwoHexDigitsFromOneToOneF) {
  struct row {
    const char* typed;
    std::uint8_t result;
    int beeps;
  };
  // A refused entry beeps and the prompt starts over: 20 is above 1F, so 03 is taken with one
  // beep. 00 is refused too, after which a single 1 closed by Return counts as 01. Escape and
  // Ctrl-C leave the old value without a beep.
  const row rows[] = {
      {"1f", 0x1F, 0}, {"04", 0x04, 0}, {"0A", 0x0A, 0}, {"20" "03", 0x03, 1},
      {"00" "1\r", 0x01, 1}, {"g" "05", 0x05, 1}, {"\033", 0x1A, 0}, {"1\x03", 0x1A, 0},
  };
  for (const row& w : rows) {
    SCOPED_TRACE(w.typed);
    rig r;
    // Text mode comes first, since binary mode refuses the prompt.
    r.s->handle_key(keys::alt_fn(2));
    r.type(w.typed);
    r.s->handle_key(keys::alt_fn(4));
    EXPECT_EQ(r.s->terminator(), w.result);
    EXPECT_EQ(r.spk.beeps, w.beeps);
    // Every typed key must have been used up, the refused digits included.
    EXPECT_EQ(r.kb.left(), 0u);
  }
}

TEST(Prompt, EditingKeys) {
  struct row {
    std::vector<pc_key> typed;
    std::optional<std::string> answer;
  };
  auto k = [](const std::string& s) {
    std::vector<pc_key> v;
    for (char c : s) v.push_back(keys::ch(c));
    return v;
  };
  // Adds keys that have no character, such as Del and Shift F3, which k cannot make from a string.
  auto join = [](std::vector<pc_key> a, const std::vector<pc_key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Backspace, 0x7F and the Del key each take back one character; 0x15, 0x18, 0x19 and 0x1A drop
  // the whole entry. CR or LF accepts the answer, while Escape, Ctrl-C and Shift F3 give it up.
  const row rows[] = {
      {k("abc\r"), "abc"},
      {k("abx\bc\n"), "abc"},
      {k("abx\x7f" "c\r"), "abc"},
      {join(k("abx"), join({keys::del}, k("c\r"))), "abc"},
      {k("junk\x15" "ok\r"), "ok"},
      {k("junk\x18" "ok\r"), "ok"},
      {k("junk\x19" "ok\r"), "ok"},
      {k("junk\x1a" "ok\r"), "ok"},
      {k("abc\033"), std::nullopt},
      {k("abc\x03"), std::nullopt},
      {join(k("abc"), {keys::shift_fn(3)}), std::nullopt},
  };
  for (const row& w : rows) {
    // Each accepted answer creates a file, so every row gets its own directory. It is declared
    // before the rig, so the session is destroyed ahead of it.
    scratch_dir d;
    rig r;
    for (pc_key key : w.typed) r.kb.add(key);
    r.s->handle_key(keys::shift_fn(2));  // "  To: " opens the answer for writing
    if (w.answer) {
      EXPECT_TRUE(r.s->receiving());
      EXPECT_TRUE(d.exists(*w.answer));
      EXPECT_EQ(r.status(49), "  To: " + *w.answer);
    } else {
      EXPECT_FALSE(r.s->receiving());
      EXPECT_EQ(r.status(49), idle_fields);
    }
  }
}

TEST(Prompt, ShownOnTheStatusLine) {
  rig r;
  std::string seen;
  r.kb.add_text("x");
  r.kb.add(keys::escape);
  // Overwritten at every poll, so it ends with the line as it stood at the last one, when Escape
  // was awaited. The help test keeps the first poll instead.
  r.kb.on_poll = [&] { seen = r.status(49); };
  r.s->handle_key(keys::shift_fn(1));
  EXPECT_EQ(seen, "From: x");
  r.kb.add(keys::escape);
  r.s->handle_key(keys::alt_fn(5));
  EXPECT_EQ(seen, "   cd");
  r.kb.add(keys::escape);
  r.s->handle_key(keys::alt_fn(6));
  EXPECT_EQ(seen, "  dir");
  r.s->handle_key(keys::alt_fn(2));
  r.kb.add(keys::escape);
  r.s->handle_key(keys::alt_fn(4));
  EXPECT_EQ(seen, "Set EOF delimiter (1 - 1F):");
}

// ---- General-mode transfers ----

TEST(GeneralTransfer, SendingTextAndBinary) {
  scratch_dir d;
  // The length is given because the text holds a zero byte, where a plain literal would end: two
  // lines of 8 characters with their CR LF and three control characters make 19.
  const std::string content = std::string("line 1\r\nline 2\r\n\x00\x03\x1a", 19) + "\x7f\xff end\n";
  d.write("design.jed", content);
  {
    rig r;
    r.kb.add_text("design.jed\r");
    r.s->handle_key(keys::shift_fn(1));
    EXPECT_EQ(r.status(49), "From: design.jed");
    r.settle();
    EXPECT_FALSE(r.s->sending());
    EXPECT_EQ(r.port.sent, content);
    EXPECT_EQ(r.status(49), idle_fields);
  }
  {
    rig r;
    r.s->handle_key(keys::alt_fn(2));
    r.kb.add_text("design.jed\r");
    r.s->handle_key(keys::shift_fn(1));
    r.settle();
    // Text mode drops LF and the controls 00, 03 and 1A, keeps CR, 7F and FF, and adds the
    // terminator at the end. The last LF has no CR before it and simply disappears.
    EXPECT_EQ(r.port.sent, "line 1\rline 2\r\x7f\xff end\x1a");
  }
}

TEST(GeneralTransfer, TerminatorChosenIsSent) {
  scratch_dir d;
  d.write("t", "a\r\nb\r\n");
  rig r;
  r.s->handle_key(keys::alt_fn(2));
  // Two digits complete the entry without Return, so 04 alone is queued.
  r.type("04");
  r.s->handle_key(keys::alt_fn(4));
  r.kb.add_text("t\r");
  r.s->handle_key(keys::shift_fn(1));
  r.settle();
  EXPECT_EQ(r.port.sent, "a\rb\r\x04");
}

TEST(GeneralTransfer, XoffPausesTheSenderUntilXon) {
  scratch_dir d;
  d.write("big", std::string(4000, 'q'));
  for (bool typed_xon : {false, true}) {
    SCOPED_TRACE(typed_xon ? "typed XON" : "received XON");
    rig r;
    r.kb.add_text("big\r");
    r.s->handle_key(keys::shift_fn(1));
    // A few steps send part of the file. The two size checks below make sure that the pause falls
    // in the middle; with everything sent already it would show nothing.
    for (int i = 0; i < 3; ++i) r.s->step(0);
    // Given to the port without a step, so the size read next is exactly what had gone out when
    // the pause began.
    r.port.line("\x13");  // XOFF, taken by the receive side at once
    std::size_t at_xoff = r.port.sent.size();
    EXPECT_GT(at_xoff, 0u);
    EXPECT_LT(at_xoff, 4000u);
    for (int i = 0; i < 50; ++i) r.s->step(0);
    EXPECT_TRUE(r.s->remote_xoff());
    EXPECT_EQ(r.port.sent.size(), at_xoff);
    if (typed_xon) r.s->handle_key(keys::ch('\x11'));
    else r.port.line("\x11");
    r.settle();
    EXPECT_FALSE(r.s->sending());
    // An exact count: nothing is lost or repeated across the pause, and a typed XON is not itself
    // sent down the line.
    EXPECT_EQ(r.port.sent.size(), 4000u);
  }
}

TEST(GeneralTransfer, ReceivingBinaryAndText) {
  scratch_dir d;
  // Eight bytes with a zero among them, hence the length. The literal is split because b is a hex
  // digit and would join the escape before it.
  const std::string body = std::string("a\x1a\x13" "b\r\n\x00\xff", 8);
  {
    rig r;
    r.kb.add_text("in.bin\r");
    r.s->handle_key(keys::shift_fn(2));
    r.line(body);
    // In binary mode 0x1A is data like the rest, so the file stays open until it is closed by
    // hand.
    EXPECT_TRUE(r.s->receiving());
    r.s->handle_key(keys::shift_fn(3));  // close by hand
    EXPECT_FALSE(r.s->receiving());
    EXPECT_EQ(d.read("in.bin"), body);
    EXPECT_EQ(r.status(49), idle_fields);
  }
  {
    rig r;
    r.s->handle_key(keys::alt_fn(2));
    r.kb.add_text("in.txt\r");
    r.s->handle_key(keys::shift_fn(2));
    // C1 with bit 7 cleared is 41, the letter A. The 0x1A closes the file and is not stored; what
    // follows it goes to the screen alone.
    r.line("first\r\nsecond\xc1\x1a" "after");
    EXPECT_FALSE(r.s->receiving());
    EXPECT_EQ(d.read("in.txt"), "first\r\nsecondA");  // bit 7 cleared in text mode
    EXPECT_EQ(r.screen.row_text(1), "secondAafter");
  }
}

TEST(GeneralTransfer, OnlyTheTransferKeysActWhileAFileIsOpen) {
  scratch_dir d;
  rig r;
  r.kb.add_text("out\r");
  r.s->handle_key(keys::shift_fn(2));
  // Covers mode switches, prompts, break, a letter and an arrow: each must leave modes and line as
  // they were while a file is open. Del, tried after them, does still send its character.
  for (pc_key k : {keys::alt_fn(2), keys::alt_fn(4), keys::alt_fn(5), keys::alt_fn(6), keys::shift_fn(1),
                   keys::shift_fn(4), keys::shift_fn(5), keys::ctrl_break, keys::ch('z'), keys::up})
    r.s->handle_key(k);
  EXPECT_FALSE(r.s->text_mode());
  EXPECT_FALSE(r.s->local_echo());
  EXPECT_EQ(r.port.breaks, 0);
  EXPECT_EQ(r.port.sent, "");
  r.s->handle_key(keys::del);
  EXPECT_EQ(r.port.sent, "\x7f");
  EXPECT_TRUE(r.s->receiving());
  r.s->handle_key(keys::alt_fn(1));
  EXPECT_TRUE(r.s->ended());
}

TEST(GeneralTransfer, DroppedCharactersAreReported) {
  scratch_dir d;
  rig r;
  r.kb.add_text("lost\r");
  r.s->handle_key(keys::shift_fn(2));
  // Delivered in one go with no step between, so nothing is taken out of the ring: 150 characters
  // fit and the other 50 are dropped, with a click for each.
  r.port.line(std::string(200, 'x'));  // the ring holds 150
  EXPECT_EQ(r.port.received().dropped(), 50u);
  EXPECT_EQ(r.spk.clicks, 50);
  // Empties the ring into the file before it is closed, which is why all 150 kept characters are
  // found in it. The loss is reported on closing.
  r.settle();
  r.s->handle_key(keys::shift_fn(3));
  EXPECT_EQ(r.status(49), "Error: chars lost");
  EXPECT_EQ(d.read("lost"), std::string(150, 'x'));
}

TEST(GeneralTransfer, FileErrors) {
  scratch_dir d;
  rig r;
  r.kb.add_text("missing\r");
  r.s->handle_key(keys::shift_fn(1));
  EXPECT_EQ(r.status(49), "Error: can't open file");
  r.kb.add_text("no/such/dir/x\r");
  r.s->handle_key(keys::shift_fn(2));
  EXPECT_EQ(r.status(49), "Error: can't open file");
  // The rig is made inside the function that runs on the full disk, and its status line comes back
  // as the result, so the comparison itself is made out here. The line is read after Shift F3 has
  // closed the file.
  EXPECT_EQ(full_disk::run([] {
              rig f;
              f.kb.add_text("full\r");
              f.s->handle_key(keys::shift_fn(2));
              f.line(std::string(100, 'y'));
              f.s->handle_key(keys::shift_fn(3));
              return f.status(49);
            }),
            "Error: file I/O error");
}

TEST(LineErrors, MessageByTheFirstBitAndTheReceiverClosed) {
  using namespace platform::line_error;
  struct row {
    std::uint8_t bits;
    const char* text;
  };
  // With several bits set one message is shown, in the order overrun, parity, framing; each row
  // drops the bit that won in the row before.
  const row rows[] = {
      {overrun | parity | framing, "Error: data overrun on com port"},
      {parity | framing, "Error: parity error on com port"},
      {framing, "Error: framing error on com port"},
  };
  for (const row& w : rows) {
    scratch_dir d;
    rig r;
    r.kb.add_text("rx\r");
    r.s->handle_key(keys::shift_fn(2));
    // Settled before the error is reported, so these characters belong to the file and must
    // survive its closing.
    r.line("kept");
    r.port.received().report_errors(w.bits);
    r.s->step(0);
    EXPECT_EQ(r.status(49), w.text);
    EXPECT_FALSE(r.s->receiving());
    EXPECT_EQ(d.read("rx"), "kept");
  }
}

// ---- Korvane requests ----

TEST(Korvane, DownloadRequestSendsTheFile) {
  scratch_dir d;
  d.write("ALARM.JED", "\x02*\r\nL0 0101*\r\n\x03" "1234");
  rig r(link_mode::korvane);
  // The request is 0x1F, the letter d, the name and CR. The literal is split after the escape
  // because d is a hex digit.
  r.port.line("ready\r\n\x1f" "dALARM.JED\r");
  // One step takes in the whole request and opens the file, so the status line can be read before
  // settle sends it and clears the name.
  r.s->step(0);
  EXPECT_EQ(r.status(49), "From: ALARM.JED");
  r.settle();
  EXPECT_EQ(r.port.sent, "\x02*\r\nL0 0101*\r\n\x03" "1234");
  EXPECT_EQ(r.screen.row_text(0), "ready");
  EXPECT_EQ(r.screen.row_text(1), "");  // the request is not shown
}

TEST(Korvane, NamesAreCaseBlind) {
  scratch_dir d;
  d.write("alarm.jed", "data");
  rig r(link_mode::korvane);
  r.line("\x1f" "dALARM.JED\r");
  EXPECT_EQ(r.port.sent, "data");
}

TEST(Korvane, UploadRequestWritesTheFile) {
  scratch_dir d;
  rig r(link_mode::korvane);
  // Needed for the 0x1A at the end of the upload to close the file; in binary mode it would be
  // stored.
  r.s->handle_key(keys::alt_fn(2));
  r.line("\x1fuNEW.JED\rcontent\r\n\x1a");
  EXPECT_FALSE(r.s->receiving());
  EXPECT_EQ(d.read("NEW.JED"), "content\r\n");
}

TEST(Korvane, NamesThatLeaveTheDirectoryAreRefused) {
  scratch_dir d;
  std::filesystem::create_directory("sub");
  d.write("sub/inner", "secret");
  // A link inside the directory with a plain name but a target outside: a check of the name's
  // characters alone would let it through.
  std::filesystem::create_symlink("/etc/hostname", "link");
  // Covers parent, absolute and subdirectory paths with either slash, a drive letter, the dot
  // names, the link, a name one character too long and one holding a control character.
  const char* names[] = {"../escape", "/tmp/escape", "sub/inner", "sub\\inner", "C:x", "..", ".", "link",
                         "aaaaaaaaaaaaaaaaaaaaaaaaaa" /* 26 characters */, "bad\x01name"};
  // Tried as download and as upload, since one would read the wrong file and the other would write
  // it.
  for (char kind : {'d', 'u'}) {
    for (const char* name : names) {
      SCOPED_TRACE(std::string(1, kind) + name);
      rig r(link_mode::korvane);
      r.line(std::string("\x1f") + kind + name + "\r");
      EXPECT_EQ(r.status(49), "Error: can't open file");
      EXPECT_FALSE(r.s->sending());
      EXPECT_FALSE(r.s->receiving());
      EXPECT_EQ(r.port.sent, "");
      EXPECT_EQ(r.screen.row_text(0), "");
    }
  }
  // Looked at after all the uploads: the refusals must have left nothing behind outside the
  // directory, and the file in sub must still have its text.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(d.path()).parent_path() / "escape"));
  EXPECT_FALSE(std::filesystem::exists("/tmp/escape"));
  EXPECT_EQ(d.read("sub/inner"), "secret");
}

TEST(Korvane, TwentyFiveCharactersAreAllowed) {
  scratch_dir d;
  // The longest name accepted; the 26 characters in the test above are refused.
  const std::string name(25, 'n');
  d.write(name, "ok");
  rig r(link_mode::korvane);
  r.line("\x1f" "d" + name + "\r");
  EXPECT_EQ(r.port.sent, "ok");
}

TEST(Korvane, LeadWithAnotherLetterIsShown) {
  rig r(link_mode::korvane);
  // The lead character itself leaves no mark on the screen; the letter after it is shown as
  // ordinary text.
  r.line("a\x1fxb");
  EXPECT_EQ(r.screen.row_text(0), "axb");
}

TEST(Korvane, FailureAnnouncementStopsTheTransfer) {
  scratch_dir d;
  d.write("big", std::string(10000, 'z'));
  rig r(link_mode::korvane);
  // Keeps the file from running out, so that the announcement finds a transfer to stop. It also
  // makes each line() below run settle to its limit until the send ends.
  r.port.ready = false;
  r.line("\x1f" "dbig\r");
  ASSERT_TRUE(r.s->sending());
  // All but the last character: held back, nothing shown, still sending.
  r.line("\r\n\n\x1fTransfer \x1f" "Erro");
  EXPECT_TRUE(r.s->sending());
  EXPECT_EQ(r.screen.row_text(0), "");
  EXPECT_EQ(r.screen.row_text(1), "");
  r.line("r");
  EXPECT_FALSE(r.s->sending());
  // 24 empty rows and the status line: once the announcement is complete, the characters held back
  // are thrown away and not shown.
  EXPECT_EQ(r.screen.dump(), std::string(24, '\n') + r.screen.row_text(24) + "\n");
}

TEST(Korvane, HeldCharactersAreShownAtTheFirstMismatch) {
  scratch_dir d;
  d.write("big", std::string(10000, 'z'));
  rig r(link_mode::korvane);
  r.port.ready = false;
  r.line("\x1f" "dbig\r");
  // The X breaks the match, so everything held is released in order: CR and two LFs move to row 2,
  // counted from 0, and TransX appears there.
  r.line("\r\n\n\x1fTrans" "X");
  EXPECT_TRUE(r.s->sending());
  EXPECT_EQ(r.screen.row_text(2), "TransX");
  // A mismatch that starts the announcement again keeps that start held.
  r.line("\r\r\n\n\x1fTransfer \x1f" "Error");
  EXPECT_FALSE(r.s->sending());
}

// ---- directories ----

TEST(Directory, ChangeDirectoryWithDriveLetters) {
  scratch_dir d;
  std::filesystem::create_directory("designs");
  rig r;
  // The drive letter is dropped and the rest is taken from the current directory; A:.. further
  // down leads back up in the same way.
  r.kb.add_text("c:designs\r");
  r.s->handle_key(keys::alt_fn(5));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(d.path()) / "designs");
  r.kb.add_text("..\\nowhere\r");
  r.s->handle_key(keys::alt_fn(5));
  EXPECT_EQ(r.status(49), "Error: can't change directory");
  r.kb.add_text("A:..\r");
  r.s->handle_key(keys::alt_fn(5));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(d.path()));
}

TEST(Directory, DosPatterns) {
  struct row {
    const char* pattern;
    const char* name;
    bool match;
  };
  // *.* and alarm.* also match names without a dot, as DOS does. Case is ignored, and ? stands for
  // one character, so a?.jed takes ab.jed but not abc.jed.
  const row rows[] = {
      {"*.*", "readme", true}, {"*.*", "a.jed", true}, {"*.jed", "A.JED", true}, {"*.jed", "a.pal", false},
      {"alarm.*", "alarm", true}, {"alarm.*", "alarm.vlm", true}, {"a?.jed", "ab.jed", true},
      {"a?.jed", "abc.jed", false},
  };
  for (const row& w : rows) EXPECT_EQ(dos_match(w.pattern, w.name), w.match) << w.pattern << " " << w.name;
}

TEST(Directory, ListingNineteenPerScreen) {
  scratch_dir d;
  // The zero in front keeps name order equal to number order. 21 files and one directory make 22
  // entries, so the first screen ends with f18 and the rest follows after the pause.
  for (int i = 0; i < 21; ++i) d.write("f" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".jed", "12345");
  std::filesystem::create_directory("sub");
  rig r;
  std::string at_pause;
  r.kb.add_text("\r");  // the pattern: everything
  r.kb.add(keys::ch(' '));
  r.kb.on_poll = [&] {
    // With the answer's Return taken, one key is left: the space that ends the pause. That moment
    // picks out the poll at which the first screen is complete.
    if (r.kb.left() == 1) at_pause = r.screen.dump();
  };
  r.s->handle_key(keys::alt_fn(6));
  EXPECT_NE(at_pause.find("Hit RETURN or SPACE to view remaining directory."), std::string::npos);
  EXPECT_NE(at_pause.find("f18.jed"), std::string::npos);
  EXPECT_EQ(at_pause.find("f19.jed"), std::string::npos);
  std::string end = r.screen.dump();
  EXPECT_NE(end.find("f19.jed"), std::string::npos);
  EXPECT_NE(end.find("sub                           <DIR>"), std::string::npos);
  EXPECT_NE(end.find("f20.jed                           5"), std::string::npos);
  EXPECT_NE(end.find("       22 File(s)"), std::string::npos);
  EXPECT_NE(end.find(" bytes free"), std::string::npos);
  EXPECT_EQ(end.find("Hit RETURN"), std::string::npos);  // the pause line was cleared
}

TEST(Directory, PatternsAndNotFound) {
  scratch_dir d;
  std::filesystem::create_directory("sub");
  d.write("sub/x.jed", "1");
  d.write("top.pal", "22");
  struct row {
    const char* answer;
    const char* shown;
    const char* hidden;
    const char* count;
  };
  // A directory name lists what is in it, with or without the backslash. A bare drive letter lists
  // the current directory without going into sub, so it counts top.pal and sub. The space before
  // each number keeps 11 from passing as 1.
  const row rows[] = {{"sub", "x.jed", "top.pal", " 1 File(s)"},
                      {"sub\\", "x.jed", "top.pal", " 1 File(s)"},
                      {"*.PAL", "top.pal", "sub", " 1 File(s)"},
                      {"c:", "top.pal", "x.jed", " 2 File(s)"}};
  for (const row& w : rows) {
    SCOPED_TRACE(w.answer);
    rig r;
    r.kb.add_text(std::string(w.answer) + "\r");
    r.s->handle_key(keys::alt_fn(6));
    std::string shown = r.screen.dump();
    EXPECT_NE(shown.find(w.shown), std::string::npos);
    EXPECT_EQ(shown.find(w.hidden), std::string::npos);
    EXPECT_NE(shown.find(w.count), std::string::npos);
  }
  rig r;
  r.kb.add_text("*.none\r");
  r.s->handle_key(keys::alt_fn(6));
  EXPECT_EQ(r.status(49), "Error: File(s) not found");
}

TEST(Session, ExitClearsTheScreen) {
  scratch_dir d;
  rig r;
  r.line("text on screen");
  r.kb.add_text("open\r");
  r.s->handle_key(keys::shift_fn(2));
  r.line("partial");
  r.s->handle_key(keys::alt_fn(1));
  // After the exit key step returns false, which is what ends the main loop; finish is called
  // after that.
  EXPECT_FALSE(r.s->step(0));
  r.s->finish();
  // All 25 rows are empty, the status line included.
  EXPECT_EQ(r.screen.dump(), std::string(25, '\n'));
  // Leaving with a file open still keeps what had been received into it.
  EXPECT_EQ(d.read("open"), "partial");
}

}  // namespace
