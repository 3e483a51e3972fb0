/*
 * Turns two sources of keys into one poll interface: bytes from the host terminal run through a
 * decoder, and a prepared script that can drive a manual clock. The terminal poll loops through
 * tick, queue check, bounded read and feed until a key, the deadline or the end of input stops it.
 * The scripted poll hands out its steps in order and throws once waiting is pointless.
 */
#include "keyboard.h"

#include <chrono>

namespace platform {
namespace {

long now_ms() {
  using namespace std::chrono;
  return static_cast<long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

std::optional<pc_key> terminal_keyboard::poll(int timeout_ms) {
  long deadline = timeout_ms < 0 ? -1 : now_ms() + timeout_ms;
  for (;;) {
    decoder_.tick(now_ms());
    if (decoder_.has_key()) return decoder_.next_key();
    if (ended_) return std::nullopt;
    long now = now_ms();
    long wait = deadline < 0 ? -1 : deadline - now;
    // Past the deadline the loop still goes on while the decoder gives a wait hint, so a timeout
    // of 0 does not cut off a half-decoded key.
    if (deadline >= 0 && wait <= 0 && decoder_.wait_hint(now) < 0) return std::nullopt;
    long hint = decoder_.wait_hint(now);
    if (hint >= 0 && (wait < 0 || hint < wait)) wait = hint;
    if (wait < 0) wait = -1;
    if (idle) idle();
    std::uint8_t buf[256];
    int n = term_.read(buf, sizeof buf, static_cast<int>(wait));
    if (n < 0) {
      ended_ = true;
      // Ticking a whole escape window ahead lets the decoder settle pending input; the next pass
      // looks for that key before it tests ended_.
      decoder_.tick(now_ms() + key_decoder::escape_window_ms);
    } else if (n > 0) {
      decoder_.feed(buf, static_cast<std::size_t>(n), now_ms());
    }
    if (deadline >= 0 && now_ms() >= deadline && !decoder_.has_key() && decoder_.wait_hint(now_ms()) < 0)
      return std::nullopt;
  }
}

void terminal_keyboard::discard() {
  std::uint8_t buf[256];
  while (term_.read(buf, sizeof buf, 0) > 0) {
  }
  while (decoder_.has_key()) decoder_.next_key();
}

std::optional<pc_key> scripted_keyboard::poll(int timeout_ms) {
  if (on_poll) on_poll();
  if (!script_.empty()) {
    step& s = script_.front();
    if (s.delay_ms > 0) {
      long run = timeout_ms < 0 ? s.delay_ms : std::min<long>(s.delay_ms, timeout_ms);
      if (clock_) clock_->advance_ms(run);
      s.delay_ms -= run;
      // A delay of 500 polled with a timeout of 200 leaves 300 and yields no key yet.
      if (s.delay_ms > 0) return std::nullopt;
    }
    pc_key k = s.key;
    script_.pop_front();
    waited_ms_ = 0;
    return k;
  }
  if (!clock_) {
    if (timeout_ms != 0) throw script_ended();
    return std::nullopt;
  }
  long run = timeout_ms < 0 ? patience_ms : timeout_ms;
  clock_->advance_ms(run);
  waited_ms_ += run;
  if (waited_ms_ >= patience_ms) throw script_ended();
  return std::nullopt;
}

}  // namespace platform
