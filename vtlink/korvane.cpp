/*
 * Two small state machines that take received characters one at a time, and a check for file
 * names. One gathers requests and tells the caller what to do with each character; the other holds
 * back text that may be the failure announcement.
 */
#include "korvane.h"

namespace vtlink {
namespace {

// The literal is split before "Error" because E is a hex digit and would be read as part of the
// \x1F escape.
constexpr char announcement_text[] = "\r\n\n\x1FTransfer \x1F" "Error";

}  // namespace

std::string_view announcement_watch::announcement() {
  // The size less one drops the terminating zero.
  return std::string_view(announcement_text, sizeof announcement_text - 1);
}

request_reader::verdict request_reader::feed(std::uint8_t ch) {
  switch (state_) {
    case state::idle:
      if (ch != request_lead) return verdict::show;
      state_ = state::lead;
      return verdict::held;
    case state::lead:
      if (ch == 'd' || ch == 'u') {
        request_ = {static_cast<char>(ch), {}};
        swallowed_ = 0;
        state_ = state::name;
        return verdict::held;
      }
      state_ = state::idle;
      // This also covers a second 0x1F: both are shown, and the next character starts afresh.
      return verdict::show_lead;
    case state::name:
    case state::refused:
      if (ch == '\r') {
        if (state_ == state::refused) request_.name.clear();
        state_ = state::idle;
        return verdict::complete;
      }
      if (state_ == state::name) {
        // The 26th character or an unprintable one refuses the name, but reading goes on so that
        // the rest stays off the screen.
        if (request_.name.size() >= max_request_name || ch < 0x20 || ch >= 0x7F) state_ = state::refused;
        else request_.name += static_cast<char>(ch);
      }
      // A refused name is swallowed up to its CR, but not without end.
      if (state_ == state::refused && ++swallowed_ > max_swallowed) {
        request_.name.clear();
        state_ = state::idle;
        return verdict::complete;
      }
      return verdict::held;
  }
  return verdict::show;
}

bool announcement_watch::feed(std::uint8_t ch, std::string& release) {
  std::string_view a = announcement();
  // After "\r\n", another "\r" releases the first two characters and stays held as a possible new
  // start.
  held_ += static_cast<char>(ch);
  // Let characters go from the front until what is held could still be the
  // start of the announcement.
  while (!held_.empty() && a.substr(0, held_.size()) != held_) {
    release += held_.front();
    held_.erase(0, 1);
  }
  if (held_.size() == a.size()) {
    held_.clear();
    return true;
  }
  return false;
}

// An empty name fails too, so a refused request does not pass.
bool plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

}  // namespace vtlink
