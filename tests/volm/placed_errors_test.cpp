// Errors of the passes about a signal, pin or device of the design, as volm
// shows them at the design's source, through the real chain: each design,
// the command, the lines volm adds after the pass (exactly) and its exit
// status. Then the reader of the passes' message forms on its own.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "volm/pass_errors.h"

namespace {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty string, not an error, so a run without a log fails on
// text the checks don't find.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Makes the folders above the file first, so a case may name a design such as sub/und.vlm.
void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

#if defined(VOLM_HAS_RECAST) && defined(VOLM_HAS_REDUCE) && defined(VOLM_HAS_ARRAYGEN) && \
    defined(VOLM_HAS_VOLMLIB)

struct placed_case {
    const char* name;
    const char* file;     // written under the test's folder
    const char* text;
    const char* folder;   // where volm runs, under the test's folder
    const char* args;
    const char* pass_line;  // the pass's own line, kept on the stream
    const char* volm_lines; // what volm adds after the pass, up to its "failed" line
    const char* failed;     // the pass that stops the chain
};

// Places count from 1: in the first case `B = A;` is the fifth line, hence 5:1. The number before
// "too many terms" is the need less the 7 terms the P16L8 gives: 16 - 7 = 9, 27 - 7 = 20, 8 - 7 =
// 1. The parity of five inputs is true for 16 of the 32 input values, and no two of these differ
// in just one input, so no terms merge and 16 is the minimum. A changed design text needs its
// line, column and counts worked out again.
const placed_case placed_cases[] = {
    {"an input pin as a target", "inv.vlm",
     "module inv;\nU1 device 'P16L8';\nA pin 1; B pin 2; Y pin 19;\nequations\nB = A;\nY = A;\nend inv;\n",
     "work", "../inv.vlm -o ../out", "Logical Error: B is an invalid output.\n",
     "../inv.vlm:5:1: error: B is an invalid output.\n"
     "B = A;\n"
     "^\n",
     "REDUCE"},
    {"an enable of a pin-enabled output", "enpin.vlm",
     "module enpin;\nU1 device 'P16R4';\nA pin 2; Q pin 14;\nequations\nQ := A;\nenable Q = A;\nend enpin;\n",
     ".", "enpin.vlm -o out", "Logical Error: enable for Q is a pin, not equation\n",
     "enpin.vlm:6:8: error: enable for Q is a pin, not equation\n"
     "enable Q = A;\n"
     "       ^\n",
     "REDUCE"},
    {"a dedicated output read as an input", "notin.vlm",
     "module notin;\nU1 device 'P16L8';\nA pin 1; G pin 12; Y pin 19;\nequations\nG = A;\nY = G & A;\nend notin;\n",
     ".", "notin.vlm -o out", "Logical error: 'G' is not an input/programmable pin\n",
     "notin.vlm:3:10: error: 'G' is not an input/programmable pin\n"
     "A pin 1; G pin 12; Y pin 19;\n"
     "         ^\n",
     "ARRAYGEN"},
    {"too many terms after PRESTO", "parity.vlm",
     "module parity;\nU1 device 'P16L8';\nA pin 1; B pin 2; C pin 3; D pin 4; E pin 5; P pin 19;\nequations\n"
     "P = A $ B $ C $ D $ E;\nend parity;\n",
     ".", "parity.vlm -o out", "Logical error: 9 too many terms for output 'P'\n",
     "parity.vlm:5:1: error: 9 too many terms for output 'P'\n"
     "P = A $ B $ C $ D $ E;\n"
     "^\n"
     "parity.vlm:5:1: note: output 'P' (pin 19) has 7 product terms on the P16L8; its equation needs 16; it is "
     "minimised with PRESTO already: choose a part with more terms for it, or write it with fewer\n",
     "ARRAYGEN"},
    {"too many terms after the exact minimisation", "parity.vlm",
     "module parity;\nU1 device 'P16L8';\nA pin 1; B pin 2; C pin 3; D pin 4; E pin 5; P pin 19;\nequations\n"
     "P = A $ B $ C $ D $ E;\nend parity;\n",
     ".", "parity.vlm -o out -r exact", "Note: P needs 16 product terms at the fewest; the part gives it 7\n",
     "parity.vlm:5:1: error: 9 too many terms for output 'P'\n"
     "P = A $ B $ C $ D $ E;\n"
     "^\n"
     "parity.vlm:5:1: note: output 'P' (pin 19) has 7 product terms on the P16L8; its equation needs 16; it is "
     "minimised exactly, so 16 is the fewest terms it can have: choose a part with more terms for it\n",
     "ARRAYGEN"},
    {"too many terms after the simple reductions", "odd.vlm",
     "module odd;\nU1 device 'P16L8';\nS3 pin 1; S2 pin 2; S1 pin 3; S0 pin 4; Y pin 19;\ns = [S3, S2, S1, S0];\n"
     "equations\nY = (s==1) # (s==3) # (s==5) # (s==7) # (s==9) # (s==11) # (s==13) # (s==15);\nend odd;\n",
     ".", "odd.vlm -o out -r 1", "Logical error: 20 too many terms for output 'Y'\n",
     "odd.vlm:6:1: error: 20 too many terms for output 'Y'\n"
     "Y = (s==1) # (s==3) # (s==5) # (s==7) # (s==9) # (s==11) # (s==13) # (s==15);\n"
     "^\n"
     "odd.vlm:6:1: note: output 'Y' (pin 19) has 7 product terms on the P16L8; its equation needs 27; minimise it "
     "with PRESTO (-r 2) or choose a part with more terms for it\n",
     "ARRAYGEN"},
    {"a registered equation on a part without registers", "reg.vlm",
     "module reg;\nU1 device 'P16L8';\nA pin 1; Y pin 19;\nequations\nY := A;\nend reg;\n",
     ".", "reg.vlm -o out", "Logical error: 'Y' is not a registered pin\n",
     "reg.vlm:5:1: error: 'Y' is not a registered pin\n"
     "Y := A;\n"
     "^\n"
     "reg.vlm:5:1: note: the P16L8 has no registered pins; ':=' needs a part with registers\n",
     "ARRAYGEN"},
    {"a registered equation on a combinational pin", "r4.vlm",
     "module r4;\nU1 device 'P16R4';\nCLK pin 1; A pin 2; Q0 pin 14; Q1 pin 15; Y pin 12;\nequations\n"
     "Q0 := A;\nQ1 := Q0;\nY := A;\nend r4;\n",
     ".", "r4.vlm -o out", "Logical error: 'Y' is not a registered pin\n",
     "r4.vlm:7:1: error: 'Y' is not a registered pin\n"
     "Y := A;\n"
     "^\n"
     "r4.vlm:7:1: note: the registered pins of the P16R4 are 14 (Q0), 15 (Q1), 16, 17\n",
     "ARRAYGEN"},
    // The .vlm EQN2VOLM made, named as the user gave the output folder;
    // its lines keep the tabs, the caret line too.
    {"a translated source, at the line of its .vlm", "t8.eqn",
     "chip t PAL16L8\na=1 b=2 c=3 d=4 e=5 GND=10 o19=19 VCC=20\nequations\n"
     "/o19 = a&b&c&d&e + /a&/b&c&d&e + a&/b&/c&d&e + a&b&/c&/d&e + a&b&c&/d&/e + /a&b&c&d&/e + /a&/b&/c&/d&/e + "
     "/a&b&/c&d&/e\n",
     "work", "../t8.eqn -o ../out", "Logical error: 1 too many terms for output 'o19'\n",
     "../out/t8.vlm:28:3: error: 1 too many terms for output 'o19'\n"
     "\t!o19 = a & b & c & d & e\n"
     "\t ^\n"
     "../out/t8.vlm:28:3: note: output 'o19' (pin 19) has 7 product terms on the P16L8; its equation needs 8; the "
     "design's flag chooses its reduction: -r 2 minimises it with PRESTO, or choose a part with more terms for it\n",
     "ARRAYGEN"},
    // PARSE places its own error; volm adds the library's nearest names.
    // The -d folder holds the only part of a near name.
    {"an unknown part", "unk.vlm",
     "module unk;\nU1 device 'MYPAL1';\nA pin 1; Y pin 19;\nequations\nY = A;\nend unk;\n",
     ".", "unk.vlm -o out -d parts",
     "unk.vlm:2:11: error: cannot load device 'MYPAL1': Fatal error: can't open device file 'mypal1.dev'\n"
     "U1 device 'MYPAL1';\n"
     "          ^\n"
     "unk.vlm: 1 error, no .tm1 written\n",
     "unk.vlm:2:11: note: the library has no part 'MYPAL1'; the nearest names are MYPAL\n",
     "PARSE"},
};

// SetUp empties the folder before a test and nothing removes it after, so the files of a failed
// run stay until the same test starts again. err_ holds the output of the latest volm() call only,
// so checks on a run must come before the next one.
class placed_errors : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder per test: ctest runs the tests of this class side by side.
        root_ = fs::current_path() /
                ("tmp_placed_errors_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "work");
        fs::create_directories(root_ / "parts");
        // The P16L8 under another name, so that MYPAL1 in the unknown part case lies one character
        // from a name in the -d folder. copy_file throws if the target exists, which the emptied
        // root_ rules out.
        fs::copy_file(fs::path(VOLM_SOURCE_DIR) / "devices" / "parts" / "p16l8.dev", root_ / "parts" / "mypal.dev");
    }

