// JEDLIST's command line, the part-type prompt, and the program as a user
// runs it.
#include "jedlist/command_line.h"
#include "passlib/pass_framework.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Ends the text of each command line error checked in this file.
const std::string usage = "\nOptions are:  [-Iinfile] [-Ooutfile] [-Ndevicetype]\n";

// Runs the two steps that can refuse a command line, parsing and then choosing the part, and
// returns the text of the error, or an empty string if neither throws. The answer stream is empty,
// so no device type can come from the prompt.
std::string error_of(std::vector<std::string> args) {
    // Element 0 is the program name, as in main. The others point into the strings of args, which
    // must not change or go away before parsing is done.
    std::vector<const char*> argv{"jedlist"};
    for (const auto& a : args) argv.push_back(a.c_str());
    try {
        jedlist::settings s = jedlist::parse_arguments(static_cast<int>(argv.size()), argv.data());
        std::istringstream none;
        std::ostringstream prompt;
        jedlist::select_part(s, none, prompt);
    } catch (const passlib::pass_error& e) {
        return e.text();
    }
    return "";
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(CommandLine, ErrorsAreExact) {
    // The first two cases carry a good -N, so the bad argument is their only fault. A repeated
    // option is reported with its second value. In the last case only one leading F is dropped, so
    // ff82s100 is looked up as F82S100.
    struct {
        std::vector<std::string> args;
        std::string text;
    } cases[] = {
        {{"file.jed", "-N82S100"}, "illegal argument 'file.jed'"},
        {{"-X", "-N82S100"}, "illegal argument '-X'"},
        {{"-Ia", "-Ib"}, "only one input file allowed, 'b'"},
        {{"-Oa", "-Ob"}, "only one output file allowed, 'b'"},
        {{"-N82S100", "-N82S153"}, "only one device type allowed, '82S153'"},
        {{"-Ia.jed", "-Oa.jed"}, "input and output file names may not be the same"},
        {{"-N82S999"}, "unknown device type, '82S999'"},
        {{"-Nff82s100"}, "unknown device type, 'F82S100'"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(c.args), "Command line error: " + c.text + usage) << c.args[0];
}

TEST(CommandLine, PartNamesLoseALeadingFAndAreUpperCased) {
    for (const char* typed : {"82S100", "f82s100", "F82S100", "82s100"}) {
        const char* args[] = {"jedlist", "-N"};
        std::string n = std::string("-N") + typed;
        // Points into n, which lives until the end of this pass through the loop.
        args[1] = n.c_str();
        jedlist::settings s = jedlist::parse_arguments(2, args);
        std::istringstream none;
        std::ostringstream prompt;
        EXPECT_STREQ(jedlist::select_part(s, none, prompt).name, "82S100") << typed;
        EXPECT_EQ(prompt.str(), "");
    }
    // Without -N the part type is asked for on standard output.
    jedlist::settings s;
    // The answer goes through the same steps as -N: fpl839 loses its f and is upper-cased to
    // PL839.
    std::istringstream answer("fpl839\n");
    std::ostringstream prompt;
    EXPECT_STREQ(jedlist::select_part(s, answer, prompt).name, "PL839");
    EXPECT_EQ(prompt.str(), "Please enter device type: ");
}

TEST(Program, ListsARealFileWithoutWarnings) {
    fs::path corpus = fs::path(VOLM_SHARED_DIR) / "corpus" / "jed";
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    // The process number keeps test runs going on at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("jedlist_program_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string jed = (corpus / "mamedev__mame__src__regtests__jedutil__jeds__pls153__pls153.jed").string();
    std::string cmd = std::string("'") + JEDLIST_PROGRAM + "' -I'" + jed + "' -O'" + (dir / "chart.txt").string() +
                      "' -Nf82s153 2>'" + (dir / "err.txt").string() + "'";
    int rc = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code. A shell that did not exit normally
    // counts as -1, which matches neither 0 nor the 1 expected further down.
    EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 0);
    // The banner goes to the error stream on every run, so finding nothing else there means no
    // warnings.
    EXPECT_EQ(slurp(dir / "err.txt"), std::string("JEDLIST Version 1.0") + passlib::notice_line);
    std::string chart = slurp(dir / "chart.txt");
    EXPECT_EQ(chart.rfind("Input file: " + jed + "\n", 0), 0u);
    // All 18 input pairs of direction row D9 are blown. The newlines at both ends make this match
    // the whole line.
    EXPECT_NE(chart.find("\n  D9     - - - -  - - - -  - - - - -  - - - - -\n"), std::string::npos) << chart;

    // Standard input, and an error ending the run with status 1.
    std::ofstream(dir / "bad.jed") << "*L0 0*F1*";
    // Without -I the program reads standard input and says so in its messages. The F field comes
    // after an L field in bad.jed, which is the error expected here.
    cmd = std::string("'") + JEDLIST_PROGRAM + "' -N82S100 <'" + (dir / "bad.jed").string() + "' >/dev/null 2>'" +
          (dir / "err.txt").string() + "'";
    rc = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 1);
    EXPECT_EQ(slurp(dir / "err.txt"), std::string("JEDLIST Version 1.0") + passlib::notice_line +
                                          "Input from terminal (stdin)\n"
                                          "Input file Error: Default fuse value specified after fuse\nfield reached.\n");
    // Reached even when a check above has failed, because they are all EXPECTs, which do not leave
    // the test.
    fs::remove_all(dir);
}

// The listing is compared with the input as a file: another spelling of the
// path or a link is refused before the JEDEC file is truncated, and a folder
// is not an input file.
TEST(CommandLine, NeverOpensItsInputForWriting) {
    fs::path dir = fs::temp_directory_path() / ("jedlist_guard_" + std::to_string(::getpid()));
    fs::create_directories(dir / "sub");
    // The literal is split after \x03 because a hex escape takes in every hex digit that follows,
    // and the four zeros would become part of it.
    const std::string fuses = "\x02*QF8*L0 00000000*\x03" "0000";
    std::string input = (dir / "x.jed").string();
    std::ofstream(input, std::ios::binary) << fuses;
    // A different file name that leads to the same file, so comparing the names as text would not
    // notice it.
    fs::create_symlink(dir / "x.jed", dir / "link.lst");
    struct {
        std::string input, output, text;
    } cases[] = {
        {input, (dir / "." / "x.jed").string(), "input and output file names may not be the same"},
        {input, (dir / "sub" / ".." / "x.jed").string(), "input and output file names may not be the same"},
        {input, (dir / "link.lst").string(), "input and output file names may not be the same"},
        {(dir / "sub").string(), (dir / "out.lst").string(),
         "unable to open input file '" + (dir / "sub").string() + "'"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"-I" + c.input, "-O" + c.output, "-N82S100"};
        std::vector<const char*> argv{"jedlist"};
        for (const auto& a : args) argv.push_back(a.c_str());
        try {
            // The calls are nested so that an error from either parsing or opening lands in the
            // same catch.
            jedlist::open_named_files(jedlist::parse_arguments(static_cast<int>(argv.size()), argv.data()));
            ADD_FAILURE() << "no error for " << c.output;
        } catch (const passlib::pass_error& e) {
            EXPECT_EQ(e.text(), "Command line error: " + c.text + usage) << c.output;
        }
        // Read back after every case, since opening the input for writing would have emptied it
        // even if the right error followed.
        EXPECT_EQ(slurp(input), fuses) << c.output;
    }
    // The folder given as input must be refused before the output file is created.
    EXPECT_FALSE(fs::exists(dir / "out.lst"));
    fs::remove_all(dir);
}
