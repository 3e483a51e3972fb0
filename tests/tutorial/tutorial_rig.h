// The tutorial viewer in-process: scripted keyboard, manual clock, a fake
// serial port and printer, and files served from memory.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "devices.h"
#include "keyboard.h"
#include "messages.h"
#include "scramble.h"
#include "serial_port.h"
#include "viewer.h"

namespace tutorial_test {

// A serial port that accepts every setting and byte and only records them. A test sets lines to
// choose what modem() reports, and reads sent, settings, dtr_rts and polls once the viewer has
// run.
class fake_port : public platform::serial_port {
 public:
  bool configure(const platform::line_settings& s) override {
    settings = s;
    return true;
  }
  bool ready_to_send() override { return true; }
  bool send(std::uint8_t ch) override {
    sent += static_cast<char>(ch);
    return true;
  }
  void send_break() override {}
  void set_dtr_rts(bool on) override { dtr_rts = on; }
  platform::modem_lines modem() override {
    ++polls;
    return lines;
  }
  platform::line_settings settings{};
  std::string sent;
  bool dtr_rts = false;
  int polls = 0;
  platform::modem_lines lines;
};

class fake_printer : public platform::printer {
 public:
  platform::printer_status status() override { return state; }
  platform::printer_status put(std::uint8_t b) override {
    // A negative fail_after turns the fault off. With 100, the first 100 bytes are stored and the
    // next one returns io_error without being stored. state is separate, so a test can also fail
    // status() before any byte goes out.
    if (fail_after >= 0 && static_cast<long>(out.size()) >= fail_after) return platform::printer_status::io_error;
    out += static_cast<char>(b);
    return platform::printer_status::ok;
  }
  std::string out;
  platform::printer_status state = platform::printer_status::ok;
  long fail_after = -1;
};

struct rig {
  platform::pc_screen screen;
  platform::manual_clock clock;
  platform::scripted_keyboard kb{&clock};
  fake_port port;
  fake_printer printer;
  platform::counting_speaker spk;
  std::map<std::string, std::string> files;  // plain text by name
  bool colour = true;
  std::unique_ptr<tutorial::viewer> v;

  // The viewer is built on the first call, so set colour before calling this. The callback
  // captures this, so the rig must stay at one address from then on.
  tutorial::viewer& viewer() {
    if (!v) {
      tutorial::devices d{screen, kb, port, printer, spk, clock, colour};
      d.read_file = [this](const std::string& name) {
        auto it = files.find(name);
        if (it == files.end()) throw tutorial::internal_error(tutorial::errors::file_not_found);
        // files holds plain text, so it is scrambled on each read to reach the viewer in the form
        // that tutorial files have on disk.
        return tutorial::scramble(it->second);
      };
      v = std::make_unique<tutorial::viewer>(d);
    }
    return *v;
  }
  void keys(const std::string& s) {
    for (char c : s) kb.add(platform::keys::ch(c));
  }
  // Runs the document viewer on `doc` until the script runs out.
  void view(const std::string& doc) {
    files["DOC"] = doc;
    // A script that runs dry is the normal end here. The exception leaves the screen, beeps and
    // clock as they were at the last key wait, which is what the tests then inspect.
    try {
      viewer().view_document("DOC");
    } catch (const platform::script_ended&) {
    }
  }
  std::string row(int r) const { return screen.row_text(r); }
};

}  // namespace tutorial_test
