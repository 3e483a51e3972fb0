// Robustness: whatever arrives on the line, the emulator stays inside its
// 24 x 80 screen, leaves the status line alone, and a session neither
// crashes nor writes files anywhere but the current directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "keyboard.h"
#include "korvane.h"
#include "session.h"
#include "vt100.h"
#include "vt_fakes.h"

namespace {

// Random streams that are rich in escapes, digits and separators, so that
// sequences (long, broken, nested) are common.
std::string random_stream(std::mt19937& rng, std::size_t n) {
  static const std::string alphabet = "\033\033\033[[[;;;?0123456789ABCDHJKfghlmr78DEMNOHc#()=>Z\r\n\b\t\x0e\x0f\x18\x1a x~";
  std::uniform_int_distribution<int> pick(0, static_cast<int>(alphabet.size()) - 1);
  std::uniform_int_distribution<int> any(0, 255);
  std::string s;
  for (std::size_t i = 0; i < n; ++i)
    s += (i % 7 == 3) ? static_cast<char>(any(rng)) : alphabet[static_cast<std::size_t>(pick(rng))];
  return s;
}

TEST(EmulatorRobustness, RandomStreamsStayOnTheScreen) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 2000; ++round) {
    platform::pc_screen screen;
    screen.fill(24, 0, 80, '#', 0x70);
    vtlink::vt100 vt(screen);
    std::string s = random_stream(rng, 400);
    for (char c : s) {
      vt.feed(static_cast<std::uint8_t>(c));
      ASSERT_GE(vt.row(), 0);
      ASSERT_LT(vt.row(), 24);
      ASSERT_GE(vt.col(), 0);
      ASSERT_LT(vt.col(), 80);
      ASSERT_LE(vt.top_margin(), vt.bottom_margin());
      ASSERT_GE(vt.top_margin(), 0);
      ASSERT_LT(vt.bottom_margin(), 24);
    }
    ASSERT_EQ(screen.row_text(24), std::string(80, '#')) << "round " << round;
  }
}

TEST(EmulatorRobustness, HugeParametersAreHeld) {
  platform::pc_screen screen;
  vtlink::vt100 vt(screen);
  vt.feed("\033[" + std::string(5000, '9') + ";" + std::string(5000, '9') + "H");
  EXPECT_EQ(vt.row(), 23);
  EXPECT_EQ(vt.col(), 79);
  std::string many = "\033[";
  for (int i = 0; i < 1000; ++i) many += "1;";
  vt.feed(many + "m*");
  EXPECT_FALSE(vt.in_sequence());
}

TEST(KorvaneRobustness, RandomRequestsNeverLeaveTheDirectory) {
  vttest_support::scratch_dir outer;
  std::filesystem::create_directory("inner");
  std::filesystem::current_path("inner");
  std::mt19937 rng(99);
  static const std::string name_chars = "ab./\\:..\x1f\r\n\x01zZ*?";
  std::uniform_int_distribution<int> pick(0, static_cast<int>(name_chars.size()) - 1);
  platform::pc_screen screen;
  platform::scripted_keyboard kb;
  vttest_support::fake_port port;
  platform::counting_speaker spk;
  vtlink::vt_config config;
  config.mode = vtlink::link_mode::korvane;
  vtlink::session s({screen, kb, port, spk}, config);
  s.start();
  for (int i = 0; i < 3000; ++i) {
    std::string burst = "\x1f";
    burst += (rng() & 1) ? 'u' : 'd';
    int len = static_cast<int>(rng() % 40);
    for (int k = 0; k < len; ++k) burst += name_chars[static_cast<std::size_t>(pick(rng))];
    burst += '\r';
    for (char c : burst) s.handle_received(static_cast<std::uint8_t>(c));
    // Close whatever opened so that the next request is read.
    if (s.sending() || s.receiving()) {
      std::string stop = "\r\n\n\x1fTransfer \x1f" "Error";
      for (char c : stop) s.handle_received(static_cast<std::uint8_t>(c));
      s.handle_key(platform::keys::alt_fn(2));
      s.handle_key(platform::keys::alt_fn(2));
    }
    if (s.receiving()) {
      // a 'u' transfer in binary mode ends with the line: take it down by a line error
      port.received().report_errors(platform::line_error::framing);
      s.step(0);
    }
  }
  std::filesystem::current_path(outer.path());
  for (const auto& e : std::filesystem::directory_iterator(outer.path()))
    EXPECT_EQ(e.path().filename(), "inner") << "written outside: " << e.path();
}

}  // namespace
