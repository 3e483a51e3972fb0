// Loading the tutorial files: descrambling and the text rules (kept
// characters, tilde commands as code bytes, line ends as zero bytes, FF at
// the end), and for documents the title and the page table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tutorial {

// Code bytes in loaded text.
namespace code {
constexpr std::uint8_t line_end = 0x00;
constexpr std::uint8_t page = 0x80;   // ~S1 ~S2 ~S3
constexpr std::uint8_t c0 = 0x81;     // ~C0 .. ~C3: 81 .. 84
constexpr std::uint8_t c3 = 0x84;
constexpr std::uint8_t send = 0x85;   // ~TX
constexpr std::uint8_t wait_enter = 0x86;  // ~WI
constexpr std::uint8_t pause1 = 0x87;      // ~P1 .. ~P4: 87 .. 8A
constexpr std::uint8_t pause4 = 0x8A;
constexpr std::uint8_t end_send = 0x8B;    // ~ET
constexpr std::uint8_t end = 0xFF;
constexpr bool is_attribute(std::uint8_t c) { return c >= c0 && c <= c3; }
constexpr bool is_pause(std::uint8_t c) { return c >= pause1 && c <= pause4; }
}  // namespace code

constexpr std::size_t max_document_bytes = 53000;
constexpr std::size_t max_screen_bytes = 2080;
constexpr std::size_t max_pages = 23;
constexpr std::size_t title_width = 21;
constexpr std::size_t page_title_width = 35;

struct page_entry {
  int type = 1;            // 1, 2 or 3
  std::size_t start = 0;   // index of the page's first text byte
  std::string title;       // 35 characters
};

struct loaded_document {
  std::string title;  // 21 characters
  std::vector<std::uint8_t> text;
  std::vector<page_entry> pages;
};

// A screen file: its lines, each ending with a zero byte, then FF.
struct loaded_screen {
  std::vector<std::uint8_t> text;
};

// From the stored (scrambled) bytes; internal errors on the limits.
loaded_document load_document(const std::string& stored);
loaded_screen load_screen(const std::string& stored);

// The same from plain text (the build tool checks its sources with these).
loaded_document parse_document(const std::string& plain);
loaded_screen parse_screen(const std::string& plain);

// Finds a tutorial file: the current directory first, then where the suite
// is installed (the program's folder, its tutorial-files/ folder, and
// ../share/volm/tutorial beside it).  Empty when nowhere.
std::string find_file(const std::string& name);
// Reads a file found by find_file; internal error 4 when there is none.
std::string read_tutorial_file(const std::string& name);

}  // namespace tutorial
