// The VOLM text PAL2VOLM writes, compared whole.
#include "translation_run.h"

#include <gtest/gtest.h>

namespace {

const char* const header16r4 = "PAL16R4\nT\nU\nV\n";
const char* const pins16r4 =
    "CLK /RESET I1 I2 I3 I4 I5 I6 I7 GND\n"
    "OE B12 /Q3 O1 Q1 Q0 O2 NC NC VCC\n";

// The part of the output from "equations" on, for sources on the 16R4 pins above.
std::string equations_of(const std::string& body) {
    translation_run r = run_translation(std::string(header16r4) + pins16r4 + body);
    EXPECT_EQ(r.errors, 0) << r.report;
    std::size_t at = r.vlm.find("equations\n");
    return at == std::string::npos ? r.vlm : r.vlm.substr(at + 10);
}

}  // namespace

TEST(VlmWriter, WholeDesignIsWrittenSectionBySection) {
    const std::string source =
        "PAL16R4\n"
        "COUNTER WITH \"ENABLE\"\n"
        "JOHN'S LAB \\ 1986\n"
        "COMPANY\n"
        "\n"
        "CLK /RESET I1 I2   ; clock and reset\n"
        "I3 I4 I5 I6 I7 GND\n"
        "OE B12 /Q3 O1 Q1 Q0 O2 NC ; outputs\n"
        "NC VCC\n"
        "\n"
        "Q0 := /Q0 * RESET\n"
        "Q1 := Q0 * /Q1 + /Q0 * Q1   ; toggle\n"
        "IF (VCC) O1 = I1 * I2 + /I3\n"
        "IF (I4 * /I5) /O2 = Q0 * Q1 * I1 * I2 * I3 * I4 * I5 * I6 * /Q3\n"
        "FUNCTION TABLE\n"
        "CLK /OE I1 O1\n"
        "---------------\n"
        "C L H H  first\n"
        "C H L L\n"
        "---------------\n"
        "DESCRIPTION\n"
        "A \"quoted\" line\n"
        "last\n";
    const std::string expected =
        "\nmodule _demo;\t\tflag '-r0';\n\n"
        "title\n'PAL16R4\nCOUNTER WITH \"ENABLE\"\nJOHN\\'S LAB \\\\ 1986\nCOMPANY\n"
        "\n-Translated by PAL2VOLM-';\n\n"
        "P16R4 device 'P16R4';\n"
        "\n\t\" clock and reset"
        "\n\t\" outputs"
        "\n\"declarations\n\n\tTRUE,FALSE = 1,0;\n"
        "\tH,L = 1,0;\n\tX,Z,C = .X.,.Z.,.C.;\n\n"
        "\tGND,VCC\n\t\tpin  10,20;\n\n"
        "\tCLK,RESET,I1,I2,I3,I4,I5,I6,I7,OE\n\t\tpin  1,2,3,4,5,6,7,8,9,11;\n\n"
        "\tO1,Q1,Q0,O2\n\t\tpin  14,15,16,17;\n\n"
        "\tB12,Q3\n\t\tpin  12,13;\n\n"
        "equations\n"
        "\n\tQ0 \t:= !Q0 & !RESET ;\n"
        "\n\tQ1 \t:= Q0 & !Q1 \n\t\t# !Q0 & Q1 ;\n"
        "\n\t\" toggle"
        "\n\tenable O1 = TRUE  ;\n"
        "\n\tO1 \t= I1 & I2 \n\t\t# !I3 ;\n"
        "\n\tenable O2 = I4 & !I5  ;\n"
        "\n\t!O2 \t= Q0 & Q1 & I1 & I2 & I3 & I4 & I5 & \n\t\t\tI6 & Q3 ;\n"
        "\ntest_vectors ([CLK,OE,I1]\n\t\t->[O1])\n\n"
        "\t\"C             \n"
        "\t\"L O I    O    \n"
        "\t\"K E 1    1    \n"
        "\n"
        "\n\t[C,H,H]->[H];"
        "\n\t\"  first"
        "\n\t[C,L,L]->[L];"
        "\n\"DESCRIPTION\n\"A 'quoted' line\n\"last\n\""
        "\nend _demo;\n";
    translation_run r = run_translation(source);
    EXPECT_EQ(r.errors, 0) << r.report;
    EXPECT_EQ(r.vlm, expected);
    EXPECT_EQ(r.report, "Module _demo;\n");
}

