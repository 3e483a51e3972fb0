// A program that asks questions says first, on a terminal, what Enter alone
// does and how typed input ends; asked through a pipe or a file it asks as
// it always has, without the hint.
#include "passlib/program_about.h"
#include "program_run.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace programs_test;

namespace {

struct prompting_row {
    std::string program;
    std::string prompt;  // the first question
    std::string hint;
};

const std::string vecgrade_hint =
    "Enter alone (or Ctrl-D) takes the answer shown in [ ]; at Input file it lists the options and ends the run.\n";
const std::string jedlist_hint =
    "Type the part (82S153 or F82S153) and press Enter; Enter alone or Ctrl-D names no part and ends the run.\n";

const prompting_row prompting[] = {
    {"parse", "Input file? ", passlib::file_prompt_hint},
    {"recast", "Input file? ", passlib::file_prompt_hint},
    {"arraygen", "Input file? ", passlib::file_prompt_hint},
    {"pal2volm", "Input file [.pal]? ", passlib::file_prompt_hint},
    {"vecgrade", "Input file: ", vecgrade_hint},
    {"jedlist", "Please enter device type: ", jedlist_hint},
};

// A terminal ends lines with CR LF.
std::string without_returns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

bool built(const std::string& name) {
    std::vector<std::string> names = built_programs();
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

TEST(PromptHint, ComesBeforeTheFirstQuestionOnATerminalOnly) {
    for (const prompting_row& row : prompting) {
        if (!built(row.program)) continue;
        SCOPED_TRACE(row.program);
        {
            scratch_folder folder;
            std::string shown = without_returns(run_on_terminal(row.program, {}, folder.path, row.prompt).out);
            EXPECT_NE(shown.find(row.hint + row.prompt), std::string::npos) << shown;
            EXPECT_EQ(shown.find(row.hint), shown.rfind(row.hint)) << "the hint once";
        }
        {
            scratch_folder folder;
            run_result r = run_without_input(row.program, {}, folder.path);
            EXPECT_NE((r.err + r.out).find(row.prompt), std::string::npos) << r.err << r.out;
            EXPECT_EQ((r.err + r.out).find(row.hint), std::string::npos) << r.err << r.out;
        }
    }
}

// A pass whose names are all given asks nothing and needs no hint.
TEST(PromptHint, NotShownWhenNothingIsAsked) {
    scratch_folder folder;
    std::string shown =
        without_returns(run_on_terminal("recast", {"-Imissing.tm1", "-Oout.tm2"}, folder.path, "Command line error").out);
    EXPECT_NE(shown.find("Command line error: unable to open input file `missing.tm1'"), std::string::npos) << shown;
    EXPECT_EQ(shown.find(passlib::file_prompt_hint), std::string::npos) << shown;
}
