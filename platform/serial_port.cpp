/*
 * Moves characters between a serial device and the program: a receive thread polls the device,
 * decodes the driver's error marks and puts data into a ring that the main loop empties with take.
 * Sending, modem lines and settings act on the descriptor directly from the caller. open must come
 * first, as it creates the stop pipe and starts the thread; the destructor uses that pipe to end
 * it. Line errors travel beside the data as bits collected in the ring.
 */
#include "serial_port.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <linux/serial.h>

namespace platform {

// ---- receive ring ----

bool receive_ring::push(std::uint8_t ch) {
  std::size_t h = head_.load(std::memory_order_relaxed);
  // One slot stays empty so that equal indexes can only mean an empty ring: 151 slots hold 150
  // characters, and after slot 150 the index returns to 0.
  std::size_t next = (h + 1) % slots_.size();
  if (next == tail_.load(std::memory_order_acquire)) return false;
  slots_[h] = ch;
  // The release store comes after the slot is written, so take, which loads head_ with acquire,
  // cannot see the new index before the character.
  head_.store(next, std::memory_order_release);
  return true;
}

// The filter runs once, before the first push, so a character it swallows takes no room and
// retries do not filter it again. A full ring is retried in sleeps of at most 200 microseconds
// until the patience runs out; with no patience the character is dropped at once.
void receive_ring::deliver(std::uint8_t ch) {
  if (filter_) {
    std::optional<std::uint8_t> kept = filter_(ch);
    if (!kept) return;
    ch = *kept;
  }
  if (push(ch)) return;
  using namespace std::chrono;
  auto until = steady_clock::now() + microseconds(patience_us_);
  while (patience_us_ > 0 && steady_clock::now() < until) {
    std::this_thread::sleep_for(microseconds(std::min(patience_us_, 200)));
    if (push(ch)) return;
  }
  dropped_.fetch_add(1);
  if (speaker_) speaker_->click();
}

std::optional<std::uint8_t> receive_ring::take() {
  std::size_t t = tail_.load(std::memory_order_relaxed);
  if (t == head_.load(std::memory_order_acquire)) return std::nullopt;
  std::uint8_t ch = slots_[t];
  // Frees the slot only after it has been read; an earlier store would let push overwrite it.
  tail_.store((t + 1) % slots_.size(), std::memory_order_release);
  return ch;
}

// ---- POSIX serial device ----

namespace {

speed_t speed_constant(int baud) {
  switch (baud) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 150: return B150;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    // B0 means that termios has no constant for this rate, and configure then turns to
    // set_custom_speed.
    default: return B0;
  }
}

}  // namespace

std::string posix_serial_port::default_path() {
  const char* p = std::getenv("VOLM_SERIAL");
  return p && *p ? p : "/dev/ttyS0";
}

posix_serial_port::posix_serial_port(std::string path) : path_(std::move(path)) {
  const char* lines = std::getenv("VOLM_SERIAL_LINES");
  ignore_modem_ = lines && std::strcmp(lines, "ignore") == 0;
  ring_.set_patience_us(20000);
}

posix_serial_port::~posix_serial_port() {
  // The byte in the stop pipe wakes the thread's poll. The join must come before the closing
  // below, since the thread uses these descriptors until it returns.
  if (reader_.joinable()) {
    char x = 'x';
    ssize_t ignored = ::write(stop_pipe_[1], &x, 1);
    (void)ignored;
    reader_.join();
  }
  for (int fd : {stop_pipe_[0], stop_pipe_[1], fd_})
    if (fd >= 0) ::close(fd);
}

bool posix_serial_port::open() {
  fd_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return false;
  if (!isatty(fd_)) {
    ::close(fd_);
    fd_ = -1;
    // Set after the close, which may change errno itself.
    errno = ENOTTY;
    return false;
  }
  if (pipe2(stop_pipe_, O_CLOEXEC) != 0) return false;
  // Takes the starting values of the error counters, so that errors from before the opening are
  // not reported. It runs before the thread starts because counts_ has no lock.
  take_counters(false);
  reader_ = std::thread([this] { receive_loop(); });
  return true;
}

bool posix_serial_port::configure(const line_settings& s) {
  if (fd_ < 0) return false;
  struct termios t;
  if (tcgetattr(fd_, &t) != 0) return false;
  cfmakeraw(&t);
  // CLOCAL makes the device ignore the carrier line, and CREAD turns the receiver on.
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS);
  t.c_cflag |= s.data_bits == 7 ? CS7 : CS8;
  if (s.stop_bits == 2) t.c_cflag |= CSTOPB;
  t.c_iflag &= ~(IGNBRK | BRKINT | IGNPAR | ISTRIP | IXON | IXOFF | IXANY | INPCK);
  // Errors are marked in the data (0xFF 0x00 char) so the receive side can
  // tell them; a data byte 0xFF then arrives doubled.
  t.c_iflag |= PARMRK;
  if (s.parity == 'o' || s.parity == 'e') {
    t.c_cflag |= PARENB;
    if (s.parity == 'o') t.c_cflag |= PARODD;
    t.c_iflag |= INPCK;
  }
  parity_on_ = s.parity == 'o' || s.parity == 'e';
  // Reads never wait for data; receive_loop does its waiting in poll.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  speed_t sp = speed_constant(s.baud);
  if (sp != B0) {
    cfsetispeed(&t, sp);
    cfsetospeed(&t, sp);
  }
  if (tcsetattr(fd_, TCSANOW, &t) != 0) return false;
  // Must follow tcsetattr, which would otherwise set the speed still held in t again.
  if (sp == B0 && !set_custom_speed(fd_, s.baud)) return false;
  // A character that finds the ring full waits one character time, but at
  // least 20 ms, for the main loop to make room before it is dropped: the
  // host's own buffers already stand where the UART's holding register was.
  int bits = 1 + s.data_bits + (parity_on_ ? 1 : 0) + s.stop_bits;
  // At 300 baud with 8 data bits, no parity and one stop bit, 10 bits take 33333 microseconds; at
  // 9600 they take 1041, so the minimum of 20000 applies.
  ring_.set_patience_us(std::max(20000, s.baud > 0 ? bits * 1000000 / s.baud : 0));
  return true;
}