TEST(VlmWriter, EquationLayout) {
    struct {
        const char* source;
        const char* written;
    } cases[] = {
        // OR, XOR and XNOR each open a new line; "=" and ":=" get a TAB.
        {"O1 = I1 * I2 + /I3\n", "\n\tO1 \t= I1 & I2 \n\t\t# !I3 ;\n"},
        // An exclusive OR or NOR outside parentheses divides the right side
        // into sums, each put in parentheses (in VOLM "$" binds as "#").
        {"Q0 := I1 :+: I2 :*: I3\n", "\n\tQ0 \t:= ( I1 )\n\t\t$ ( I2 )\n\t\t!$ ( I3 ) ;\n"},
        {"/Q0 := I1 * I2 + CLK :+: I3 + /I4 * Q1\n",
         "\n\t!Q0 \t:= ( I1 & I2 \n\t\t# CLK )\n\t\t$ ( I3 \n\t\t# !I4 & Q1 ) ;\n"},
        {"Q0 := (I1 + I2) :+: (I3)\n", "\n\tQ0 \t:= ( ( I1 \n\t\t# I2 ) )\n\t\t$ ( ( I3 ) ) ;\n"},
        {"Q0 := (I1 :+: I2) * I3\n", "\n\tQ0 \t:= ( I1 \n\t\t$ I2 ) & I3 ;\n"},
        // Sixteen tokens after the "=": the 15th opens a line with three TABs
        // before a name, and a "*" does too.
        {"O1 = I1*I2*I3*I4*I5*I6*I7*CLK*Q0\n",
         "\n\tO1 \t= I1 & I2 & I3 & I4 & I5 & I6 & I7 & \n\t\t\tCLK & Q0 ;\n"},
        {"O1 = (I1*I2*I3*I4*I5*I6*I7)*CLK\n",
         "\n\tO1 \t= ( I1 & I2 & I3 & I4 & I5 & I6 & I7 \n\t\t) & CLK ;\n"},
        {"O1 = I1*I2*I3*I4*I5*I6*I7*(CLK)\n",
         "\n\tO1 \t= I1 & I2 & I3 & I4 & I5 & I6 & I7 & \n\t\t( CLK ) ;\n"},
        // GND and VCC are the constants; an identifier after an identifier
        // or ")" opens the next equation.
        {"O1 = VCC Q1 = GND\n", "\n\tO1 \t= TRUE ;\n\n\tQ1 \t= FALSE ;\n"},
        {"O1 = (I1) Q1 = I2\n", "\n\tO1 \t= ( I1 ) ;\n\n\tQ1 \t= I2 ;\n"},
        // The inverted pin RESET: its plain use is negated, its /use is not.
        {"O1 = RESET * /RESET\n", "\n\tO1 \t= !RESET & RESET ;\n"},
        // A comment inside a sum stays on its own line; the term after it
        // starts a new one.
        {"O1 = I1 *  ; middle\n I2 + I3\n", "\n\tO1 \t= I1 & \n\t\" middle\n\t\tI2 \n\t\t# I3 ;\n"},
        {"O1 = I1 ; before or\n + I2\n", "\n\tO1 \t= I1 \n\t\" before or\n\t\t# I2 ;\n"},
        // The enable: two blanks before its semicolon, the output named
        // without its "!".
        {"IF (VCC) O1 = I1\n", "\n\tenable O1 = TRUE  ;\n\n\tO1 \t= I1 ;\n"},
        {"IF ((I1 + I2) * /I3) /Q3 = I4\n", "\n\tenable Q3 = ( I1 # I2 ) & !I3  ;\n\n\tQ3 \t= I4 ;\n"},
        {"IF (VCC) ; why\n O1 = I1\n", "\n\tenable O1 = TRUE  ;\n\n\n\t\" why\n\tO1 \t= I1 ;\n"},
    };
    for (const auto& c : cases) {
        std::string tail = equations_of(c.source);
        EXPECT_EQ(tail, std::string(c.written) + "\nend _demo;\n") << c.source;
    }
}

