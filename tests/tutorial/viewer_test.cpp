// The tutorial viewer in-process.
#include <gtest/gtest.h>

#include <string>

#include "tutorial_rig.h"

namespace {

using tutorial_test::rig;
namespace keys = platform::keys;

// A document of n type-1 pages, each with one line naming it.
std::string pages(int n, const std::string& kind = "~S1") {
  // The first line is the document title. Each page then opens with its kind code and page title
  // on one line, so the heading bar and the directory have known text to show.
  std::string s = "Test document title that is long\n";
  for (int i = 1; i <= n; ++i) s += kind + " Page " + std::to_string(i) + "\n\nbody of page " + std::to_string(i) + "\n";
  return s;
}

std::string numbered(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

// Snapshot of the screen each time the viewer waits for a key.
struct screens {
  std::vector<std::string> seen;
  // Call this before the viewer runs. The hook keeps references to both this object and the rig,
  // so both must outlive the run.
  void watch(rig& r) {
    r.kb.on_poll = [this, &r] {
      std::string d = r.screen.dump();
      // Only a repeat of the previous dump is dropped. A key that changes nothing adds no entry,
      // while a screen that comes back later is stored again, and the indexes used into seen
      // depend on this.
      if (seen.empty() || seen.back() != d) seen.push_back(d);
    };
  }
};

TEST(PageLayout, HeadingBarAndKeyHelpLines) {
  rig r;
  r.keys(" ");  // to page 2
  r.keys(" ");  // to page 3, the last
  screens s;
  s.watch(r);
  r.view(pages(3, "~S2"));
  ASSERT_EQ(r.viewer().current_page(), 3);
  std::string heading = r.row(0);
  // The document title starts in column 1 and is cut to 21 characters, here in the middle of
  // "that". The page title follows from column 23.
  EXPECT_EQ(heading.substr(1, 21), "Test document title t");
  EXPECT_EQ(heading.substr(23, 6), "Page 3");
  EXPECT_EQ(heading.substr(72, 5), "page ");
  EXPECT_EQ(heading.substr(77), "3");
  // The text ends in column 77, so this also checks that the blank cells of the bar carry its
  // colour.
  for (int c = 0; c < 80; ++c) ASSERT_EQ(r.screen.at(0, c).attr, 0x30) << c;
  EXPECT_EQ(r.row(24), "     B: back up       G: go to page       P: print       R: return to menu");
  // The three stops are the first, middle and last page, and each has its own key line: the first
  // offers no B, the middle offers everything, and the last offers no Space.
  ASSERT_GE(s.seen.size(), 3u);
  EXPECT_NE(s.seen.front().find("   Space: next page       G: go to page      P: print      R: return to menu"),
            std::string::npos);
  EXPECT_NE(s.seen[1].find(" Space: next page    B: back up   G: go to page   P: print   R: return to menu"),
            std::string::npos);
  for (auto id : {tutorial::text_id::keys_first, tutorial::text_id::keys_middle, tutorial::text_id::keys_last,
                  tutorial::text_id::keys_only, tutorial::text_id::print_question, tutorial::text_id::printing,
                  tutorial::text_id::print_error, tutorial::text_id::print_resume})
    EXPECT_EQ(tutorial::text(id).size(), 79u);  // the bar itself fills all 80 columns
}

TEST(PageLayout, HelpLinesOfTypeTwoAndThreePages) {
  struct row {
    const char* kind;
    std::string visible;  // row 23 as shown
    int bar_from, bar_to;  // the C1 part
  };
  // bar_to is one past the last coloured column. The type 2 text is 32 characters long and ends in
  // column 55, yet the bar runs through column 56, because the help text has a trailing blank that
  // row_text() drops.
  const row rows[] = {
      {"~S2", std::string(24, ' ') + " Ctrl-S: pause    Ctrl-Q: resume", 24, 57},
      {"~S3", std::string(15, ' ') + " U or PgUp: scroll up     D or PgDn: scroll down", 15, 64},
  };
  for (const row& w : rows) {
    SCOPED_TRACE(w.kind);
    rig r;
    r.view(pages(1, w.kind));
    EXPECT_EQ(r.row(23), w.visible);
    for (int c = 0; c < 80; ++c)
      EXPECT_EQ(r.screen.at(23, c).attr, c >= w.bar_from && c < w.bar_to ? 0x30 : 0x0A) << c;
  }
  // A type 1 page has no help on row 23, and a document of one page offers neither Space nor B.
  rig one;
  one.view(pages(1));
  EXPECT_EQ(one.row(23), "");
  EXPECT_EQ(one.row(24), "              G: go to page       P: print       R: return to menu");
}

TEST(Navigation, SpaceOnTheLastPageAndBOnTheFirstBeep) {
  rig r;
  r.keys("b");
  r.view(pages(2));
  EXPECT_EQ(r.viewer().current_page(), 1);
  EXPECT_EQ(r.spk.beeps, 1);
  EXPECT_EQ(r.spk.last_divisor, 1331);
  rig l;
  // The first Space moves to page 2. The second Space and the x each beep and leave the page as it
  // is.
  l.keys("  x");
  l.view(pages(2));
  EXPECT_EQ(l.viewer().current_page(), 2);
  EXPECT_EQ(l.spk.beeps, 2);  // Space on the last page, and x
  EXPECT_EQ(l.row(2), "body of page 2");
}

TEST(Navigation, GoToPage) {
  struct row {
    std::string typed;
    int page;
    int beeps;
  };
  // A rejected entry beeps once, is dropped, and the prompt stays open. In g2x12 the x discards
  // the 2, so the result is 12 and not 212. In g1232 the third digit discards 12, and the last 2
  // is taken alone. 0 and 25 lie outside 1 to 20, and an empty entry keeps the current page
  // without a beep.
  const row rows[] = {
      {"g7\r", 7, 0}, {"g0" "7\r", 7, 1}, {"g25\r" "9\r", 9, 1}, {"g\r", 1, 0},
      {"g2x" "12\r", 12, 1}, {"g123" "2\r", 2, 1}, {"g20\r", 20, 0},
  };
  for (const row& w : rows) {
    SCOPED_TRACE(w.typed);
    rig r;
    r.keys(w.typed);
    r.view(pages(20));
    EXPECT_EQ(r.viewer().current_page(), w.page);
    EXPECT_EQ(r.spk.beeps, w.beeps);
    EXPECT_EQ(r.row(2), "body of page " + std::to_string(w.page));
  }
}

TEST(Navigation, DirectoryScreen) {
  rig r;
  screens s;
  s.watch(r);
  // Space goes to page 2, g opens the directory, and Enter without a number returns to page 2,
  // which the last check confirms.
  r.keys(" g\r");
  r.view(pages(20));
  std::string dir;
  for (const std::string& d : s.seen)
    if (d.find("DIRECTORY") != std::string::npos) dir = d;
  ASSERT_FALSE(dir.empty());
  EXPECT_NE(dir.find("Page   Title                           Page   Title\n-----"), std::string::npos);
  // Two to a row: number and title, the second column from column 39.
  auto entry_row = [](int left, int right) {
    // Numbers are right-aligned in two places, so a left number below 10 gets an extra blank. The
    // right column starts at 11 here and needs none.
    std::string s = "  " + std::string(left < 10 ? " " : "") + std::to_string(left) + "   Page " + std::to_string(left);
    s.resize(39, ' ');
    return s + "  " + std::to_string(right) + "   Page " + std::to_string(right);
  };
  // The 20 titles run down the columns, 1 to 10 on the left and 11 to 20 on the right, so the
  // first row pairs 1 with 11 and the last pairs 10 with 20.
  EXPECT_NE(dir.find(entry_row(1, 11)), std::string::npos);
  EXPECT_NE(dir.find(entry_row(10, 20)), std::string::npos);
  EXPECT_NE(dir.find("Type page number (or nothing) followed by Enter (Return)"), std::string::npos);
  EXPECT_EQ(r.viewer().current_page(), 2);
}

TEST(PageTypes, TypeTwoScrollsAtThePaceOfItsPauses) {
  rig r;
  r.view("Doc\n~S2 Scrolling\n" + numbered(10) + "~P4" + numbered(30).substr(numbered(10).size()));
  // 30 lines through 20 rows: lines 11 to 30 are left, one pause of 4 s.
  EXPECT_EQ(r.row(2), "line 11");
  EXPECT_EQ(r.row(21), "line 30");
  EXPECT_GE(r.clock.hundredths(), 400);
}

TEST(PageTypes, TypeTwoHoldsOnCtrlS) {
  rig r;
  r.kb.add(keys::ch('\x13'));
  // The delay is in milliseconds while the clock is read in hundredths, so 3000 here matches the
  // 300 checked below.
  r.kb.add(keys::ch('\x11'), 3000);  // Ctrl-Q three seconds later
  r.view("Doc\n~S2 Scrolling\n" + numbered(25));
  EXPECT_EQ(r.row(21), "line 25");
  EXPECT_GE(r.clock.hundredths(), 300);
  // Ctrl-S and Ctrl-Q are accepted keys on a type 2 page, so neither may beep.
  EXPECT_EQ(r.spk.beeps, 0);
}

TEST(PageTypes, TypeThreeScrollsBothWaysWithTheRightAttribute) {
  rig r;
  screens s;
  s.watch(r);
  std::string text = numbered(19) + "~C3line 20\nline 21\n~C0line 22\n";
  r.kb.add(keys::ch('d'));
  r.kb.add(keys::page_down);
  r.kb.add(keys::ch('d'));  // no line 23: nothing moves
  r.kb.add(keys::ch('u'));
  r.kb.add(keys::page_up);
  r.kb.add(keys::page_up);  // at the top: nothing moves
  r.view("Doc\n~S3 Scrolling\n" + text);
  ASSERT_GE(s.seen.size(), 4u);
  auto row_of = [](const std::string& dump, int n) {
    // Skips n line ends and returns the text up to the next one, so n counts from 0 as rows of the
    // screen do.
    std::size_t p = 0;
    for (int i = 0; i < n; ++i) p = dump.find('\n', p) + 1;
    return dump.substr(p, dump.find('\n', p) - p);
  };
  EXPECT_EQ(row_of(s.seen[0], 21), "line 20");
  EXPECT_EQ(row_of(s.seen[1], 21), "line 21");
  EXPECT_EQ(row_of(s.seen[2], 21), "line 22");
  EXPECT_EQ(row_of(s.seen[2], 2), "line 3");
  EXPECT_EQ(row_of(s.seen[3], 2), "line 2");
  EXPECT_EQ(r.row(2), "line 1");
  EXPECT_EQ(r.row(21), "line 20");
  // line 21 came in by scrolling and still carries C3 from line 20
  EXPECT_EQ(r.screen.at(21, 0).attr, 0x0F);
  EXPECT_EQ(r.screen.at(20, 0).attr, 0x0A);
}

TEST(PageTypes, PauseWaitAndNavigationKeys) {
  rig r;
  r.kb.add(keys::ch('x'));   // during ~WI: beeps
  r.kb.add(keys::ch('\r'));  // goes on
  r.view("Doc\n~S1 Wait\nbefore~WI after\n~P1next line\n");
  EXPECT_EQ(r.row(2), "before after");
  EXPECT_EQ(r.row(3), "next line");
  EXPECT_EQ(r.spk.beeps, 1);
  EXPECT_GE(r.clock.hundredths(), 50);
  rig n;
  // Space leaves the page in the middle of the wait, so the text after ~WI is not drawn and page 2
  // starts clean on row 2.
  n.kb.add(keys::ch(' '));  // during the wait: to page 2 at once
  n.view("Doc\n~S1 One\nfirst~WI never\n~S1 Two\nsecond\n");
  EXPECT_EQ(n.viewer().current_page(), 2);
  EXPECT_EQ(n.row(2), "second");
}

TEST(Download, SentWhenCtsAndDsrAreSeen) {
  rig r;
  r.port.lines = {true, true, true};
  // Enter ends the ~WI, after which the transfer starts.
  r.keys("\r");
  // The literal is split after \x03 because a hex escape takes in every hex digit that follows,
  // and 1234 would become part of it.
  r.view("Doc\n~S1 Send\nSending ~WI~TX\x02*\nL0 01*\n\x03" "1234\n~ET done.\nafter\n");
  // Everything between ~TX and ~ET goes out, control bytes included, with each newline sent as CR
  // LF.
  EXPECT_EQ(r.port.sent, "\x02*\r\nL0 01*\r\n\x03" "1234\r\n");
  EXPECT_EQ(r.port.settings, (platform::line_settings{2400, 'n', 7, 2}));
  EXPECT_TRUE(r.port.dtr_rts);
  // None of the sent text reaches the screen. The two blanks are the one before ~WI and the one
  // after ~ET, so drawing goes on where it had stopped.
  EXPECT_EQ(r.row(2), "Sending  done.");
  EXPECT_EQ(r.row(3), "after");
}

TEST(Download, WithoutCtsOrDsrTheRestOfThePageIsSkipped) {
  for (bool cts : {false, true}) {
    rig r;
    // One of the two lines is on and the other off in each round, which shows that either one
    // missing is enough to prevent the transfer.
    r.port.lines = {true, cts, !cts};
    r.view("Doc\n~S1 Send\nSending ~TXdata\n~ET done.\nafter\n");
    EXPECT_EQ(r.port.sent, "");
    // The viewer gives up after 100 polls, and no byte is sent before that.
    EXPECT_EQ(r.port.polls, 100);
    EXPECT_EQ(r.row(2), "Sending Error -- download not completed.");
    EXPECT_EQ(r.row(3), "");
  }
}

TEST(Printing, A120LinePageGoesOnSheetsOf55) {
  rig r;
  r.keys("py");
  std::string text;
  for (int i = 1; i <= 120; ++i) text += (i == 2 ? "~C1" : "") + std::string("line ") + std::to_string(i) + (i == 2 ? "~C0" : "") + (i == 3 ? "\x02" "x\x03" : "") + "\n";
  r.view("Printed doc\n~S3 Long page\n" + text);
  const std::string& out = r.printer.out;
  std::vector<std::string> sheets;
  std::size_t from = 0;
  for (std::size_t ff; (ff = out.find('\f', from)) != std::string::npos; from = ff + 1)
    sheets.push_back(out.substr(from, ff - from));
  ASSERT_EQ(sheets.size(), 3u);
  // Each sheet, the last one included, ends in a form feed, so nothing may follow the final one.
  EXPECT_EQ(out.substr(from), "");
  auto lines_of = [](const std::string& s) {
    std::vector<std::string> v;
    std::size_t p = 0;
    // Only lines closed by CR LF are counted. The sizes checked below would come out short if a
    // sheet ended in an unfinished line.
    for (std::size_t e; (e = s.find("\r\n", p)) != std::string::npos; p = e + 2) v.push_back(s.substr(p, e - p));
    return v;
  };
  std::vector<std::string> first = lines_of(sheets[0]);
  ASSERT_EQ(first[0].size(), 75u);
  EXPECT_EQ(first[0].substr(68), "page 1 ");
  EXPECT_EQ(first[0].substr(0, 21), "Printed doc          ");
  EXPECT_EQ(first[1], "");
  EXPECT_EQ(first[2], "");
  EXPECT_EQ(first[3], "\033E\033G" + r.viewer().heading_text() + "\033F\033H");
  EXPECT_EQ(first[4], "");
  // The first sheet has five lines above the text: the header, two blanks, the page heading and
  // another blank. Later sheets have only the header and two blanks, hence 3 below. The 120 lines
  // fall as 55, 55 and 10.
  EXPECT_EQ(first.size(), 5u + 55u);
  EXPECT_EQ(first[5], "line 1");
  EXPECT_EQ(first[6], "\033E\033Gline 2\033F\033H");
  // Control bytes in the text are printed as names and so do not reach the printer as commands.
  EXPECT_EQ(first[7], "line 3<STX>x<ETX>");
  std::vector<std::string> second = lines_of(sheets[1]);
  EXPECT_EQ(second[0].substr(68), "page 2 ");
  EXPECT_EQ(second.size(), 3u + 55u);
  EXPECT_EQ(second[3], "line 56");
  std::vector<std::string> third = lines_of(sheets[2]);
  EXPECT_EQ(third[0].substr(68), "page 3 ");
  // The last sheet adds the two help lines of the page after its 10 lines of text.
  ASSERT_EQ(third.size(), 3u + 10u + 2u);
  EXPECT_EQ(third[3], "line 111");
  EXPECT_EQ(third[12], "line 120");
  EXPECT_EQ(third[13], std::string(15, ' ') + "\033E\033G U or PgUp: scroll up     D or PgDn: scroll down \033F\033H");
  EXPECT_EQ(third[14], "\033E\033G" + std::string(tutorial::text(tutorial::text_id::keys_only)) + "\033F\033H");
}

TEST(Printing, QStopsAndOtherKeysBeep) {
  rig r;
  r.keys("py");
  r.kb.add(keys::ch('z'));
  r.kb.add(keys::ch('q'));
  r.view("Doc\n~S1 Page\n" + numbered(20));
  EXPECT_EQ(r.spk.beeps, 1);
  EXPECT_NE(r.printer.out.find("line 2\r\n"), std::string::npos);
  EXPECT_EQ(r.printer.out.find("line 3\r\n"), std::string::npos);
  EXPECT_EQ(r.printer.out.back(), '\f');
}

TEST(Printing, NoAndPrinterErrors) {
  rig n;
  n.keys("pn");
  n.view(pages(1));
  EXPECT_EQ(n.printer.out, "");
  // The first round fails on the status before anything is printed, the second in the middle of a
  // sheet once 100 bytes are out. Both must end in the same message.
  for (bool at_start : {true, false}) {
    rig r;
    if (at_start) r.printer.state = platform::printer_status::out_of_paper;
    else r.printer.fail_after = 100;
    screens s;
    s.watch(r);
    // The final Space answers "Press any key". It must be used up there, because on the only page
    // of this document it would beep a second time.
    r.keys("py ");
    r.view(pages(1));
    bool shown = false;
    for (const std::string& d : s.seen)
      shown = shown || (d.find(">>> Error in printing <<<") != std::string::npos &&
                        d.find("Press any key to resume tutorial") != std::string::npos);
    EXPECT_TRUE(shown);
    EXPECT_EQ(r.spk.beeps, 1);
    EXPECT_EQ(r.row(2), "body of page 1");  // back on the page
  }
}

TEST(Start, DisplayChoiceLogoAndMenu) {
  struct row {
    bool colour_host;
    const char* answer;
    bool mono;
  };
  // Without a colour display the question is not asked and monochrome is set. Otherwise only m or
  // M selects monochrome, and any other key, such as x, counts as colour.
  const row rows[] = {{false, "", true}, {true, "m", true}, {true, "M", true}, {true, "c", false}, {true, "x", false}};
  for (const row& w : rows) {
    rig r;
    r.colour = w.colour_host;
    r.files["LOGO.SCR"] = "\n\n   ~C1THE LOGO~C0\n";
    r.files["MENU.SCR"] = "the menu\n";
    screens s;
    s.watch(r);
    r.keys(w.answer);
    // The q arrives after six seconds, when the five-second logo is gone, so the menu receives it
    // and the run ends.
    r.kb.add(keys::ch('q'), 6000);  // keys during the logo are ignored
    EXPECT_EQ(r.viewer().run(), 0);
    EXPECT_EQ(r.viewer().monochrome(), w.mono);
    bool asked = false;
    for (const std::string& d : s.seen)
      asked = asked || d.find("Press M if a monochrome display is connected, C if color:") != std::string::npos;
    EXPECT_EQ(asked, w.colour_host);
    EXPECT_GE(r.clock.hundredths(), 500);  // the logo stayed five seconds
    // 25 bare line ends mean 25 empty rows: the viewer clears the screen when it leaves.
    EXPECT_EQ(r.screen.dump(), std::string(25, '\n'));
  }
}

TEST(Start, SpaceEndsTheLogoAndMenuKeys) {
  rig r;
  r.colour = false;
  r.files["LOGO.SCR"] = "LOGO\n";
  r.files["MENU.SCR"] = "MENU\n";
  r.files["ORDER"] = "how to order\n";
  r.files["INTRO"] = pages(2);
  screens s;
  s.watch(r);
  // Space comes after one second and cuts the logo short, which is why the whole run stays below
  // 200 hundredths.
  r.kb.add(keys::ch(' '), 1000);
  r.keys("7h");   // 7 beeps; H shows ORDER
  r.keys(" 1");   // any key back; 1 opens INTRO
  // R returns from INTRO to the menu, and Q then ends the run.
  r.keys("rq");
  EXPECT_EQ(r.viewer().run(), 0);
  EXPECT_LT(r.clock.hundredths(), 200);
  EXPECT_EQ(r.spk.beeps, 1);
  bool order = false, intro = false;
  for (const std::string& d : s.seen) {
    // A match at position 0 means that ORDER is drawn from the top row, with no heading bar above
    // it.
    order = order || d.rfind("how to order", 0) == 0;
    intro = intro || d.find("body of page 1") != std::string::npos;
  }
  EXPECT_TRUE(order);
  EXPECT_TRUE(intro);
}

TEST(Start, MissingFileIsInternalErrorFour) {
  rig r;
  r.colour = false;
  try {
    // The rig has no files at all, so the first one the viewer asks for throws, and the error has
    // to leave run() uncaught.
    r.viewer().run();
    FAIL() << "no error";
  } catch (const tutorial::internal_error& e) {
    EXPECT_EQ(e.number(), 4);
    EXPECT_STREQ(e.what(), "  Internal error: required file not found. \n");
  }
}

}  // namespace
