// The lenient JEDEC reader: fields, errors and warnings.
#include "listing_run.h"

#include <gtest/gtest.h>

namespace {

std::string short_warning() {
    return "Warning: The JEDEC file may contain less fuse information \nthan is necessary.\n";
}

}  // namespace

TEST(Reader, FieldsAndDefaults) {
    // F0 and no L field: the unprogrammed part, without a warning.
    listing_run r = run_listing("\x02*\nF0*\n\x03", "82S100");
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.chart.find("\n   0     O O O O  O O O O  O O O O  O O O O| A A A A  A A A A\n"), std::string::npos);

    // F1 blows every fuse; lower-case field letters are accepted; fields
    // the lister does not use are skipped; the text before the first "*"
    // may hold anything.
    r = run_listing("anything L9 F7 at all *\nn note*\nqp28*\ng0*f1*\nl00040 0101*\nd dev*\nc1234*\n\x03" "0000",
                    "82S100");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.failure, "");
    EXPECT_NE(r.chart.find("\n   0     - - - -  - - - -  - - - -  - - - -| . . . .  . . . .\n"), std::string::npos);
    EXPECT_NE(r.chart.find("\n   1     - - - -  - - - -  - - - -  - - H H| . . . .  . . . .\n"), std::string::npos);
    EXPECT_NE(r.chart.find("POLARITY (H = active high, L = active low)  L L L L  L L L L"), std::string::npos);
}

TEST(Reader, WarningsAndErrors) {
    std::string full(1928, '0');
    struct {
        const char* what;
        std::string file;
        std::string err, failure;
    } cases[] = {
        {"exact fuse count", "*QF1928*L0 " + full + "*", "", ""},
        {"fuse count differs", "*QF1927*L0 " + full + "*",
         "Warning: The number of fuses in this device is not equal\nto the number given in the JEDEC QF field.\n", ""},
        {"ten fuses short", "*L0 " + full.substr(0, 1918) + "*", short_warning(), ""},
        {"short but with a default", "*F0*L0 " + full.substr(0, 1918) + "*", "", ""},
        {"highest fuse written counts", "*L1927 0*", "", ""},
        {"F after L", "*L0 0*F0*", "", "Input file Error: Default fuse value specified after fuse\nfield reached.\n"},
        {"fuse beyond the part", "*L1927 00*", "",
         "Input file Error:  The JEDEC file contains references to\nfuses beyond the maximum for the device.\n"},
        {"bad fuse character", "*L0 01x*", "", "Input file Error: Unrecognized character in JEDEC field x.\n"},
        {"unknown field", "*F0*X1*", "", "X, 88\nInput file error: Unrecognized field identifier-'X'.\n"},
        {"QF without its star", "*QF1928 L0 0*", "", "Input file error: Missing '*' or End Of File.\n"},
        {"L field cut by the end of file", "*L0 0101", "", "Input file error: Missing '*' or End Of File.\n"},
    };
    for (const auto& c : cases) {
        listing_run r = run_listing(c.file, "82S100");
        EXPECT_EQ(r.err, c.err) << c.what;
        EXPECT_EQ(r.failure, c.failure) << c.what;
        if (c.failure.empty()) {
            EXPECT_NE(r.chart.find("\n  47 "), std::string::npos) << c.what;
        } else {
            EXPECT_EQ(r.chart, "") << c.what;
        }
    }
}

TEST(Reader, WhiteSpaceInsideFieldsButNotVerticalTab) {
    // Blanks, TABs, line ends and NULs separate fuse values; a VT is no
    // white space for the lister and is refused.
    listing_run r = run_listing(std::string("*F0*L40 0 1\t0\r\n1") + '\0' + "1*", "82S100");
    EXPECT_EQ(r.failure, "");
    EXPECT_NE(r.chart.find("\n   1     O O O O  O O O O  O O O O  O L H H| A A A A  A A A A\n"), std::string::npos) << r.chart;
    r = run_listing("*F0*L40 0\v1*", "82S100");
    EXPECT_EQ(r.failure, "Input file Error: Unrecognized character in JEDEC field \v.\n");
}
