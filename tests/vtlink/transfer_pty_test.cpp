// The vtlink program end to end: it runs on a pseudo-terminal of its own
// (its keyboard and screen), its serial port is another pseudo-terminal,
// and the test plays the device programmer on the far end of that one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using clock_type = std::chrono::steady_clock;
// What a wait for vtlink may take before the run is taken to hang; no check
// depends on it, so a busy machine only makes a test slower.
constexpr std::chrono::milliseconds hang_limit = 60000ms;

const std::string alt_f1 = "\033[1;3P", alt_f2 = "\033[1;3Q";

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// vtlink on a terminal of its own; what it draws is collected by a thread.
class vtlink_run {
 public:
  vtlink_run(const std::string& dir, const std::string& config, const std::string& serial) {
    struct winsize ws = {25, 80, 0, 0};
    pid_ = forkpty(&term_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      setenv("VOLM_SERIAL", serial.c_str(), 1);
      setenv("TERM", "xterm", 1);
      execl(VTLINK_BIN, "vtlink", config.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    reader_ = std::thread([this] {
      char buf[4096];
      for (;;) {
        struct pollfd p = {term_, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) {
          if (stop_) return;
          continue;
        }
        ssize_t n = read(term_, buf, sizeof buf);
        if (n <= 0) return;
        std::lock_guard<std::mutex> g(m_);
        shown_.append(buf, static_cast<std::size_t>(n));
      }
    });
  }
  ~vtlink_run() {
    if (!exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    stop_ = true;
    reader_.join();
    close(term_);
  }
  void keys(const std::string& k) { ASSERT_EQ(write(term_, k.data(), k.size()), static_cast<ssize_t>(k.size())); }
  bool wait_shown(const std::string& text, std::chrono::milliseconds limit = hang_limit) {
    auto end = clock_type::now() + limit;
    while (clock_type::now() < end) {
      {
        std::lock_guard<std::mutex> g(m_);
        if (shown_.find(text) != std::string::npos) return true;
      }
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  int wait_exit(std::chrono::milliseconds limit = hang_limit) {
    auto end = clock_type::now() + limit;
    int status = 0;
    while (clock_type::now() < end) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(5ms);
    }
    return -2;
  }
  std::string shown() {
    std::lock_guard<std::mutex> g(m_);
    return shown_;
  }

 private:
  pid_t pid_ = -1;
  int term_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  bool exited_ = false;
  std::mutex m_;
  std::string shown_;
};

// The device programmer's end of the serial line.
class programmer {
 public:
  programmer() {
    char name[256];
    if (openpty(&master_, &slave_, name, nullptr, nullptr) == 0) path = name;
    fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~programmer() {
    close(master_);
    close(slave_);
  }
  void send(const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
      ssize_t n = write(master_, s.data() + done, s.size() - done);
      if (n > 0) done += static_cast<std::size_t>(n);
      else std::this_thread::sleep_for(1ms);
    }
  }
  // Reads until `want` bytes have come, or through the byte `last` when one
  // is given, however slowly vtlink sends them on a busy machine: the wait is
  // on the line, and the limit only ends a run that hangs.
  std::string receive(std::size_t want, int last = -1) {
    std::string got;
    auto end = clock_type::now() + hang_limit;
    while (got.size() < want && (last < 0 || got.empty() || got.back() != static_cast<char>(last))) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock_type::now()).count();
      if (left <= 0) break;
      struct pollfd pf = {master_, POLLIN, 0};
      if (poll(&pf, 1, static_cast<int>(left)) <= 0) continue;
      char buf[4096];
      std::size_t room = last < 0 ? std::min(sizeof buf, want - got.size()) : 1;
      ssize_t n = read(master_, buf, room);
      if (n > 0) got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }
  // Reads what comes until the line has been quiet for `quiet`: only for
  // checks that nothing more is sent, never for data a test waits for.
  std::string drain(std::chrono::milliseconds quiet) {
    std::string got;
    for (;;) {
      struct pollfd pf = {master_, POLLIN, 0};
      if (poll(&pf, 1, static_cast<int>(quiet.count())) <= 0) return got;
      char buf[4096];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<std::size_t>(n));
    }
  }
  std::string path;

 private:
  int master_ = -1, slave_ = -1;
};

class VtlinkOverPty : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vtlink-pty-XXXXXX";
    dir_ = mkdtemp(tmpl);
    std::ofstream(dir_ + "/korvane.cfg") << "U 19200 n 8 1\n";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void write_file(const std::string& name, const std::string& content) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << content;
  }
  std::unique_ptr<vtlink_run> start(programmer& p) {
    auto run = std::make_unique<vtlink_run>(dir_, "korvane.cfg", p.path);
    EXPECT_TRUE(run->wait_shown("VTLINK: VT100 emulator")) << run->shown();
    return run;
  }
  static std::string random_bytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xFF);
    return s;
  }
  std::string dir_;
};

