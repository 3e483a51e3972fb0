// tutscramble: builds a tutorial file from its plain-text source.
//
//   tutscramble --document SOURCE OUTPUT     a document (title, pages)
//   tutscramble --screen SOURCE OUTPUT       a screen (LOGO.SCR, MENU.SCR, ORDER)
//
// The source is checked the way the viewer loads it (page limit, size limits,
// commands) before the scrambled file is written; on a problem the internal
// error is reported and nothing is written.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "messages.h"
#include "scramble.h"
#include "text_loader.h"

int main(int argc, char** argv) {
  if (argc != 4 || (std::string(argv[1]) != "--document" && std::string(argv[1]) != "--screen")) {
    std::fputs("usage: tutscramble --document|--screen SOURCE OUTPUT\n", stderr);
    return 1;
  }
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tutscramble: cannot read %s\n", argv[2]);
    return 1;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  try {
    for (unsigned char c : text)
      if (c >= 0x80) {
        std::fprintf(stderr, "tutscramble: %s: only 7-bit characters can be stored\n", argv[2]);
        return 1;
      }
    if (std::string(argv[1]) == "--document") {
      tutorial::loaded_document d = tutorial::parse_document(text);
      std::fprintf(stderr, "%s: %zu pages, %zu bytes loaded\n", argv[2], d.pages.size(), d.text.size());
    } else {
      tutorial::loaded_screen s = tutorial::parse_screen(text);
      std::fprintf(stderr, "%s: screen, %zu bytes loaded\n", argv[2], s.text.size());
    }
  } catch (const tutorial::internal_error& e) {
    std::fprintf(stderr, "tutscramble: %s:%s", argv[2], e.what());
    return 1;
  }
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out << tutorial::scramble(text);
  if (!out.flush()) {
    std::fprintf(stderr, "tutscramble: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
