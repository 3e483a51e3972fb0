// Placing equations on a PAL's fuse map: headers, lines, completion and
// fuse statements, on the small AGMINI device (see mini.h for its layout).
#include <gtest/gtest.h>

#include "harness.h"
#include "mini.h"

namespace agtest {
namespace {

// The single product term A & /B leaves fuses 80 (column 0) and 83 (column 3) of row 10 intact,
// which reads 1001 0000, hex 90. Record R50 also covers row 11, still fully intact, hence 90FF.
// The last record starts at fuse 96 (hex 60) and spans 16 fuses, but the device ends at 103, so
// its low byte is padding of zeros.
TEST(PalMap, ExactJAndUBlocksOfOneEquation) {
    scratch s;
    result r = s.run(mini_tm3("P6=!(P6);\n", "P6=!(P2&!P3);\n"));
    ASSERT_EQ(r.code, 0) << r.err;
    // Rows 0-8 unused (intact), row 9 the always-enabled enable line of
    // pin 5 (blown), row 10 A and /B, row 11 unused, fuses 96-103 intact.
    const std::string j =
        "$\nJP1 2,c;\nR0,10:FFFF;\nR10,10:FFFF;\nR20,10:FFFF;\nR30,10:FFFF;\nR40,10:FF00;\nR50,10:90FF;\n"
        "R60,10:FF00;\n$\nUP1\n3 4 0;\n4 4 0;\n5 2 1;\n7 1 0;\n$\n$\n";
    // Only the tail is compared, which also shows that nothing follows the U block's closing
    // lines. What comes before the J block is not checked here.
    EXPECT_EQ(r.out.substr(r.out.size() - j.size()), j) << r.out;
}

// One line of eight fuses as row() cuts it from the map: row 10 is fuses 80 to 87.
struct row_check {
    int row;
    const char* fuses;  // '1' intact, '0' blown
};
// One fuse by its number in the device, for the architecture fuses from 96 up, which lie beyond
// the twelve rows. The value uses the same '1' and '0' as a row.
struct fuse_check {
    int fuse;
    char value;
};
// One run on AGMINI and what it must print and program. Rows and fuses that a case does not list
// are not compared, so empty lists claim nothing about the map.
struct map_case {
    const char* what;
    // The headers, with the target on both sides: P6=!(P6) announces the complemented form of IO5.
    // They stand before the # of the C block, the equations of sec2 after it.
    const char* sec1;
    const char* sec2;
    // Text placed after the C block's closing $: an X block with fuse statements, or nothing.
    const char* after;
    const char* message;  // expected on the error stream, or ""
    std::vector<row_check> rows;
    std::vector<fuse_check> fuses;
};

TEST(PalMap, HeadersLinesAndCompletion) {
    // Some cases worked out: IO5 has two lines, rows 10 and 11, so four terms are 2 too many, yet
    // the first two are placed. Fuse statements are in hex, and a 1 bit blows a fuse: 50,51:2
    // names fuses 80 and 81 with the bits 10, so 81 takes the low 0 and stays intact while 80 is
    // blown, which turns row 10 into 01000000. Hex 68 is 104, one past the last fuse.
    const map_case cases[] = {
        {"extra terms are counted", "P6=!(P6);\n", "P6=!(P2\n|P3\n|!P2\n|!P3);\n", "",
         "Logical error: 2 too many terms for output 'IO5'\n", {{10, "10000000"}, {11, "00100000"}}, {}},
        {"complemented header on a positive-only output", "P5=!(P5);\n", "P5=!(P2);\n", "",
         "Logical error: 'R4' can not be programmed inverted\n", {}, {}},
        {"positive header on an inverted output", "P6=(P6);\n", "P6=(P2);\n", "",
         "Logical error: 'IO5' can not be programmed inverted\n", {}, {}},
        {"polarity fuse for the complement", "P4=!(P4);\n", "P4=!(P2);\n", "", "", {{1, "10000000"}}, {{96, '1'}}},
        {"polarity fuse stays blown for the positive form", "P4=(P4);\n", "P4=(P2);\n", "", "", {}, {{96, '0'}}},
        {"constant 1 blows the whole line", "P6=!(P6);\n", "P6=!(N1);\n", "", "", {{10, "00000000"}, {11, "11111111"}}, {}},
        {"a literal and its complement", "P6=!(P6);\n", "P6=!(P2&!P2);\n", "", "", {{10, "11000000"}}, {}},
        {"constant 0 keeps the line false", "P6=!(P6);\n", "P6=!(P3&N0);\n", "", "", {{10, "11111111"}}, {}},
        {"XOR of two sums on group X", "P4=(P4);\n", "P4=((P2)\nQ58(P3));\n", "", "",
         {{1, "10000000"}, {2, "11111111"}, {3, "00100000"}, {4, "11111111"}}, {}},
        {"XOR on a single sum", "P6=!(P6);\n", "P6=!((P2)\nQ58(P3));\n", "",
         "Logical error: can not use an XOR for 'IO5'\n", {}, {}},
        {"group P with an XOR selects both sums", "P5=(P5);\n", "P5=((P2)\nQ58(!P3));\n", "", "",
         {{5, "10000000"}, {7, "00010000"}}, {{97, '1'}, {98, '0'}}},
        {"group P without an XOR joins both parts", "P5=(P5);\n", "P5=(P2\n|P3\n|!P2\n|!P3);\n", "", "",
         {{5, "10000000"}, {6, "00100000"}, {7, "01000000"}, {8, "00010000"}}, {{97, '0'}, {98, '1'}}},
        {"registered output sets its select fuse", "P5:(P5);\n", "P5:(P2);\n", "", "", {}, {{99, '1'}}},
        {"combinatorial output clears it", "P5=(P5);\n", "P5=(P2);\n", "", "", {}, {{99, '0'}}},
        {"register feedback of a positive output reads /Q's complement column", "P5:(P5);\nP6=!(P6);\n",
         "P5:(P2);\nP6=!(P5);\n", "", "", {{10, "00000001"}}, {}},
        {"an inverted i/o pin feeds back its pin level", "P4=(P4);\nP6=!(P6);\n", "P4=(P6);\nP6=!(P2);\n", "", "",
         {{1, "00001000"}}, {}},
        {"single fuse output, constant 1", "P7=(P7);\n", "P7=(N1);\n", "", "", {}, {{100, '0'}}},
        {"single fuse output, constant 0", "P7=(P7);\n", "P7=(N0);\n", "", "", {}, {{100, '1'}}},
        {"enable line", "WP6=(WP6);\nP6=!(P6);\n", "WP6=(P3);\nP6=!(P2);\n", "", "", {{9, "00100000"}}, {}},
        {"enable of an output without one", "WP5=(WP5);\n", "WP5=(P2);\n", "",
         "Logical error: 'R4' can not be enabled\n", {}, {}},
        {"complemented enable of an active-high enable", "WP6=!(WP6);\n", "WP6=!(P2);\n", "",
         "Logical error: 'IO5' can not be programmed inverted\n", {}, {}},
        {"input pin as a target", "P2=(P2);\n", "P2=(P3);\n", "", "Logical error: 'A' is not an output pin\n", {}, {}},
        {"output pin without feedback as input", "P6=!(P6);\n", "P6=!(P7);\n", "",
         "Logical error: 'S7' is not an input/programmable pin\n", {}, {}},
        {"fuse statement overrides the map", "P6=!(P6);\n", "P6=!(P2);\n", "XP1\n50,51:2;\n$\n", "",
         {{10, "01000000"}}, {}},
        {"fuse statement value bits go from the last fuse back", "", "", "XP1\n0,1,\n 2:5;$\n", "",
         {{0, "01011111"}}, {}},
        {"fuse beyond the device", "", "", "XP1\n68:0;$\n", "Logical error: fuse number '104' is out of range\n", {}, {}},
    };
    for (const map_case& c : cases) {
        scratch s;
        result r = s.run(mini_tm3(c.sec1, c.sec2, c.after));
        // An empty message marks a case that must succeed with exit code 0; a logical error must
        // give 1.
        if (*c.message) {
            EXPECT_EQ(r.code, 1) << c.what;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << "\n" << r.err;
        } else {
            EXPECT_EQ(r.code, 0) << c.what << "\n" << r.err;
        }
        // The map is read after an error as well, because the case with too many terms expects its
        // first two in the output. Without a J block intact_map returns all '0', so a missing
        // block is noticed only where a case expects a '1'.
        std::string map = intact_map(r.out, 104);
        for (const row_check& rc : c.rows) EXPECT_EQ(row(map, rc.row), rc.fuses) << c.what << " row " << rc.row;
        for (const fuse_check& fc : c.fuses) EXPECT_EQ(map[static_cast<std::size_t>(fc.fuse)], fc.value) << c.what << " fuse " << fc.fuse;
    }
}

// The right sides break the form in different ways: an XNOR, an OR below an AND, a complemented
// product, an element that is no operand, and a constant other than 0 and 1. The first four are
// fatal errors and the constant a logical one, but the exit code is 1 for all five.
TEST(PalMap, EquationsThatAreNotSumsOfProductsEndTheRun) {
    struct c {
        const char* sec2;
        const char* message;
    } cases[] = {
        {"P6=!(P2\nQ61P3);\n", "\nFatal error: illegal operator in equation for 'IO5'\n"},
        {"P6=!(P2&(P3\n|P2));\n", "\nFatal error: equation for 'IO5' is not sums-of-products\n"},
        {"P6=!(!(P2&P3));\n", "\nFatal error: equation for 'IO5' needs reduction\n"},
        {"P6=!(Xc);\n", "\nFatal error: illegal term element at 'IO5'\n"},
        {"P6=!(N2);\n", "Logical error: illegal constant for output 'IO5'\n"},
    };
    for (const c& k : cases) {
        scratch s;
        // The header is the same valid one for each case, so only the right side can be the cause
        // of the message.
        result r = s.run(mini_tm3("P6=!(P6);\n", k.sec2));
        EXPECT_EQ(r.code, 1) << k.sec2;
        EXPECT_NE(r.err.find(k.message), std::string::npos) << k.sec2 << r.err;
    }
}

TEST(PalMap, MalformedEquationRecords) {
    struct c {
        const char* sec1;
        const char* sec2;
        // The number printed after FG in the error message.
        int number;
    } cases[] = {
        {"P6=!(P6);\n", "P4=(P2);\n", 426},            // equation without a header
        {"P6=!(P6);\nP6=!(P6);\n", "", 427},          // two output headers
        {"P6=!(P6);\n", "P6!(P2);\n", 405},
        {"P6=!(P6);\n", "P6=!(P2;\n", 422},
        {"P6=!(P6);\n", "P6=!(#);\n", 423},
        {"P6=!(P6);\n", "P6=(P2)\n", 424},
        {"P6=!(P6);\n", "P6=!(P9);\n", 415},
    };
    for (const c& k : cases) {
        scratch s;
        result r = s.run(mini_tm3(k.sec1, k.sec2));
        // The newline after the number makes the match exact; without it a longer number with the
        // same first digits would pass too. The exit code is not checked in this test.
        EXPECT_NE(r.err.find("Intermediate file error: FG" + std::to_string(k.number) + "\n"), std::string::npos)
            << k.sec1 << k.sec2 << r.err;
    }
    // Deep nesting is refused rather than followed down.
    scratch s;
    // The 5000 parentheses on each side balance, so error 422 for a missing one cannot arise and
    // the depth alone is at fault.
    result r = s.run(mini_tm3("P6=!(P6);\n", "P6=!(" + std::string(5000, '(') + "P2" + std::string(5000, ')') + ");\n"));
    EXPECT_NE(r.err.find("Intermediate file error: FG425\n"), std::string::npos);
}

TEST(PalMap, OperandOfAnotherDevice) {
    // Symbols are numbered by their place in the list: P2 is IO5 of U1 (P1), P3 is the second
    // device and P4 its pin Z. The equation stands in the C block of P1, so its operand P4 belongs
    // to the wrong device.
    std::string t = tm3_header() + tm3_module("", {"5m", "3AGMINI U1", "15 P1 0 IO5", "3AGMINI U2", "11 P3 0 Z"},
                                              "BP1\n$\nCP1\nP2=!(P2);\n#\nP2=!(P4);\n$\n");
    scratch s;
    result r = s.run(t);
    EXPECT_NE(r.err.find("Intermediate file error: FG439\n"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace agtest

namespace agtest {
namespace {

TEST(PalMap, TermClockedRegisterWarnings) {
    // AGSREG: pin 2 registered by product terms, reset row 2 (pin 3),
    // preset row 3 (pin 4), clock row 4 (pin 5). Symbols: P2 input, P3 Q,
    // P4 RST, P5 CLKT.
    auto t = [](const std::string& sec1, const std::string& sec2) {
        // The symbol list stays the same for the three designs, so P2 to P5 keep their meaning and
        // only headers and equations vary.
        return tm3_header() + tm3_module("", {"5m", "3AGSREG U1", "11 P1 0 I", "12 P1 0 Q", "13 P1 0 RST", "15 P1 0 CLKT"},
                                         "BP1\n$\nCP1\n" + sec1 + "#\n" + sec2 + "$\n");
    };
    const std::string w401 = "Warning: no reset/preset equation for output pin\n";
    const std::string w402 = "Warning: clk equ for comb output isn't necessary\n";
    {
        scratch s;
        // The colon makes Q registered. With neither a reset nor a preset equation the run warns
        // but still exits with 0.
        result r = s.run(t("P3:(P3);\n", "P3:(P2);\n"));
        EXPECT_EQ(r.code, 0);
        EXPECT_NE(r.err.find(w401), std::string::npos) << r.err;
    }
    {
        scratch s;
        // A reset equation alone is enough to keep the run free of warnings, although there is
        // still no preset equation.
        result r = s.run(t("P3:(P3);\nP4=(P4);\n", "P3:(P2);\nP4=(P2);\n"));
        EXPECT_EQ(r.err.find("Warning"), std::string::npos) << r.err;
    }
    {
        scratch s;
        // With = instead of : the output is combinatorial, so the clock equation for P5 has no
        // register to serve and draws the other warning.
        result r = s.run(t("P3=(P3);\nP5=(P5);\n", "P3=(P2);\nP5=(P2);\n"));
        EXPECT_EQ(r.code, 0);
        EXPECT_NE(r.err.find(w402), std::string::npos) << r.err;
        // The reset/preset warning is for registered outputs and must stay away here.
        EXPECT_EQ(r.err.find(w401), std::string::npos);
        // Reset and preset lines are made always true.
        std::string map = intact_map(r.out, 32);
        // Lines are four fuses long, so reset row 2 is fuses 8-11 and preset row 3 fuses 12-15. A
        // line with every fuse blown has no literal left that could make it false. Clock row 4
        // starts at fuse 16 and keeps only the true column of input I.
        EXPECT_EQ(map.substr(8, 8), "00000000");
        EXPECT_EQ(map.substr(16, 4), "1000");
    }
}

}  // namespace
}  // namespace agtest

namespace agtest {
namespace {

// Register feedback of dedicated outputs whose polarity is programmable
// (AGRPOL: rows of 10 fuses, two per output; columns A 0/1 and the /Q
// lines of pins 3, 4, 5, 6 at 2/3, 4/5, 6/7, 8/9). The pin of a D register
// shows /Q when its polarity fuse is set for the complement and Q
// otherwise; the pin of an E register (polarity before the register)
// always shows /Q.
TEST(PalMap, RegisterFeedbackBehindAPolarityFuse) {
    // In the positive D case pin 3 shows Q while the line carries /Q, so reading P3 takes the
    // complement column 3. Complementing the output makes pin and line equal, and the same literal
    // moves to column 2. For an E register the pin equals the line in both settings, so column 4
    // is used each time.
    struct feedback_case {
        const char* what;
        const char* sec1;
        const char* sec2;
        int row;             // the reading line
        const char* fuses;   // its fuses, '1' intact
        int polarity_fuse;   // -1: none checked
        // '1' is the setting for the complement and '0' the one for the positive form. The blank
        // goes with polarity_fuse -1 and is never compared.
        char polarity;
        const char* message;
    } cases[] = {
        {"D register, complemented output", "P3:!(P3);\nP6:!(P6);\n", "P3:!(P2);\nP6:!(P3);\n", 6, "0010000000", 80, '1', ""},
        {"D register, positive output", "P3:(P3);\nP6:!(P6);\n", "P3:(P2);\nP6:!(P3);\n", 6, "0001000000", 80, '0', ""},
        {"D register, positive output, complemented literal", "P3:(P3);\nP6:!(P6);\n", "P3:(P2);\nP6:!(!P3);\n", 6,
         "0010000000", 80, '0', ""},
        {"E register, complemented output", "P4:!(P4);\nP6:!(P6);\n", "P4:!(P2);\nP6:!(P4);\n", 6, "0000100000", 81, '1', ""},
        {"E register, positive output", "P4:(P4);\nP6:!(P6);\n", "P4:(P2);\nP6:!(P4);\n", 6, "0000100000", 81, '0', ""},
        {"E register behind a fixed inverting output", "P6:!(P6);\nP3:(P3);\n", "P6:!(P2);\nP3:(!P6);\n", 0,
         "0000000001", -1, ' ', ""},
        {"four-fuse polarity selector is not read back", "P5:(P5);\nP6:!(P6);\n", "P5:(P2);\nP6:!(P5);\n", 6, "", -1,
         ' ', "Logical error: 'Q5' is not an input/programmable pin\n"},
    };
    for (const feedback_case& c : cases) {
        scratch s;
        // Here symbol and pin numbers agree for the outputs, P3 being pin 3, unlike AGMINI, where
        // P6 is pin 5.
        result r = s.run(tm3_header() + tm3_module("", {"5m", "3AGRPOL U1", "12 P1 0 A", "13 P1 0 Q3", "14 P1 0 Q4",
                                                        "15 P1 0 Q5", "16 P1 0 Q6"},
                                                   std::string("BP1\n$\nCP1\n") + c.sec1 + "#\n" + c.sec2 + "$\n"));
        if (*c.message) {
            EXPECT_EQ(r.code, 1) << c.what;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << "\n" << r.err;
            // A refused design has no reading line to compare; its fuses field is empty and could
            // not equal ten fuses.
            continue;
        }
        ASSERT_EQ(r.code, 0) << c.what << "\n" << r.err;
        // The 86 fuses are eight rows of ten, polarity fuses 80 and 81, and the selector 82-85.
        const std::string map = intact_map(r.out, 86);
        EXPECT_EQ(map.substr(static_cast<std::size_t>(c.row) * 10, 10), c.fuses) << c.what;
        // An output with a fixed inversion has no polarity fuse to look at.
        if (c.polarity_fuse >= 0) {
            EXPECT_EQ(map[static_cast<std::size_t>(c.polarity_fuse)], c.polarity) << c.what;
        }
    }
}

// The four-fuse polarity selector of AGRPOL's pin 5 (fuses 82-85): an
// output equation leaves exactly one fuse intact, the first for the
// complement, the second for the positive form; without an equation all
// four are blown.
TEST(PalMap, FourFusePolaritySelector) {
    struct selector_case {
        const char* sec1;
        const char* sec2;
        const char* fuses;  // 82-85, '1' intact
    } cases[] = {
        {"P5:!(P5);\n", "P5:!(P2);\n", "1000"},
        {"P5:(P5);\n", "P5:(P2);\n", "0100"},
        {"P3:(P3);\n", "P3:(P2);\n", "0000"},
    };
    for (const selector_case& c : cases) {
        scratch s;
        result r = s.run(tm3_header() + tm3_module("", {"5m", "3AGRPOL U1", "12 P1 0 A", "13 P1 0 Q3", "14 P1 0 Q4",
                                                        "15 P1 0 Q5", "16 P1 0 Q6"},
                                                   std::string("BP1\n$\nCP1\n") + c.sec1 + "#\n" + c.sec2 + "$\n"));
        ASSERT_EQ(r.code, 0) << c.sec2 << r.err;
        // The characters follow the fuse order, so the first one is fuse 82.
        EXPECT_EQ(intact_map(r.out, 86).substr(82, 4), c.fuses) << c.sec2;
    }
}

}  // namespace
}  // namespace agtest