TEST_F(VtlinkOverPty, DownloadRequestBinaryByteForByte) {
  const std::string data = random_bytes(20000, 1);
  write_file("DATA.BIN", data);
  programmer p;
  auto run = start(p);
  p.send("\x1f" "dDATA.BIN\r");
  EXPECT_EQ(p.receive(data.size()), data);
  run->keys(alt_f1);
  EXPECT_EQ(run->wait_exit(), 0);
  EXPECT_NE(run->shown().find("\033[?1049l"), std::string::npos);  // the terminal put back
}

TEST_F(VtlinkOverPty, DownloadRequestTextSendsCarriageReturnsAndTheTerminator) {
  write_file("ALARM.JED", "\x02*\r\nQF64*\r\nL0 0110*\r\n\x03" "0000\r\n");
  programmer p;
  auto run = start(p);
  run->keys(alt_f2);
  ASSERT_TRUE(run->wait_shown("Text"));
  p.send("\x1f" "dALARM.JED\r");
  EXPECT_EQ(p.receive(100, '\x1a'), "\x02*\rQF64*\rL0 0110*\r0000\r\x1a");  // NUL ETX LF SUB are left out
}

TEST_F(VtlinkOverPty, UploadRequestWritesTheFile) {
  const std::string jed = "\x02*\r\nQF64*\r\nL0 1111*\r\n\x03" "ABCD\r\n";
  programmer p;
  auto run = start(p);
  run->keys(alt_f2);
  ASSERT_TRUE(run->wait_shown("Text"));
  p.send("\x1f" "uNEW.JED\r");
  ASSERT_TRUE(run->wait_shown("To: NEW.JED"));
  p.send(jed + "\x1a");
  auto end = clock_type::now() + hang_limit;
  while (slurp(dir_ + "/NEW.JED") != jed && clock_type::now() < end) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(slurp(dir_ + "/NEW.JED"), jed);
  p.send("\x1f" "u../outside\r");
  EXPECT_TRUE(run->wait_shown("Error: can't open file"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir_).parent_path() / "outside"));
}

TEST_F(VtlinkOverPty, FailureAnnouncementStopsTheTransfer) {
  const std::string data(400000, 'x');
  write_file("BIG", data);
  programmer p;
  auto run = start(p);
  p.send("\x1f" "dBIG\r");
  std::string got = p.receive(5000);
  ASSERT_EQ(got.size(), 5000u);
  p.send("\r\n\n\x1fTransfer \x1f" "Error");
  got += p.drain(500ms);  // what was under way, then silence
  EXPECT_LT(got.size(), data.size());
  ASSERT_TRUE(run->wait_shown("Bin"));
  EXPECT_TRUE(p.drain(300ms).empty());
  EXPECT_EQ(run->shown().find("Transfer"), std::string::npos);  // held back, never shown
}

TEST_F(VtlinkOverPty, XoffPausesTheSender) {
  const std::string data = random_bytes(300000, 2);
  write_file("BIG", data);
  programmer p;
  auto run = start(p);
  p.send("\x1f" "dBIG\r");
  std::string got = p.receive(3000);
  ASSERT_EQ(got.size(), 3000u);
  p.send("\x13");
  got += p.drain(300ms);  // whatever was already on its way
  std::size_t at_pause = got.size();
  EXPECT_LT(at_pause, data.size());
  EXPECT_TRUE(p.drain(500ms).empty()) << "sent while paused";
  p.send("\x11");
  got += p.receive(data.size() - got.size());
  EXPECT_EQ(got.size(), data.size());
  EXPECT_TRUE(got == data);
}

}  // namespace
