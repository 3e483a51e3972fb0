// The device programmer's side of the Korvane protocol: the requests it
// sends (0x1F, 'd' or 'u', a file name, CR) and the failure announcement it
// sends while receiving a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vtlink {

constexpr std::uint8_t request_lead = 0x1F;
constexpr std::size_t max_request_name = 25;

struct korvane_request {
  char kind = 0;     // 'd': VTLINK sends the file; 'u': VTLINK receives it
  std::string name;  // empty when the request was refused (bad or too long)
};

// Reads requests out of the received characters.  Feed every character;
// the answer says what to do with it.
class request_reader {
 public:
  enum class verdict {
    show,        // not part of a request: goes to the screen
    show_lead,   // 0x1F and then this character, both to the screen
    held,        // part of a request, not shown
    complete,    // the request is complete: take it with request()
  };
  verdict feed(std::uint8_t ch);
  const korvane_request& request() const { return request_; }
  bool busy() const { return state_ != state::idle; }

 private:
  enum class state { idle, lead, name, refused };
  static constexpr std::size_t max_swallowed = 128;
  state state_ = state::idle;
  korvane_request request_;
  std::size_t swallowed_ = 0;
};

// The announcement the programmer sends when a transfer to it fails: CR LF
// LF, 0x1F, "Transfer ", 0x1F, "Error" (19 characters).  While a file is
// sent, matching characters are held back; on the first that does not match,
// the held ones are let through.
class announcement_watch {
 public:
  static std::string_view announcement();
  // Takes a received character; the characters to show now are appended to
  // `release`.  True once the whole announcement has arrived.
  bool feed(std::uint8_t ch, std::string& release);
  // Characters held back so far.
  const std::string& held() const { return held_; }
  void clear() { held_.clear(); }

 private:
  std::string held_;
};

// A name from a request is used only as a plain name in the current
// directory: no directory part, no drive, nothing but printable characters.
bool plain_file_name(std::string_view name);

}  // namespace vtlink
