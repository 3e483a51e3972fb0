// Sources written the way people wrote them: each rule takes what it covers
// with one warning naming the file, the line and what was taken, and leaves
// everything else to the errors it always had.
#include "translation_run.h"

#include <gtest/gtest.h>

namespace {

const std::string pins = "CLK /RESET I1 I2 I3 I4 I5 I6 I7 GND\nOE O12 O13 Q14 Q15 Q16 Q17 O18 O19 VCC\n";
const std::string header = "PAL16R4\nT\nU\nV\n";
const std::string pins24 = "A1 A2 A3 A4 A5 A6 A7 A8 A9 A10 A11 GND\nA13 B14 B15 B16 B17 B18 B19 B20 B21 B22 B23 VCC\n";
const std::string table_head = "FUNCTION TABLE\nCLK OE I1 O12 Q14\n-----\n";

std::string padded(const std::string& code, std::size_t comment_column, const std::string& comment) {
    return code + std::string(comment_column - code.size(), ' ') + comment + "\n";
}

}  // namespace

TEST(Tolerance, EachRuleTakesItsCaseWithOneWarning) {
    const struct {
        const char* what;
        std::string source;
        std::string warning;  // the whole line on the error stream
        std::string vlm;      // a piece of the translation
    } cases[] = {
        {"speed grade", "PAL16L8A\nT\nU\nV\n" + pins + "O12 = I1\n",
         "demo.pal:1: Warning 720: Part taken without the grade or letter case of its marking  16L8A as PAL16L8\n",
         "P16L8 device 'P16L8';\n"},
        {"space and grade", "PAL 16R8B     BUS CONTROL PAL\nT\nU\nV\n" + pins + "O12 = I1\n",
         "demo.pal:1: Warning 720: Part taken without the grade or letter case of its marking  16R8B as PAL16R8\n",
         "P16R8 device 'P16R8';\n"},
        {"lower case and grade, after blank lines", "\n\n16l8B\nT\nU\nV\n" + pins + "O12 = I1\n",
         "demo.pal:3: Warning 720: Part taken without the grade or letter case of its marking  16l8B as PAL16L8\n",
         "P16L8 device 'P16L8';\n"},
        {"power grade with a dash", "PAL16R4B-4\nT\nU\nV\n" + pins + "O12 = I1\n",
         "demo.pal:1: Warning 720: Part taken without the grade or letter case of its marking  16R4B-4 as PAL16R4\n",
         "P16R4 device 'P16R4';\n"},
        {"GAL-style suffix", "GAL22V10D\nT\nU\nV\n" + pins24 + "B14 = A1\n",
         "demo.pal:1: Warning 720: Part taken without the grade or letter case of its marking  22V10D as PAL22V10\n",
         "P22V10 device 'P22V10';\n"},
        {"line of names after the pin list", header + pins + "notused notused NOTUSED ; spare pins\nO12 = I1\n",
         "demo.pal:7: Warning 721: Line of names after the pin list skipped  NOTUSED NOTUSED NOTUSED\n",
         "equations\n\n\t\" spare pins\n\tO12 \t= I1 ;\n"},
        {"lower-case function table", header + pins + "O12 = I1\nQ14 := I1\n" + table_head +
                                          "C L H H H\nc l l l l\nC L L x L\nc l z h x\n-----\n",
         "demo.pal:13: Warning 722: Lower-case values in the function table taken as upper case  c, l, x, z, h in 3 rows "
         "from this line on\n",
         "\t[C,L,H,H]->[H,H];\n\t[C,L,L,L]->[L,L];\n\t[C,L,L,X]->[X,L];\n\t[C,L,Z,H]->[H,X];"},
        {"long line with its comment begun", header + pins + padded("O12 = I1 + I2", 80, "; A COMMENT THAT RUNS ON PAST NINETY-NINE"),
         "demo.pal:7: Warning 723: Line longer than 99 characters read whole: it would be split inside its comment  "
         "121 characters\n",
         "\tO12 \t= I1 \n\t\t# I2 ;\n\n\t\" A COMMENT THAT RUNS ON PAST NINETY-NINE"},
        {"header outside ASCII", "PAL16R4  SPECIFICATI\xc3\x98N\nDON'T \xff\xfe\nU\nV\n" + pins + "O12 = I1\n",
         "demo.pal:2: Warning 724: Characters outside ASCII in the header written as '?' in the title and the JEDEC "
         "file  DON'T ??\n",
         "title\n'PAL16R4  SPECIFICATI?N\nDON\\'T ??\nU\nV\n"},
    };
    for (const auto& c : cases) {
        translation_run r = run_translation(c.source);
        EXPECT_EQ(r.errors, 0) << c.what << "\n" << r.report;
        EXPECT_NE(r.report.find(c.warning), std::string::npos) << c.what << "\n" << r.report;
        EXPECT_NE(r.vlm.find(c.vlm), std::string::npos) << c.what << "\n" << r.vlm;
        EXPECT_NE(r.vlm.find("\nend _demo;\n"), std::string::npos) << c.what;
        for (char ch : r.vlm) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << c.what;
    }
    // The first header line holds the "Ø" too: one warning per line.
    translation_run r = run_translation(cases[8].source);
    EXPECT_NE(r.report.find("demo.pal:1: Warning 724: "), std::string::npos) << r.report;
}

TEST(Tolerance, WhatNoRuleCoversKeepsItsError) {
    const struct {
        const char* what;
        std::string source;
        std::string report;  // a piece of the error stream
        const char* not_taken;  // the warning that must not be given
    } cases[] = {
        {"a part the table lacks, graded", "PAL16Q8B\nT\nU\nV\n" + pins,
         "demo.pal:1: Fatal Error 705: Device not supported  16Q8B\n", "Warning 720"},
        // Only one line of names is skipped, and only a line of its own.
        {"a second line of names", header + pins + "NOTUSED NOTUSED\nSPARE\nO12 = I1\n",
         "demo.pal:8: Syntax Error 718: Undefined pin identifier   SPARE\n", "Warning 721  SPARE"},
        {"a line holding an operator", header + pins + "NOTUSED * SPARE\nO12 = I1\n",
         "demo.pal:7: Syntax Error 718: Undefined pin identifier   NOTUSED\n", "Warning 721"},
        // The lower-case values are taken; the letter no value is, is not.
        {"a letter no vector value is", header + pins + "O12 = I1\nQ14 := I1\n" + table_head + "c l h q h\n-----\n",
         "demo.pal:12: Syntax Error 719: Invalid symbol in test vector  q\n", "Warning 722: Lower-case values in the "
         "function table taken as upper case  c, l, h, q"},
        // A long line whose comment begins after the 99th character is
        // split as before: the 100th character begins the next line.
        {"long line split before its comment", header + pins + padded("O12 = I1", 99, "QQ ; NOTE"),
         "8>\tQQ ; NOTE\n---------^\ndemo.pal:7: Syntax Error 718: Undefined pin identifier   QQ\n", "Warning 723"},
    };
    for (const auto& c : cases) {
        translation_run r = run_translation(c.source);
        EXPECT_NE(r.report.find(c.report), std::string::npos) << c.what << "\n" << r.report;
        EXPECT_EQ(r.report.find(c.not_taken), std::string::npos) << c.what << "\n" << r.report;
    }
}
