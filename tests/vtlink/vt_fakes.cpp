/*
 * Turns the terminal part of a screen into one comparable string, and gives a test a temporary
 * working directory whose helpers use its full path, so they work even after a further directory
 * change.
 */
#include "vt_fakes.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "cp437.h"

namespace vttest_support {

std::string dump_terminal(const platform::pc_screen& screen, int cursor_row, int cursor_col) {
  std::string s;
  char hex[16];
  for (int r = 0; r < 24; ++r) {
    for (int c = 0; c < 80; ++c) {
      // Code points are not zero-padded: a row that starts with A and a blank begins "41 20".
      std::snprintf(hex, sizeof hex, "%s%X", c ? " " : "",
                    static_cast<unsigned>(platform::cp437_to_unicode(screen.at(r, c).ch)));
      s += hex;
    }
    s += '\n';
  }
  for (int r = 0; r < 24; ++r) {
    for (int c = 0; c < 80; ++c) s += screen.at(r, c).attr == platform::attr::reverse ? 'r' : '.';
    s += '\n';
  }
  s += std::to_string(cursor_row) + " " + std::to_string(cursor_col) + "\n";
  return s;
}

scratch_dir::scratch_dir() {
  char tmpl[] = "/tmp/vtlink-test-XXXXXX";
  path_ = mkdtemp(tmpl);
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

scratch_dir::~scratch_dir() {
  // Step out before deleting; the error_code overload keeps a failed removal from throwing out of
  // the destructor.
  std::filesystem::current_path(previous_);
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void scratch_dir::write(const std::string& name, const std::string& content) const {
  std::ofstream(path_ + "/" + name, std::ios::binary) << content;
}

std::string scratch_dir::read(const std::string& name) const {
  // A missing file reads as "", just like an empty one; exists() tells them apart.
  std::ifstream f(path_ + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool scratch_dir::exists(const std::string& name) const { return std::filesystem::exists(path_ + "/" + name); }

}  // namespace vttest_support
