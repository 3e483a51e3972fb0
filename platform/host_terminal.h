// The host terminal the programs run in: raw mode, the alternate screen, and
// restoring everything on exit (also when the program is killed by a signal).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class host_terminal {
 public:
  host_terminal(int in_fd = 0, int out_fd = 1);
  ~host_terminal();
  host_terminal(const host_terminal&) = delete;
  host_terminal& operator=(const host_terminal&) = delete;

  // Raw keyboard, alternate screen, no autowrap, application keypad.
  // False (with nothing changed) when the input is not a terminal.
  bool enter();
  // Puts the terminal back as it was; safe to call more than once.
  void leave();

  // Reads what the terminal has sent within timeout_ms (-1 waits); 0 on
  // time-out, -1 on end of input.
  int read(std::uint8_t* buf, int size, int timeout_ms);
  void write(std::string_view bytes);

  int in_fd() const { return in_fd_; }
  int out_fd() const { return out_fd_; }

  // Colours the terminal offers (terminfo "colors"; 0 when it has none).
  static int colours();
  // Whether the locale asks for UTF-8 output.
  static bool utf8();
  // Caps Lock and Num Lock, where the host tells (the Linux console).
  struct lock_state { bool caps = false, num = false; };
  lock_state locks() const;

 private:
  int in_fd_, out_fd_;
  bool active_ = false;
};

}  // namespace platform
