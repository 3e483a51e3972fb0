// Error reports: the numbered line, the caret, the family, number, text
// and offending text; the stages that still run after an error.
#include "translation_run.h"

#include <gtest/gtest.h>

namespace {

const std::string header = "PAL16R4\nT\nU\nV\n";
// Twenty names, as many as a 20-pin part reads; the equations start right after them.
const std::string pins = "CLK /RESET I1 I2 I3 I4 I5 I6 I7 GND\nOE O12 O13 Q14 Q15 Q16 Q17 O18 O19 VCC\n";
// Reports for errors found after the header begin with this line; those for errors in the header
// itself do not have it.
const std::string module_line = "Module _demo;\n";

// Callers pass the position of the offending token's last character plus 7. The echoed line starts
// with its number, ">" and a tab, which fill 8 columns, and the caret takes the last one itself.
// In "O12 = I1 : I2" the colon is character 10, so 17 dashes put the caret in column 18, right
// under it.
std::string dashes(int n) { return std::string(static_cast<std::size_t>(n), '-'); }

}  // namespace

TEST(Errors, ReportsAreExact) {
    std::string long_enable = "IF (\n";
    for (int i = 0; i < 10; ++i) long_enable += "I1 * I1 * I1 * I1 * I1 *\n";
    long_enable += "I1) O12 = I1\n";
    std::string line99 = "O12 = I1" + std::string(91, ' ');
    ASSERT_EQ(line99.size(), 99u);
    struct {
        const char* what;
        std::string source;
        std::string report;
    } cases[] = {
        // A grade or letter case is read away (see the tolerance tests); a
        // part the table does not hold stays refused, on the part's line.
        {"part not in the table", "\n\nMY PAL16Q8B\nT\nU\nV\n" + pins,
         "demo.pal:3: Fatal Error 705: Device not supported  16Q8B\n\n"},
        {"grade of other characters", "PAL16R8;B\nT\nU\nV\n" + pins,
         "demo.pal:1: Fatal Error 705: Device not supported  16R8;B\n\n"},
        {"no digit in the header", "PAL\nT\nU\nV\n" + pins,
         "demo.pal: Syntax Error 713: No device found in input file  \n\n"},
        {"end of file in the header", "PAL16R4\nT\n",
         "demo.pal:2: Fatal Error 706: Unexpected end of file encountered  \n\n"},
        {"end of file in the pin list", header + "CLK I1\n",
         module_line + "demo.pal:5: Fatal Error 706: Unexpected end of file encountered  \n\n"},
        {"operator in the pin list", header + "CLK /RESET ( I2 I3 I4 I5 I6 I7 GND\nOE O12 O13 Q14 Q15 Q16 Q17 O18 O19 VCC\n",
         module_line + "5>\tCLK /RESET ( I2 I3 I4 I5 I6 I7 GND\n" + dashes(12 + 7) +
             "^\ndemo.pal:5: Syntax Error 711: Not a valid pin identifier   (\n\n"},
        {"lone colon", header + pins + "O12 = I1 : I2\n",
         module_line + "7>\tO12 = I1 : I2\n" + dashes(10 + 7) + "^\ndemo.pal:7: Syntax Error 710: Invalid symbol ':'  \n\n"},
        {"XOR without its closing colon", header + pins + "O12 = I1 :+ I2\n",
         module_line + "7>\tO12 = I1 :+ I2\n" + dashes(11 + 7) + "^\ndemo.pal:7: Syntax Error 717: ':' expected  \n\n"},
        {"undefined name", header + pins + "O12 = QO\n",
         module_line + "7>\tO12 = QO\n" + dashes(8 + 7) + "^\ndemo.pal:7: Syntax Error 718: Undefined pin identifier   QO\n\n"},
        {"IF without parenthesis", header + pins + "IF VCC O12 = I1\n",
         module_line + "7>\tIF VCC O12 = I1\n" + dashes(6 + 7) + "^\ndemo.pal:7: Syntax Error 714: Missing '('  VCC\n\n"},
        {"IF without output", header + pins + "IF (VCC) = I1\n",
         module_line + "7>\tIF (VCC) = I1\n" + dashes(10 + 7) + "^\ndemo.pal:7: Syntax Error 716: Expected pin identifier  =\n\n"},
        {"101 tokens in an enable", header + pins + long_enable,
         module_line + "18>\tI1) O12 = I1\n" + dashes(2 + 7) +
             "^\ndemo.pal:18: Syntax Error 715: Too many elements in enable expression  I1\n\n"},
        {"end of file in an enable", header + pins + "IF (I1 * I2\n",
         module_line + "demo.pal:7: Fatal Error 706: Unexpected end of file encountered  \n\n"},
        // The 100th character of a line begins the next line and its number;
        // a line of exactly 99 characters is not split. The file's line is
        // named in front of the message.
        {"split line", header + pins + line99 + "QQ\n",
         module_line + "8>\tQQ\n" + dashes(2 + 7) + "^\ndemo.pal:7: Syntax Error 718: Undefined pin identifier   QQ\n\n"},
        {"full line", header + pins + line99 + "\nQQ\n",
         module_line + "8>\tQQ\n" + dashes(2 + 7) + "^\ndemo.pal:8: Syntax Error 718: Undefined pin identifier   QQ\n\n"},
    };
    for (const auto& c : cases) {
        translation_run r = run_translation(c.source);
        EXPECT_EQ(r.report, c.report) << c.what;
        // One mistake must count once, without follow-up errors from the rest of the source.
        EXPECT_EQ(r.errors, 1) << c.what;
    }
}

