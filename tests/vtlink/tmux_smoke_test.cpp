// vtlink in a real terminal: tmux runs it, send-keys presses the keys,
// capture-pane reads the screen back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pty.h>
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

class tmux_session {
 public:
  explicit tmux_session(const std::string& command) {
    socket_ = testing::TempDir() + "vtlink-tmux-" + std::to_string(getpid());
    tmux_ = std::string(TMUX_PROGRAM) + " -S " + socket_ + " ";
    run(tmux_ + "-f /dev/null new-session -d -x 80 -y 25 -s t '" + command + "'");
    run(tmux_ + "set-option -t t remain-on-exit on");
  }
  ~tmux_session() {
    run(tmux_ + "kill-server");
    std::filesystem::remove(socket_);
  }
  void keys(const std::string& k) { run(tmux_ + "send-keys -t t " + k); }
  std::string screen() { return run(tmux_ + "capture-pane -p -t t"); }
  // The screen once it shows the text (or after the time is up).
  std::string wait_for(const std::string& text, std::chrono::milliseconds limit = 10000ms) {
    auto end = std::chrono::steady_clock::now() + limit;
    std::string s;
    while (std::chrono::steady_clock::now() < end) {
      s = screen();
      if (s.find(text) != std::string::npos) break;
      std::this_thread::sleep_for(30ms);
    }
    return s;
  }
  std::string pane(const std::string& format) { return run(tmux_ + "display-message -p -t t '" + format + "'"); }

 private:
  std::string socket_, tmux_;
};

std::string line_of(const std::string& screen, int n) {
  std::size_t start = 0;
  for (int i = 0; i < n && start != std::string::npos; ++i) {
    start = screen.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos) return "";
  return screen.substr(start, screen.find('\n', start) - start);
}

TEST(TmuxSmoke, StatusLineHelpScreenAndExit) {
  if (std::string(TMUX_PROGRAM).empty()) GTEST_SKIP() << "tmux is not installed";
  int master, slave;
  char serial[256];
  ASSERT_EQ(openpty(&master, &slave, serial, nullptr, nullptr), 0);
  std::string dir = testing::TempDir();
  std::ofstream(dir + "vtlink-smoke.cfg") << "g 9600 n 8 1\n";
  // The shell writes vtlink's exit status to a file: tmux does not always
  // have a dead pane's status when the pane shows dead.
  std::string status_file = dir + "vtlink-smoke.status";
  std::filesystem::remove(status_file);
  tmux_session t("cd " + dir + " && VOLM_SERIAL=" + serial + " " + VTLINK_BIN + " vtlink-smoke.cfg; echo $? > " +
                 status_file);

  std::string s = t.wait_for("VTLINK: VT100 emulator");
  std::string status = line_of(s, 24);
  EXPECT_EQ(status.substr(0, 36), "VTLINK: VT100 emulator (Alt F3) Help");
  EXPECT_EQ(status.substr(57, 3), "Bin");

  t.keys("M-F2");  // Alt F2: text mode
  s = t.wait_for("Text");
  EXPECT_EQ(line_of(s, 24).substr(57, 11), "Text EOF=1A");

  const std::string hello = "hello from the programmer\r\n";
  ASSERT_EQ(write(master, hello.data(), hello.size()), static_cast<ssize_t>(hello.size()));
  s = t.wait_for("hello from the programmer");
  EXPECT_EQ(line_of(s, 0), "hello from the programmer");

  t.keys("M-F3");  // Alt F3: help
  s = t.wait_for("VT100 Terminal Emulator");
  EXPECT_NE(s.find("VTLINK V2.0"), std::string::npos);
  EXPECT_NE(s.find("Mode: General"), std::string::npos);
  EXPECT_NE(s.find("Alt F1          Exit VTLINK"), std::string::npos);
  EXPECT_NE(s.find("Shift F1                Transfer file from PC"), std::string::npos);
  EXPECT_NE(s.find("Control break ......... Send break"), std::string::npos);
  t.keys("Space");
  s = t.wait_for("hello from the programmer");
  EXPECT_EQ(s.find("VT100 Terminal Emulator"), std::string::npos);

  t.keys("a b c");  // typed keys go out on the line
  fcntl(master, F_SETFL, O_NONBLOCK);
  std::string line;
  for (int i = 0; i < 300 && line.size() < 3; ++i) {  // up to ten seconds on a loaded machine
    char buf[64];
    ssize_t n = read(master, buf, sizeof buf);
    if (n > 0) line.append(buf, static_cast<std::size_t>(n));
    else std::this_thread::sleep_for(30ms);
  }
  EXPECT_EQ(line, "abc");

  t.keys("Escape 1");  // the fallback for Alt F1
  std::string exit_status;
  for (int i = 0; i < 300 && exit_status.empty(); ++i) {  // up to ten seconds
    std::ifstream in(status_file);
    std::getline(in, exit_status);
    if (exit_status.empty()) std::this_thread::sleep_for(30ms);
  }
  EXPECT_EQ(exit_status, "0");
  close(master);
  close(slave);
}

}  // namespace
