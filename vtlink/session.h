// A VTLINK session: the main loop over the file sender, the receive buffer
// and the keyboard, and what the keys and the received characters do.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "config_file.h"
#include "devices.h"
#include "keyboard.h"
#include "korvane.h"
#include "pc_screen.h"
#include "serial_port.h"
#include "status_line.h"
#include "transfer.h"
#include "vt100.h"

namespace vtlink {

struct vt_devices {
  platform::pc_screen& screen;
  platform::keyboard& keyboard;
  platform::serial_port& port;
  platform::speaker& speaker;
  // Shows the screen on the host (nothing in tests).
  std::function<void()> present = [] {};
};

class session {
 public:
  session(vt_devices devices, vt_config config);
  ~session();

  // Runs until Alt F1; the exit code.
  int run();

  // The pieces of run(), for tests.
  void start();
  // One round of the main loop, waiting at most wait_ms for a key when
  // there is nothing else to do.  False once the session has ended.
  bool step(int wait_ms);
  void finish();
  void handle_key(platform::pc_key key);
  void handle_received(std::uint8_t ch);

  const vt100& terminal() const { return vt_; }
  link_mode mode() const { return config_.mode; }
  bool text_mode() const { return text_mode_; }
  bool local_echo() const { return echo_; }
  bool off_line() const { return off_line_; }
  bool remote_xoff() const { return xoff_; }
  bool sending() const { return sender_.is_open(); }
  bool receiving() const { return receiver_.is_open(); }
  std::uint8_t terminator() const { return terminator_; }
  const std::optional<std::string>& message() const { return message_; }
  bool ended() const { return quit_; }

 private:
  // What the receive side does with each character (runs on its thread).
  std::optional<std::uint8_t> on_line_char(std::uint8_t ch);
  void display(std::uint8_t ch);
  void show_message(msg m);
  void redraw_status();
  void send_key(platform::pc_key key);
  void transmit(std::uint8_t ch);
  void transmit(std::string_view s);
  void pump_sender();
  void take_line_errors();
  void start_sending(const std::string& name, name_source source);
  void start_receiving(const std::string& name, name_source source);
  void end_transfer();
  void close_by_hand();
  void korvane_request_done();
  bool transfer_open() const { return sender_.is_open() || receiver_.is_open(); }

  // Modal parts: each waits on the keyboard alone.
  std::optional<std::string> prompt(msg label);
  void set_terminator();
  void help();
  void change_dir();
  void show_directory();
  platform::pc_key wait_key();
  void beep();
  void present_now();

  platform::pc_screen& screen_;
  platform::keyboard& keyboard_;
  platform::serial_port& port_;
  platform::speaker& speaker_;
  std::function<void()> present_;
  vt_config config_;
  vt100 vt_;

  std::atomic<bool> text_mode_{false};
  std::atomic<bool> xoff_{false};
  std::atomic<bool> receiving_flag_{false};
  bool echo_ = false;
  bool off_line_ = false;
  std::uint8_t terminator_ = 0x1A;
  bool quit_ = false;
  std::optional<std::string> message_;

  file_sender sender_;
  file_receiver receiver_;
  std::string file_label_;
  std::optional<std::uint8_t> pending_send_;
  long pending_since_ms_ = 0;
  unsigned long dropped_at_start_ = 0;
  request_reader requests_;
  announcement_watch announcement_;
  long last_present_ms_ = 0;
  bool dirty_ = true;
};

}  // namespace vtlink
