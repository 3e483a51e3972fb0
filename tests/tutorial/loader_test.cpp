// Descrambling, the text rules, the limits, every internal error, and the
// tutorial files the build makes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "messages.h"
#include "scramble.h"
#include "text_loader.h"
#include "tutorial_rig.h"

namespace {

using namespace tutorial;

std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Returns 0 when no internal_error is thrown, which is how the 23-page document is shown to be
// accepted. Exceptions of other types pass through and fail the test.
int error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const internal_error& e) {
    return e.number();
  }
  return 0;
}

TEST(Scramble, KeyAndRoundTrip) {
  std::string text;
  for (int c = 0; c < 128; ++c) text += static_cast<char>(c);
  std::string stored = scramble(text);
  EXPECT_NE(stored.substr(0, 16), text.substr(0, 16));
  EXPECT_EQ(descramble(stored), text);
  // (b XOR k) >> 1 with the key cycling from its first entry.
  std::string one(1, static_cast<char>(('A' << 1) ^ scramble_key[0]));
  EXPECT_EQ(descramble(one), "A");
  // Index 8 meets key entry 0 again, so the key length must divide 8. The low bit is set on
  // purpose: 'Z' is 0x5A, which becomes 0xB5 when shifted and marked, and the right shift drops
  // the mark and gives 0x5A back.
  std::string ninth(9, '\0');
  ninth[8] = static_cast<char>(('Z' << 1 | 1) ^ scramble_key[0]);
  EXPECT_EQ(descramble(ninth)[8], 'Z');
  EXPECT_THROW(scramble("\x80"), std::invalid_argument);
}

TEST(TextRules, CharactersCommandsAndLineEnds) {
  // Tab, 0x01 and 0x7F vanish from the text while 0x02 and 0x03 stay, commands work in either
  // letter case, the unknown ~zz is dropped without an error, and the blank lines between page
  // title and text are skipped.
  loaded_document d = parse_document(
      "The document title that runs on\n"
      "text before the first page is not kept\n"
      "~s1   \t\n  First page title\n\n \t \nA\tb\x01\x02\x03\x7f~c1x~C3~tx~et~wi~p1~P4~zz~C0\r\n"
      "~S3 Second\nline\n~c2two\n");
  // The document title is cut to 21 characters, while the page title below is padded with blanks
  // to 35 (16 plus 19).
  EXPECT_EQ(d.title, "The document title th");
  ASSERT_EQ(d.pages.size(), 2u);
  EXPECT_EQ(d.pages[0].title, "First page title" + std::string(19, ' '));
  EXPECT_EQ(d.pages[0].type, 1);
  EXPECT_EQ(d.pages[1].type, 3);
  EXPECT_EQ(d.text[0], code::page);
  // A page's range runs up to the start of the next, so it ends with the next page's marker, the
  // 0x80 after the line end.
  std::vector<std::uint8_t> first(d.text.begin() + static_cast<long>(d.pages[0].start),
                                  d.text.begin() + static_cast<long>(d.pages[1].start));
  EXPECT_EQ(first, bytes(std::string("Ab\x02\x03\x82x\x84\x85\x8b\x86\x87\x8a\x81", 13) + '\0' + '\x80'));
  std::vector<std::uint8_t> second(d.text.begin() + static_cast<long>(d.pages[1].start), d.text.end());
  // On a type-3 page every line end is followed by the attribute in force.
  EXPECT_EQ(second, bytes(std::string("line\0\x81\x83two\0\x83\xff", 13)));
}

TEST(TextRules, ScreensKeepLinesAndAttributes) {
  // The blank line survives as a second zero byte, the last line gets a line end although the
  // source has none, and 0xFF closes the text. The explicit length 17 is needed because a plain
  // literal would stop at the first zero.
  loaded_screen s = parse_screen("one\n~C1two~C0\n\nlast");
  EXPECT_EQ(s.text, bytes(std::string("one\0\x82two\x81\0\0last\0\xff", 17)));
}

TEST(InternalErrors, EveryNumberAndItsText) {
  std::string page = "~S1 P\nx\n";
  // Exactly the limit in plain characters is already too much; parse_screen also stores a line end
  // and a closing byte.
  std::string big_screen(max_screen_bytes, 'x');
  std::string big_document = "T\n~S1 P\n" + std::string(max_document_bytes, 'y');
  std::string pages24 = "T\n";
  for (int i = 0; i < 24; ++i) pages24 += page;
  std::string pages23 = "T\n";
  for (int i = 0; i < 23; ++i) pages23 += page;
  std::string many_lines = "T\n~S3 P\n";
  for (int i = 0; i < 2001; ++i) many_lines += ".\n";
  struct row {
    int number;
    std::function<void()> run;
  };
  tutorial_test::rig view_rig;
  // The returned function copies doc, since the parameter is gone by the time a row runs, but it
  // refers to view_rig, which therefore has to outlive the table.
  auto view = [&view_rig](const std::string& doc) {
    return [&view_rig, doc] {
      view_rig.files["DOC"] = doc;
      view_rig.viewer().view_document("DOC");
    };
  };
  const row rows[] = {
      {1, [&] { parse_screen(big_screen); }},
      {1, [&] { parse_document(big_document); }},
      {2, [&] { parse_document("T\n~S1 P\nab~C"); }},
      {2, [&] { parse_document("T\n~S2 \n\t\n"); }},
      {3, [&] { parse_document(pages24); }},
      {4, [&] { read_tutorial_file("NO-SUCH-TUTORIAL-FILE"); }},
      {5, [&] { parse_document("T\nno pages at all\n"); }},
      {6, view("T\n~S1 P\nan end ~ET without a start\n")},
      {7, view("T\n~S1 P\n~TX a block without its end\n")},
      {8, view(many_lines)},
  };
  for (const row& w : rows) EXPECT_EQ(error_of(w.run), w.number);
  EXPECT_EQ(error_of([&] { parse_document(pages23); }), 0);
  const char* expected[] = {"",
                            "insufficient memory. \n",
                            "premature end of file encountered. \n",
                            "table of contents array exceeded.  \n",
                            "required file not found. \n",
                            "error in table of contents. \n",
                            "invalid control char detected. \n",
                            "invalid command to next_opr (). \n",
                            "too many lines in u_scroll (). \n"};
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(error_message(n), expected[n]);
  EXPECT_EQ(error_message(42), "42 \n");
  EXPECT_STREQ(internal_error(3).what(), "  Internal error: table of contents array exceeded.  \n");
}

