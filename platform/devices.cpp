/*
 * Rate-limits the bell, reads local time of day and writes printer bytes to a file. The printer's
 * status and put both go through open, which opens the file at first use, keeps it until the
 * destructor, and tries again after a failure.
 */
#include "devices.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace platform {

void bell_speaker::click() {
  using namespace std::chrono;
  long long now = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  long long last = last_click_ms_.load();
  // When several threads read the same old time, the exchange lets one of them ring.
  if (now - last >= 250 && last_click_ms_.compare_exchange_strong(last, now)) ring_();
}

long system_clock::hundredths() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm local;
  time_t secs = ts.tv_sec;
  localtime_r(&secs, &local);
  // For example, 01:00:00.25 gives 3600 * 100 + 25 = 360025.
  return ((local.tm_hour * 60L + local.tm_min) * 60L + local.tm_sec) * 100L + ts.tv_nsec / 10000000L;
}

void system_clock::sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string file_printer::default_path() {
  const char* p = std::getenv("VOLM_PRINTER");
  return p && *p ? p : "printer.out";
}

file_printer::file_printer() : path_(default_path()) {}

file_printer::~file_printer() {
  if (file_) std::fclose(file_);
}

bool file_printer::open() {
  if (!file_) file_ = std::fopen(path_.c_str(), "ab");
  return file_ != nullptr;
}

printer_status file_printer::status() { return open() ? printer_status::ok : printer_status::io_error; }

printer_status file_printer::put(std::uint8_t byte) {
  if (!open()) return printer_status::io_error;
  // The flush at a form feed brings out write errors that buffering would hide until later.
  if (std::fputc(byte, file_) == EOF || (byte == '\f' && std::fflush(file_) != 0)) {
    int e = errno;
    std::clearerr(file_);
    return e == ENOSPC ? printer_status::out_of_paper : printer_status::io_error;
  }
  return printer_status::ok;
}

}  // namespace platform
