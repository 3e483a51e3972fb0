/*
 * Puts the terminal into raw mode and the alternate screen, moves bytes through it, and undoes the
 * switch in leave or in a fatal signal's handler. enter stores the old settings in process-wide
 * variables that restore_now reads, so they serve one entered terminal at a time.
 */
#include "host_terminal.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <linux/kd.h>

#include <curses.h>
#include <term.h>

namespace platform {
namespace {

// What leave() and the signal handlers restore; plain globals so that the
// handlers only use async-signal-safe calls.
struct termios saved_termios;
int saved_fd = -1;
int saved_out = -1;
constexpr char enter_sequence[] = "\033[?1049h\033[?7l\033=\033[?25l\033[H\033[2J";
constexpr char leave_sequence[] = "\033[0m\033[2J\033[H\033[?25h\033[?7h\033>\033[0 q\033[?1049l";

void restore_now() {
  if (saved_fd < 0) return;
  tcsetattr(saved_fd, TCSAFLUSH, &saved_termios);
  if (saved_out >= 0) {
    ssize_t ignored = ::write(saved_out, leave_sequence, sizeof leave_sequence - 1);
    (void)ignored;
  }
  // With -1 here a second call returns at once, so leave and a signal handler do not both restore.
  saved_fd = -1;
}

extern "C" void on_fatal_signal(int sig) {
  restore_now();
  // The default action is put back before raising again, so the process still ends by that signal.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

host_terminal::host_terminal(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {}

host_terminal::~host_terminal() { leave(); }

bool host_terminal::enter() {
  if (active_) return true;
  struct termios t;
  if (!isatty(in_fd_) || tcgetattr(in_fd_, &t) != 0) return false;
  // The copy must be taken before cfmakeraw changes t, and before the handlers that rely on it are
  // installed.
  saved_termios = t;
  saved_fd = in_fd_;
  saved_out = out_fd_;
  cfmakeraw(&t);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(in_fd_, TCSAFLUSH, &t);
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGSEGV})
    std::signal(sig, on_fatal_signal);
  write(enter_sequence);
  active_ = true;
  return true;
}

void host_terminal::leave() {
  if (!active_) return;
  active_ = false;
  restore_now();
}

int host_terminal::read(std::uint8_t* buf, int size, int timeout_ms) {
  struct pollfd p = {in_fd_, POLLIN, 0};
  int r;
  do {
    r = poll(&p, 1, timeout_ms);
  } while (r < 0 && errno == EINTR);
  // A time-out gives 0; a readable descriptor that then yields no bytes is the end of input, -1
  // below.
  if (r <= 0) return 0;
  ssize_t n;
  do {
    n = ::read(in_fd_, buf, static_cast<size_t>(size));
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return -1;
  return static_cast<int>(n);
}

void host_terminal::write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(out_fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    // A write may take just part of the bytes, so the loop goes on with the rest.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

int host_terminal::colours() {
  static int cached = -2;
  if (cached == -2) {
    int err = 0;
    // Set before the lookup so that a failure is remembered as 0 and not tried again.
    cached = 0;
    const char* term = std::getenv("TERM");
    if (term && *term && setupterm(term, -1, &err) == OK) {
      int n = tigetnum(const_cast<char*>("colors"));
      cached = n > 0 ? n : 0;
    }
  }
  return cached;
}

bool host_terminal::utf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(name);
    // The first variable that is set and not empty decides: LC_ALL=C gives false even when LANG
    // names UTF-8.
    if (v && *v) return std::strstr(v, "UTF-8") || std::strstr(v, "utf8") || std::strstr(v, "UTF8") ||
                         std::strstr(v, "utf-8");
  }
  return false;
}

host_terminal::lock_state host_terminal::locks() const {
  lock_state s;
  char leds = 0;
  // Where this request fails, both locks are reported as off.
  if (ioctl(in_fd_, KDGKBLED, &leds) == 0) {
    s.caps = leds & LED_CAP;
    s.num = leds & LED_NUM;
  }
  return s;
}

}  // namespace platform
