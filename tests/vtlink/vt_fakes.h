// Test stand-ins for the serial port, and helpers shared by the tests.
#pragma once

#include <string>
#include <vector>

#include "pc_screen.h"
#include "serial_port.h"

namespace vttest_support {

// A serial port that keeps what is sent and lets the test put characters
// on the line (through the same receive ring as a real port).
class fake_port : public platform::serial_port {
 public:
  bool configure(const platform::line_settings& s) override {
    settings = s;
    return true;
  }
  bool ready_to_send() override { return ready; }
  bool send(std::uint8_t ch) override {
    sent += static_cast<char>(ch);
    return true;
  }
  void send_break() override { ++breaks; }
  void set_dtr_rts(bool on) override { dtr_rts = on; }
  platform::modem_lines modem() override { return lines; }
  bool line_fault() override { return fault; }
  void line(const std::string& bytes) {
    for (char c : bytes) received().deliver(static_cast<std::uint8_t>(c));
  }

  platform::line_settings settings;
  std::string sent;
  int breaks = 0;
  bool dtr_rts = false;
  bool ready = true;
  bool fault = false;
  platform::modem_lines lines;
};

// The 24 x 80 terminal part of a screen as code points and reverse flags,
// in the layout of the reference dumps.
std::string dump_terminal(const platform::pc_screen& screen, int cursor_row, int cursor_col);

// A temporary directory that is the current directory while it lives.
class scratch_dir {
 public:
  scratch_dir();
  ~scratch_dir();
  const std::string& path() const { return path_; }
  void write(const std::string& name, const std::string& content) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::string path_;
  std::string previous_;
};

}  // namespace vttest_support