// A missing file gives an empty string, so callers check for that before loading.
std::string built(const std::string& name) {
  std::ifstream f(std::string(TUTORIAL_FILES) + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

TEST(BuiltFiles, EveryFileLoadsWithinTheLimits) {
  for (const char* name : {"LOGO.SCR", "MENU.SCR", "ORDER"}) {
    SCOPED_TRACE(name);
    std::string stored = built(name);
    ASSERT_FALSE(stored.empty());
    loaded_screen s = load_screen(stored);
    EXPECT_LE(s.text.size(), max_screen_bytes);
    int lines = 0;
    int width = 0;
    for (std::uint8_t b : s.text) {
      // The line end is tested first because it is a zero byte and would otherwise count as a
      // character. Bytes from 0x80 up are codes and take no column.
      if (b == code::line_end) {
        ++lines;
        width = 0;
      } else if (b < 0x80 && ++width > 80) {
        ADD_FAILURE() << "line " << lines + 1 << " is wider than the screen";
      }
    }
    EXPECT_LE(lines, 25);
  }
  for (const char* name : {"INTRO", "LOGICDES", "ALARMDES", "GLOSSARY"}) {
    SCOPED_TRACE(name);
    std::string stored = built(name);
    ASSERT_FALSE(stored.empty());
    loaded_document d = load_document(stored);
    EXPECT_LE(d.pages.size(), max_pages);
    EXPECT_LE(d.text.size(), max_document_bytes);
    bool types[4] = {}, attribute = false, pause = false, wait = false;
    for (const page_entry& p : d.pages) types[p.type] = true;
    for (std::uint8_t b : d.text) {
      attribute = attribute || code::is_attribute(b);
      pause = pause || code::is_pause(b);
      wait = wait || b == code::wait_enter;
    }
    EXPECT_TRUE(types[1] && types[2] && types[3]) << "all three page types";
    EXPECT_TRUE(attribute && pause && wait);
  }
}

TEST(BuiltFiles, TheAlarmPageSendsTheJedecFile) {
  tutorial_test::rig r;
  r.port.lines = {true, true, true};
  loaded_document d = load_document(built("ALARMDES"));
  // Pages are numbered from 1, so 0 means none was found. If several pages hold a send code, the
  // last one counts.
  std::size_t send_page = 0;
  for (std::size_t i = 0; i < d.pages.size(); ++i) {
    std::size_t end = i + 1 < d.pages.size() ? d.pages[i + 1].start : d.text.size();
    for (std::size_t k = d.pages[i].start; k < end; ++k)
      if (d.text[k] == code::send) send_page = i + 1;
  }
  ASSERT_GT(send_page, 0u);
  r.files["ALARMDES"] = descramble(built("ALARMDES"));
  // For page 7 the keys are g7 and two Enters. When the script runs out, script_ended leaves the
  // viewer; that is an accepted way out here, so it is caught and ignored.
  r.keys("g" + std::to_string(send_page) + "\r\r");
  try {
    r.viewer().view_document("ALARMDES");
  } catch (const platform::script_ended&) {
  }
  const std::string& jed = r.port.sent;
  // This has to come before front(), which is undefined on an empty string.
  ASSERT_GT(jed.size(), 2000u);
  EXPECT_EQ(jed.front(), '\x02');
  std::size_t etx = jed.find('\x03');
  ASSERT_NE(etx, std::string::npos);
  // The transmission checksum: every byte from STX to ETX, line ends as CR LF.
  unsigned sum = 0;
  for (std::size_t i = 0; i <= etx; ++i) sum += static_cast<unsigned char>(jed[i]);
  char hex[8];
  // Only the low 16 bits count, as four upper-case digits: a sum of 0x1A2B3 reads A2B3. The mask
  // also keeps the text within the buffer.
  std::snprintf(hex, sizeof hex, "%04X", sum & 0xFFFF);
  EXPECT_EQ(jed.substr(etx + 1, 4), hex);
  EXPECT_NE(jed.find("QF2048*\r\n"), std::string::npos);
}

}  // namespace
