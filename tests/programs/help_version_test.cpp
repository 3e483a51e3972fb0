// Every program of build/bin answers --help and --version before anything
// else: exit status 0, the text on standard output, no prompt, nothing read
// and no file written, whatever other arguments stand beside them.
#include "passlib/program_about.h"
#include "program_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

using namespace programs_test;
namespace fs = std::filesystem;

namespace {

struct program_row {
    std::string help_first;     // first line of --help
    std::string version_first;  // first line of --version: the release
    bool has_banner;            // a normal run begins with the release as its banner
};

// Stands before the table because its rows use this string, and objects at namespace scope in one
// file are initialized from top to bottom.
const std::string suite = passlib::suite_version;

// Keyed by the file name in build/bin. A built program without a row fails the first test, while a
// row for a program that was not built does no harm, since the tests loop over the built ones.
const std::map<std::string, program_row> programs = {
    {"parse", {"usage: parse [-Iinfile] [-Ooutfile]", "PARSE Version 2.02a", true}},
    {"recast", {"usage: recast [-Iinfile] [-Ooutfile]", "RECAST Version 2.02a", true}},
    {"reduce", {"usage: reduce [-Iin_file] [-Oout_file] [-Rn]", "REDUCE Version 1.10", true}},
    {"arraygen", {"usage: arraygen [-Iinfile] [-Ooutfile] [-Jpath] [-Cn] [-Dn] [-Kn]", "ARRAYGEN Version 2.02a", true}},
    {"vecgrade", {"usage: vecgrade [-Iinfile] [-O[outfile]] [-Llistfile] [-Ndevice]", "VECGRADE Version 1.20", true}},
    {"pal2volm", {"usage: pal2volm [-Iinfile] [-Ooutfile]", "PAL2VOLM Version 2.02a", true}},
    {"eqn2volm", {"usage: eqn2volm [-Iinfile] [-Ooutfile]", "EQN2VOLM Version 1.00", true}},
    {"pds2volm", {"usage: pds2volm [-Iinfile] [-Ooutfile]", "PDS2VOLM Version 1.00", true}},
    {"gal2volm", {"usage: gal2volm [-Iinfile] [-Ooutfile]", "GAL2VOLM Version 1.00", true}},
    {"jedlist", {"usage: jedlist [-Iinfile] [-Ooutfile] [-Ndevicetype]", "JEDLIST Version 1.0", true}},
    {"jed2volm", {"usage: jed2volm file.jed [-N PART] [--for GAL] [-r0|-r2] [-o file.vlm]", "JED2VOLM Version 1.00", false}},
    {"vtlink", {"usage: vtlink [configfile]", "VTLINK Version " + suite, false}},
    {"tutorial", {"usage: tutorial", "TUTORIAL Version " + suite, false}},
    {"volm", {"usage: volm design.vlm|design.pal|design.eqn|design.pds [options]", "VOLM Version " + suite, false}},
    {"devlib", {"usage: devlib -o LIBRARY [-a ALIASES] FILE...", "DEVLIB Version " + suite, false}},
};

// Texts of the programs' questions and of reading the terminal.
const char* const prompt_texts[] = {"Input file", "Output file", "Please enter", "Input from terminal"};

// Without a newline find gives npos, and the whole text is returned.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

TEST(HelpAndVersion, EveryProgramAnswersWithoutPromptingOrWriting) {
    std::vector<std::string> built = built_programs();
    ASSERT_FALSE(built.empty());
    // The option asked for stands last in each list, since args.back() decides below which answer
    // to expect. The last two lists put other arguments first: an output name that a normal run
    // might create, and an input that does not exist with a further option.
    const std::vector<std::vector<std::string>> asks = {
        {"--help"}, {"--version"}, {"-Oout.txt", "--help"}, {"design.vlm", "-x", "--version"}};
    for (const std::string& name : built) {
        SCOPED_TRACE(name);
        auto row = programs.find(name);
        // Must be an ASSERT, because row is dereferenced below.
        ASSERT_NE(row, programs.end()) << "a program of the build with no row here";
        for (const auto& args : asks) {
            SCOPED_TRACE(args.front() + " ... " + args.back());
            // A new folder for each run, so that finding it empty afterwards proves this very run
            // wrote nothing.
            scratch_folder folder;
            run_result r = run_without_input(name, args, folder.path);
            bool help = args.back() == "--help";
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(first_line(r.out), help ? row->second.help_first : row->second.version_first) << r.out;
            EXPECT_EQ(r.err, "");
            for (const char* prompt : prompt_texts) EXPECT_EQ(r.out.find(prompt), std::string::npos) << prompt;
            EXPECT_TRUE(folder.empty());
            if (help) {
                EXPECT_NE(r.out.find("--version"), std::string::npos) << r.out;
            } else {
                // The version text is compared whole, so any extra line fails; of the help only
                // the first line and the mention of --version are fixed.
                EXPECT_EQ(r.out, row->second.version_first + "\nVOLM logic design suite " + suite + ", Linux build\n");
            }
        }
    }
}

TEST(HelpAndVersion, TheDocumentsNamedExist) {
    // The name part admits no slash, so only documents directly in docs are matched.
    const std::regex document("docs/[A-Za-z0-9_.-]+\\.md");
    for (const std::string& name : built_programs()) {
        SCOPED_TRACE(name);
        scratch_folder folder;
        // Kept in a named string because the regex iterator below points into it; a temporary
        // would be gone before the loop.
        std::string help = run_without_input(name, {"--help"}, folder.path).out;
        int named = 0;
        // end is default-constructed in the same declaration, which makes it the end-of-sequence
        // iterator.
        for (std::sregex_iterator m(help.begin(), help.end(), document), end; m != end; ++m, ++named)
            EXPECT_TRUE(fs::exists(fs::path(VOLM_SOURCE_DIR) / m->str())) << m->str();
        // Without this a help text that names no document would pass, as the loop would check
        // nothing.
        EXPECT_GT(named, 0) << help;
    }
}

// The release --version gives is the banner a run begins with.
TEST(HelpAndVersion, TheReleaseIsTheBanner) {
    for (const std::string& name : built_programs()) {
        auto row = programs.find(name);
        // A missing row is only skipped here, because the first test already fails for it.
        if (row == programs.end() || !row->second.has_banner) continue;
        SCOPED_TRACE(name);
        scratch_folder folder;
        // The input does not exist, so the run must fail, yet only after it has shown its banner.
        // The -N names a device for the programs that take one, such as jedlist, which otherwise
        // asks for it.
        run_result r = run_without_input(name, {"-Imissing.x", "-Nf82s100"}, folder.path);
        EXPECT_NE(r.status, 0);
        std::size_t at = r.err.find(row->second.version_first);
        // Allows the banner at the very start or after one character, such as a newline. When it
        // is absent, find gives npos, the largest size_t, and the check fails.
        EXPECT_LE(at, 1u) << r.err;
    }
}