TEST(VlmWriter, PinNamesAreRenamedForVolm) {
    // Pins 13 END, 14 IN, 15 1A, 16 Q.1, 17 H, 18 C, 19 P-Q: the names VOLM
    // cannot take become _P<pin>, other characters become "_".
    translation_run r = run_translation(std::string(header16r4) +
                                        "CLK A B D E F G I J GND\n"
                                        "OE B12 END IN 1A Q.1 H C P-Q VCC\n"
                                        "Q.1 := END * IN * 1A * H * C * P-Q\n");
    EXPECT_EQ(r.errors, 0) << r.report;
    EXPECT_NE(r.vlm.find("\t_P14,_P15,Q_1,_P17\n\t\tpin  14,15,16,17;\n"), std::string::npos) << r.vlm;
    EXPECT_NE(r.vlm.find("\tB12,_P13,_P18,P_Q\n\t\tpin  12,13,18,19;\n"), std::string::npos) << r.vlm;
    EXPECT_NE(r.vlm.find("\n\tQ_1 \t:= _P13 & _P14 & _P15 & _P17 & _P18 & P_Q ;\n"), std::string::npos) << r.vlm;
}

TEST(VlmWriter, RepeatedPinNamesAreLeftOutAndRefused) {
    // NC at 18 and 19: both left out of the declarations.
    std::string src = std::string(header16r4) + pins16r4;
    translation_run ok = run_translation(src + "O1 = I1\n");
    EXPECT_EQ(ok.errors, 0);
    EXPECT_NE(ok.vlm.find("\tB12,Q3\n\t\tpin  12,13;\n"), std::string::npos);
    EXPECT_EQ(ok.vlm.find("NC"), std::string::npos);

    translation_run bad = run_translation(src + "O1 = /NC\n");
    EXPECT_EQ(bad.errors, 1);
    EXPECT_EQ(bad.report,
              "Module _demo;\n"
              "7>\tO1 = /NC\n"
              "---------------^\n"
              "demo.pal:7: Syntax Error 712: Duplicate pin identifier   /NC\n\n");
}

TEST(VlmWriter, FunctionTableColumnsVectorsAndErrors) {
    // OE is not inverted in the pin list: "/OE" in the header inverts the
    // column, so its H and L change places; "/Q3" matches the pin list and
    // keeps them. 1 is no vector value: refused and written as X. The power
    // pin GND is in neither list; the i/o pin B12, which an equation drives,
    // is in both, the i/o pin Q3, which none drives, only among the inputs.
    std::string src = std::string(header16r4) + pins16r4 +
                      "B12 = I1\n"
                      "FUNCTION TABLE\n"
                      "CLK /OE GND I1 O1 B12 /Q3\n"
                      "----\n"
                      "C L X H H L L ; remark\n"
                      "; a note line\n"
                      "C H X 1 L Z H\n"
                      "----\n";
    translation_run r = run_translation(src);
    EXPECT_EQ(r.errors, 1);
    EXPECT_NE(r.report.find("Syntax Error 719: Invalid symbol in test vector  1\n"), std::string::npos) << r.report;
    std::size_t at = r.vlm.find("\ntest_vectors");
    ASSERT_NE(at, std::string::npos) << r.vlm;
    EXPECT_EQ(r.vlm.substr(at),
              "\ntest_vectors ([CLK,OE,I1,B12,Q3]\n\t\t->[O1,B12])\n\n"
              "\t\"C     B        B    \n"
              "\t\"L O I 1 Q    O 1    \n"
              "\t\"K E 1 2 3    1 2    \n"
              "\n"
              "\n\t[C,H,H,L,L]->[H,L];"
              "\n\t\" ; remark"
              "\n\t\" a note line"
              "\n\t[C,L,X,Z,H]->[L,Z];"
              "\n\"\nend _demo;\n");
}

