// The serial port: line settings, the receive ring buffer that the receive
// side fills (in place of the PC's receive interrupt), and the port itself.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "devices.h"

namespace platform {

struct line_settings {
  int baud = 9600;
  char parity = 'n';  // 'n', 'o' or 'e'
  int data_bits = 8;  // 7 or 8
  int stop_bits = 1;  // 1 or 2
  bool operator==(const line_settings&) const = default;
};

// Line-status error bits, as the PC's line-status register has them.
namespace line_error {
constexpr std::uint8_t overrun = 0x02;
constexpr std::uint8_t parity = 0x04;
constexpr std::uint8_t framing = 0x08;
}  // namespace line_error

// A ring of 150 received characters shared by the receive side (one thread)
// and the program's main loop (another).  When it is full, a character that
// arrives is dropped and the speaker clicks.
class receive_ring {
 public:
  static constexpr std::size_t capacity = 150;
  explicit receive_ring(speaker* clicker = nullptr) : speaker_(clicker) {}

  // What the receive side does with a character before it is stored: the
  // program's own filter (bit 7 cleared in text mode, XOFF seen ...).  Runs
  // on the receive side; return nullopt to store nothing.
  using filter = std::function<std::optional<std::uint8_t>(std::uint8_t)>;
  void set_filter(filter f) { filter_ = std::move(f); }
  void set_speaker(speaker* s) { speaker_ = s; }
  // How long the receive side waits for room before it drops a character
  // (0: not at all).
  void set_patience_us(int us) { patience_us_ = us; }

  // Receive side: one character from the line.
  void deliver(std::uint8_t ch);
  // Main loop: the next character, if any.
  std::optional<std::uint8_t> take();
  bool empty() const { return head_.load() == tail_.load(); }
  // Characters dropped so far.
  unsigned long dropped() const { return dropped_.load(); }

  // Error bits reported by the line, collected until taken.
  void report_errors(std::uint8_t bits) { errors_.fetch_or(bits); }
  std::uint8_t take_errors() { return errors_.exchange(0); }

 private:
  bool push(std::uint8_t ch);
  std::array<std::uint8_t, capacity + 1> slots_{};
  std::atomic<std::size_t> head_{0}, tail_{0};
  std::atomic<unsigned long> dropped_{0};
  std::atomic<std::uint8_t> errors_{0};
  filter filter_;
  speaker* speaker_;
  int patience_us_ = 0;
};

struct modem_lines {
  bool known = false;  // the device reports its modem-status lines
  bool cts = false, dsr = false;
};

// A serial port as the programs use it.
class serial_port {
 public:
  virtual ~serial_port() = default;
  virtual bool configure(const line_settings& s) = 0;
  // The transmitter can take a character now.
  virtual bool ready_to_send() = 0;
  // Sends one character; false if the port cannot take it now.
  virtual bool send(std::uint8_t ch) = 0;
  virtual void send_break() = 0;
  virtual void set_dtr_rts(bool on) = 0;
  virtual modem_lines modem() = 0;
  // Errors of the port itself (time-out, framing) before a send.
  virtual bool line_fault() { return false; }
  receive_ring& received() { return ring_; }

 protected:
  receive_ring ring_;
};

// A POSIX serial device (a real port, a USB adapter or a pseudo-terminal),
// read by a thread of its own that feeds the ring.  The path comes from
// VOLM_SERIAL, else /dev/ttyS0.  When VOLM_SERIAL_LINES=ignore, a device
// without modem-status lines (a three-wire cable, a pseudo-terminal) counts
// as showing CTS and DSR.
class posix_serial_port : public serial_port {
 public:
  static std::string default_path();
  explicit posix_serial_port(std::string path = default_path());
  ~posix_serial_port() override;

  // Opens the device and starts the receive thread; false with errno set.
  bool open();
  bool is_open() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  int fd() const { return fd_; }

  bool configure(const line_settings& s) override;
  bool ready_to_send() override;
  bool send(std::uint8_t ch) override;
  void send_break() override;
  void set_dtr_rts(bool on) override;
  modem_lines modem() override;

 private:
  void receive_loop();
  void take_counters(bool error_marked);
  std::string path_;
  int fd_ = -1;
  int stop_pipe_[2] = {-1, -1};
  std::thread reader_;
  std::atomic<bool> parity_on_{false};
  bool ignore_modem_ = false;
  struct counters { long overrun = 0, parity = 0, frame = 0; bool known = false; } counts_;
};

// Sets a speed that termios has no constant for (Linux termios2); false if
// the device refuses.
bool set_custom_speed(int fd, int baud);

}  // namespace platform