bool posix_serial_port::ready_to_send() {
  if (fd_ < 0) return false;
  struct pollfd p = {fd_, POLLOUT, 0};
  if (poll(&p, 1, 0) != 1 || !(p.revents & POLLOUT)) return false;
  int queued = 0;
  // A device that cannot tell its queue length is judged by POLLOUT alone. Otherwise at most one
  // character may be waiting, which keeps output close to the pace of the line.
  if (ioctl(fd_, TIOCOUTQ, &queued) != 0) return true;
  return queued < 2;
}

bool posix_serial_port::send(std::uint8_t ch) {
  if (fd_ < 0) return false;
  for (;;) {
    ssize_t n = ::write(fd_, &ch, 1);
    if (n == 1) return true;
    // Only an interrupted write is tried again; a full output buffer returns false, and the caller
    // keeps the character.
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

void posix_serial_port::send_break() {
  if (fd_ >= 0) tcsendbreak(fd_, 0);
}

void posix_serial_port::set_dtr_rts(bool on) {
  if (fd_ < 0) return;
  int bits = TIOCM_DTR | TIOCM_RTS;
  ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bits);
}

modem_lines posix_serial_port::modem() {
  modem_lines m;
  if (ignore_modem_) {
    // known stays false here, so a caller can tell assumed lines from lines really read.
    m.cts = m.dsr = true;
    return m;
  }
  int bits = 0;
  if (fd_ >= 0 && ioctl(fd_, TIOCMGET, &bits) == 0) {
    m.known = true;
    m.cts = bits & TIOCM_CTS;
    m.dsr = bits & TIOCM_DSR;
  }
  return m;
}

// Compares the driver's error counters with the last reading and reports
// what grew.  A marked character the counters do not explain is a parity
// error when parity is checked, else a framing error.
void posix_serial_port::take_counters(bool error_marked) {
  struct serial_icounter_struct ic;
  std::memset(&ic, 0, sizeof ic);
  std::uint8_t bits = 0;
  if (fd_ >= 0 && ioctl(fd_, TIOCGICOUNT, &ic) == 0) {
    // The first reading has nothing to compare with and only sets the baseline.
    if (counts_.known) {
      if (ic.overrun + ic.buf_overrun > counts_.overrun) bits |= line_error::overrun;
      if (ic.parity > counts_.parity) bits |= line_error::parity;
      if (ic.frame > counts_.frame) bits |= line_error::framing;
    }
    counts_ = {ic.overrun + ic.buf_overrun, ic.parity, ic.frame, true};
  }
  if (error_marked && !(bits & (line_error::parity | line_error::framing)))
    bits |= parity_on_ ? line_error::parity : line_error::framing;
  if (bits) ring_.report_errors(bits);
}

void posix_serial_port::receive_loop() {
  // The state outlives a single read because a marked sequence can be split between two. The bytes
  // 41 FF 00 05 deliver 41, step through states 1 and 2, and drop 05 as the character in error; FF
  // FF delivers a single FF.
  int mark = 0;  // 0 data, 1 after 0xFF, 2 after 0xFF 0x00
  for (;;) {
    struct pollfd p[2] = {{fd_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
    int r = poll(p, 2, 200);
    if (r < 0 && errno != EINTR) return;
    if (p[1].revents) return;
    if (r <= 0) continue;
    // A hangup that comes with POLLIN still goes on to the read, so the last characters are not
    // lost.
    if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL) && !(p[0].revents & POLLIN)) {
      // The other end went away (a pseudo-terminal's master closed): wait
      // for it to come back without spinning.
      poll(&p[1], 1, 50);
      if (p[1].revents) return;
      continue;
    }
    std::uint8_t buf[256];
    ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n <= 0) continue;
    for (ssize_t i = 0; i < n; ++i) {
      std::uint8_t b = buf[i];
      if (mark == 0) {
        if (b == 0xFF) mark = 1;
        else ring_.deliver(b);
      } else if (mark == 1) {
        if (b == 0xFF) {
          mark = 0;
          ring_.deliver(0xFF);
        } else if (b == 0x00) {
          mark = 2;
        } else {
          mark = 0;
          ring_.deliver(b);
        }
      } else {
        mark = 0;
        take_counters(true);  // the character in error is not stored
      }
    }
    // Picks up errors that the driver counted without marking the data, such as overruns.
    take_counters(false);
  }
}

}  // namespace platform