    // `args` goes to the shell unquoted and is split into words there. Both output streams share
    // one log, so the order of the pass's lines and volm's can be checked. VOLMDEV is unset so
    // that a setting of the caller can't change the result. Returns the exit code, or -1 when the
    // command did not exit normally.
    int volm(const std::string& dir, const std::string& args) {
        fs::path log = root_ / "volm.log";
        std::string command = "cd '" + (root_ / dir).string() + "' && env -u VOLMDEV '" VOLM_PROGRAM_DIR "/volm' " +
                              args + " >'" + log.string() + "' 2>&1 </dev/null";
        int status = std::system(command.c_str());
        err_ = read(log);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path root_;
    std::string err_;
};

TEST_F(placed_errors, each_error_about_the_design_is_shown_at_its_place_with_the_passs_text_and_a_note) {
    for (const placed_case& c : placed_cases) {
        // The cases share root_, and the two parity cases even share a design name, so what the
        // previous run left must go. It is no error if the folder isn't there yet.
        fs::remove_all(root_ / "out");
        write(root_ / c.file, c.text);
        EXPECT_EQ(volm(c.folder, c.args), 1) << c.name << "\n" << err_;
        // The pass's own message stays on the stream as the pass wrote it.
        EXPECT_NE(err_.find(c.pass_line), std::string::npos) << c.name << "\n" << err_;
        // volm's lines follow it, then the line that stops the chain.
        const std::string expected = std::string(c.volm_lines) + "\nvolm: " + c.failed +
                                     " failed (exit code 1); the chain stops there\n";
        // One search for the whole block: volm's lines, an empty line and the "failed" line must
        // stand together, so an extra or missing line among them fails the case.
        const std::size_t at = err_.find(expected);
        EXPECT_NE(at, std::string::npos) << c.name << "\nexpected:\n" << expected << "\ngot:\n" << err_;
        // Without this guard the order check would pass for a block that isn't there, since npos
        // is larger than any position found.
        if (at != std::string::npos) {
            EXPECT_LT(err_.find(c.pass_line), at) << c.name;
        }
        // No message names the design relative to the output folder.
        EXPECT_EQ(err_.find("../../"), std::string::npos) << c.name << "\n" << err_;
    }
}

// An output whose minimum is 7 terms, the P16L8's product lines, where
// PRESTO stops at an irredundant cover of 8.
TEST_F(placed_errors, the_exact_mode_fits_an_output_that_presto_leaves_a_term_over) {
    write(root_ / "fit.vlm",
          "module fit;\nU1 device 'P16L8';\nA, B, C, D, E, F pin 1, 2, 3, 4, 5, 6;\nY pin 19;\nequations\n"
          "!Y = A & !B & C & !E | !A & B & !D & !E & F | !A & !C & D & F | !A & !B & !C & D | !B & C & E & F\n"
          "   | A & B & C & !E & !F | !B & D & E & !F | !A & !B & !C & D & E & !F | B & !C & F | !B & !C & F\n"
          "   | !A & !B & E & !F;\nend fit;\n");
    // The run without an option has to fail first, with 8 terms against the 7 of the part; if it
    // fitted, the success of the exact mode below would show nothing.
    EXPECT_EQ(volm(".", "fit.vlm -o out"), 1) << err_;
    EXPECT_NE(err_.find("its equation needs 8"), std::string::npos) << err_;
    for (const char* exact : {"-r exact", "--exact"}) {
        // Otherwise the second spelling could pass the fit.jed check with the file the first one
        // left.
        fs::remove_all(root_ / "out");
        EXPECT_EQ(volm(".", std::string("fit.vlm -o out ") + exact), 0) << exact << "\n" << err_;
        EXPECT_TRUE(fs::exists(root_ / "out" / "fit.jed")) << exact;
    }
}

TEST_F(placed_errors, the_front_passes_name_the_design_as_the_user_typed_it) {
    const char undeclared[] = "module u;\nU1 device 'P16L8';\nA pin 1; Y pin 19;\nequations\nY = Q9;\nend u;\n";
    // `design` is where the text is written under root_, `args` names it as seen from `folder`,
    // and `shown` is the name the messages must carry. The output folder is never the run folder,
    // so a name made relative to it would come out differently.
    struct {
        const char* folder;
        const char* design;
        const char* args;
        const char* shown;
    } cases[] = {
        {".", "und.vlm", "und.vlm -o out/deep", "und.vlm"},
        {"work", "und.vlm", "../und.vlm -o ../out/deep", "../und.vlm"},
        {".", "sub/und.vlm", "sub/und.vlm -o out", "sub/und.vlm"},
        {".", "und.asm", "und.asm -o out/deep", "und.asm"},
    };
    for (const auto& c : cases) {
        write(root_ / c.design, undeclared);
        EXPECT_EQ(volm(c.folder, c.args), 1) << c.args << "\n" << err_;
        const std::string shown = c.shown;
        // The newline in front ties the name to the start of a line. Without it "und.vlm:5:5"
        // would also be found inside "../../und.vlm:5:5", a form the test has to reject.
        EXPECT_NE(err_.find("\n" + shown + ":5:5: error: undeclared name 'Q9'\nY = Q9;\n    ^\n" + shown +
                            ": 1 error, no .tm1 written\n"),
                  std::string::npos)
            << c.args << "\n" << err_;
    }
    // EQN2VOLM's messages too.
    write(root_ / "d.eqn", "chip X PAL16L8\nA=1 B=2\nequations\nB = A &\n");
    EXPECT_EQ(volm("work", "../d.eqn -o ../out/e"), 1) << err_;
    EXPECT_NE(err_.find("\n../d.eqn:5:1: error: expected "), std::string::npos) << err_;
    EXPECT_NE(err_.find("\n../d.eqn: 1 error, no VOLM source written\n"), std::string::npos) << err_;
}

#endif

// Every form of the table, written as its pass writes it, is read back as
// that form with its name: no form's text hides another's.
TEST(pass_error_forms, each_form_is_read_back_as_itself_with_its_name) {
    for (const volm::error_form& form : volm::error_forms()) {
        std::string line = form.text;
        std::string name = form.name == volm::named_by::part ? "p16l9" : form.name == volm::named_by::pin_number ? "7"
                                                                                                              : "Q_3";
        // Replaces only the first match and does nothing when the conversion is absent, so the
        // four calls below can run on every form.
        auto put = [&](const std::string& conversion, const std::string& value) {
            std::size_t at = line.find(conversion);
            if (at != std::string::npos) line.replace(at, conversion.size(), value);
        };
        // Longer conversions go before the shorter ones they contain. "%d " with its blank is the
        // count, and a later "%d" is the name; "%s%s" is a name and its extension, and if "%s"
        // went first it would turn into "p16l9%s".
        put("%d ", "4 ");
        put("%s%s", name + ".dev");
        put("%s", name);
        put("%d", name);
        const std::string pass = form.pass ? form.pass : "VECGRADE";
        const std::string stream = "module m\n_device U2\nLogical error: " + line + "\n";
        // This local hides the function read() for the rest of the loop body.
        std::vector<volm::pass_error> read = volm::read_pass_errors(pass, stream);
        // An ASSERT, because read[0] below needs an element; it also ends the test at the first
        // form that isn't read back exactly once.
        ASSERT_EQ(read.size(), 1u) << form.text;
        EXPECT_EQ(read[0].form->text, form.text);
        EXPECT_EQ(read[0].name, name) << form.text;
        EXPECT_EQ(read[0].device, "U2");
        EXPECT_EQ(read[0].module, "m");
        if (form.text.rfind("%d ", 0) == 0) {
            EXPECT_EQ(read[0].count, 4) << form.text;
        }
        // The pass's text from where the form begins, without the family's prefix.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\n')) line.pop_back();
        EXPECT_EQ(read[0].text, line);
        // Only the pass that writes it.
        if (form.pass) {
            // RECAST stands for a pass that doesn't write the form, so this check holds only while
            // no form in the table names RECAST as its pass.
            EXPECT_TRUE(volm::read_pass_errors("RECAST", stream).empty()) << form.text;
        }
    }
}

// The exact mode's notes that withhold the claim of a minimum, beside one
// that makes it.
TEST(pass_error_forms, reduces_notes_name_the_outputs_whose_minimum_is_not_proven) {
    // The name ends before a blank in A's note and before a colon in B's, and the colon must not
    // be taken along. C is left out because "at the fewest" does claim the minimum.
    EXPECT_EQ(volm::read_unproven_outputs(
                  "Exact Minimisation\n"
                  "Note: A has more than 16 inputs: minimised with PRESTO, not proven minimum\n"
                  "Note: B: the search for the fewest product terms stopped at its limit; 12 terms, not proven minimum\n"
                  "Note: C needs 9 product terms at the fewest; the part gives it 7\n"),
              (std::set<std::string>{"A", "B"}));
}

TEST(pass_error_forms, other_lines_are_not_errors_about_the_design) {
    // The last line has the words of a known form but "x" where its number belongs, so matching
    // the words alone isn't enough.
    EXPECT_TRUE(volm::read_pass_errors("ARRAYGEN", "Logical error: fuse number '1234' is out of range\n"
                                                   "Intermediate file error: RG349\n"
                                                   "Logical error: x too many terms for output 'P'\n")
                    .empty());
}

TEST(nearest_names, nearest_first_any_case_none_far_away) {
    const std::vector<std::string> library{"p16l8", "p16r8", "p16l2", "gal22v10", "prom32x8", "P16L8"};
    // P16L2 and P16L8 each differ from P16L9 in one character and come in alphabetical order;
    // P16R8 differs in two and follows. The library lists p16l8 in both cases, yet it comes back
    // once, in capitals.
    EXPECT_EQ(volm::nearest_names("P16L9", library), (std::vector<std::string>{"P16L2", "P16L8", "P16R8"}));
    EXPECT_EQ(volm::nearest_names("gal22v1", library), (std::vector<std::string>{"GAL22V10"}));
    EXPECT_TRUE(volm::nearest_names("XYZ", library).empty());
    EXPECT_EQ(volm::nearest_names("P16L9", library, 1), (std::vector<std::string>{"P16L2"}));
}

}  // namespace