TEST(VlmWriter, TableComparesOnlyTheInputOutputPinsThatEquationsDrive) {
    // B13 and B14 are input/output pins of the 16L8. One that no equation
    // drives is an input: expecting its table value back would compare it
    // with the disabled pin (Z). The equation's target counts with or
    // without "/", with or without an IF before it.
    struct {
        const char* equations;
        const char* header;
        const char* vector;
    } cases[] = {
        {"/O12 = I1 * B13\n", "([I1,B13,B14]\n\t\t->[O12])", "[H,H,L]->[L];"},
        {"/O12 = I1 * B13\nB14 = I1\n", "([I1,B13,B14]\n\t\t->[B14,O12])", "[H,H,L]->[L,L];"},
        {"IF (I1) /B13 = I1\n", "([I1,B13,B14]\n\t\t->[B13,O12])", "[H,H,L]->[H,L];"},
    };
    for (const auto& c : cases) {
        translation_run r = run_translation(std::string("PAL16L8\nT\nU\nV\n") +
                                            "I1 I2 I3 I4 I5 I6 I7 I8 I9 GND\n"
                                            "I11 O12 B13 B14 O15 O16 O17 O18 O19 VCC\n" +
                                            c.equations +
                                            "FUNCTION TABLE\n"
                                            "I1 B13 B14 O12\n"
                                            "---\n"
                                            "H H L L\n"
                                            "---\n");
        EXPECT_EQ(r.errors, 0) << r.report;
        EXPECT_NE(r.vlm.find(std::string("\ntest_vectors ") + c.header + "\n"), std::string::npos) << c.equations << r.vlm;
        EXPECT_NE(r.vlm.find(std::string("\n\t") + c.vector + "\n"), std::string::npos) << c.equations << r.vlm;
    }
}

TEST(VlmWriter, LongInputListBreaksAfterEveryThirteenthName) {
    translation_run r = run_translation(
        "PAL22V10\nT\nU\nV\n"
        "A1 A2 A3 A4 A5 A6 A7 A8 A9 A10 A11 GND\n"
        "A13 B14 B15 B16 B17 B18 B19 B20 B21 B22 B23 VCC\n"
        "FUNCTION TABLE\n"
        "A1 A2 A3 A4 A5 A6 A7 A8 A9 A10 A11 A13 B14 B15\n"
        "-\n");
    EXPECT_EQ(r.errors, 0) << r.report;
    EXPECT_NE(r.vlm.find("\ntest_vectors ([A1,A2,A3,A4,A5,A6,A7,A8,A9,A10,A11,A13,B14\n\t,B15]\n\t\t->[])\n"),
              std::string::npos)
        << r.vlm;
}

TEST(VlmWriter, DescriptionBecomesCommentLines) {
    // Text after the keyword on its line is dropped; every later line is a
    // comment, with its double quotes written as apostrophes.
    std::string tail = equations_of("O1 = I1\nDESCRIPTION not this\nsay \"hi\"\n\nbye");
    EXPECT_EQ(tail, "\n\tO1 \t= I1 ;\n\n\"say 'hi'\n\"\n\"bye\nend _demo;\n");
}

TEST(VlmWriter, CommentsWithDoubleQuotesAndAtTheEnd) {
    // A comment after the last vector and one before the end line are
    // written before "end".
    std::string tail = equations_of("O1 = I1 ; say \"so\"\n; last\n");
    EXPECT_EQ(tail, "\n\tO1 \t= I1 ;\n\n\t\" say 'so'\n\t\" last\nend _demo;\n");
}
