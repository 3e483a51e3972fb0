// The emulator against two independent ones, libvterm and pyte: for each
// stream the 24 x 80 screen (characters, reverse attribute and cursor) must
// equal theirs cell for cell.  Where a reference is known to be wrong, or
// where VTLINK departs from a VT100 on purpose, the case says so and leaves
// that reference out; the departures are checked on their own below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "pc_screen.h"
#include "vt100.h"
#include "vt_fakes.h"

namespace {

using vttest_support::dump_terminal;

// These are std::string objects because C++ cannot add two literals: every + in the stream table
// needs a string on at least one side.
const std::string E = "\033";
const std::string CSI = "\033[";

// A bit mask, tested with &, so a case can name one reference or the union of the two.
enum refs : unsigned { vterm = 1, pyte = 2, both = 3 };

struct stream_case {
  const char* name;
  std::string bytes;
  unsigned compare;    // references that must agree
  const char* reason;  // why one is left out, if one is
};

std::string line_of(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

std::string numbered_lines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

// Both the suite setup and the test walk this one vector, so the names must be unique: they are
// the keys of the pyte results and part of the temporary file names. They also go unquoted into a
// shell command, so keep them to letters, digits and underscores.
const std::vector<stream_case>& cases() {
  // Some literals are split on purpose. A hex escape takes every hex digit after it, so "\x0b"
  // followed directly by c would be read as one longer escape. The wrapping cases send ?7h
  // themselves, since each stream begins with it off: 85 characters then fill row 1 and put five
  // on row 2.
  static const std::vector<stream_case> c = {
      {"text_and_scrolling", numbered_lines(30) + "last", both, ""},
      {"backspace_and_carriage_return", "abcdef\b\bXY\rZ\b\b\bQ", both, ""},
      {"tab_stops_default", "a\tb\tc\r\n\t\t\t\t\t\t\t\t\t\t\t!\r\nnext", both, ""},
      {"tab_stops_set_and_cleared",
       CSI + "3g" + CSI + "1;5H" + E + "H" + CSI + "1;30H" + E + "H" + "\r\tA\tB\tC\r\n" + CSI + "1;5H" + CSI +
           "g\r\n\tD",
       both, ""},
      {"lf_vt_ff_move_down", "a\nb\x0b" "c\x0c" "d", both, ""},
      {"no_wrap_stays_on_last_column", CSI + "?7l" + line_of('x', 79) + "yz123", vterm,
       "pyte puts the cursor past the last column when wrapping is off"},
      {"wrap_moves_to_next_line", CSI + "?7h" + line_of('a', 85) + "\r\n" + line_of('b', 80) + "c", both, ""},
      {"wrap_is_deferred", CSI + "?7h" + line_of('w', 80) + "\r\nnext", both, ""},
      {"wrap_scrolls_at_bottom", CSI + "?7h" + CSI + "24;1H" + line_of('z', 81), both, ""},
      {"cursor_moves_with_defaults_and_counts",
       CSI + "10;10H*" + CSI + "A+" + CSI + "3B-" + CSI + "C>" + CSI + "5D<" + CSI + "0A^" + CSI + "99D|", both,
       ""},
      {"cursor_moves_stop_at_screen_edges", CSI + "5;5H" + CSI + "99A" + "a" + CSI + "99B" + "b" + CSI + "99C" + "c" +
                                                CSI + "99D" + "d",
       both, ""},
      {"cursor_moves_stop_at_margins",
       CSI + "5;20r" + CSI + "10;1H" + CSI + "99A" + "top" + CSI + "99B" + "bottom" + CSI + "22;1H" + CSI + "99A" +
           "out",
       pyte, "libvterm 0.1.4 moves CUU and CUD past the margins, a VT100 stops at them"},
      {"position_default_and_clamped", CSI + "H1" + CSI + "12;40Hmid" + CSI + ";5H;" + CSI + "99;99H!" + CSI +
                                           "5fF" + CSI + "7;3fG",
       both, ""},
      {"erase_display",
       numbered_lines(23) + CSI + "5;5H" + CSI + "J" + CSI + "3;3H" + CSI + "1J" + CSI + "2;1H" + "kept", both, ""},
      {"erase_all", numbered_lines(10) + CSI + "2J" + "after", both, ""},
      {"erase_line", line_of('L', 40) + CSI + "1;10H" + CSI + "K" + "\r\n" + line_of('M', 40) + CSI + "2;10H" + CSI +
                         "1K" + "\r\n" + line_of('N', 40) + CSI + "3;10H" + CSI + "2K" + "n",
       both, ""},
      {"erase_in_reverse", line_of('e', 30) + CSI + "7m" + CSI + "1;10H" + CSI + "K" + CSI + "3;1H" + CSI + "J" +
                               "r" + CSI + "0m",
       vterm, "pyte erases the lines below the cursor in normal attribute"},
      {"scroll_in_reverse", numbered_lines(23) + CSI + "7m" + "\n\n" + CSI + "H" + E + "M" + CSI + "0m" + "x",
       vterm, "pyte scrolls in blank lines in normal attribute"},
      {"cancel_and_substitute_end_a_sequence", "a" + CSI + "1\x18" + "2Hb" + CSI + "3\x1a" + "Cc", both, ""},
      {"reverse_and_normal",
       "plain " + CSI + "7mreverse" + CSI + "0m plain " + CSI + "7mR" + CSI + "m back " + CSI + "1;7mboth", both, ""},
      {"scroll_region_linefeed", numbered_lines(20) + CSI + "5;10r" + CSI + "10;1H" + "\n\n\nin region", both, ""},
      {"scroll_region_homes_cursor", CSI + "10;20H" + CSI + "3;8r" + "home", both, ""},
      {"scroll_region_bad_is_ignored", CSI + "5;2r" + CSI + "24;1H" + "\n" + "bottom", both, ""},
      {"scroll_region_reset", CSI + "5;10r" + CSI + "r" + CSI + "24;1H\nafter", vterm,
       "pyte keeps the cursor inside the old region after CSI r"},
      {"index_and_reverse_index",
       numbered_lines(8) + CSI + "3;6r" + CSI + "6;1H" + E + "D" + E + "D" + "ind" + CSI + "3;1H" + E + "M" + E + "M" +
           "ri",
       both, ""},
      {"reverse_index_at_top_of_screen", "one\r\ntwo" + CSI + "H" + E + "M" + "new", both, ""},
      {"next_line", "abc" + E + "Edef" + E + "Eghi", vterm, "pyte does not return to column 1 on ESC E"},
      {"origin_mode", CSI + "5;15r" + CSI + "?6h" + "o" + CSI + "3;3Hp" + CSI + "99;1Hq" + CSI + "?6l" + "r", vterm,
       "pyte does not hold CUP to the bottom margin in origin mode"},
      {"save_and_restore_cursor",
       CSI + "5;5H" + CSI + "7m" + E + "7" + CSI + "0m" + CSI + "20;20Hx" + E + "8" + "restored", both, ""},
      {"line_drawing_g0", E + "(0" + "lqqk\r\nx  x\r\nmqqj\r\ntuvwn" + E + "(B" + " ascii", both, ""},
      {"line_drawing_g1_shift_out", E + ")0" + "ab\x0e" + "lqk\x0f" + "cd", both, ""},
      {"graphics_other_symbols", E + "(0" + "afg{}~" + E + "(B", both, ""},
      {"newline_mode", CSI + "20h" + "one\ntwo\nthree" + CSI + "20l" + "\nfour", both, ""},
      {"controls_ignored", std::string("a\x01\x02\x05\x06\x10\x11\x13\x7f") + "b", both, ""},
      {"controls_inside_sequence", CSI + "5;5H" + CSI + "2\bC" + "x" + CSI + "3\r;7H" + "y", both, ""},
      {"answers_and_unknown_finals_ignored",
       "a" + CSI + "c" + CSI + "5n" + CSI + "6n" + CSI + "0c" + CSI + "2;1y" + CSI + "1q" + CSI + "R" + "b" + E + "Z" +
           "c" + CSI + "?1h" + E + "=" + CSI + "?1l" + E + ">" + "d",
       both, ""},
      {"single_shift_takes_ascii", E + "(0" + "q" + E + "Nq" + E + "Oqq" + E + "(B", vterm,
       "pyte does not implement the single shifts"},
      {"reset", CSI + "7m" + "text" + CSI + "5;10r" + E + "c" + CSI + "?7l" + "fresh" + CSI + "24;1H\nend", both,
       ""},
  };
  return c;
}

// VTLINK starts with wrapping off, both references with it on: every
// stream starts by turning it off.
const std::string start = CSI + "?7l";

// Adds the prefix itself, so callers pass the bare stream; for the references the callers must add
// it. A new screen and terminal for each call keep modes and margins from leaking between cases.
std::string run_ours(const std::string& bytes) {
  platform::pc_screen screen;
  vtlink::vt100 vt(screen);
  vt.feed(start + bytes);
  return dump_terminal(screen, vt.row(), vt.col());
}

std::string temp_file(const std::string& name, const std::string& bytes) {
  std::string path = testing::TempDir() + "vtref-" + name + ".bin";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before a command is given its path.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// The exit status is dropped, so callers judge by the output: a command that cannot be started
// gives an empty string, just like one that prints nothing.
std::string run_command(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

bool have_pyte() {
  // -1 means not yet tried; the answer is then kept as 0 or 1, so the interpreter is started for
  // this question once per run. A failed import prints to the discarded error output, leaves the
  // result empty and gives 0.
  static int ok = -1;
  if (ok < 0) ok = run_command("/usr/bin/python3 -c 'import pyte; print(1)' 2>/dev/null") == "1\n";
  return ok;
}

// Dumps all streams with a single Python process instead of one each. Without pyte the map stays
// empty, and callers look a name up with count() before they use it.
std::map<std::string, std::string> pyte_dumps(const std::vector<std::pair<std::string, std::string>>& streams) {
  std::map<std::string, std::string> result;
  if (!have_pyte()) return result;
  std::string cmd = "/usr/bin/python3 " PYTE_DUMP;
  std::vector<std::string> names;
  for (const auto& [name, bytes] : streams) {
    cmd += " " + temp_file(name, bytes);
    // The dumps come back without names, so this list must keep the order of the command's
    // arguments.
    names.push_back(name);
  }
  std::istringstream out(run_command(cmd));
  std::string line, current;
  std::size_t i = 0;
  while (std::getline(out, line)) {
    // A line of two dashes ends one dump. The text gathered so far goes to the next name in
    // argument order, without the dashes; the index check drops blocks beyond the last name.
    if (line == "--") {
      if (i < names.size()) result[names[i++]] = current;
      current.clear();
    } else {
      current += line + "\n";
    }
  }
  return result;
}

// Feeds the stream on standard input, one process per stream, unlike the batch run for pyte. When
// the helper is not built in, both tests skip before they would come here.
std::string vterm_dump(const std::string& name, const std::string& bytes) {
#ifdef VTERM_DUMP
  return run_command(std::string(VTERM_DUMP) + " < " + temp_file(name, bytes));
#else
  (void)name;
  (void)bytes;
  return {};
#endif
}

// Rows that differ, as "row N: ours | theirs" for the failure message.
std::string differences(const std::string& ours, const std::string& theirs) {
  std::istringstream a(ours), b(theirs);
  std::string la, lb, out;
  for (int n = 0; std::getline(a, la) && std::getline(b, lb); ++n)
    if (la != lb) out += "line " + std::to_string(n) + ":\n  ours:   " + la + "\n  theirs: " + lb + "\n";
  return out;
}

// Holds the pyte dumps of the stream table for the whole suite, so the slow Python run is made
// once and not per test. The vttest screens are not in it; their test makes its own run.
class EmulatorAgainstReferences : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::vector<std::pair<std::string, std::string>> streams;
    // The prefix goes in here, because pyte_dumps sends the bytes as they are.
    for (const stream_case& c : cases()) streams.emplace_back(c.name, start + c.bytes);
    pyte_ = new std::map<std::string, std::string>(pyte_dumps(streams));
  }
  static void TearDownTestSuite() { delete pyte_; }
  static std::map<std::string, std::string>* pyte_;
};
// A static data member that is not inline needs this definition outside the class to link.
std::map<std::string, std::string>* EmulatorAgainstReferences::pyte_ = nullptr;

TEST_F(EmulatorAgainstReferences, EverySequenceOfTheSubset) {
#ifndef VTERM_DUMP
  GTEST_SKIP() << "libvterm is not installed";
#endif
  // Counts the comparisons really made. A missing dump is passed over quietly below, so without
  // this count a broken pyte helper would look like a pass.
  int pyte_compared = 0;
  for (const stream_case& c : cases()) {
    SCOPED_TRACE(c.name);
    std::string ours = run_ours(c.bytes);
    if (c.compare & vterm) {
      std::string theirs = vterm_dump(c.name, start + c.bytes);
      // An empty dump means that the helper failed to run, which must not be reported as a
      // difference in the emulator; the assertion ends the test at the first such case.
      ASSERT_FALSE(theirs.empty());
      EXPECT_EQ(ours, theirs) << "libvterm differs:\n" << differences(ours, theirs);
    }
    if ((c.compare & pyte) && pyte_->count(c.name)) {
      const std::string& theirs = pyte_->at(c.name);
      EXPECT_EQ(ours, theirs) << "pyte differs:\n" << differences(ours, theirs);
      ++pyte_compared;
    }
  }
  // With pyte absent a count of 0 is fine; with pyte present at least one dump must have been
  // found and compared.
  if (have_pyte()) {
    EXPECT_GT(pyte_compared, 0);
  }
}

// Screens recorded from vttest (record_vttest.py).  Each screen is compared
// after feeding everything vttest sent up to it; the screens that leave the
// subset (the screen-alignment pattern, 132 columns, bold, underline and
// blink) are fed but not compared.
struct recorded_screen {
  // Counted from 0 within its series, the same number as in the recording's file name.
  int number;
  unsigned compare;        // references that must agree
  bool characters_only;    // attributes left out
  const char* reason;
};

// screens is the number of recordings to feed, and compared picks some of them. The rest must
// still be fed, because later screens build on what they leave behind.
struct recorded_series {
  const char* prefix;
  int screens;
  std::vector<recorded_screen> compared;
};

// A file that cannot be opened gives an empty string, which the caller turns into a failure.
std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The character rows and the cursor line of a dump, without the attributes.
std::string characters_of(const std::string& dump) {
  std::istringstream in(dump);
  std::string line, out;
  for (int n = 0; std::getline(in, line); ++n)
    if (n < 24 || n == 48) out += line + "\n";
  return out;
}

TEST_F(EmulatorAgainstReferences, ScreensRecordedFromVttest) {
#ifndef VTERM_DUMP
  GTEST_SKIP() << "libvterm is not installed";
#endif
  const char* keeps_column_mode_flag_only =
      "pyte clears the screen on ?3l as a VT100 does; VTLINK only keeps the flag (libvterm 0.1.4 does not clear)";
  const char* keeps_screen_mode_flag_only =
      "?5h turns the whole screen reverse in both references; VTLINK only keeps the flag";
  // In the cursor series screens 1, 2 and 4 are fed and not compared. Screen 4 of the other series
  // is compared by characters alone, since its attributes differ by design.
  const std::vector<recorded_series> series = {
      {"cursor", 7, {{0, both, false, ""}, {3, vterm, false, keeps_column_mode_flag_only},
                     {5, both, false, ""}, {6, both, false, ""}}},
      {"screen", 16, {{1, both, false, ""}, {2, both, false, ""}, {4, both, true, keeps_screen_mode_flag_only},
                      {6, both, false, ""}, {7, both, false, ""}, {8, both, false, ""}, {9, both, false, ""},
                      {10, both, false, ""}, {11, both, false, ""}, {12, both, false, ""}}},
  };
  struct fed_screen {
    std::string name, bytes;
    recorded_screen how;
  };
  std::vector<fed_screen> screens;
  std::vector<std::pair<std::string, std::string>> streams;
  for (const recorded_series& s : series) {
    // Starts empty for each series, so a series begins on a fresh terminal, and grows by one
    // recording per turn.
    std::string fed;
    for (int i = 0; i < s.screens; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "%s-%02d", s.prefix, i);
      std::string bytes = read_file(std::string(VTTEST_STREAMS) + "/" + name + ".bin");
      ASSERT_FALSE(bytes.empty()) << name;
      fed += bytes;
      for (const recorded_screen& r : s.compared)
        if (r.number == i) {
          // Stores a copy of everything fed so far: the entry for screen 3 holds recordings 0 to
          // 3, while fed itself goes on growing.
          screens.push_back({name, fed, r});
          streams.emplace_back(name, start + fed);
        }
    }
  }
  // Called after all streams are gathered, so that one Python process serves both series.
  std::map<std::string, std::string> pyte_out = pyte_dumps(streams);
  for (const fed_screen& f : screens) {
    SCOPED_TRACE(f.name);
    // Must be applied to both sides of a comparison, or a full dump would be held against a
    // shortened one.
    auto view = [&](const std::string& d) { return f.how.characters_only ? characters_of(d) : d; };
    std::string ours = view(run_ours(f.bytes));
    if (f.how.compare & vterm) {
      std::string theirs = view(vterm_dump(f.name, start + f.bytes));
      EXPECT_EQ(ours, theirs) << "libvterm differs:\n" << differences(ours, theirs);
    }
    if ((f.how.compare & pyte) && pyte_out.count(f.name)) {
      std::string theirs = view(pyte_out[f.name]);
      EXPECT_EQ(ours, theirs) << "pyte differs:\n" << differences(ours, theirs);
    }
  }
}

}  // namespace
