// tutorial: the suite's on-line tutorial, full screen.
#include <sys/ioctl.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

#include "host_terminal.h"
#include "keyboard.h"
#include "messages.h"
#include "passlib/program_about.h"
#include "serial_port.h"
#include "terminal_renderer.h"
#include "viewer.h"

int main(int argc, char** argv) {
  const passlib::program_about about{
      "tutorial", passlib::release_text("TUTORIAL", passlib::suite_version), "", "",
      "The suite's tutorial, full screen. It needs a terminal of at least 80 x 25.\n",
      {"tutorial.md"}};
  if (auto answered = passlib::answer_help_or_version(argc, argv, about, std::cout)) return *answered;
  using namespace platform;
  host_terminal term;
  if (!term.enter()) {
    std::fputs("tutorial: the keyboard and screen must be a terminal\n", stderr);
    return 1;
  }
  pc_screen screen;
  bool colour = host_terminal::colours() >= 8;
  terminal_renderer renderer([&term](std::string_view s) { term.write(s); }, colour, host_terminal::utf8());
  // A 24-row terminal (80x24 is common) is drawn with one blank row left out.
  if (winsize ws{}; ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0) renderer.set_terminal_rows(ws.ws_row);
  terminal_keyboard keyboard(term);
  // The port is opened now and set up for each download; a port that does
  // not open fails the download's checks.
  posix_serial_port port;
  port.open();
  file_printer printer;
  bell_speaker speaker([&term] { term.write("\a"); });
  system_clock clock;
  bool rendering_colour = colour;
  tutorial::viewer* shown = nullptr;
  tutorial::devices d{screen, keyboard, port, printer, speaker, clock, colour, [&] {
                        bool want = shown && !shown->monochrome() && colour;
                        if (want != rendering_colour) renderer.set_colour(rendering_colour = want);
                        renderer.present(screen);
                      }};
  tutorial::viewer v(d);
  shown = &v;
  int code = 0;
  try {
    code = v.run();
  } catch (const tutorial::internal_error& e) {
    term.leave();
    std::fputs(e.what(), stdout);
    return 1;
  }
  term.leave();
  return code;
}
