// PAL2VOLM's own command line, prompts and module name.
#include "pal2volm/command_line.h"
#include "passlib/pass_framework.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

using namespace pal2volm;

namespace {

// Argument lists and typed answers are fed to the command-line code inside the test process, and
// the resulting names, streams and message texts are compared exactly. error_of and names_of both
// build an argument vector for parse_arguments; the first turns the thrown error into text, the
// second lets it escape. The later tests go on to open_named_files, which works on real files in a
// temporary folder and reads its answers from a string stream. Every expected error ends with the
// usage text held here.
const std::string usage = "\nOptions are:  [-Iinfile] [-Ooutfile]\n";

// Returns the text of the error that parsing raises, or an empty string if there is none, which
// then fails the comparison with the expected message. The argument vector holds pointers into
// args, so args must stay unchanged until parsing is done.
std::string error_of(std::vector<std::string> args) {
    std::vector<const char*> argv{"pal2volm"};
    for (const auto& a : args) argv.push_back(a.c_str());
    try {
        parse_arguments(static_cast<int>(argv.size()), argv.data());
    } catch (const passlib::pass_error& e) {
        EXPECT_EQ(e.exit_code(), 1);
        return e.text();
    }
    return "";
}

// An error is not caught here. It fails a test that expects names, while a caller with its own try
// block can examine it.
file_names names_of(std::vector<std::string> args) {
    std::vector<const char*> argv{"pal2volm"};
    for (const auto& a : args) argv.push_back(a.c_str());
    return parse_arguments(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

// The folder part goes first, whether it ends in a slash or a backslash, so the dot in
// "dir.x/name" does not count. The rest is cut at its first dot ("a.b.c" gives "_a"), and a prefix
// up to a dash is dropped ("D4-SADI.palasm" gives "_SADI"). Letter case is kept.
TEST(CommandLine, ModuleNameIsTheInputBaseName) {
    struct {
        const char* input;
        const char* module;
    } cases[] = {
        {"C:\\PAL\\MYDES.PAL", "_MYDES"}, {"/work/pal/u212.pal", "_u212"}, {"D4-SADI.palasm", "_SADI"},
        {"stdin", "_stdin"},              {"a.b.c", "_a"},                 {"dir.x/name", "_name"},
    };
    for (const auto& c : cases) EXPECT_EQ(module_name_of(c.input), c.module) << c.input;
}

TEST(CommandLine, NamesGetTheirExtensions) {
    file_names n = names_of({"MYDES"});
    EXPECT_EQ(n.input, "MYDES.pal");
    EXPECT_FALSE(n.output_given);
    // Option letters work in lower case too, and a name that already has an extension keeps it.
    n = names_of({"-ix.y", "-oOUT"});
    EXPECT_EQ(n.input, "x.y");
    EXPECT_EQ(n.output, "OUT.vlm");
    // 124 characters and ".pal" fill the 128-character buffer.
    EXPECT_EQ(names_of({std::string(124, 'n')}).input.size(), 128u);
}

// Giving a second name is an error even when it repeats the first, and a bare name counts as the
// same input as one given with -I. The length is checked with the extension added: 125 characters
// and ".pal" make 129, one more than fits, and the message quotes the extended name.
TEST(CommandLine, ErrorsAreExact) {
    struct {
        std::vector<std::string> args;
        std::string text;
    } cases[] = {
        {{"a", "b"}, "only one input file allowed, 'b'"},
        {{"-Ia", "-Ib"}, "only one input file allowed, 'b'"},
        {{"-Ox.y", "-Ox.y"}, "only one output file allowed, 'x.y'"},
        {{"-x"}, "illegal argument '-x'"},
        {{"-"}, "illegal argument '-'"},
        {{"-I"}, "unable to open input file ''"},
        {{"-O"}, "unable to open output file ''"},
        {{"-Ia.x", "-Oa.x"}, "input and output file names may not be the same"},
        {{std::string(125, 'n')}, "file name too long, '" + std::string(125, 'n') + ".pal'"},
        {{"-O" + std::string(129, 'n') + ".vlm"}, "file name too long, '" + std::string(129, 'n') + ".vlm'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(error_of(c.args), "Command line error: " + c.text + usage) << c.args[0];
}

TEST(CommandLine, MissingNamesArePromptedFor) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "pal2volm_prompt";
    fs::create_directories(dir);
    std::string base = (dir / "MYDES").string();
    // The expected names are base plus ".pal", which needs a base without an extension, so a dot
    // anywhere in the temporary path stops the test here.
    ASSERT_EQ(base.find('.'), std::string::npos);
    // The unnamed stream is closed at the end of this statement, so the content is on disk before
    // the file is opened for reading.
    std::ofstream(base + ".pal") << "PAL16L8\n";

    std::ostringstream err;
    passlib::set_err(&err);
    // The first line answers the input prompt; the empty second line leaves the output on standard
    // output.
    std::istringstream answers(base + "\n\n");
    open_files f = open_named_files({}, answers);
    EXPECT_EQ(err.str(), "Input file [.pal]? Output file [.vlm]? ");
    EXPECT_EQ(f.input_name, base + ".pal");
    ASSERT_TRUE(f.owned_input);
    EXPECT_EQ(f.output, &std::cout);

    // Empty answers: standard input and output.
    err.str("");
    // Now both answers are empty, and the notice about reading from the terminal follows the
    // prompts.
    std::istringstream empty("\n\n");
    f = open_named_files({}, empty);
    EXPECT_EQ(err.str(), "Input file [.pal]? Output file [.vlm]? Input from terminal (stdin)\n");
    EXPECT_EQ(f.input_name, "stdin");
    EXPECT_EQ(f.input, &std::cin);

    // A name that cannot be opened.
    std::istringstream missing(base + "X\n");
    try {
        open_named_files({}, missing);
        ADD_FAILURE() << "no error for a missing input";
    } catch (const passlib::pass_error& e) {
        EXPECT_EQ(e.text(), "Command line error: unable to open input file '" + base + "X.pal'" + usage);
    }
    // The error stream still points to the local err, so it must be detached before err is
    // destroyed.
    passlib::set_err(nullptr);
    fs::remove_all(dir);
}

// The output is compared with the input as a file: another spelling of the
// same path or a link is refused before the source is truncated, and a
// folder is not an input file.
TEST(CommandLine, NeverOpensItsInputForWriting) {
    namespace fs = std::filesystem;
    // The process number keeps test runs that overlap in time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("pal2volm_guard_" + std::to_string(::getpid()));
    // The folder "sub" has to exist, or the path through "sub/.." would not lead back to the
    // source.
    fs::create_directories(dir / "sub");
    fs::create_directories(dir / "in.pal");
    const std::string source = "PAL16L8\nguarded\n";
    std::string input = (dir / "x.pal").string();
    std::ofstream(input) << source;
    // Opening this link for writing would truncate x.pal itself.
    fs::create_symlink(dir / "x.pal", dir / "link.vlm");
    std::istringstream no_answers;
    // Joining paths does not normalize them, so "." and "sub/.." stay in the names and a plain
    // comparison of the strings would find them different.
    struct {
        std::string input, output, text;
    } cases[] = {
        {input, (dir / "." / "x.pal").string(), "input and output file names may not be the same"},
        {input, (dir / "sub" / ".." / "x.pal").string(), "input and output file names may not be the same"},
        {input, (dir / "link.vlm").string(), "input and output file names may not be the same"},
        {(dir / "in.pal").string(), (dir / "out.vlm").string(),
         "unable to open input file '" + (dir / "in.pal").string() + "'"},
    };
    for (const auto& c : cases) {
        try {
            // Both calls stand inside the try block, so the error may come from parsing or from
            // opening.
            open_named_files(names_of({"-I" + c.input, "-O" + c.output}), no_answers);
            ADD_FAILURE() << "no error for " << c.output;
        } catch (const passlib::pass_error& e) {
            EXPECT_EQ(e.text(), "Command line error: " + c.text + usage) << c.output;
        }
        // The source is read back after each case, because a correct message alone would not show
        // that the file kept its content.
        std::ifstream in(input);
        std::stringstream kept;
        kept << in.rdbuf();
        EXPECT_EQ(kept.str(), source) << c.output;
    }
    // The refused folder input must also leave no output file behind.
    EXPECT_FALSE(fs::exists(dir / "out.vlm"));
    fs::remove_all(dir);
}
