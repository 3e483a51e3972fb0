// VTLINK: a VT100 terminal on a serial line to a device programmer, with
// file transfer.  Usage: vtlink configfile
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <unistd.h>

#include "config_file.h"
#include "passlib/program_about.h"
#include "host_terminal.h"
#include "keyboard.h"
#include "pc_screen.h"
#include "serial_port.h"
#include "session.h"
#include "terminal_renderer.h"

// Things are built in the order they depend on each other: the port before the session that sets a
// filter on it, the screen before the renderer's use of it. Destruction runs in reverse, so the
// session lets go of the port while the port still exists.
int main(int argc, char** argv) {
  const passlib::program_about about{
      "vtlink", passlib::release_text("VTLINK", passlib::suite_version), "[configfile]", "",
      "A VT100 terminal on the serial line to a device programmer (VOLM_SERIAL, default\n"
      "/dev/ttyS0), with file transfer. It needs a terminal of at least 80 x 25.\n",
      {"vtlink.md"}};
  if (auto answered = passlib::answer_help_or_version(argc, argv, about, std::cout)) return *answered;
  using namespace platform;
  host_terminal term;
  if (!isatty(term.in_fd())) {
    std::string m(vtlink::text(vtlink::msg::no_terminal));
    term.write(m);
    return 1;
  }
  // The port is opened before term.enter(), so a failure is still reported on the ordinary screen,
  // through descriptor 2.
  posix_serial_port port;
  if (!port.open()) {
    std::string m = std::string(vtlink::text(vtlink::msg::no_serial_port)) + port.path() + ": " +
                    std::strerror(errno) + "\n";
    ssize_t ignored = ::write(2, m.data(), m.size());
    (void)ignored;
    return 1;
  }
  // Without an argument the path is empty. The result is used twice: its line settings here, its
  // mode and notice in the session.
  vtlink::vt_config config = vtlink::read_config(argc > 1 ? argv[1] : "");
  port.configure(config.line);
  port.set_dtr_rts(true);

  if (!term.enter()) return 1;
  pc_screen screen;
  terminal_renderer renderer([&term](std::string_view s) { term.write(s); }, false, host_terminal::utf8());
  bell_speaker speaker([&term] { term.write("\a"); });
  terminal_keyboard keyboard(term);
  // The session keeps references to these devices, not copies, so they must outlive it.
  vtlink::session session({screen, keyboard, port, speaker, [&] { renderer.present(screen); }}, config);
  int code = session.run();
  term.leave();
  return code;
}
