// The keyboard as the programs see it: PC keys, one at a time.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "devices.h"
#include "host_terminal.h"
#include "key_decoder.h"
#include "pc_keys.h"

namespace platform {

class keyboard {
 public:
  virtual ~keyboard() = default;
  // The next key, waiting at most timeout_ms (0 only looks, -1 waits).
  virtual std::optional<pc_key> poll(int timeout_ms) = 0;
  // Drops keys typed ahead.
  virtual void discard() = 0;
  virtual bool caps_lock() const { return false; }
  virtual bool num_lock() const { return false; }
};

// Keys from the host terminal through the key decoder.  Before each wait the
// `idle` hook runs (the programs redraw the screen there).
class terminal_keyboard : public keyboard {
 public:
  explicit terminal_keyboard(host_terminal& term) : term_(term) {}
  std::optional<pc_key> poll(int timeout_ms) override;
  void discard() override;
  bool caps_lock() const override { return term_.locks().caps; }
  bool num_lock() const override { return term_.locks().num; }
  std::function<void()> idle;
  // True once the terminal has closed its input.
  bool ended() const { return ended_; }

 private:
  host_terminal& term_;
  key_decoder decoder_;
  bool ended_ = false;
};

// Thrown by a scripted keyboard that has run out of keys while the program
// still waits: ends a test run that would otherwise never return.
struct script_ended : std::runtime_error {
  script_ended() : std::runtime_error("keyboard script ended") {}
};

// Keys given in advance (tests).  With a clock, waiting without a key lets
// the clock run; after `patience_ms` of waiting with no key left the script
// ends.  A key may carry a delay: the clock first runs that long.
class scripted_keyboard : public keyboard {
 public:
  explicit scripted_keyboard(manual_clock* clock = nullptr) : clock_(clock) {}
  void add(pc_key k, long delay_ms = 0) { script_.push_back({k, delay_ms}); }
  void add_text(const std::string& text) {
    for (char c : text) add(keys::ch(c));
  }
  std::optional<pc_key> poll(int timeout_ms) override;
  void discard() override {}
  bool caps_lock() const override { return caps; }
  bool num_lock() const override { return num; }
  std::size_t left() const { return script_.size(); }
  // Runs before each poll (tests use it to feed the serial line meanwhile).
  std::function<void()> on_poll;
  bool caps = false, num = false;
  long patience_ms = 60L * 60 * 1000;

 private:
  struct step { pc_key key; long delay_ms; };
  manual_clock* clock_;
  std::deque<step> script_;
  long waited_ms_ = 0;
};

}  // namespace platform
