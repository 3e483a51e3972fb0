// VTLINK's configuration file: mode letter, baud rate, parity, data bits and
// stop bits, separated by blanks or line ends.
#pragma once

#include <optional>
#include <string>

#include "messages.h"
#include "serial_port.h"

namespace vtlink {

enum class link_mode { general, korvane };

struct vt_config {
  link_mode mode = link_mode::general;
  platform::line_settings line;
  // The message to show once the status line is up, if any.
  std::optional<msg> notice;
};

// Reads the file; a missing or unreadable file, or a wrong mode letter,
// gives General mode with the default line; a wrong or missing later field
// the default line with the mode read.
vt_config read_config(const std::string& path);
// The same from the text of a file.
vt_config parse_config(const std::string& text);

bool valid_baud(int baud);

}  // namespace vtlink
