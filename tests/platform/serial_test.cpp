// The receive ring and the POSIX serial port, the latter over a
// pseudo-terminal pair.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "devices.h"
#include "serial_port.h"

namespace {

using platform::receive_ring;

TEST(ReceiveRing, HoldsOneHundredFiftyThenDropsAndClicks) {
  platform::counting_speaker spk;
  receive_ring ring(&spk);
  // With nobody reading, bytes 0 to 149 fill the ring and the ten newest, 150 to 159, are dropped
  // with one click each. What was stored earlier is not overwritten.
  for (int i = 0; i < 160; ++i) ring.deliver(static_cast<std::uint8_t>(i));
  EXPECT_EQ(ring.dropped(), 10u);
  EXPECT_EQ(spk.clicks, 10);
  for (int i = 0; i < 150; ++i) ASSERT_EQ(ring.take(), static_cast<std::uint8_t>(i));
  EXPECT_FALSE(ring.take());
  ring.deliver(7);  // room again
  EXPECT_EQ(ring.take(), 7);
}

TEST(ReceiveRing, FilterRunsBeforeStoring) {
  receive_ring ring;
  int seen = 0;
  // The filter may change a byte or discard it by returning nullopt. 0xC1 & 0x7F is 0x41, the
  // letter A, and the x never reaches the ring. The count is 2 before the first take, so filtering
  // happens on delivery.
  ring.set_filter([&](std::uint8_t c) -> std::optional<std::uint8_t> {
    ++seen;
    if (c == 'x') return std::nullopt;
    return static_cast<std::uint8_t>(c & 0x7F);
  });
  ring.deliver(0xC1);
  ring.deliver('x');
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(ring.take(), 'A');
  EXPECT_FALSE(ring.take());
}

TEST(ReceiveRing, TwoThreadsLoseNothingWhileTheReaderKeepsUp) {
  platform::counting_speaker spk;
  receive_ring ring(&spk);
  // Set before the producer thread starts, so no delivery runs without it.
  ring.set_patience_us(50000);
  const int n = 200000;
  std::thread producer([&] {
    // Multiplying by 7, which is odd, goes through all 256 byte values before repeating, so a lost
    // or swapped byte soon breaks the pattern the reader expects.
    for (int i = 0; i < n; ++i) ring.deliver(static_cast<std::uint8_t>(i * 7));
  });
  int got = 0;
  bool in_order = true;
  while (got < n) {
    if (auto c = ring.take()) {
      in_order = in_order && *c == static_cast<std::uint8_t>(got * 7);
      ++got;
    }
  }
  producer.join();
  EXPECT_TRUE(in_order);
  EXPECT_EQ(ring.dropped(), 0u);
  EXPECT_EQ(ring.take_errors(), 0);
}

// Owns both ends of the pair. Holding the slave open keeps the line alive on Linux, where reading
// the master fails once no slave descriptor is left. When openpty fails the path stays empty and
// nothing is closed.
struct pty_pair {
  int master = -1, slave = -1;
  std::string path;
  pty_pair() {
    char name[256];
    if (openpty(&master, &slave, name, nullptr, nullptr) == 0) path = name;
  }
  ~pty_pair() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
  // Needs a master set to O_NONBLOCK; otherwise read could block beyond the deadline, which is
  // tested only between reads. On timeout it returns what has come so far, and a last read may
  // bring more than want.
  std::string read_master(std::size_t want, int timeout_ms = 2000) {
    std::string got;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (got.size() < want && std::chrono::steady_clock::now() < end) {
      char buf[256];
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<std::size_t>(n));
      else std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return got;
  }
};

// Polls the receive ring for up to two seconds and returns a short string on timeout, so the
// caller's comparison fails instead of the test hanging.
std::string take_all(platform::serial_port& p, std::size_t want) {
  std::string got;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (got.size() < want && std::chrono::steady_clock::now() < end) {
    if (auto c = p.received().take()) got += static_cast<char>(*c);
    else std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return got;
}

TEST(PosixSerial, BothWaysOverAPseudoTerminal) {
  pty_pair pty;
  ASSERT_FALSE(pty.path.empty());
  // read_master relies on this to keep its timeout.
  fcntl(pty.master, F_SETFL, O_NONBLOCK);
  platform::posix_serial_port port(pty.path);
  ASSERT_TRUE(port.open());
  // The four settings are speed, parity, data bits and stop bits. The two stop bits show up below
  // as CSTOPB and the even parity as INPCK.
  ASSERT_TRUE(port.configure({19200, 'e', 7, 2}));
  struct termios t;
  ASSERT_EQ(tcgetattr(port.fd(), &t), 0);
  // A pseudo-terminal keeps the speed and the stop bits (Linux forces 8
  // data bits and no parity on it).
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  EXPECT_TRUE(t.c_iflag & INPCK);
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));
  EXPECT_FALSE(t.c_iflag & (IXON | IXOFF));

