#include "viewer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "messages.h"

namespace tutorial {
namespace {

using platform::pc_key;
namespace keys = platform::keys;

constexpr int beep_divisor = 1331;
constexpr int beep_ms = 60;
constexpr int logo_hundredths = 500;
constexpr int pause_hundredths[4] = {50, 100, 200, 400};
constexpr std::uint8_t ctrl_s = 0x13, ctrl_q = 0x11;
constexpr int text_top = 2;
constexpr std::size_t max_scroll_lines = 2000;
constexpr std::size_t sheet_lines = 55;
constexpr std::size_t sheet_title_width = 75;
constexpr int modem_polls = 100;
constexpr const char* document_files[4] = {"INTRO", "LOGICDES", "ALARMDES", "GLOSSARY"};

const std::string bold_on = "\033E\033G";
const std::string bold_off = "\033F\033H";

char upper(pc_key k) { return k.is_extended() ? 0 : static_cast<char>(std::toupper(k.ascii())); }

bool at_page_end(const std::vector<std::uint8_t>& t, std::size_t pos) {
  return pos >= t.size() || t[pos] == code::page || t[pos] == code::end;
}

}  // namespace

// ---- waiting points ----

void viewer::beep() { d_.speaker.beep(beep_divisor, beep_ms); }

pc_key viewer::read_key() {
  d_.present();
  for (;;)
    if (std::optional<pc_key> k = d_.keyboard.poll(-1)) return *k;
}

std::optional<viewer::action> viewer::navigation(pc_key k) const {
  switch (upper(k)) {
    case 'R': return action::menu;
    case 'G': return action::directory;
    case 'P': return action::print;
    case ' ':
      if (page_ + 1 < doc_.pages.size()) return action::next;
      return std::nullopt;
    case 'B':
      if (page_ > 0) return action::back;
      return std::nullopt;
    default: return std::nullopt;
  }
}

void viewer::hold_until_resume() {
  for (;;) {
    pc_key k = read_key();
    if (k.ascii() == ctrl_q) return;
    if (auto a = navigation(k)) throw stop{*a};
    beep();
  }
}

void viewer::pause(int hundredths) {
  long start = d_.clock.hundredths();
  d_.present();
  for (;;) {
    long gone = d_.clock.elapsed(start);
    if (gone >= hundredths) return;
    std::optional<pc_key> k = d_.keyboard.poll(static_cast<int>((hundredths - gone) * 10));
    if (!k) continue;
    if (k->ascii() == ctrl_s) hold_until_resume();
    else if (auto a = navigation(*k)) throw stop{*a};
    else if (k->ascii() != ctrl_q) beep();
  }
}

void viewer::wait_enter() {
  for (;;) {
    pc_key k = read_key();
    if (k.ascii() == '\r') return;
    if (auto a = navigation(k)) throw stop{*a};
    beep();
  }
}

viewer::action viewer::wait_at_page(int type) {
  for (;;) {
    pc_key k = read_key();
    if (auto a = navigation(k)) return *a;
    if (type == 2 && (k.ascii() == ctrl_s || k.ascii() == ctrl_q)) continue;
    beep();
  }
}

// ---- drawing ----

void viewer::message_at(int row, int col, std::string_view text, std::uint8_t a) {
  for (char c : text) {
    if (c == '\n') break;
    d_.screen.put(row, col++, static_cast<std::uint8_t>(c), a);
  }
}

void viewer::draw_bar(int row, std::string_view text) {
  d_.screen.fill(row, 0, platform::screen_cols, ' ', set_.c[1]);
  message_at(row, 0, text, set_.c[1]);
}

// The stars of a help line stand for attribute codes: C0, C1, C0.
void viewer::draw_help_row(int row, std::string_view text) {
  d_.screen.fill(row, 0, platform::screen_cols, ' ', set_.c[0]);
  std::uint8_t a = set_.c[0];
  int stars = 0, col = 0;
  for (char c : text) {
    if (c == '*') {
      a = set_.c[stars++ == 1 ? 1 : 0];
      continue;
    }
    d_.screen.put(row, col++, static_cast<std::uint8_t>(c), a);
  }
}

void viewer::show_screen(const loaded_screen& s) {
  d_.screen.clear(set_.c[0]);
  std::uint8_t a = set_.c[0];
  int row = 0, col = 0;
  for (std::uint8_t b : s.text) {
    if (b == code::end || row >= platform::screen_rows) break;
    if (b == code::line_end) {
      ++row;
      col = 0;
    } else if (code::is_attribute(b)) {
      a = set_.c[b - code::c0];
    } else if (b < 0x80) {
      d_.screen.put(row, col++, b, a);
    }
  }
  d_.screen.set_video(true);
}

std::string viewer::key_help_line(std::size_t page) const {
  std::size_t n = doc_.pages.size();
  if (n <= 1) return std::string(text(text_id::keys_only));
  if (page == 0) return std::string(text(text_id::keys_first));
  if (page + 1 == n) return std::string(text(text_id::keys_last));
  return std::string(text(text_id::keys_middle));
}

std::string viewer::heading_text() const {
  std::string h(platform::screen_cols, ' ');
  h.replace(1, title_width, doc_.title);
  h.replace(23, page_title_width, doc_.pages[page_].title);
  h.replace(72, 5, text(text_id::sheet_page));
  std::string n = std::to_string(page_ + 1);
  h.replace(77, n.size(), n);
  return h;
}

void viewer::draw_frame() {
  const page_entry& p = doc_.pages[page_];
  d_.screen.set_video(false);
  d_.screen.clear(set_.c[0]);
  message_at(0, 0, heading_text(), set_.c[1]);
  if (p.type == 2) draw_help_row(23, text(text_id::help_type2));
  if (p.type == 3) draw_help_row(23, text(text_id::help_type3));
  draw_bar(24, key_help_line(page_));
}

// ---- showing pages ----

void viewer::skip_rest_of_page() { page_skipped_ = true; }

void viewer::download(std::size_t& pos) {
  const std::vector<std::uint8_t>& t = doc_.text;
  std::size_t end = pos + 1;
  while (!at_page_end(t, end) && t[end] != code::end_send) ++end;
  if (at_page_end(t, end)) throw internal_error(errors::invalid_command);
  bool three = doc_.pages[page_].type == 3;
  platform::serial_port& port = d_.port;
  bool ok = port.configure({2400, 'n', 7, 2});
  ok = ok && !port.line_fault() && !(port.received().take_errors() & platform::line_error::framing) &&
       port.ready_to_send();
  if (ok) {
    port.set_dtr_rts(true);
    bool seen = false;
    for (int i = 0; i < modem_polls && !seen; ++i) {
      platform::modem_lines m = port.modem();
      seen = m.cts && m.dsr;
    }
    ok = seen;
  }
  auto send = [&](std::uint8_t b) {
    for (int tries = 0; tries < 2000; ++tries) {
      if (port.ready_to_send() && port.send(b)) return true;
      d_.clock.sleep_ms(1);
    }
    return false;
  };
  for (std::size_t i = pos + 1; ok && i < end; ++i) {
    std::uint8_t b = t[i];
    if (b == code::line_end) {
      // The line end goes out as CR LF; a type-3 page's attribute byte after
      // it is not text.
      ok = send('\r') && send('\n');
      if (three) ++i;
    } else if (b < 0x80) {
      ok = send(b);
    }
  }
  if (!ok) {
    message_at(std::min(show_row_, 24), show_col_, text(text_id::download_error), set_.c[0]);
    skip_rest_of_page();
    return;
  }
  pos = end + 1;
}

std::size_t viewer::show_line(std::size_t pos, int row, bool act) {
  const std::vector<std::uint8_t>& t = doc_.text;
  bool three = doc_.pages[page_].type == 3;
  show_col_ = 0;
  show_row_ = row;
  while (pos < t.size()) {
    std::uint8_t b = t[pos];
    if (b == code::page || b == code::end) return std::string::npos;
    if (b == code::line_end) {
      pos += three ? 2 : 1;
      return at_page_end(t, pos) ? std::string::npos : pos;
    }
    if (code::is_attribute(b)) {
      attr_ = b;
      ++pos;
    } else if (code::is_pause(b)) {
      ++pos;
      if (act) pause(pause_hundredths[b - code::pause1]);
    } else if (b == code::wait_enter) {
      ++pos;
      if (act) wait_enter();
    } else if (b == code::send) {
      if (act) {
        download(pos);
        if (page_skipped_) return std::string::npos;
      } else {
        // Scrolled back into view: neither shown nor sent again.
        std::size_t end = pos + 1;
        while (!at_page_end(t, end) && t[end] != code::end_send) ++end;
        if (at_page_end(t, end)) throw internal_error(errors::invalid_command);
        pos = end + 1;
      }
    } else if (b == code::end_send || b >= 0x80) {
      throw internal_error(errors::invalid_control_char);
    } else {
      if (show_col_ < platform::screen_cols) d_.screen.put(row, show_col_, b, set_.c[attr_ - code::c0]);
      ++show_col_;
      ++pos;
    }
  }
  return std::string::npos;
}

viewer::action viewer::show_page() {
  const page_entry& p = doc_.pages[page_];
  if (p.type < 1 || p.type > 3) throw internal_error(errors::bad_table_of_contents);
  attr_ = code::c0;
  page_skipped_ = false;
  d_.screen.set_video(true);
  if (p.type == 3) return scroll_page();
  int last = p.type == 1 ? 22 : 21;
  std::size_t pos = at_page_end(doc_.text, p.start) ? std::string::npos : p.start;
  for (int row = text_top; row <= last && pos != std::string::npos; ++row) pos = show_line(pos, row, true);
  if (p.type == 2) {
    while (pos != std::string::npos && !page_skipped_) {
      std::optional<pc_key> k = d_.keyboard.poll(0);
      if (k) {
        if (k->ascii() == ctrl_s) hold_until_resume();
        else if (auto a = navigation(*k)) return *a;
        else if (k->ascii() != ctrl_q) beep();
      }
      d_.screen.scroll_up(text_top, last, 1, set_.c[0]);
      pos = show_line(pos, last, true);
    }
  }
  return wait_at_page(p.type);
}

viewer::action viewer::scroll_page() {
  const page_entry& p = doc_.pages[page_];
  const std::vector<std::uint8_t>& t = doc_.text;
  // The start of every line and the attribute in force there.
  std::vector<std::size_t> starts;
  std::vector<std::uint8_t> attrs;
  std::uint8_t a = code::c0;
  for (std::size_t pos = p.start; !at_page_end(t, pos);) {
    if (starts.size() >= max_scroll_lines) throw internal_error(errors::too_many_lines);
    starts.push_back(pos);
    attrs.push_back(a);
    while (pos < t.size() && t[pos] != code::line_end && t[pos] != code::page && t[pos] != code::end) ++pos;
    if (pos < t.size() && t[pos] == code::line_end) {
      a = pos + 1 < t.size() ? t[pos + 1] : a;
      pos += 2;
    }
  }
  const int rows = 20;
  std::size_t shown = 0;
  for (int i = 0; i < rows && static_cast<std::size_t>(i) < starts.size(); ++i) {
    attr_ = attrs[i];
    show_line(starts[i], text_top + i, true);
    ++shown;
    if (page_skipped_) break;
  }
  std::size_t count = page_skipped_ ? shown : starts.size();
  std::size_t top = 0;
  for (;;) {
    pc_key k = read_key();
    char c = upper(k);
    bool down = c == 'D' || k == keys::page_down;
    bool up = c == 'U' || k == keys::page_up;
    if (down) {
      if (top + rows < count) {
        ++top;
        d_.screen.scroll_up(text_top, text_top + rows - 1, 1, set_.c[0]);
        attr_ = attrs[top + rows - 1];
        show_line(starts[top + rows - 1], text_top + rows - 1, false);
      }
    } else if (up) {
      if (top > 0) {
        --top;
        d_.screen.scroll_down(text_top, text_top + rows - 1, 1, set_.c[0]);
        attr_ = attrs[top];
        show_line(starts[top], text_top, false);
      }
    } else if (auto nav = navigation(k)) {
      return *nav;
    } else {
      beep();
    }
  }
}

// ---- directory ----

viewer::action viewer::directory() {
  platform::pc_screen& s = d_.screen;
  s.clear(set_.c[0]);
  s.set_video(true);
  message_at(0, 35, text(text_id::directory_title), set_.c[0]);
  std::string_view header = text(text_id::directory_header);
  message_at(2, 0, header, set_.c[0]);
  s.fill(3, 0, static_cast<int>(header.size()), '-', set_.c[0]);
  std::size_t n = doc_.pages.size();
  std::size_t per_column = (n + 1) / 2;
  for (std::size_t i = 0; i < n; ++i) {
    int col = i < per_column ? 0 : 39;
    int row = 4 + static_cast<int>(i % per_column);
    std::uint8_t a = i == page_ ? set_.c[3] : set_.c[0];
    char num[24];
    std::snprintf(num, sizeof num, "%4zu", i + 1);
    std::string title = doc_.pages[i].title;
    title.resize(col == 0 ? 32 : 34);
    message_at(row, col, std::string(num) + "   " + title, a);
  }
  std::string_view prompt = text(text_id::directory_prompt);
  int star = static_cast<int>(prompt.find('*'));
  for (;;) {
    s.fill(24, 0, platform::screen_cols, ' ', set_.c[0]);
    message_at(24, 0, prompt.substr(0, static_cast<std::size_t>(star)), set_.c[0]);
    s.set_shape(platform::cursor_shape::underline);
    s.set_cursor(24, star);
    std::string digits;
    bool again = false;
    while (!again) {
      pc_key k = read_key();
      char c = k.is_extended() ? 0 : static_cast<char>(k.ascii());
      if (c == '\r') {
        if (digits.empty()) break;
        std::size_t want = std::stoul(digits);
        if (want >= 1 && want <= n) {
          page_ = want - 1;
          break;
        }
        again = true;
      } else if ((digits.empty() && c >= '1' && c <= '9') || (digits.size() == 1 && c >= '0' && c <= '9')) {
        digits += c;
        s.put(24, star + static_cast<int>(digits.size()) - 1, static_cast<std::uint8_t>(c), set_.c[0]);
        s.set_cursor(24, star + static_cast<int>(digits.size()));
      } else {
        again = true;
      }
      if (again) beep();
    }
    if (!again) break;
  }
  s.set_shape(platform::cursor_shape::hidden);
  return action::none;
}

// ---- printing ----

bool viewer::print_byte(std::uint8_t b) { return d_.printer.put(b) == platform::printer_status::ok; }

void viewer::print_page() {
  d_.screen.fill(24, 0, platform::screen_cols, ' ', set_.c[0]);
  draw_bar(23, text(text_id::print_question));
  if (upper(read_key()) != 'Y') return;
  draw_bar(23, text(text_id::printing));
  d_.present();

  struct printer_failed {};
  const page_entry& p = doc_.pages[page_];
  const std::vector<std::uint8_t>& t = doc_.text;
  bool bold = false;
  auto out = [&](std::string_view s) {
    for (char c : s)
      if (!print_byte(static_cast<std::uint8_t>(c))) throw printer_failed{};
  };
  auto set_bold = [&](bool on) {
    if (on != bold) out(on ? bold_on : bold_off);
    bold = on;
  };
  auto attribute = [&](std::uint8_t a) {
    if (a == code::c0) set_bold(false);
    else if (a == code::c0 + 1 || a == code::c3) set_bold(true);
  };
  int sheet = 0;
  auto start_sheet = [&](bool restore_bold) {
    ++sheet;
    std::string title = doc_.title + "  " + p.title;
    std::string number = std::to_string(sheet);
    number.resize(2, ' ');
    title.resize(sheet_title_width - text(text_id::sheet_page).size() - 2, ' ');
    out(title + std::string(text(text_id::sheet_page)) + number + "\r\n\r\n\r\n");
    if (restore_bold) out(bold_on);
  };
  auto end_sheet = [&] {
    bool was = bold;
    if (bold) out(bold_off);
    bold = false;
    out("\f");
    return was;
  };
  try {
    if (d_.printer.status() != platform::printer_status::ok) throw printer_failed{};
    start_sheet(false);
    set_bold(true);
    out(heading_text());
    set_bold(false);
    out("\r\n\r\n");
    std::size_t on_sheet = 0;
    bool three = p.type == 3;
    for (std::size_t pos = p.start; !at_page_end(t, pos);) {
      if (on_sheet == sheet_lines) {
        bool was = end_sheet();
        start_sheet(was);
        bold = was;
        on_sheet = 0;
      }
      while (pos < t.size() && t[pos] != code::line_end && !at_page_end(t, pos)) {
        std::uint8_t b = t[pos++];
        if (code::is_attribute(b)) attribute(b);
        else if (b == 0x02) out("<STX>");
        else if (b == 0x03) out("<ETX>");
        else if (b < 0x80) out(std::string(1, static_cast<char>(b)));
      }
      if (pos < t.size() && t[pos] == code::line_end) pos += three ? 2 : 1;
      out("\r\n");
      ++on_sheet;
      if (std::optional<pc_key> k = d_.keyboard.poll(0)) {
        if (upper(*k) == 'Q') {
          end_sheet();
          return;
        }
        beep();
      }
    }
    if (p.type == 2 || p.type == 3) {
      std::string_view help = text(p.type == 2 ? text_id::help_type2 : text_id::help_type3);
      int stars = 0;
      for (char c : help) {
        if (c == '*') set_bold(stars++ == 1);
        else out(std::string(1, c));
      }
      set_bold(false);
      out("\r\n");
    }
    set_bold(true);
    out(key_help_line(page_));
    set_bold(false);
    out("\r\n");
    end_sheet();
  } catch (printer_failed&) {
    beep();
    draw_bar(23, text(text_id::print_error));
    draw_bar(24, text(text_id::print_resume));
    read_key();
  }
}

// ---- start, menu, documents ----

void viewer::start() {
  platform::pc_screen& s = d_.screen;
  if (!d_.colour_display) {
    set_ = monochrome_set;
  } else {
    s.clear(platform::attr::normal);
    std::string_view q = text(text_id::colour_question);
    message_at(12, 0, q, platform::attr::normal);
    s.set_cursor(12, static_cast<int>(q.size()));
    set_ = upper(read_key()) == 'M' ? monochrome_set : colour_set;
    message_at(13, 0, text(text_id::please_wait), platform::attr::normal);
  }
  s.set_shape(platform::cursor_shape::hidden);
  platform::set_print_screen_busy(true);
  show_screen(load_screen(d_.read_file("LOGO.SCR")));
  d_.present();
  long since = d_.clock.hundredths();
  for (;;) {
    long gone = d_.clock.elapsed(since);
    if (gone >= logo_hundredths) break;
    std::optional<pc_key> k = d_.keyboard.poll(static_cast<int>((logo_hundredths - gone) * 10));
    if (!k) continue;
    if (k->ascii() == ' ') break;
    if (k->ascii() == ctrl_s) {
      while (read_key().ascii() != ctrl_q) {
      }
    }
  }
  menu_ = load_screen(d_.read_file("MENU.SCR"));
}

void viewer::menu_loop() {
  platform::pc_screen& s = d_.screen;
  for (;;) {
    show_screen(menu_);
    d_.keyboard.discard();
    pc_key k = read_key();
    char c = upper(k);
    if (c == 'Q') {
      s.clear(platform::attr::normal);
      s.set_shape(platform::cursor_shape::underline);
      platform::set_print_screen_busy(false);
      d_.present();
      return;
    }
    if ((c >= '1' && c <= '4') || c == 'H') {
      message_at(24, 0, text(text_id::please_wait), set_.c[0]);
      s.set_shape(platform::cursor_shape::hidden);
      d_.present();
      if (c == 'H') {
        show_screen(load_screen(d_.read_file("ORDER")));
        read_key();
      } else {
        view_document(document_files[c - '1']);
      }
      continue;
    }
    beep();
  }
}

void viewer::view_document(const std::string& file) {
  doc_ = load_document(d_.read_file(file));
  page_ = 0;
  for (;;) {
    action a;
    try {
      draw_frame();
      d_.keyboard.discard();
      a = show_page();
    } catch (stop& s) {
      a = s.what;
    }
    switch (a) {
      case action::menu:
        doc_ = loaded_document{};
        return;
      case action::next:
        ++page_;
        break;
      case action::back:
        --page_;
        break;
      case action::directory:
        directory();
        break;
      case action::print:
        print_page();
        break;
      case action::none:
        break;
    }
  }
}

int viewer::run() {
  start();
  menu_loop();
  return 0;
}

}  // namespace tutorial
