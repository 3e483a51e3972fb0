/*
 * Turns a short text of separated fields into a link mode and serial line settings. The reader
 * loads the start of the file and hands it to the parser, which splits it and checks the fields in
 * order. Each check runs only if those before it passed, so a result holds either the file's
 * complete line or the default one with a notice.
 */
#include "config_file.h"

#include <cstdio>
#include <vector>

namespace vtlink {
namespace {

constexpr int baud_rates[] = {50, 75, 110, 150, 300, 600, 1200, 1800, 2000,
                              2400, 3600, 4800, 7200, 9600, 19200};
constexpr std::size_t max_config_bytes = 4096;

std::vector<std::string> fields_of(const std::string& text) {
  std::vector<std::string> fields;
  std::string cur;
  for (char c : text) {
    if (c == 0x1A) break;  // Ctrl-Z ends a DOS text
    // Runs of separators make no empty fields: "9600\r\n\r\nN" gives just "9600" and "N".
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (!cur.empty()) fields.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) fields.push_back(cur);
  return fields;
}

std::optional<int> number(const std::string& s) {
  // Six digits at most, so the sum stays within 999999 and cannot overflow an int.
  if (s.empty() || s.size() > 6) return std::nullopt;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

bool valid_baud(int baud) {
  for (int b : baud_rates)
    if (b == baud) return true;
  return false;
}

vt_config parse_config(const std::string& text) {
  vt_config c;
  std::vector<std::string> f = fields_of(text);
  if (f.empty() || f[0].size() != 1 || std::string("gGuU").find(f[0][0]) == std::string::npos) {
    c.notice = msg::unable_to_use_config;
    return c;
  }
  c.mode = (f[0][0] == 'u' || f[0][0] == 'U') ? link_mode::korvane : link_mode::general;
  // Filled apart from the result, so a bad stop bit count does not leave the file's baud rate
  // behind.
  platform::line_settings line;
  bool ok = f.size() >= 5;
  if (ok) {
    auto baud = number(f[1]);
    ok = baud && valid_baud(*baud);
    if (ok) line.baud = *baud;
  }
  if (ok) {
    ok = f[2].size() == 1 && std::string("nNoOeE").find(f[2][0]) != std::string::npos;
    // Setting bit 0x20 makes the letter lower case: 'N' (0x4E) becomes 'n' (0x6E).
    if (ok) line.parity = static_cast<char>(f[2][0] | 0x20);
  }
  if (ok) {
    ok = f[3] == "7" || f[3] == "8";
    if (ok) line.data_bits = f[3][0] - '0';
  }
  if (ok) {
    ok = f[4] == "1" || f[4] == "2";
    if (ok) line.stop_bits = f[4][0] - '0';
  }
  if (ok) {
    c.line = line;
  } else {
    c.notice = msg::default_comm_params;
  }
  return c;
}

vt_config read_config(const std::string& path) {
  std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
  if (!f) {
    vt_config c;
    c.notice = msg::unable_to_use_config;
    return c;
  }
  std::string text(max_config_bytes, '\0');
  std::size_t n = std::fread(text.data(), 1, text.size(), f);
  std::fclose(f);
  // A failed read leaves an empty text, which the parser answers with its notice for an unusable
  // file.
  text.resize(n);
  return parse_config(text);
}

}  // namespace vtlink
