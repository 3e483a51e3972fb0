// The .tm1 PARSE writes, compared as text for small designs, and checked for
// the frame every reader of the chain expects.
#include <gtest/gtest.h>

#include <sstream>

#include "parse/tm1_scan.h"
#include "test_support.h"

namespace {

using parse_test::compile;

// One design with its full expected output. The name becomes the suffix of the generated test's
// name, so it must be unique and made of letters, digits and underscores.
struct exact_case {
    const char* name;
    const char* source;
    const char* tm1;
};

// Numbers in the expected text are hexadecimal: pin 19 appears as 13 and fuse 4095 as fff. A P
// reference is the symbol's place in the module's table, devices included, so in the first case U1
// is P1 and A is P2. Quoted texts carry their length: "two", a line break and "lines" make D9. A
// vector for PN has 20 pins plus 2 extra columns, 22 characters for the inputs and 22 for the
// outputs. With two devices, equations are grouped by device, so Y's equation comes out before Z's
// although the source has them the other way round.
const exact_case exact_cases[] = {
    {"flags_title_constants_and_operators",
     "module gates; flag '-r2', '-c1';\n"
     "title 'two\nlines';\n"
     "U1 device 'P20';\n"
     "TRUE, FALSE = 1, 0;\n"
     "A, B, C pin 1, 2, 3;\n"
     "Y, Z pin 19, 18 with active_low;\n"
     "equations\n"
     "  Y = A & B # !C $ A !$ B;\n"
     "  enable Z = TRUE;\n"
     "  !Z = (A # B) & C;\n"
     "end gates;\n",
     "P1;\nV200;\nM\nFD3\"-r2\nFD3\"-c1\nD9\"two\nlines\n"
     "S7;\n5gates;\n3P20 U1;\n11 P1 0 A;\n12 P1 0 B;\n13 P1 0 C;\n113 P1 2 Y;\n112 P1 2 Z;\n$\n"
     "AP1\nP5=P2&P3|!P4Q58P2Q61P3;\nWP6=N1;\n!P6=(P2|P3)&P4;\n$\n$\n"},
    {"sets_arithmetic_and_numbers",
     "module count;\n"
     "U1 device 'P20';\n"
     "CLK, LD pin 1, 2;\n"
     "Q3, Q2, Q1, Q0 pin 14, 15, 16, 17;\n"
     "D1, D0 pin 3, 4;\n"
     "q = [Q3..Q0];\n"
     "equations\n"
     "  q := LD & [0, 0, D1, D0] # !LD & (q + 1);\n"
     "  [Q1, Q0] = 0b10 - [D1, D0] & 1 == 0x2 + 0o1 * 3;\n"
     "  Q3 = q < (16 >> 2) - 3 - 1;\n"
     "  Q2 = -D1 & .X.;\n"
     "end\n",
     "P1;\nV200;\nM\nSa;\n5count;\n3P20 U1;\n11 P1 0 CLK;\n12 P1 0 LD;\n1e P1 0 Q3;\n1f P1 0 Q2;\n"
     "110 P1 0 Q1;\n111 P1 0 Q0;\n13 P1 0 D1;\n14 P1 0 D0;\n$\n"
     "AP1\n[P4,P5,P6,P7]:P3&[N0,N0,P8,P9]|!P3&([P4,P5,P6,P7]Q52N1);\n"
     "[P6,P7]=N2Q50[P8,P9]&N1Q5fN2Q52N1Q53N3;\n"
     "P4=[P4,P5,P6,P7]Q5bN10Q5aN2Q50N3Q50N1;\n"
     "P5=Q62P8&Xc;\n$\n$\n"},
    {"nodes_attributes_vectors_and_fuses",
     "module buried;\n"
     "U1 device 'PN';\n"
     "CK, I1, I2 pin 1, 2, 3 with reg_input;\n"
     "O1 pin 19 with feed_reg, reg_type 3, active_high;\n"
     "N1 node 21 with latch_input, feed_pin;\n"
     "H, L, C = 1, 0, .C.;\n"
     "equations\n"
     "  N1 = I1 # I2;\n"
     "  O1 := N1;\n"
     "test_vectors ([CK, I1, I2] -> O1)\n"
     "  [C, 0, 1] -> H;\n"
     "  'next';\n"
     "  [.K., .X., .Z.] -> .X.;\n"
     "fuses\n"
     "  [0x10, 17, 18] = 5;\n"
     "  4095 = 1;\n"
     "  [100..97] = 0;\n"
     "end buried;\n",
     "P1;\nV200;\nM\nS7;\n5buried;\n3PN U1;\n11 P1 4 CK;\n12 P1 4 I1;\n13 P1 4 I2;\n113 P1 e1 O1;\n215 P1 3c N1;\n$\n"
     "AP1\nP6=P3|P4;\nP5:P6;\n$\n"
     "XP1\n10,11,12:5;\nfff:1;\n64,63,62,61:0;\n$\n"
     "TP1\n"
     "C01..................." "..................1...;\n"
     "D4\"next\n"
     "KXZ..................." "..................X...;\n"
     "$\n$\n"},
    {"two_devices_two_modules",
     "module first;\n"
     "U1 device 'P20';\n"
     "A pin 1;\n"
     "Y pin 19;\n"
     "U2 device 'P24';\n"
     "B pin 1;\n"
     "Z pin 23 in U2;\n"
     "W pin 2 in U1;\n"
     "equations\n"
     "  Z = B;\n"
     "  Y = A & W;\n"
     "test_vectors in U2 (B -> Z) 1 -> 1;\n"
     "end first;\n"
     "module second;\n"
     "U3 device 'P20';\n"
     "end second;\n",
     "P1;\nV200;\nM\nS8;\n5first;\n3P20 U1;\n11 P1 0 A;\n113 P1 0 Y;\n3P24 U2;\n11 P4 0 B;\n117 P4 0 Z;\n"
     "12 P1 0 W;\n$\n"
     "AP1\nP3=P2&P7;\n$\n"
     "AP4\nP6=P5;\n$\n"
     "TP4\n1......................." "......................1.;\n$\n$\n"
     "M\nS2;\n5second;\n3P20 U3;\n$\n$\n"},
};

class exact_output : public ::testing::TestWithParam<exact_case> {};

TEST_P(exact_output, writes_the_expected_tm1) {
    std::string report;
    parse::compile_result r = compile(GetParam().source, &report);
    // Stops here on a compile error, with the diagnostics shown, since comparing the output would
    // then say nothing useful.
    ASSERT_TRUE(r.errors.empty()) << report;
    EXPECT_EQ(r.tm1, GetParam().tm1);
}

INSTANTIATE_TEST_SUITE_P(designs, exact_output, ::testing::ValuesIn(exact_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(tm1_frame, every_exact_case_reads_back_with_its_records) {
    for (const exact_case& c : exact_cases) {
        parse::compile_result r = compile(c.source);
        ASSERT_TRUE(r.errors.empty()) << c.name;
        std::istringstream in(r.tm1);
        parse::tm1_frame f = parse::scan_tm1(in);
        // Must stop the test on a mismatch, because the loop below uses one index for both module
        // lists.
        ASSERT_EQ(f.modules.size(), r.modules.size()) << c.name;
        for (std::size_t i = 0; i < f.modules.size(); ++i) {
            EXPECT_EQ(f.modules[i].name, r.modules[i].name);
            // The S record holds one more than the number of symbols. The first case has U1, A, B,
            // C, Y and Z, six symbols, and writes S7; the second has nine and writes Sa, which is
            // ten.
            EXPECT_EQ(f.modules[i].symbols, r.modules[i].table.size() + 1);
        }
    }
}

// The title contains a line TP1 and a line $, which look like the start and end of a vector
// record. Only a scanner that skips the text by its stated length, nine characters here, passes
// over them.
TEST(tm1_frame, a_counted_text_holding_record_marks_is_not_taken_for_records) {
    parse::compile_result r = compile(
        "module m; title 'x\nTP1\n$\n;'; U1 device 'P20'; A pin 1; Y pin 19;\n"
        "equations Y = A;\nend\n");
    ASSERT_TRUE(r.errors.empty());
    std::istringstream in(r.tm1);
    parse::tm1_frame f = parse::scan_tm1(in);
    // The design has no test vectors, so a T record could come only from the title. Finding A as
    // well shows that the scan went on correctly to the real equations behind it.
    EXPECT_FALSE(f.has('T'));
    EXPECT_TRUE(f.has('A'));
}

}  // namespace