  for (char c : std::string("to the programmer")) ASSERT_TRUE(port.send(static_cast<std::uint8_t>(c)));
  EXPECT_EQ(pty.read_master(17), "to the programmer");
  // The last two bytes are XOFF and XON. With IXON set the terminal driver would consume them as
  // flow control, so their arrival shows that they pass as data.
  std::string from = "from the programmer\x13\x11";
  ASSERT_EQ(write(pty.master, from.data(), from.size()), static_cast<ssize_t>(from.size()));
  EXPECT_EQ(take_all(port, from.size()), from);
  EXPECT_TRUE(port.configure({2000, 'n', 8, 1}));  // a speed termios has no name for
}

TEST(PosixSerial, EightBitDataIncludingFF) {
  pty_pair pty;
  platform::posix_serial_port port(pty.path);
  ASSERT_TRUE(port.open());
  ASSERT_TRUE(port.configure({9600, 'n', 8, 1}));
  // The length is given because the data holds a NUL. The literal is split before the a, which
  // would otherwise be read as another hex digit of \xff. With PARMRK, termios marks a bad byte as
  // FF 00 and doubles a real FF, so these bytes look just like such marks and must still arrive
  // unchanged without counting as errors.
  std::string data("\xff\x00\xff\xff" "a\xfe", 6);
  ASSERT_EQ(write(pty.master, data.data(), data.size()), 6);
  EXPECT_EQ(take_all(port, 6), data);
  EXPECT_EQ(port.received().take_errors(), 0);
}

TEST(PosixSerial, ModemLinesOfADeviceWithout) {
  pty_pair pty;
  {
    // Cleared first so that a setting from the caller's environment cannot decide this case. The
    // inner block closes the port before the same path is opened again.
    unsetenv("VOLM_SERIAL_LINES");
    platform::posix_serial_port port(pty.path);
    ASSERT_TRUE(port.open());
    platform::modem_lines m = port.modem();
    EXPECT_FALSE(m.known);
    EXPECT_FALSE(m.cts && m.dsr);
  }
  // With this setting a device without modem lines reports CTS and DSR as on.
  setenv("VOLM_SERIAL_LINES", "ignore", 1);
  platform::posix_serial_port port(pty.path);
  ASSERT_TRUE(port.open());
  EXPECT_TRUE(port.modem().cts);
  EXPECT_TRUE(port.modem().dsr);
  unsetenv("VOLM_SERIAL_LINES");
}

TEST(PosixSerial, PathFromTheEnvironmentAndRefusals) {
  setenv("VOLM_SERIAL", "/dev/null", 1);
  EXPECT_EQ(platform::posix_serial_port::default_path(), "/dev/null");
  // Without an argument the port uses the default path, so it has to be created while the variable
  // is set. /dev/null can be opened but is no terminal, and open() refuses it.
  platform::posix_serial_port not_a_tty;
  EXPECT_FALSE(not_a_tty.open());
  unsetenv("VOLM_SERIAL");
  EXPECT_EQ(platform::posix_serial_port::default_path(), "/dev/ttyS0");
  platform::posix_serial_port missing("/nonexistent/tty");
  EXPECT_FALSE(missing.open());
}

}  // namespace
