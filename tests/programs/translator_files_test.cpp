// The translators compare their output with their input as files before
// they read the source: another spelling of the path or a link is refused
// and the source keeps every byte; a folder is not an input file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps every byte as it is; a file that cannot be opened gives an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Translators, NeverWriteOverTheSourceAndRefuseAFolder) {
    for (const char* program : {"pal2volm", "eqn2volm", "pds2volm", "gal2volm"}) {
        const fs::path path = fs::path(VOLM_BIN_DIR) / program;
        if (!fs::exists(path)) continue;
        SCOPED_TRACE(program);
        // The process id keeps test runs at the same time apart, and remove_all clears what an
        // earlier run with the same id may have left.
        const fs::path dir = fs::temp_directory_path() / (std::string(program) + "_files_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        // sub has to exist for sub/../x.src to lead back to the source.
        fs::create_directories(dir / "sub");
        // A folder with the name of an input file, for the last run below.
        fs::create_directories(dir / "in.src");
        const std::string source = "a source that must keep every byte\n";
        std::ofstream(dir / "x.src", std::ios::binary) << source;
        fs::create_symlink(dir / "x.src", dir / "link.vlm");
        const struct {
            const char *input, *output, *message;
        } runs[] = {
            {"x.src", "./x.src", "input and output file names may not be the same"},
            {"x.src", "sub/../x.src", "input and output file names may not be the same"},
            {"x.src", "link.vlm", "input and output file names may not be the same"},
            {"in.src", "out.vlm", "unable to open input file 'in.src'"},
        };
        for (const auto& r : runs) {
            // The cd makes the short names relative to the test folder, the quotes allow for
            // blanks in the paths, and input from /dev/null keeps a question from hanging the
            // test.
            std::string cmd = "cd '" + dir.string() + "' && '" + path.string() + "' -I" + r.input + " -O" + r.output +
                              " >out.txt 2>err.txt </dev/null";
            int status = std::system(cmd.c_str());
            std::string err = slurp(dir / "err.txt");
            // system returns a wait status, so the exit code has to be extracted. Exactly 1 is
            // wanted: a crash or the shell's 127 for a program it cannot find also fails.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << r.output << "\n" << err;
            EXPECT_NE(err.find(r.message), std::string::npos) << r.output << "\n" << err;
            // Checked after each run, since all runs share the source. A program that opened its
            // output before comparing the names would have emptied it.
            EXPECT_EQ(slurp(dir / "x.src"), source) << r.output;
        }
        // The refused folder must not leave an output file behind either.
        EXPECT_FALSE(fs::exists(dir / "out.vlm"));
        fs::remove_all(dir);
    }
}

}  // namespace
