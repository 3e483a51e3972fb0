// VTLINK's texts: one table, one entry per text.
#pragma once

#include <string_view>

namespace vtlink {

// A new enumerator also needs an entry in the catalogue in messages.cpp. The compiler does not
// check this: without the entry the text comes out empty.
enum class msg {
  unable_to_use_config,
  default_comm_params,
  cant_open_file,
  file_io_error,
  cant_change_directory,
  files_not_found,
  data_overrun,
  parity_error,
  framing_error,
  eof_not_used_in_bin,
  chars_lost,
  error_prefix,
  status_banner,
  caps,
  num,
  echo,
  off_line,
  binary,
  text,
  prompt_from,
  prompt_to,
  prompt_cd,
  prompt_dir,
  prompt_eof,
  eof_shown,
  hit_return,
  files_count,
  bytes_free,
  dir_marker,
  directory_of,
  help_program,
  help_emulator,
  help_mode,
  mode_general,
  mode_korvane,
  help_special,
  help_break,
  no_serial_port,
  no_terminal,
};

// The view points at static storage, so it may be kept.
std::string_view text(msg m);

}  // namespace vtlink
