// Fuses a library part's cells get from what the design does with a pin:
// a pin read but not driven is an input (it reads the pin, its output is
// off), and a registered output read back takes the feedback column that
// carries the pin's level. The designs go through `volm` against the
// installed library; the JEDEC fuses are checked one by one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"

namespace agtest {
namespace {

namespace fs = std::filesystem;

struct fuse_expectation {
    long first;   // first fuse
    long count;   // fuses from it that must all hold `value`
    char value;   // '0' intact, '1' blown
};

struct cell_case {
    const char* what;
    const char* part;
    const char* pins;       // declarations
    const char* equations;  // equations section
    std::vector<fuse_expectation> fuses;
};

std::string design(const cell_case& c) {
    return std::string("module d;\nU1 device '") + c.part + "';\n" + c.pins + "\nequations\n" + c.equations +
           "\nend d;\n";
}

// Runs volm on the design with the installed library; the JEDEC fuses.
std::string compile(const scratch& s, const cell_case& c) {
    s.write("d.vlm", design(c));
    std::string cmd = "cd " + s.dir().string() + " && env -u VOLMDEV PATH=" + bin_dir() + ":/usr/bin:/bin " +
                      bin_dir() + "/volm d.vlm -o out > volm.log 2>&1";
    int rc = std::system(cmd.c_str());
    EXPECT_EQ(rc, 0) << s.read("volm.log");
    for (const auto& e : fs::directory_iterator(s.dir() / "out"))
        if (e.path().extension() == ".jed") return jedec_fuses(s.read("out/" + e.path().filename().string()));
    ADD_FAILURE() << "no JEDEC file: " << s.read("volm.log");
    return {};
}

const std::vector<cell_case>& cases() {
    // Fuse numbers of the parts' JEDEC maps: the 22V10's S1 of pin 17 is
    // 5821 (blown: the cell is combinational and its column pair reads the
    // pin), its enable row 83 (fuses 3652-3695); pin 15's
    // enable row is 4884 and pin 14's feedback pair is columns 38/39. The
    // PAL16RP4's and PAL16R4's pin 12 has its enable row at 1792, pin 14's
    // feedback is columns 22/23. The feedback is read in enable terms,
    // whose sense no polarity choice can change. The GAL16V8's AC1 of pin 13 in simple mode is 2126.
    static const std::vector<cell_case> table = {
        {"22V10 i/o pin read, not driven", "P22V10", "A pin 2; O14 pin 14; P17 pin 17;", "O14 = A & P17;",
         {{5821, 1, '1'}, {3652, 44, '0'}}},
        {"GAL22V10 i/o pin read, not driven", "GAL22V10", "A pin 2; O14 pin 14; P17 pin 17;", "O14 = A & P17;",
         {{5821, 1, '1'}, {3652, 44, '0'}}},
        {"22V10 i/o pin driven combinationally", "P22V10", "A pin 2; O14 pin 14; P17 pin 17;",
         "O14 = A & P17; P17 = A;", {{5821, 1, '1'}}},
        {"22V10 register read back, active high", "P22V10", "CLK, A pin 1, 2; Q14 pin 14; O15 pin 15;",
         "Q14 := A; O15 = A; enable O15 = Q14;", {{5809 + 2 * 9, 1, '0'}, {4884 + 38, 1, '1'}, {4884 + 39, 1, '0'}}},
        {"22V10 register read back, active low", "P22V10", "CLK, A pin 1, 2; Q14 pin 14; O15 pin 15;",
         "!Q14 := A; O15 = A; enable O15 = Q14;", {{4884 + 38, 1, '0'}, {4884 + 39, 1, '1'}}},
        {"PAL16RP4 register read back, active high", "P16RP4", "CLK, A pin 1, 2; Q14 pin 14; O12 pin 12;",
         "Q14 := A; O12 = A; enable O12 = Q14;", {{1792 + 22, 1, '0'}, {1792 + 23, 1, '1'}}},
        {"PAL16RP4 register read back, active low", "P16RP4", "CLK, A pin 1, 2; Q14 pin 14; O12 pin 12;",
         "!Q14 := A; O12 = A; enable O12 = Q14;", {{1792 + 22, 1, '0'}, {1792 + 23, 1, '1'}}},
        {"PAL16RP4 register read back complemented", "P16RP4", "CLK, A pin 1, 2; Q14 pin 14; O12 pin 12;",
         "Q14 := A; O12 = A; enable O12 = !Q14;", {{1792 + 22, 1, '1'}, {1792 + 23, 1, '0'}}},
        // Pin 23's enable row is row 1 (fuses 44-87); its feedback pair is
        // columns 2/3, pin 3 is columns 8/9.
        {"22V10 register read back in its own enable", "P22V10", "CLK, B pin 1, 3; Q23 pin 23;",
         "Q23 := B; enable Q23 = !Q23 & B;", {{44 + 2, 1, '0'}, {44 + 3, 1, '1'}, {44 + 8, 1, '0'}}},
        {"PAL16R4 register read back", "P16R4", "CLK, A pin 1, 2; Q14 pin 14; O12 pin 12;",
         "Q14 := A; O12 = A; enable O12 = Q14;", {{1792 + 22, 1, '0'}, {1792 + 23, 1, '1'}}},
        {"GAL16V8 simple mode pin read, not driven", "GAL16V8_S", "A pin 2; Y pin 19; X13 pin 13;",
         "Y = A & X13;", {{2126, 1, '1'}, {2120, 6, '0'}, {2127, 1, '0'}}},
        {"GAL16V8 simple mode pin named, its literal minimised away", "GAL16V8_S", "A pin 2; Y pin 19; X13 pin 13;",
         "Y = A & X13 # A & !X13;", {{2126, 1, '1'}}},
        {"GAL16V8 simple mode pin driven", "GAL16V8_S", "A pin 2; Y pin 19; X13 pin 13;",
         "Y = A & X13; X13 = !A;", {{2120, 8, '0'}}},
    };
    return table;
}

TEST(CellChoice, PinsReadButNotDrivenAreInputsAndRegistersReadTheirPinLevel) {
    if (!fs::exists(bin_dir() + "/volm") || !fs::exists(bin_dir() + "/volmlib.dev"))
        GTEST_SKIP() << "volm and the library are not built";
    for (const cell_case& c : cases()) {
        SCOPED_TRACE(c.what);
        scratch s;
        std::string fuses = compile(s, c);
        if (fuses.empty()) continue;
        for (const fuse_expectation& e : c.fuses)
            for (long f = e.first; f < e.first + e.count; ++f) {
                ASSERT_LT(static_cast<std::size_t>(f), fuses.size());
                EXPECT_EQ(fuses[static_cast<std::size_t>(f)], e.value) << "fuse " << f << "\n" << design(c);
            }
    }
}

// The programmed part is graded as it behaves: a simple-mode GAL cell made
// an input passes the levels the vectors apply to it on to the array.
TEST(CellChoice, AnInputCellIsGradedAsAnInput) {
    if (!fs::exists(bin_dir() + "/volm") || !fs::exists(bin_dir() + "/vecgrade"))
        GTEST_SKIP() << "volm and vecgrade are not built";
    cell_case c{"GAL16V8 simple mode, vectors through an input cell", "GAL16V8_S",
                "A pin 2; Y pin 19; X13 pin 13;",
                "Y = A & X13;\ntest_vectors ([A, X13] -> Y)\n [1, 1] -> 1;\n [1, 0] -> 0;\n [0, 1] -> 0;\n",
                {{2126, 1, '1'}}};
    scratch s;
    std::string fuses = compile(s, c);
    std::string log = s.read("volm.log");
    EXPECT_NE(log.find("VECGRADE"), std::string::npos) << log;
    EXPECT_EQ(log.find("fail"), std::string::npos) << log;
    ASSERT_GT(fuses.size(), 2126u);
    EXPECT_EQ(fuses[2126], '1');
}

}  // namespace
}  // namespace agtest
