// The one table of command-line errors gives each program its own texts
// under its own numbers, and the one formatter the line each program's
// users and tests know.
#include "passlib/command_line_messages.h"
#include "passlib/pass_framework.h"
#include "passlib/program_about.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace passlib;

TEST(CommandLineTable, EachProgramReadsItsOwnNumbering) {
    using c = command_catalogue;
    // text is the raw format with its %s unfilled. The quote marks belong to it: some texts open
    // with a backquote and others with an apostrophe, so a row must not be changed to match its
    // neighbour.
    struct row {
        command_catalogue catalogue;
        int number;
        const char* text;  // nullptr: that numbering has no such error
    } rows[] = {
        // The same number, the program's own text.
        {c::passes, 1, "illegal argument `%s'"},
        {c::vecgrade, 1, "illegal argument `%s'"},
        {c::jedlist, 1, "illegal argument '%s'"},
        {c::pal2volm, 1, "illegal argument '%s'"},
        {c::passes, 3, "unable to open output file `%s'"},
        {c::jedlist, 3, "unable to open output file '%s'"},
        {c::passes, 5, "illegal value for flag `%s'"},
        {c::jedlist, 5, "only one input file allowed, '%s'"},
        {c::pal2volm, 6, "only one output file allowed, '%s'"},
        {c::passes, 7, "list and output file names may not be the same"},
        {c::jedlist, 7, "only one device type allowed, '%s'"},
        {c::pal2volm, 7, "file name too long, '%s'"},
        {c::passes, 8, "only one input file allowed, '%s'"},
        {c::jedlist, 8, "unknown device type, '%s'"},
        {c::passes, 11, "file name too long"},
        {c::vecgrade, 11, "illegal value for X flag, valid = 1,0,H or L"},
        {c::vecgrade, 19, "VOLM output format only works with VOLM input files"},
        // Past the end of each numbering.
        {c::passes, 12, nullptr},
        {c::vecgrade, 20, nullptr},
        {c::jedlist, 9, nullptr},
        {c::pal2volm, 8, nullptr},
        {c::passes, 0, nullptr},
    };
    for (const row& r : rows) {
        // Names the failing row as catalogue value and error number, since the loop would
        // otherwise report the same source line for all of them.
        SCOPED_TRACE(std::to_string(static_cast<int>(r.catalogue)) + ":" + std::to_string(r.number));
        const char* text = command_line_text(r.catalogue, r.number);
        // The streamed text is evaluated only when the check fails, which is when the pointer is
        // not null, so printing it is valid.
        if (!r.text) EXPECT_EQ(text, nullptr) << text;
        else EXPECT_STREQ(text, r.text);
    }
    // The passes' own accessor keeps its blank for numbers it lacks.
    EXPECT_STREQ(command_line_error_text(12), " ");
}

TEST(CommandLineTable, OneFormatterForEveryProgram) {
    // The formatter supplies the prefix, the line break after the error, the "Options are: " label
    // and the final line break. Callers pass the bare message and usage.
    EXPECT_EQ(command_line_message("reduction choices are 0, 1, 2, 3, not 5", "[-Iin_file] [-Oout_file] [-Rn]"),
              "Command line error: reduction choices are 0, 1, 2, 3, not 5\nOptions are: [-Iin_file] [-Oout_file] [-Rn]\n");
    try {
        // The usage text begins with a space of its own, so the expected message has two spaces
        // after "Options are:". X99 takes the place of %s in jedlist's error 8.
        raise_command_line_error(command_catalogue::jedlist, 8, "X99", " [-Iinfile] [-Ooutfile] [-Ndevicetype]");
        // Reached only when nothing was thrown; FAIL also leaves the test function.
        FAIL() << "no error raised";
    } catch (const pass_error& e) {
        EXPECT_EQ(e.family(), message_family::command_line);
        EXPECT_EQ(e.number(), 8);
        EXPECT_EQ(e.text(), "Command line error: unknown device type, 'X99'\n"
                            "Options are:  [-Iinfile] [-Ooutfile] [-Ndevicetype]\n");
    }
}

TEST(ProgramAbout, HelpOrVersionIsAnsweredWhereverItStands) {
    const program_about about{"demo", release_text("DEMO", "3.1"), "[-Ifile]", "", "Does a demo.\n", {"demo.md"}};
    const std::string help = "usage: demo [-Ifile]\n       demo --help | --version\nDoes a demo.\n"
                             "Read docs/demo.md in the suite's source folder.\n";
    const std::string version = std::string("DEMO Version 3.1\nVOLM logic design suite ") + suite_version +
                                ", Linux build\n";
    // Arguments count only as whole words, so -I--help stays an input name and --helpx is no
    // request. When both requests appear, the first one decides: --version before --help prints
    // the version.
    struct row {
        std::vector<const char*> args;
        const char* answer;  // nullptr: the program goes on
    } rows[] = {
        {{"demo", "--help"}, "help"},
        {{"demo", "-Ix", "-Q", "--version"}, "version"},
        {{"demo", "--version", "--help"}, "version"},
        {{"demo", "-I--help"}, nullptr},
        {{"demo", "--helpx", "-help", "--"}, nullptr},
        {{"demo"}, nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.args.back());
        std::ostringstream out;
        auto status = answer_help_or_version(static_cast<int>(r.args.size()), r.args.data(), about, out);
        if (!r.answer) {
            // An empty status tells the program to go on with its own parsing, so nothing may have
            // been written to the stream by then.
            EXPECT_FALSE(status.has_value());
            EXPECT_EQ(out.str(), "");
            continue;
        }
        // Has to stop the test when it fails, because the next line reads the optional's value and
        // an empty one has none.
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, 0);
        EXPECT_EQ(out.str(), std::string(r.answer) == "help" ? help : version);
    }
    std::ostringstream broken;
    // With badbit set each write to the stream fails. The request is still recognised, but the
    // status becomes 1 so that a calling script does not take the missing answer for success.
    broken.setstate(std::ios::badbit);
    const char* args[] = {"demo", "--help"};
    EXPECT_EQ(answer_help_or_version(2, args, about, broken), 1) << "an answer that could not be written";
}
