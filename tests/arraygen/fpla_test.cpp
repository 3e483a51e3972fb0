// FPLA product-term sharing on the 82S100-like fixture: rows of 32 AND
// fuses (input pairs of pins 9..2 then 27..20) and 8 OR fuses (outputs at
// pins 18..10 in columns 32..39), polarity fuses 1920..1927.
#include <gtest/gtest.h>

#include "harness.h"
#include "mini.h"
#include "passlib/pass_framework.h"

namespace agtest {
namespace {

// Symbols: P2 a (pin 2), P3 b (pin 3), P4 O1 (pin 10), P5 O2 (pin 11), then
// inputs on pins 4..9 and 20..27 as P6..Pb and Pc..P13.
std::string fpla_tm3(const std::string& sec1, const std::string& sec2) {
    std::vector<std::string> e = {"5m", "3F82S100 U1", "12 P1 0 a", "13 P1 0 b", "1a P1 0 O1", "1b P1 0 O2"};
    for (int p = 4; p <= 9; ++p) e.push_back(passlib::format_text("1%x P1 0 i%d", p, p));
    for (int p = 20; p <= 27; ++p) e.push_back(passlib::format_text("1%x P1 0 i%d", p, p));
    return tm3_header() + tm3_module("", e, "BP1\n$\nCP1\n" + sec1 + "#\n" + sec2 + "$\n");
}

std::string frow(const std::string& map, int r) { return map.substr(static_cast<std::size_t>(r) * 40, 40); }

// An AND part with the given columns intact, then the OR part.
std::string pattern(std::vector<int> and_columns, std::vector<int> or_columns) {
    std::string p(40, '0');
    for (int c : and_columns) p[static_cast<std::size_t>(c)] = '1';
    for (int c : or_columns) p[static_cast<std::size_t>(c)] = '1';
    return p;
}

TEST(Fpla, OutputsShareALineWithTheSameAndPattern) {
    scratch s;
    result r = s.run(fpla_tm3("P4=(P4);\nP5=!(P5);\n", "P4=(P2&P3\n|P6);\nP5=!(P3&P2);\n"));
    ASSERT_EQ(r.code, 0) << r.err;
    std::string map = intact_map(r.out, 1928);
    EXPECT_EQ(frow(map, 0), pattern({14, 12}, {39, 38}));  // a & b for O1 and O2
    EXPECT_EQ(frow(map, 1), pattern({10}, {39}));          // c (pin 4) for O1
    for (int row = 2; row < 48; ++row) ASSERT_EQ(frow(map, row), std::string(32, '1') + std::string(8, '0')) << row;
    EXPECT_EQ(map[1927], '1');  // O1 positive: polarity fuse intact
    EXPECT_EQ(map[1926], '0');  // O2 complemented: left blown
    EXPECT_NE(r.out.find("\nJP1 2,30;\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nUP1\na 30 2;\nb 30 1;\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(" 2 of 48 terms used\n"), std::string::npos) << r.err;
}

TEST(Fpla, TermsThatDifferInOneAndFuseTakeTwoLines) {
    // O1 = a, O2 = a & one more literal: the AND patterns differ in that
    // literal's column only.
    struct one_fuse_case {
        const char* literal;
        int column;
    } cases[] = {
        {"!Pc", 31},  // pin 20, complement: the last AND fuse
        {"Pb", 0},    // pin 9, true: the first
    };
    for (const one_fuse_case& c : cases) {
        scratch s;
        result r = s.run(fpla_tm3("P4=(P4);\nP5=(P5);\n", std::string("P4=(P2);\nP5=(P2&") + c.literal + ");\n"));
        ASSERT_EQ(r.code, 0) << c.literal << r.err;
        std::string map = intact_map(r.out, 1928);
        EXPECT_EQ(frow(map, 0), pattern({14}, {39})) << c.literal;
        EXPECT_EQ(frow(map, 1), pattern({14, c.column}, {38})) << c.literal;
        EXPECT_EQ(frow(map, 2), std::string(32, '1') + std::string(8, '0')) << c.literal;
    }
}

TEST(Fpla, TermsBeyondTheArrayAreCounted) {
    // 49 distinct terms: 16 true literals, 16 complements, 17 pairs.
    static const char* inputs[] = {"P2", "P3", "P6", "P7", "P8", "P9", "Pa", "Pb",
                                   "Pc", "Pd", "Pe", "Pf", "P10", "P11", "P12", "P13"};
    std::vector<std::string> terms;
    for (const char* i : inputs) terms.push_back(i);
    for (const char* i : inputs) terms.push_back(std::string("!") + i);
    for (int k = 0; k < 15; ++k) terms.push_back(std::string(inputs[k]) + "&" + inputs[k + 1]);
    terms.push_back("P2&P6");
    terms.push_back("P3&P7");
    std::string sum;
    for (std::size_t k = 0; k < terms.size(); ++k) sum += (k ? "\n|" : "") + terms[k];
    scratch s;
    result r = s.run(fpla_tm3("P4=(P4);\n", "P4=(" + sum + ");\n"));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Logical error: 1 too many terms for FPLA array at output 'O1'\n"), std::string::npos) << r.err;
    std::string map = intact_map(r.out, 1928);
    EXPECT_EQ(frow(map, 47), pattern({14, 10}, {39}));  // the 48th term, a & pin 4 (P2&P6); P3&P7 is left out
}

TEST(Fpla, UnusedTermsOption) {
    for (const char* k : {"-Ky", "-KY"}) {
        scratch s;
        result r = s.run(fpla_tm3("P4=(P4);\n", "P4=(P2);\n"), {k});
        ASSERT_EQ(r.code, 0) << r.err;
        std::string map = intact_map(r.out, 1928);
        EXPECT_EQ(frow(map, 0), pattern({14}, {39}));
        for (int row = 1; row < 48; ++row) ASSERT_EQ(frow(map, row), std::string(40, '1')) << row;
    }
}

}  // namespace
}  // namespace agtest
