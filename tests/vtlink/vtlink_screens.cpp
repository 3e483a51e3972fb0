// Writes the cell dumps of VTLINK's screens for the documentation:
// vtlink-status.cells (a session with some remote text) and vtlink-help.cells.
#include <fstream>
#include <string>

#include "keyboard.h"
#include "session.h"
#include "vt_fakes.h"

int main(int argc, char** argv) {
  // A directory argument gets a slash, so "doc" gives doc/vtlink-status.cells; without one the
  // files land in the current directory.
  std::string out = argc > 1 ? std::string(argv[1]) + "/" : "";
  platform::pc_screen screen;
  platform::scripted_keyboard kb;
  vttest_support::fake_port port;
  platform::counting_speaker spk;
  vtlink::vt_config config;
  vtlink::session s({screen, kb, port, spk}, config);
  s.start();
  port.line(
      "\033[7m PROGRAMMER READY \033[0m\r\n\r\n"
      "Device: PAL16R4        Socket: 1\r\n"
      "Commands: L load  P program  V verify  B blank check\r\n\r\n"
      "> B\r\nBlank check ... passed\r\n> ");
  while (port.received().take_errors(), !port.received().empty()) s.step(0);
  s.handle_key(platform::keys::alt_fn(2));
  s.handle_key(platform::keys::shift_fn(4));
  std::ofstream(out + "vtlink-status.cells") << screen.cell_dump();
  // Queued before help opens, so the key that closes it is already there when the keyboard is
  // polled.
  kb.add(platform::keys::ch(' '));
  kb.on_poll = [&] {
    // The dump has to happen while the space is still waiting; another poll in that state
    // overwrites the file, so the last one counts.
    if (kb.left() == 1) std::ofstream(out + "vtlink-help.cells") << screen.cell_dump();
  };
  s.handle_key(platform::keys::alt_fn(3));
  return 0;
}
