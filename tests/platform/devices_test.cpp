// The printer, the clocks, the scripted keyboard and the host terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pty.h>
#include <sstream>
#include <termios.h>
#include <unistd.h>

#include "../full_disk.h"
#include "devices.h"
#include "host_terminal.h"
#include "keyboard.h"

namespace {

TEST(FilePrinter, AppendsToThePathAndReportsErrors) {
  std::string path = testing::TempDir() + "printer-test.out";
  // The printer appends, so text left by an earlier run would break the comparison below.
  std::filesystem::remove(path);
  {
    platform::file_printer p(path);
    EXPECT_EQ(p.status(), platform::printer_status::ok);
    for (char c : std::string("page\f")) EXPECT_EQ(p.put(static_cast<std::uint8_t>(c)), platform::printer_status::ok);
  }
  {
    platform::file_printer p(path);
    p.put('x');
  }
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  EXPECT_EQ(ss.str(), "page\fx");

  // A path that cannot be opened does not throw; the error is kept in the status and comes back
  // from put as well.
  platform::file_printer nowhere("/nonexistent/dir/lpt");
  EXPECT_EQ(nowhere.status(), platform::printer_status::io_error);
  EXPECT_EQ(nowhere.put('a'), platform::printer_status::io_error);
  std::string on_full_disk = full_disk::run([&] {
    platform::file_printer full(path + ".full");
    // A full disk must show in the result of this very put, and as out_of_paper rather than
    // io_error. The status travels as a number in a string.
    return std::to_string(static_cast<int>(full.put('\f')));
  });
  EXPECT_EQ(on_full_disk, std::to_string(static_cast<int>(platform::printer_status::out_of_paper)));
  setenv("VOLM_PRINTER", "/tmp/lp", 1);
  EXPECT_EQ(platform::file_printer::default_path(), "/tmp/lp");
  unsetenv("VOLM_PRINTER");
  EXPECT_EQ(platform::file_printer::default_path(), "printer.out");
}

TEST(Clocks, ManualClockAndMidnight) {
  platform::manual_clock c;
  // Starts 30 hundredths before midnight. Advancing 505 ms adds 50 whole hundredths, so the clock
  // wraps to 20, and elapsed must still give 50 although the start value is the larger one.
  c.set(platform::day_clock::hundredths_per_day - 30);
  long start = c.hundredths();
  c.advance_ms(505);
  EXPECT_EQ(c.hundredths(), 20);
  EXPECT_EQ(c.elapsed(start), 50);
  platform::system_clock sys;
  long h = sys.hundredths();
  EXPECT_GE(h, 0);
  EXPECT_LT(h, platform::day_clock::hundredths_per_day);
}

TEST(ScriptedKeyboard, DelaysRunTheClockAndTheScriptEnds) {
  platform::manual_clock c;
  platform::scripted_keyboard kb(&c);
  kb.add(platform::keys::ch('a'), 300);
  // The key is due after 300 ms. This poll gives up after 100 and moves the clock to 10
  // hundredths; the next, with -1 for no limit, runs the remaining 200 ms and ends at 30.
  EXPECT_FALSE(kb.poll(100));
  EXPECT_EQ(c.hundredths(), 10);
  EXPECT_EQ(kb.poll(-1), platform::keys::ch('a'));
  EXPECT_EQ(c.hundredths(), 30);
  kb.patience_ms = 1000;
  EXPECT_FALSE(kb.poll(500));
  // With the script used up, a wait without limit throws instead of hanging the test.
  EXPECT_THROW(kb.poll(-1), platform::script_ended);
}

TEST(HostTerminal, RawModeAndRestore) {
  int master, slave;
  // The test plays the user on the master side, while the terminal under test holds the slave
  // side.
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  struct termios before;
  tcgetattr(slave, &before);
  {
    platform::host_terminal t(slave, slave);
    ASSERT_TRUE(t.enter());
    struct termios raw;
    tcgetattr(slave, &raw);
    EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG));
    // No newline is sent: the byte arrives because raw mode has switched off line buffering.
    ASSERT_EQ(write(master, "k", 1), 1);
    std::uint8_t buf[8];
    EXPECT_EQ(t.read(buf, sizeof buf, 1000), 1);
    EXPECT_EQ(buf[0], 'k');
    EXPECT_EQ(t.read(buf, sizeof buf, 10), 0);
  }  // leaves the terminal as it was
  struct termios after;
  tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  std::string written;
  // Without O_NONBLOCK the read would hang once the output is drained. The loop allows 50 tries, 2
  // ms apart when nothing is there.
  fcntl(master, F_SETFL, O_NONBLOCK);
  for (int i = 0; i < 50 && written.find("\033[?1049l") == std::string::npos; ++i) {
    char out[512];
    ssize_t n = read(master, out, sizeof out);
    if (n > 0) written.append(out, static_cast<std::size_t>(n));
    else usleep(2000);
  }
  EXPECT_NE(written.find("\033[?1049h"), std::string::npos);  // alternate screen ...
  EXPECT_NE(written.find("\033[?1049l"), std::string::npos) << written;  // ... and back
  close(master);
  close(slave);
  platform::host_terminal not_a_terminal(open("/dev/null", O_RDONLY), 1);
  EXPECT_FALSE(not_a_terminal.enter());
}

}  // namespace
