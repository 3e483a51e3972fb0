// The speaker, the time of day and the parallel printer, each behind a small
// interface so that the programs can run against fakes in tests.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace platform {

// The PC speaker.  beep() stands for the timer-driven tone (the timer divisor
// gives the pitch); click() for one toggle of the speaker bit.  May be called
// from the serial receive thread.
class speaker {
 public:
  virtual ~speaker() = default;
  virtual void beep(int timer_divisor, int duration_ms) = 0;
  virtual void click() = 0;
};

// The host terminal's bell: every beep rings it; clicks ring it at most every
// quarter of a second, so a burst of dropped characters is one sound.
class bell_speaker : public speaker {
 public:
  explicit bell_speaker(std::function<void()> ring) : ring_(std::move(ring)) {}
  void beep(int, int) override { ring_(); }
  void click() override;

 private:
  std::function<void()> ring_;
  std::atomic<long long> last_click_ms_{-1000000};
};

// Counts what it was asked to sound (tests).
class counting_speaker : public speaker {
 public:
  void beep(int divisor, int) override { ++beeps; last_divisor = divisor; }
  void click() override { ++clicks; }
  std::atomic<int> beeps{0}, clicks{0};
  std::atomic<int> last_divisor{0};
};

// The time of day in hundredths of a second since midnight (as the BIOS
// clock gives it), and waiting.
class day_clock {
 public:
  virtual ~day_clock() = default;
  virtual long hundredths() = 0;
  virtual void sleep_ms(int ms) = 0;
  static constexpr long hundredths_per_day = 24L * 60 * 60 * 100;
  // Hundredths from `since` to now, across midnight.
  long elapsed(long since) {
    long d = hundredths() - since;
    return d < 0 ? d + hundredths_per_day : d;
  }
};

class system_clock : public day_clock {
 public:
  long hundredths() override;
  void sleep_ms(int ms) override;
};

// A clock that moves only when told or slept on (tests).
class manual_clock : public day_clock {
 public:
  long hundredths() override { return now_ % hundredths_per_day; }
  void sleep_ms(int ms) override { advance_ms(ms); }
  void advance_ms(long ms) { rest_ += ms; now_ += rest_ / 10; rest_ %= 10; }
  void set(long h) { now_ = h; }

 private:
  long now_ = 0, rest_ = 0;
};

// The parallel printer.  The status values are those the BIOS printer
// service reports.
enum class printer_status { ok, timeout, io_error, out_of_paper };

class printer {
 public:
  virtual ~printer() = default;
  virtual printer_status status() = 0;
  virtual printer_status put(std::uint8_t byte) = 0;
};

// The printer as a device or file: the path comes from VOLM_PRINTER, else
// "printer.out" in the current directory; the text is appended.  A path that
// cannot be opened reports an I/O error, a full disk out of paper.
class file_printer : public printer {
 public:
  file_printer();
  explicit file_printer(std::string path) : path_(std::move(path)) {}
  ~file_printer() override;
  printer_status status() override;
  printer_status put(std::uint8_t byte) override;
  const std::string& path() const { return path_; }
  static std::string default_path();

 private:
  bool open();
  std::string path_;
  std::FILE* file_ = nullptr;
};

// The print-screen status byte: the tutorial sets it busy so that the PC's
// Print Screen key does nothing while it runs.  A host terminal has no such
// key, so there is nothing to switch.
inline void set_print_screen_busy(bool) {}

}  // namespace platform
