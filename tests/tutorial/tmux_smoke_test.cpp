// The tutorial in a real terminal: tmux runs it, send-keys presses the keys,
// capture-pane reads the screen back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

std::string run(const std::string& cmd) {
  std::string out;
  FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

TEST(TmuxSmoke, ChooseADocumentPageOpenTheDirectoryQuit) {
  if (std::string(TMUX_PROGRAM).empty()) GTEST_SKIP() << "tmux is not installed";
  std::string socket = testing::TempDir() + "tutorial-tmux-" + std::to_string(getpid());
  std::string tmux = std::string(TMUX_PROGRAM) + " -S " + socket + " ";
  // An empty folder: the files are found where the program is installed.
  std::string dir = testing::TempDir() + "tutorial-smoke";
  std::filesystem::create_directories(dir);
  // The shell writes the program's exit status to a file: tmux does not
  // always have a dead pane's status when the pane shows dead.
  std::string status_file = dir + "/exit.status";
  std::filesystem::remove(status_file);
  run(tmux + "-f /dev/null new-session -d -x 80 -y 25 -s t 'cd " + dir + " && TERM=xterm-256color " +
      TUTORIAL_BIN + "; echo $? > " + status_file + "'");
  run(tmux + "set-option -t t remain-on-exit on");
  auto screen = [&] { return run(tmux + "capture-pane -p -t t"); };
  auto wait_for = [&](const std::string& text) {
    std::string s;
    for (int i = 0; i < 500; ++i) {  // up to ten seconds on a loaded machine
      s = screen();
      if (s.find(text) != std::string::npos) break;
      std::this_thread::sleep_for(20ms);
    }
    return s;
  };
  auto keys = [&](const std::string& k) { run(tmux + "send-keys -t t " + k); };

  EXPECT_NE(wait_for("Press M if a monochrome").find("C if color:"), std::string::npos);
  keys("c");
  EXPECT_NE(wait_for("on-line tutorial").find("logic design suite"), std::string::npos);
  keys("Space");
  std::string s = wait_for("MAIN MENU");
  EXPECT_NE(s.find("2    Logic design"), std::string::npos);
  keys("2");
  s = wait_for("One design through every pass");
  EXPECT_EQ(s.substr(0, s.find('\n')),
            " Logic design          One design through every pass                    page 1");
  EXPECT_NE(s.find("   Space: next page       G: go to page      P: print      R: return to menu"),
            std::string::npos);
  keys("Space");
  s = wait_for("The source: counter.vlm");
  EXPECT_NE(s.find("page 2"), std::string::npos);
  EXPECT_NE(s.find("U or PgUp: scroll up     D or PgDn: scroll down"), std::string::npos);
  keys("g");
  s = wait_for("DIRECTORY");
  EXPECT_NE(s.find("Page   Title                           Page   Title"), std::string::npos);
  EXPECT_NE(s.find("   2   The source: counter.vlm"), std::string::npos);
  EXPECT_NE(s.find("Type page number (or nothing) followed by Enter (Return)"), std::string::npos);
  keys("9 Enter");
  s = wait_for("The report: counter.rpt");
  EXPECT_NE(s.find("page 9"), std::string::npos);
  keys("r");
  wait_for("MAIN MENU");
  keys("q");
  std::string status;
  for (int i = 0; i < 500 && status.empty(); ++i) {  // up to ten seconds
    std::ifstream in(status_file);
    std::getline(in, status);
    if (status.empty()) std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(status, "0");
  run(tmux + "kill-server");
  std::filesystem::remove(socket);
}

}  // namespace
