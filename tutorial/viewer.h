// The tutorial viewer: start, menu, documents and their pages, directory,
// printing and the download, on the platform's screen, keyboard, serial
// port, printer, speaker and clock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devices.h"
#include "keyboard.h"
#include "pc_screen.h"
#include "serial_port.h"
#include "text_loader.h"

namespace tutorial {

struct devices {
  platform::pc_screen& screen;
  platform::keyboard& keyboard;
  platform::serial_port& port;
  platform::printer& printer;
  platform::speaker& speaker;
  platform::day_clock& clock;
  // False for a host terminal without colours: monochrome, no question.
  bool colour_display = true;
  // Shows the screen on the host (nothing in tests).
  std::function<void()> present = [] {};
  // Reads a tutorial file by name (internal error 4 when it is missing).
  std::function<std::string(const std::string&)> read_file = read_tutorial_file;
};

// The attribute bytes of C0..C3.
struct attribute_set {
  std::uint8_t c[4];
};
constexpr attribute_set monochrome_set = {{0x07, 0x70, 0x07, 0x0F}};
constexpr attribute_set colour_set = {{0x0A, 0x30, 0x0E, 0x0F}};

class viewer {
 public:
  explicit viewer(devices d) : d_(d) {}

  // The whole program: start, logo, menu until Q.  Exit code 0; internal
  // errors are thrown.
  int run();

  // Parts, for tests.
  void start();
  void menu_loop();
  void view_document(const std::string& file);

  const attribute_set& attributes() const { return set_; }
  bool monochrome() const { return set_.c[0] == monochrome_set.c[0]; }
  int current_page() const { return page_ + 1; }
  const loaded_document& document() const { return doc_; }

  // Lines of the help rows for a page (visible form, with the attribute
  // codes of C0/C1 where the stars are).
  std::string key_help_line(std::size_t page) const;
  // Row 0 of the current page: document title from column 1, page title
  // from 23, "page " from 72, the number from 77.
  std::string heading_text() const;

 private:
  enum class action { none, next, back, menu, directory, print };
  struct stop {
    action what;
  };

  // Waiting points.
  std::optional<action> navigation(platform::pc_key k) const;
  platform::pc_key read_key();
  action wait_at_page(int type);
  void pause(int hundredths);
  void wait_enter();
  void hold_until_resume();
  void beep();

  // Drawing.
  void draw_frame();
  void draw_bar(int row, std::string_view text);
  void draw_help_row(int row, std::string_view text);
  void show_screen(const loaded_screen& s);
  void message_at(int row, int col, std::string_view text, std::uint8_t a);

  // Pages.
  action show_page();
  // Shows one line from `pos` on a row, acting on its commands; returns the
  // position after the line (after its attribute byte on type-3 pages), or
  // npos at the end of the page.
  std::size_t show_line(std::size_t pos, int row, bool act);
  void download(std::size_t& pos);
  void skip_rest_of_page();
  action scroll_page();
  action directory();
  void print_page();
  bool print_byte(std::uint8_t b);

  devices d_;
  attribute_set set_ = colour_set;
  loaded_screen menu_;
  loaded_document doc_;
  std::size_t page_ = 0;
  std::uint8_t attr_ = 0x81;
  bool page_skipped_ = false;
  int show_col_ = 0;
  int show_row_ = 0;
};

}  // namespace tutorial
