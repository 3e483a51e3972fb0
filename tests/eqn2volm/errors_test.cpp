// Sources EQN2VOLM cannot take: each is refused with a message that names
// the file, the line and column, and what was expected there, the exit
// status is 1, and no output file is written.
#include "../translator_support.h"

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

using translator_test::refused_case;
using translator_test::slurp;

// Names each pin of the 20-pin package. The text spans two source lines, so changing its line
// breaks moves the line numbers expected by every case built on it.
const char pins_16l8[] =
    "i1=1 i2=2 i3=3 i4=4 i5=5 i6=6 i7=7 i8=8 i9=9 GND=10\n"
    "i11=11 o12=12 o13=13 o14=14 o15=15 o16=16 o17=17 o18=18 o19=19 VCC=20\n";

std::string on_16l8(const std::string& equations) {
    return std::string("chip t PAL16L8\n") + pins_16l8 + "equations\n" + equations;
}

// One line only, with several pins left unnamed. Pin 11 is listed as "/OE", yet the enable cases
// below expect 'rf13.oe = OE' and have '/OE' refused as the wrong sense.
const char pins_16r6[] =
    "CLK=1 i2=2 i3=3 GND=10 /OE=11 o12=12 rf13=13 rf14=14 o19=19 VCC=20\n";

std::string on_16r6(const std::string& equations) {
    return std::string("chip t PAL16R6\n") + pins_16r6 + "equations\n" + equations;
}

const refused_case cases[] = {
    {"no chip line", "i1=1 o12=12\nequations\n", "3:1", "expected the chip line 'chip NAME PART'"},
    {"chip line without a part", "chip PAL16L8\ni1=1\nequations\n", "1:1", "expected 'chip NAME PART'"},
    {"part not in the library", "chip x PAL99Q9\ni1=1\nequations\n", "1:8", "expected a PAL part"},
    {"a GAL is not a PAL part", "chip x GAL16V8\ni1=1\nequations\n", "1:8", "found 'GAL16V8'"},
    {"assignment without a number", "chip x PAL16L8\ni1=1 o12=twelve\nequations\n", "2:10",
     "expected a pin number after 'o12='"},
    {"pin beyond the package", "chip x PAL16L8\ni1=1 o21=21\nequations\n", "2:6", "pin 21 is not a pin of the PAL16L8"},
    {"pin named twice", "chip x PAL16L8\ni1=1 a=1\nequations\n", "2:6", "pin 1 is already named 'i1'"},
    {"name given twice", "chip x PAL16L8\ni1=1 I1=2\nequations\n", "2:6", "the name 'I1' is already given to pin 1"},
    {"no equations word", "chip x PAL16L8\ni1=1 o12=12\n", "3:1", "expected 'equations'"},
    {"sum cut off by the end", on_16l8("/o12 = i1 &\n"), "6:1", "expected a name, 'vcc', 'gnd', '/' or '('"},
    {"parenthesis not closed", on_16l8("/o12 = (i1 + i2\no12.oe = vcc\n"), "6:1", "expected ')'"},
    {"operator of another language", on_16l8("/o12 = i1 # i2\n"), "5:11", "found '#'"},
    {"suffix other than .oe", on_16l8("o12.ck = i1\n"), "5:5", "expected '.oe' after 'o12', found '.ck'"},
    {"missing assignment", on_16l8("/o12 i1 & i2\n"), "5:6", "expected '=' or ':=' after 'o12'"},
    {"undefined name", on_16l8("/o12 = i1 & q7\n"), "5:13", "'q7' is not a pin name"},
    {"equation for an input", on_16l8("/i3 = i1\n"), "5:2", "'i3' (pin 3) is not an output of the PAL16L8"},
    {"register on a combinatorial part", on_16l8("/o12 := i1\n"), "5:2", "has no register on the PAL16L8"},
    {"two equations for one output", on_16l8("/o12 = i1\n/o12 = i2\n"), "6:2", "'o12' already has an equation (line 5)"},
    {"registered output written with =", on_16r6("/rf13 = i2\n"), "4:2",
     "'rf13' (pin 13) is registered on the PAL16R6: expected ':='"},
    {"enable of a pin-enabled register", on_16r6("/rf13 := i2\nrf13.oe = vcc\n"), "5:11",
     "'rf13' (pin 13) is enabled by pin 11 on the PAL16R6: expected 'rf13.oe = OE'"},
    {"pin enable in the wrong sense", on_16r6("/rf13 := i2\nrf13.oe = /OE\n"), "5:11", "expected 'rf13.oe = OE'"},
    {"enable of an always-enabled output",
     "chip x PAL12H6\ni1=1 i2=2 GND=10 o13=13 VCC=20\nequations\no13 = i1\no13.oe = i2\n", "5:10",
     "'o13' (pin 13) is always enabled on the PAL12H6: expected 'o13.oe = vcc'"},
};

class refused : public ::testing::TestWithParam<refused_case> {};

TEST_P(refused, names_file_line_and_what_was_expected_and_writes_nothing) {
    translator_test::expect_refused(EQN2VOLM_PROGRAM, VOLM_BIN_DIR, "eqn2volm_errors_", ".eqn", GetParam());
}

// No name generator is given, so GoogleTest numbers the cases by their place in the table;
// inserting a row renumbers those after it.
INSTANTIATE_TEST_SUITE_P(sources, refused, ::testing::ValuesIn(cases));

// The output is compared with the input as a file before the source is read:
// another spelling of the path or a link is refused and the source keeps
// every byte; a folder is not an input file.
TEST(files, never_writes_over_the_source_and_refuses_a_folder) {
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("eqn2volm_files_" + std::to_string(::getpid()));
    // "sub" must exist for the path "sub/../x.eqn" to resolve to the source.
    fs::create_directories(dir / "sub");
    // A folder that carries the input file's extension, so its name alone does not give it away.
    fs::create_directories(dir / "in.eqn");
    const std::string source = on_16l8("/o12 = i1 & i2\n");
    // The temporary stream is closed at the end of this statement, so the source is complete on
    // disk before the program runs.
    std::ofstream(dir / "x.eqn", std::ios::binary) << source;
    // The link's name differs from the source's in stem and extension, so comparing names would
    // not reveal that both are one file.
    fs::create_symlink(dir / "x.eqn", dir / "link.vlm");
    struct {
        const char *input, *output, *message;
    } runs[] = {
        {"x.eqn", "./x.eqn", "input and output file names may not be the same"},
        {"x.eqn", "sub/../x.eqn", "input and output file names may not be the same"},
        {"x.eqn", "link.vlm", "input and output file names may not be the same"},
        {"in.eqn", "out.vlm", "unable to open input file 'in.eqn'"},
    };
    for (const auto& r : runs) {
        // Changing into the folder first makes the relative names in the table, and the two
        // redirected files, resolve there.
        std::string cmd = "cd '" + dir.string() + "' && '" EQN2VOLM_PROGRAM "' -I" + r.input + " -O" + r.output +
                          " >out.txt 2>err.txt";
        int status = std::system(cmd.c_str());
        std::string err = slurp(dir / "err.txt");
        // std::system returns a wait status, not the exit code, so it has to be unpacked before
        // comparing with 1.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << r.output << "\n" << err;
        EXPECT_NE(err.find(r.message), std::string::npos) << r.output << "\n" << err;
        // Checked after every run, so damage is reported with the output name that caused it.
        EXPECT_EQ(slurp(dir / "x.eqn"), source) << r.output;
    }
    EXPECT_FALSE(fs::exists(dir / "out.vlm"));
    fs::remove_all(dir);
}

}  // namespace
