#include "text_loader.h"

#include <cctype>
#include <fstream>
#include <limits.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "messages.h"
#include "scramble.h"

namespace tutorial {
namespace {

bool kept(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 0x20 && u <= 0x7E) || u == 0x02 || u == 0x03;
}

// The code byte of a two-letter tilde command, 0 for one that is dropped;
// for ~S1..~S3 the page type in *page_type.
std::uint8_t command_code(char a, char b, int* page_type) {
  a = static_cast<char>(std::toupper(static_cast<unsigned char>(a)));
  b = static_cast<char>(std::toupper(static_cast<unsigned char>(b)));
  *page_type = 0;
  if (a == 'S' && b >= '1' && b <= '3') {
    *page_type = b - '0';
    return code::page;
  }
  if (a == 'C' && b >= '0' && b <= '3') return static_cast<std::uint8_t>(code::c0 + (b - '0'));
  if (a == 'P' && b >= '1' && b <= '4') return static_cast<std::uint8_t>(code::pause1 + (b - '1'));
  if (a == 'T' && b == 'X') return code::send;
  if (a == 'E' && b == 'T') return code::end_send;
  if (a == 'W' && b == 'I') return code::wait_enter;
  return 0;
}

class builder {
 public:
  explicit builder(std::size_t limit) : limit_(limit) {}
  void push(std::uint8_t b) {
    if (out.size() >= limit_) throw internal_error(errors::insufficient_memory);
    out.push_back(b);
  }
  std::vector<std::uint8_t> out;

 private:
  std::size_t limit_;
};

std::string padded(std::string s, std::size_t width) {
  if (s.size() > width) s.resize(width);
  s.append(width - s.size(), ' ');
  return s;
}

bool blank_line(const std::string& t, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    unsigned char u = static_cast<unsigned char>(t[i]);
    if (u >= 0x21 && u <= 0x7E) return false;
  }
  return true;
}

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool is_file(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

loaded_document parse_document(const std::string& t) {
  loaded_document d;
  std::size_t pos = t.find('\n');
  std::string first = t.substr(0, pos);
  std::string title;
  for (char c : first)
    if (kept(c)) title += c;
  d.title = padded(title, title_width);
  pos = pos == std::string::npos ? t.size() : pos + 1;

  builder b(max_document_bytes);
  int type = 0;  // type of the page being read; 0 before the first
  std::uint8_t attribute = code::c0;
  bool line_open = false;
  auto end_line = [&] {
    b.push(code::line_end);
    if (type == 3) b.push(attribute);
    line_open = false;
  };
  while (pos < t.size()) {
    char c = t[pos];
    if (c == '~') {
      if (pos + 2 >= t.size()) throw internal_error(errors::premature_end);
      int page_type = 0;
      std::uint8_t cmd = command_code(t[pos + 1], t[pos + 2], &page_type);
      pos += 3;
      if (cmd == code::page) {
        if (type && line_open) end_line();
        if (d.pages.size() >= max_pages) throw internal_error(errors::too_many_pages);
        b.push(code::page);
        // Blanks, tabs and line ends, then the rest of the line is the title.
        while (pos < t.size() && (t[pos] == ' ' || t[pos] == '\t' || t[pos] == '\n' || t[pos] == '\r')) ++pos;
        if (pos >= t.size()) throw internal_error(errors::premature_end);
        std::size_t eol = t.find('\n', pos);
        if (eol == std::string::npos) eol = t.size();
        std::string page_title;
        for (std::size_t i = pos; i < eol; ++i)
          if (kept(t[i])) page_title += t[i];
        pos = eol < t.size() ? eol + 1 : eol;
        // Blank lines after the title line are dropped.
        for (;;) {
          std::size_t next = t.find('\n', pos);
          std::size_t line_end = next == std::string::npos ? t.size() : next;
          if (pos >= t.size() || !blank_line(t, pos, line_end) || next == std::string::npos) break;
          pos = next + 1;
        }
        type = page_type;
        attribute = code::c0;
        d.pages.push_back({type, b.out.size(), padded(page_title, page_title_width)});
        continue;
      }
      if (type && cmd) {
        b.push(cmd);
        line_open = true;
        if (code::is_attribute(cmd)) attribute = cmd;
      }
      continue;
    }
    ++pos;
    if (!type) continue;  // nothing before the first page
    if (c == '\n') {
      end_line();
    } else if (kept(c)) {
      b.push(static_cast<std::uint8_t>(c));
      line_open = true;
    }
  }
  if (type && line_open) end_line();
  b.push(code::end);
  if (d.pages.empty()) throw internal_error(errors::bad_table_of_contents);
  d.text = std::move(b.out);
  return d;
}

loaded_screen parse_screen(const std::string& t) {
  builder b(max_screen_bytes);
  bool line_open = false;
  for (std::size_t pos = 0; pos < t.size();) {
    char c = t[pos];
    if (c == '~') {
      if (pos + 2 >= t.size()) throw internal_error(errors::premature_end);
      int page_type = 0;
      std::uint8_t cmd = command_code(t[pos + 1], t[pos + 2], &page_type);
      if (cmd && cmd != code::page) {
        b.push(cmd);
        line_open = true;
      }
      pos += 3;
      continue;
    }
    ++pos;
    if (c == '\n') {
      b.push(code::line_end);
      line_open = false;
    } else if (kept(c)) {
      b.push(static_cast<std::uint8_t>(c));
      line_open = true;
    }
  }
  if (line_open) b.push(code::line_end);
  b.push(code::end);
  return {std::move(b.out)};
}

loaded_document load_document(const std::string& stored) { return parse_document(descramble(stored)); }
loaded_screen load_screen(const std::string& stored) { return parse_screen(descramble(stored)); }

std::string find_file(const std::string& name) {
  if (is_file(name)) return name;
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return {};
  exe[n] = '\0';
  std::string dir(exe);
  dir.erase(dir.rfind('/'));
  for (const std::string& p : {dir + "/" + name, dir + "/tutorial-files/" + name, dir + "/../share/volm/tutorial/" + name})
    if (is_file(p)) return p;
  return {};
}

std::string read_tutorial_file(const std::string& name) {
  std::string path = find_file(name);
  if (path.empty()) throw internal_error(errors::file_not_found);
  std::ifstream f(path, std::ios::binary);
  if (!f) throw internal_error(errors::file_not_found);
  // Far more than any file may load to: refused before it is read.
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && st.st_size > 16 * static_cast<off_t>(max_document_bytes))
    throw internal_error(errors::insufficient_memory);
  return slurp(path);
}

}  // namespace tutorial
