/*
 * Runs the terminal as one loop that divides its time between a file being sent, received
 * characters and the keyboard. Each step() takes line errors, sends some file bytes, handles some
 * received ones, redraws if due and polls for a key. Received characters go to the screen and to
 * an open receiver; in Korvane mode they can also start a transfer themselves. The filter set in
 * the constructor runs on the receive side's thread, so the flags it shares with the loop are
 * atomic. Prompts and help have their own key loops, and no step() runs meanwhile.
 */
#include "session.h"

#include <cctype>
#include <chrono>
#include <thread>

#include "directory.h"
#include "help_screen.h"

namespace vtlink {
namespace {

using platform::pc_key;
namespace keys = platform::keys;

constexpr std::uint8_t xon = 0x11, xoff = 0x13;
constexpr int beep_divisor = 0x0A66;
constexpr int beep_ms = 120;
constexpr int idle_wait_ms = 5;
// The two limits per round keep a long file or a fast line from holding up the keyboard.
constexpr int sends_per_round = 64;
constexpr int receives_per_round = 512;
constexpr std::size_t max_answer = 127;

// The steady clock does not jump when the system time is changed. Only differences between two
// results mean anything.
long now_ms() {
  using namespace std::chrono;
  return static_cast<long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool is_key(pc_key k, pc_key want) { return k == want; }

}  // namespace

// Building vt_ resets the terminal and clears its rows of the screen. The bell and filter
// callbacks capture this, so they must not be called once the session is gone.
session::session(vt_devices d, vt_config c)
    : screen_(d.screen), keyboard_(d.keyboard), port_(d.port), speaker_(d.speaker), present_(std::move(d.present)),
      config_(c), vt_(d.screen) {
  vt_.on_bell = [this] {
    if (!sender_.is_open()) beep();
  };
  port_.received().set_speaker(&speaker_);
  port_.received().set_filter([this](std::uint8_t ch) { return on_line_char(ch); });
}

// The port outlives the session, and its filter would otherwise still point here.
session::~session() { port_.received().set_filter(nullptr); }

// Text mode cuts the character to seven bits before the XON/XOFF test, so 0x93 acts as XOFF there
// (0x93 & 0x7F = 0x13) but not in binary mode. XOFF is not obeyed while a file is received. The
// flow characters are still passed on to the buffer. receiving_flag_ is used because receiver_
// belongs to the main loop.
std::optional<std::uint8_t> session::on_line_char(std::uint8_t ch) {
  if (text_mode_) ch &= 0x7F;
  if (ch == xoff && !receiving_flag_) xoff_ = true;
  else if (ch == xon) xoff_ = false;
  return ch;
}

int session::run() {
  start();
  while (step(idle_wait_ms)) {
  }
  finish();
  return 0;
}

void session::start() {
  redraw_status();
  if (config_.notice) show_message(*config_.notice);
  vt_.place_cursor();
  present_now();
}

// Alt F1 works during a transfer too, so either file may still be open here.
void session::finish() {
  sender_.close();
  if (receiver_.is_open()) receiver_.close();
  receiving_flag_ = false;
  screen_.clear();
  screen_.set_cursor(0, 0);
  present_now();
}

bool session::step(int wait_ms) {
  if (quit_) return false;
  // Errors come first, so that a receiver they end is closed before this round's characters could
  // be written to it.
  take_line_errors();
  pump_sender();
  int taken = 0;
  while (taken < receives_per_round) {
    std::optional<std::uint8_t> ch = port_.received().take();
    if (!ch) break;
    handle_received(*ch);
    ++taken;
  }
  // A sender paused by XOFF does not count as busy; the loop then sleeps in poll() instead of
  // spinning. The last test covers a round that stopped at its limit with characters left over.
  bool busy = taken > 0 || (sender_.is_open() && !xoff_) || !port_.received().empty();
  // While busy the screen is shown at most once in 30 ms, so drawing does not slow the line. When
  // idle it is shown at once.
  if (dirty_ && (!busy || now_ms() - last_present_ms_ >= 30)) present_now();
  std::optional<pc_key> key = keyboard_.poll(busy ? 0 : wait_ms);
  if (key) handle_key(*key);
  return !quit_;
}

void session::present_now() {
  // Puts the cursor back where the terminal has it, since a prompt may have moved it to the status
  // line.
  vt_.place_cursor();
  present_();
  last_present_ms_ = now_ms();
  dirty_ = false;
}

void session::beep() { speaker_.beep(beep_divisor, beep_ms); }

// The message stays on the status line until the next key or the start of a transfer.
void session::show_message(msg m) {
  message_ = std::string(text(msg::error_prefix)) + std::string(text(m));
  redraw_status();
  beep();
}

void session::redraw_status() {
  status_fields f;
  f.caps = keyboard_.caps_lock();
  f.num = keyboard_.num_lock();
  f.echo = echo_;
  f.off_line = off_line_;
  f.text_mode = text_mode_;
  f.terminator = terminator_;
  if (transfer_open()) {
    // The name's end matters most when it does not fit.
    std::size_t room = platform::screen_cols - col_answer + 1;
    // On 80 columns the room is 80 - 55 + 1 = 26, so a name of 30 characters loses its first four.
    std::string name = file_label_.size() > room ? file_label_.substr(file_label_.size() - room) : file_label_;
    f.file_label = std::string(text(sender_.is_open() ? msg::prompt_from : msg::prompt_to)) + name;
  }
  f.message = message_;
  draw_status(screen_, f);
  dirty_ = true;
}

void session::display(std::uint8_t ch) {
  vt_.feed(ch);
  dirty_ = true;
}

// ---- received characters ----

void session::handle_received(std::uint8_t ch) {
  // Requests are looked for only while no transfer is open, so the contents of a file cannot start
  // another one.
  if (config_.mode == link_mode::korvane && !transfer_open()) {
    switch (requests_.feed(ch)) {
      case request_reader::verdict::show:
        display(ch);
        break;
      // The lead character was held back but did not begin a request, so it is shown first, in its
      // place.
      case request_reader::verdict::show_lead:
        display(request_lead);
        display(ch);
        break;
      case request_reader::verdict::held:
        break;
      case request_reader::verdict::complete:
        korvane_request_done();
        break;
    }
    return;
  }
  // While sending in Korvane mode the answers pass through the announcement watch. It puts in
  // release what may be shown now and keeps the rest; a true result ends the transfer.
  if (sender_.is_open() && config_.mode == link_mode::korvane) {
    std::string release;
    bool failed = announcement_.feed(ch, release);
    for (char c : release) display(static_cast<std::uint8_t>(c));
    if (failed) end_transfer();
    return;
  }
  if (receiver_.is_open()) {
    // The terminator is shown but not written to the file. In binary mode there is no such end
    // mark.
    if (text_mode_ && ch == terminator_) {
      display(ch);
      end_transfer();
      return;
    }
    if (!receiver_.put(ch)) {
      end_transfer();
      show_message(msg::file_io_error);
    }
  }
  // Characters written to a file are shown as well.
  display(ch);
}

void session::korvane_request_done() {
  const korvane_request& r = requests_.request();
  if (r.name.empty()) {
    show_message(msg::cant_open_file);
    return;
  }
  // Kind 'd' sends a file to the programmer and any other kind receives one. The request source
  // restricts the name to a plain one in the current directory.
  if (r.kind == 'd') start_sending(r.name, name_source::request);
  else start_receiving(r.name, name_source::request);
}

void session::take_line_errors() {
  std::uint8_t bits = port_.received().take_errors();
  if (!bits) return;
  // Only one error is reported even if several bits are set: overrun and parity together show as
  // overrun.
  msg m = (bits & platform::line_error::overrun)  ? msg::data_overrun
          : (bits & platform::line_error::parity) ? msg::parity_error
                                                  : msg::framing_error;
  // A received file is ended because its data is now damaged; a file being sent goes on. The line
  // error is shown last, so it replaces a message from end_transfer().
  if (receiver_.is_open()) end_transfer();
  show_message(m);
}

// ---- transfers ----

void session::start_sending(const std::string& name, name_source source) {
  // The sender keeps the mode and terminator it is given here for the whole file.
  if (!sender_.open(name, source, text_mode_, terminator_)) {
    show_message(msg::cant_open_file);
    return;
  }
  file_label_ = name;
  announcement_.clear();
  message_.reset();
  redraw_status();
}

void session::start_receiving(const std::string& name, name_source source) {
  if (!receiver_.open(name, source)) {
    show_message(msg::cant_open_file);
    return;
  }
  file_label_ = name;
  // The flag is set before xoff_ is cleared: in the other order an XOFF arriving in between would
  // stay set and hold up a later send.
  receiving_flag_ = true;
  xoff_ = false;
  // The port's count keeps running, so only the difference at the end tells whether this transfer
  // lost characters.
  dropped_at_start_ = port_.received().dropped();
  message_.reset();
  redraw_status();
}

// Ends the transfer that is open and puts the status line back.  A
// receiver still open is closed here; characters held back by the
// announcement watch are shown.
void session::end_transfer() {
  // This must be read before the files are closed. receiver_.close() returns true when nothing was
  // open, so a finished send raises no write error.
  bool was_receiving = receiving_flag_ || receiver_.is_open();
  bool written = receiver_.close();
  receiving_flag_ = false;
  sender_.close();
  pending_send_.reset();
  // The held characters are copied before clear() discards them, and shown once the status line is
  // back.
  std::string held = announcement_.held();
  announcement_.clear();
  redraw_status();
  for (char c : held) display(static_cast<std::uint8_t>(c));
  // A failed write is reported in preference to lost characters.
  if (was_receiving && !written) show_message(msg::file_io_error);
  else if (was_receiving && port_.received().dropped() != dropped_at_start_) show_message(msg::chars_lost);
}

void session::close_by_hand() { end_transfer(); }

// Sends until the round's limit, an XOFF or a port that is not ready. XOFF is tested before each
// byte because the filter can set it while the loop runs.
void session::pump_sender() {
  for (int i = 0; i < sends_per_round && sender_.is_open() && !xoff_; ++i) {
    if (!port_.ready_to_send()) return;
    // A new byte is read only once the last one was accepted, so a refusal neither skips nor
    // repeats a byte of the file.
    if (!pending_send_) {
      std::uint8_t b;
      switch (sender_.next(b)) {
        case file_sender::step::byte:
          pending_send_ = b;
          // The time is taken once per byte, not per try, so the limit of 2000 ms below counts all
          // the tries for it.
          pending_since_ms_ = now_ms();
          break;
        case file_sender::step::done:
          // The sender has already closed its file; this clears the rest of the transfer's state
          // and the status line.
          end_transfer();
          return;
        case file_sender::step::failed:
          end_transfer();
          show_message(msg::file_io_error);
          return;
      }
    }
    if (!port_.send(*pending_send_)) {
      // The port would not take it: try again next round, for a while.
      if (now_ms() - pending_since_ms_ > 2000) {
        pending_send_.reset();
        end_transfer();
        show_message(msg::file_io_error);
      }
      return;
    }
    pending_send_.reset();
  }
}

// ---- keys ----

void session::handle_key(pc_key key) {
  // The key that removes a message still does its own work below.
  if (message_) {
    message_.reset();
    redraw_status();
  }
  // Quit and help are tested before the transfer check, so both also work while a file is open.
  if (is_key(key, keys::alt_fn(1))) {
    quit_ = true;
    return;
  }
  if (is_key(key, keys::alt_fn(3))) {
    help();
    return;
  }
  bool general = config_.mode == link_mode::general;
  // Relies on the scan codes of each group being consecutive. The Alt keys all have their own
  // branches, so the command branch below is in effect for the Shift keys.
  bool command = key.is_extended() && ((key.scan() >= keys::alt_fn(1).scan() && key.scan() <= keys::alt_fn(6).scan()) ||
                                       (key.scan() >= keys::shift_fn(1).scan() && key.scan() <= keys::shift_fn(5).scan()));
  // Shift F3 closes the file by hand in general mode only.
  if (transfer_open()) {
    // Nothing typed may mix with the file on the line: only Del goes out,
    // and a typed XON ends the remote's pause.
    if (general && is_key(key, keys::shift_fn(3))) close_by_hand();
    else if (key == keys::del) send_key(key);
    else if (key.ascii() == xon) xoff_ = false;
    return;
  }
  if (is_key(key, keys::alt_fn(2))) {
    // The filter reads this flag too, so the seven-bit cut starts or stops with the next character
    // to arrive.
    text_mode_ = !text_mode_;
    redraw_status();
  } else if (is_key(key, keys::alt_fn(4))) {
    if (text_mode_) set_terminator();
    else show_message(msg::eof_not_used_in_bin);
  } else if (is_key(key, keys::alt_fn(5))) {
    change_dir();
  } else if (is_key(key, keys::alt_fn(6))) {
    show_directory();
  } else if (key == keys::ctrl_break) {
    port_.send_break();
  } else if (command) {
    if (!general) return;  // the Shift keys do nothing in Korvane mode
    if (is_key(key, keys::shift_fn(1))) {
      // An empty answer is passed on too; opening an empty name fails and shows the message. Only
      // a cancelled prompt does nothing.
      if (auto name = prompt(msg::prompt_from)) start_sending(*name, name_source::user);
    } else if (is_key(key, keys::shift_fn(2))) {
      if (auto name = prompt(msg::prompt_to)) start_receiving(*name, name_source::user);
    } else if (is_key(key, keys::shift_fn(4))) {
      echo_ = !echo_;
    } else if (is_key(key, keys::shift_fn(5))) {
      off_line_ = !off_line_;
    }
    // If opening the file failed, message_ is still set, so this redraw keeps the error visible.
    redraw_status();
  } else {
    send_key(key);
  }
}

void session::transmit(std::uint8_t ch) {
  // Waits for the transmitter as the PC waited for its holding register,
  // for a second at most.
  for (int tries = 0; tries < 1000; ++tries) {
    // A character still refused after the last try is dropped, and the next one gets a full count
    // of its own.
    if (port_.ready_to_send() && port_.send(ch)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void session::transmit(std::string_view s) {
  for (char c : s) transmit(static_cast<std::uint8_t>(c));
}

// Builds the bytes for a key first, then sends them, shows them, or both, so that local echo
// matches what goes out.
void session::send_key(pc_key key) {
  std::string out;
  if (key.is_extended()) {
    std::uint8_t s = key.scan();
    // Cursor key mode changes only the middle character: Up is ESC O A with it and ESC [ A
    // without.
    const char lead = vt_.cursor_key_mode() ? 'O' : '[';
    if (key == keys::up) out = {'\033', lead, 'A'};
    else if (key == keys::down) out = {'\033', lead, 'B'};
    else if (key == keys::right) out = {'\033', lead, 'C'};
    else if (key == keys::left) out = {'\033', lead, 'D'};
    else if (key == keys::del) out = "\x7F";
    else if (s >= keys::fn(1).scan() && s <= keys::fn(4).scan())
      out = {'\033', 'O', static_cast<char>('P' + (s - keys::fn(1).scan()))};
    else return;  // other extended keys send nothing
  } else if (platform::is_keypad_digit(key)) {
    // In application mode keypad 5 gives 'p' + 5 = 'u', sent as ESC O u; otherwise it is a plain
    // '5'.
    if (vt_.application_keypad()) out = {'\033', 'O', static_cast<char>('p' + (key.ascii() - '0'))};
    else out = {static_cast<char>(key.ascii())};
  } else if (vt_.application_keypad() && key == keys::keypad_enter) {
    out = "\033OM";
  } else if (vt_.application_keypad() && key == keys::keypad_minus) {
    out = "\033Om";
  } else if (vt_.application_keypad() && key == keys::keypad_plus) {
    out = "\033Ol";
  } else if (vt_.application_keypad() && key == keys::keypad_dot) {
    out = "\033On";
  } else {
    std::uint8_t c = key.ascii();
    out = {static_cast<char>(c)};
    // In newline mode Return sends CR and LF.
    if (c == '\r' && vt_.newline_mode()) out += '\n';
    if (c == xon) xoff_ = false;
  }
  if (!off_line_) transmit(out);
  // The bytes go through the terminal, so an echoed ESC [ A moves the cursor up instead of
  // printing.
  if (echo_ || off_line_)
    for (char c : out) display(static_cast<std::uint8_t>(c));
}

// ---- modal parts ----

pc_key session::wait_key() {
  // Not present_now(), which would move the cursor from the prompt back to the terminal's
  // position.
  present_();
  for (;;) {
    std::optional<pc_key> k = keyboard_.poll(-1);
    if (k) return *k;
  }
}

// Returns nothing when cancelled, but an empty string when Return is pressed at once; callers must
// tell the two apart.
std::optional<std::string> session::prompt(msg label) {
  std::string answer;
  for (;;) {
    status_clear_from(screen_, col_message);
    status_text(screen_, col_message, std::string(text(label)));
    std::size_t room = platform::screen_cols - col_answer;  // leaves the last column for the cursor
    // On 80 columns there is room for 80 - 55 = 25 characters. Of a 30-character answer the last
    // 25 are shown, and the cursor stands in the 80th column.
    std::string shown = answer.size() > room ? answer.substr(answer.size() - room) : answer;
    status_text(screen_, col_answer, shown);
    screen_.set_cursor(status_row, col_answer - 1 + static_cast<int>(shown.size()));
    present_();
    pc_key k;
    for (;;) {
      std::optional<pc_key> got = keyboard_.poll(-1);
      if (got) {
        k = *got;
        break;
      }
    }
    std::uint8_t c = k.ascii();
    // Shift F3, Esc and Ctrl C cancel.
    if (k == keys::shift_fn(3) || c == 0x1B || c == 0x03) {
      redraw_status();
      return std::nullopt;
    }
    // Extended keys are dealt with before the character tests, so none of them can add to the
    // answer.
    if (k.is_extended()) {
      if (k == keys::del && !answer.empty()) answer.pop_back();
      continue;
    }
    if (c == '\r' || c == '\n') {
      redraw_status();
      return answer;
    }
    if (c == 0x08 || c == 0x7F) {
      if (!answer.empty()) answer.pop_back();
    } else if (c == 0x15 || c == 0x18 || c == 0x19 || c == 0x1A) {
      // Ctrl U, X, Y and Z each empty the whole answer.
      answer.clear();
    } else if (c >= 0x20 && c < 0x7F) {
      if (answer.size() < max_answer) answer += static_cast<char>(c);
      else beep();
    }
  }
}

// Takes one hex digit and Return, or two digits without it: "1" and Return gives 0x01, "1A" is
// accepted at once. "20" is above 0x1F, so it beeps and the entry starts again. Esc or Ctrl C
// keeps the old terminator.
void session::set_terminator() {
  std::string digits;
  for (;;) {
    status_clear_from(screen_, col_message);
    status_text(screen_, col_message, std::string(text(msg::prompt_eof)) + digits);
    screen_.set_cursor(status_row, col_message - 1 + static_cast<int>(text(msg::prompt_eof).size() + digits.size()));
    pc_key k = wait_key();
    std::uint8_t c = k.ascii();
    if (c == 0x1B || c == 0x03) break;
    bool hex = !k.is_extended() && std::isxdigit(c);
    if (hex) digits += static_cast<char>(c);
    if (hex && digits.size() < 2) continue;
    if ((hex || ((c == '\r') && !digits.empty())) && !k.is_extended()) {
      // stoi() cannot throw here: digits holds one or two hex digits.
      int v = std::stoi(digits, nullptr, 16);
      if (v >= 0x01 && v <= 0x1F) {
        terminator_ = static_cast<std::uint8_t>(v);
        break;
      }
    }
    beep();
    digits.clear();
  }
  redraw_status();
}

void session::help() {
  // Help draws over the screen, so the cells and the cursor are kept and put back. The status line
  // is then drawn afresh.
  platform::pc_screen::cells_t saved = screen_.cells();
  int row = screen_.cursor_row(), col = screen_.cursor_col();
  draw_help(screen_, config_.mode);
  wait_key();
  screen_.set_cells(saved);
  screen_.set_cursor(row, col);
  redraw_status();
}

void session::change_dir() {
  std::optional<std::string> answer = prompt(msg::prompt_cd);
  if (answer && !change_directory(*answer)) show_message(msg::cant_change_directory);
}

void session::show_directory() {
  std::optional<std::string> answer = prompt(msg::prompt_dir);
  if (!answer) return;
  std::optional<listing> l = list_directory(*answer);
  if (!l) {
    show_message(msg::files_not_found);
    return;
  }
  // The new line comes before the text, so the listing begins below whatever is on the cursor's
  // line. It goes through the terminal and scrolls as received text does.
  auto line = [this](const std::string& s) {
    display('\r');
    display('\n');
    for (char c : s) display(static_cast<std::uint8_t>(c));
  };
  line(l->heading);
  line("");
  int shown = 0;
  for (const std::string& entry : l->lines) {
    // When a page is full the notice takes a line of its own. After Return or Space it is erased
    // and the waiting entry is written in its place, without line(), and counts as the first of
    // the next page.
    if (shown == listing_page) {
      line(std::string(text(msg::hit_return)));
      for (;;) {
        pc_key k = wait_key();
        if (k.ascii() == '\r' || k.ascii() == ' ') break;
        if (k.ascii() == 0x1B || k.ascii() == 0x03) {
          // Esc or Ctrl C wipes the notice and drops the rest of the listing, including the total.
          display('\r');
          vt_.feed("\033[K");
          return;
        }
      }
      display('\r');
      vt_.feed("\033[K");
      shown = 0;
      for (char c : entry) display(static_cast<std::uint8_t>(c));
      ++shown;
      continue;
    }
    line(entry);
    ++shown;
  }
  line(l->total);
  display('\r');
  display('\n');
}

}  // namespace vtlink