TEST(Errors, HeaderMustFitItsBuffer) {
    // Four lines and their line ends: 399 characters fit, 400 do not. An
    // apostrophe counts with its escape.
    std::string fits = "PAL16R4 " + std::string(91, 'a') + "'\n" + std::string(98, 'b') + "\n" +
                       std::string(98, 'c') + "\n" + std::string(98, 'd') + "\n";
    // The first line takes 101 characters with its line end and the other three take 99 each,
    // which makes 398; the added 1 is the escape of the apostrophe.
    ASSERT_EQ(fits.size() + 1, 399u);
    EXPECT_EQ(run_translation(fits + pins).errors, 0);
    std::string too_long = fits;
    // Position 20 lies within the run of "a", so the part name is untouched and only the length
    // changes, from 399 to 400.
    too_long.insert(too_long.begin() + 20, 'x');
    translation_run r = run_translation(too_long + pins);
    EXPECT_EQ(r.report, "demo.pal:4: Fatal Error 708: Header longer than 399 characters  \n\n");
    // The header is refused before anything is written, so there is no partial output.
    EXPECT_EQ(r.vlm, "");
}

TEST(Errors, StageUnderWayIsReadToItsEndAndLaterStagesAreSkipped) {
    translation_run r = run_translation(header + pins +
                                        "O12 = QO\n"
                                        "O13 = I1 :+ I2 + QQ\n"
                                        "FUNCTION TABLE\nCLK O12\n-\nC H\n-\n");
    // The three are the unknown QO, the XOR without its closing colon, and the unknown QQ. The
    // last one shows that reading went on past the missing colon.
    EXPECT_EQ(r.errors, 3);
    EXPECT_NE(r.report.find("718: Undefined pin identifier   QO"), std::string::npos);
    EXPECT_NE(r.report.find("718: Undefined pin identifier   QQ"), std::string::npos);
    // Both equations are still written; the function table and the end line are not.
    EXPECT_NE(r.vlm.find("\n\tO13 \t= ( I1 )\n\t\t$ ( I2 \n\t\t# QQ ) ;\n"), std::string::npos) << r.vlm;
    // The source does contain a function table, so the missing vectors show that its stage was
    // skipped.
    EXPECT_EQ(r.vlm.find("test_vectors"), std::string::npos);
    EXPECT_EQ(r.vlm.find("\nend "), std::string::npos);
}

// Words before or after the part name do not disturb the lookup. Each case's pin list has as many
// names as its part has pins, 20 or 24; with another count, the equation would not be read from
// its beginning.
TEST(Errors, PartNamesSelectTheirRowAndPinCount) {
    std::string pins24 = "A1 A2 A3 A4 A5 A6 A7 A8 A9 A10 A11 GND\nA13 B14 B15 B16 B17 B18 B19 B20 B21 B22 B23 VCC\n";
    struct {
        std::string first_line, pins, device_line;
    } cases[] = {
        {"PAL16R8", pins + "O12 = I1\n", "P16R8 device 'P16R8';\n"},
        {"PAL16R8 DESIGN NOTES", pins + "O12 = I1\n", "P16R8 device 'P16R8';\n"},
        {"PAL22V10", pins24 + "B14 = A1\n", "P22V10 device 'P22V10';\n"},
        {"MY OWN PAL20RS10", pins24 + "B14 = A1\n", "P20RS10 device 'P20RS10';\n"},
    };
    for (const auto& c : cases) {
        translation_run r = run_translation(c.first_line + "\nT\nU\nV\n" + c.pins);
        EXPECT_EQ(r.errors, 0) << c.first_line << r.report;
        EXPECT_NE(r.vlm.find(c.device_line), std::string::npos) << c.first_line;
        // The end line is written only after a translation without errors, so finding it shows
        // that all stages ran.
        EXPECT_NE(r.vlm.find("\nend _demo;\n"), std::string::npos) << c.first_line;
    }
    // A 20-pin part reads 20 names: the 21st opens the equations.
    translation_run r = run_translation("PAL16L8\nT\nU\nV\n" + pins.substr(0, pins.size() - 1) + " EXTRA\n");
    EXPECT_NE(r.report.find("718: Undefined pin identifier   EXTRA"), std::string::npos) << r.report;
}
