// The program as a user runs it: banner, summary lines and exit codes.
#include "passlib/pass_framework.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// The built program is run through the shell, and its exit status, its two output streams and the
// files it leaves are examined. The fixture gives each test a folder with one correct and one
// faulty source; run_program works inside it and collects the results here. Standard input is
// empty, so a prompt gets end of file instead of waiting.
struct program_run {
    int status = -1;
    std::string err, out;
};

// A file that cannot be opened gives an empty string, not an error.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The folder is changed first, so relative names in args and the two capture files belong to dir.
// The program's own path must therefore not be relative to the test's folder. The shell splits
// args at spaces.
program_run run_program(const std::string& args, const fs::path& dir) {
    std::string cmd = "cd '" + dir.string() + "' && '" PAL2VOLM_PROGRAM "' " + args +
                      " </dev/null >stdout.txt 2>stderr.txt";
    program_run r;
    int rc = std::system(cmd.c_str());
    // An exit code exists only after a normal exit; -1 matches none of the expected values.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.err = slurp(dir / "stderr.txt");
    r.out = slurp(dir / "stdout.txt");
    return r;
}

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("pal2volm_program_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::ofstream(dir / "ok.pal") << "PAL16L8\nA\nB\nC\n"
                                         "I1 I2 I3 I4 I5 I6 I7 I8 I9 GND\n"
                                         "I11 O12 O13 O14 O15 O16 O17 O18 O19 VCC\n"
                                         "O12 = I1 * I2\n";
        // QQ is not in the pin list, which makes exactly one error.
        std::ofstream(dir / "bad.pal") << "PAL16L8\nA\nB\nC\n"
                                          "I1 I2 I3 I4 I5 I6 I7 I8 I9 GND\n"
                                          "I11 O12 O13 O14 O15 O16 O17 O18 O19 VCC\n"
                                          "O12 = I1 * QQ\n";
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

const std::string banner = std::string("PAL2VOLM Version 2.02a ") + passlib::notice_line;

}  // namespace

TEST_F(Program, CleanTranslationEndsWithItsTimeAndStatusZero) {
    program_run r = run_program("ok -Oout", dir);
    EXPECT_EQ(r.status, 0);
    // All of standard error is compared, elapsed time included, so the run has to count as 0
    // seconds.
    EXPECT_EQ(r.err, banner + "Module _ok;\nTranslation completed. Time: 0 seconds\n");
    EXPECT_NE(slurp(dir / "out.vlm").find("\tO12 \t= I1 & I2 ;\n"), std::string::npos);
}

TEST_F(Program, ErrorsAreCountedAndGiveStatusOne) {
    program_run r = run_program("-Ibad.pal -Obad.vlm", dir);
    EXPECT_EQ(r.status, 1);
    const std::string last = "\n\n1 errors encountered in translation.\n";
    // Without this check, a shorter text would make the subtraction below wrap around and substr
    // throw.
    ASSERT_GE(r.err.size(), last.size());
    EXPECT_EQ(r.err.substr(r.err.size() - last.size()), last);
}

// End of file at the prompt acts like an empty answer. The prompt goes to standard error, apart
// from the translation.
TEST_F(Program, WithoutOutputNameItAsksAndWritesStandardOutput) {
    program_run r = run_program("ok", dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("Output file [.vlm]? "), std::string::npos);
    EXPECT_NE(r.out.find("\nmodule _ok;\t\tflag '-r0';\n"), std::string::npos);
}

TEST_F(Program, CommandLineErrorStopsBeforeAnyOutput) {
    program_run r = run_program("-Ox.y -Ox.y", dir);
    EXPECT_EQ(r.status, 1);
    // The banner comes out even when the arguments are refused.
    EXPECT_EQ(r.err, banner + "Command line error: only one output file allowed, 'x.y'\nOptions are:  [-Iinfile] [-Ooutfile]\n");
    EXPECT_FALSE(fs::exists(dir / "x.y"));
}
