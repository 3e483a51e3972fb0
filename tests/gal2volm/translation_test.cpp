// GAL2VOLM on small sources: the exact VOLM text for each feature of the
// language, and the message (file, line, column, text) for each source it
// must refuse.
#include "gal_run.h"

#include <gtest/gtest.h>

namespace {

// Shared by the three expected texts, just before their pin lists. The equations lean on its
// constants: a sum folded to nothing is written FALSE, an output without an enable term TRUE. It
// must stay above exact_cases, which is built from it at start-up in the order of definition.
const std::string frame_declarations =
    "\"declarations\n\n\tTRUE,FALSE = 1,0;\n\tH,L = 1,0;\n\tX,Z,C = .X.,.Z.,.C.;\n\n";

struct exact_case {
    const char* what;
    std::string source;
    std::string vlm;
    std::string warning;  // a part of the error stream, or empty for none
};

// In the first case a name keeps its sense only where equation and pin list agree on the slash:
// pin 2 is listed as /B, so /B becomes B and B becomes !B. D * GND is false and drops out of its
// sum, yet D stays in the pin list; VCC * A shrinks to A. C and Z, already constants in the
// declarations, become _P3 and _P19 after their pins. In the second case OUT.T has no OUT.E and so
// gets enable TRUE.
const exact_case exact_cases[] = {
    {"GAL16V8: active-low pin names, negated targets, sums over lines with the operator at either end, "
     "GND and VCC folded, names VOLM reserves renamed, a long signature cut, DESCRIPTION: not read",
     "GAL16V8  ; part\nDECODER99 ; long\n\nA /B C D NC NC NC NC NC GND\n/OE /E NC NC NC NC NC Y /Z VCC\n\n"
     "/Y = A * /B +   ; first\n     C\n   + D * GND\nZ = B\n  + VCC * A\nE = /Y\n\nDESCRIPTION: A = B is not read\n",
     "\nmodule _t;\t\tflag '-r0';\n\ntitle\n'GAL16V8  ; part\nDECODER99 ; long\n\n-Translated by GAL2VOLM-';\n\n"
     "U1 device 'GAL16V8';\nsignature 'DECODER9';\n\n" + frame_declarations +
         "\tA,B,_P3,D,OE\n\t\tpin  1,2,3,4,11;\n\n\tE,Y,_P19\n\t\tpin  12,18,19;\n\n"
         "equations\n\n\t!Y = A & B\n\t\t# _P3 ;\n\n\t!_P19 = !B\n\t\t# A ;\n\n\t!E = !Y ;\n\nend _t;\n",
     "t.pld:2:1: warning: the signature 'DECODER99' is longer than the 8 bytes of the GAL's signature: it is cut to "
     "'DECODER9', as the assemblers cut it\n"},
    {"GAL22V10: .R to ':=', .T with .E to an equation and an enable, .T alone always enabled, AR and SP on "
     "nodes 35 and 36",
     "GAL22V10\nCNT\nCLK RST EN D NC NC NC NC NC NC NC GND\nNC NC NC NC NC NC NC BUS Q1 Q0 OUT VCC\n"
     "Q0.R = EN * /Q0 + /EN * Q0\n/Q1.R = Q0\nBUS.T = D\nBUS.E = EN\nOUT.T = GND\nAR = RST\nSP = GND\nDESCRIPTION\n",
     "\nmodule _t;\t\tflag '-r0';\n\ntitle\n'GAL22V10\nCNT\n\n-Translated by GAL2VOLM-';\n\n"
     "U1 device 'GAL22V10';\nsignature 'CNT';\n\n" + frame_declarations +
         "\tCLK,RST,EN,D\n\t\tpin  1,2,3,4;\n\n\tBUS,Q1,Q0,OUT\n\t\tpin  20,21,22,23;\n\n"
         "\tAR\n\t\tnode  35;\n\n\tSP\n\t\tnode  36;\n\n"
         "equations\n\n\tQ0 := EN & !Q0\n\t\t# !EN & Q0 ;\n\n\t!Q1 := Q0 ;\n\n\tBUS = D ;\n\n"
         "\tenable BUS = EN  ;\n\n\tOUT = FALSE ;\n\n\tenable OUT = TRUE  ;\n\n\tAR = RST ;\n\n\tSP = FALSE ;\n\nend _t;\n",
     ""},
    {"a pin named U1 moves the device's name on; no signature line content gives no signature",
     "GAL20V8\n\nU1 A NC NC NC NC NC NC NC NC NC GND\nNC NC NC NC NC NC NC NC NC Y NC VCC\nY = U1 * A\n",
     "\nmodule _t;\t\tflag '-r0';\n\ntitle\n'GAL20V8\n\n\n-Translated by GAL2VOLM-';\n\nU2 device 'GAL20V8';\n\n" +
         frame_declarations + "\tU1,A\n\t\tpin  1,2;\n\n\tY\n\t\tpin  22;\n\nequations\n\n\tY = U1 & A ;\n\nend _t;\n",
     ""},
};

TEST(Translation, EachFeatureGivesItsVolmText) {
    for (const exact_case& c : exact_cases) {
        gal_run r = run_gal2volm(c.source);
        // A warning is not an error: the first case expects one and must still count 0 errors.
        EXPECT_EQ(r.errors, 0) << c.what << "\n" << r.report;
        EXPECT_EQ(r.vlm, c.vlm) << c.what;
        if (c.warning.empty()) EXPECT_EQ(r.report.find("warning"), std::string::npos) << c.what << "\n" << r.report;
        else EXPECT_NE(r.report.find(c.warning), std::string::npos) << c.what << "\n" << r.report;
    }
}

const std::string v8_pins = "A B C D E F G H I GND\n/OE NC NC NC NC NC Q R Y VCC\n";
const std::string v10_pins = "CLK A B C D E F G H I J GND\nNC NC NC NC NC NC NC NC Q R Y VCC\n";

struct refusal {
    const char* what;
    std::string source;
    std::string message;  // the first line of the message
};

const refusal refusals[] = {
    {"the GAL20RA10", "GAL20RA10\nSIG\n",
     "t.pld:1:1: error: the GAL20RA10 is not in the device library: GAL2VOLM translates for the GAL16V8, GAL20V8 and GAL22V10"},
    {"a PAL part", "PAL16L8\nSIG\n",
     "t.pld:1:1: error: expected the part GAL16V8, GAL20V8 or GAL22V10 on the first line, found 'PAL16L8'"},
    {"pin names short", "GAL16V8\nSIG\nA B C\n",
     "t.pld:3:1: error: expected the 20 names of the GAL16V8's pins after the signature line, found only 3"},
    {"a name too many in the rows", "GAL16V8\nSIG\nA B C D E F G H I GND\n/OE NC NC NC NC NC Q R Y VCC EXTRA\nY = A\n",
     "t.pld:4:30: error: the GAL16V8 has 20 pins: 'EXTRA' is one pin name too many"},
    {"ground pin misnamed", "GAL16V8\nSIG\nA B C D E F G H I J\n/OE NC NC NC NC NC Q R Y VCC\n",
     "t.pld:3:19: error: pin 10 of the GAL16V8 is ground: expected 'GND', found 'J'"},
    {"a name twice", "GAL16V8\nSIG\nA B C D E F G H A GND\n/OE NC NC NC NC NC Q R Y VCC\nY = A\n",
     "t.pld:3:17: error: the name 'A' is already given to pin 1"},
    {"a name of no pin", "GAL16V8\nSIG\n" + v8_pins + "Y = A * W\n", "t.pld:5:9: error: 'W' is not a pin name of this design"},
    {"an input as target", "GAL16V8\nSIG\n" + v8_pins + "B = A\n",
     "t.pld:5:1: error: 'B' (pin 2) is not an output of the GAL16V8 (outputs: pins 12 to 19)"},
    {"a second equation", "GAL16V8\nSIG\n" + v8_pins + "Y = A\n/Y = B\n", "t.pld:6:2: error: 'Y' already has an equation (line 5)"},
    {"a 20RA10 suffix", "GAL22V10\nSIG\n" + v10_pins + "Q.R = A\nQ.CLK = B\n",
     "t.pld:6:2: error: '.CLK' belongs to the GAL20RA10; the GAL22V10 has no such term"},
    {"an unknown suffix", "GAL22V10\nSIG\n" + v10_pins + "Q.X = A\n", "t.pld:5:2: error: expected '.R', '.T' or '.E' after 'Q', found '.X'"},
    {"an enable of a GAL16V8 register", "GAL16V8\nSIG\n" + v8_pins + "Q.R = A\nQ.E = B\n",
     "t.pld:6:1: error: 'Q' (pin 17) is registered: on the GAL16V8 the registers are enabled by pin 11, not by 'Q.E'"},
    {"an enable without equation", "GAL22V10\nSIG\n" + v10_pins + "Q.E = A\n", "t.pld:5:1: error: 'Q.E' enables an output that has no equation"},
    {"AR on a GAL16V8", "GAL16V8\nSIG\n" + v8_pins + "AR = A\n",
     "t.pld:5:1: error: 'AR' (the asynchronous reset term) is a term of the GAL22V10; the GAL16V8 has none"},
    {"AR twice", "GAL22V10\nSIG\n" + v10_pins + "AR = A\nAR = B\n", "t.pld:6:1: error: the asynchronous reset term already has an equation (line 5)"},
    {"no '='", "GAL16V8\nSIG\n" + v8_pins + "Y A\n", "t.pld:5:3: error: expected '=' after 'Y', found 'A'"},
    {"a sum cut off", "GAL16V8\nSIG\n" + v8_pins + "Y = A +\nDESCRIPTION\n", "t.pld:6:1: error: expected a pin name, GND, VCC or '/' after '+', found the end of the file"},
    {"an operator of another language", "GAL16V8\nSIG\n" + v8_pins + "Y = A & B\n",
     "t.pld:5:7: error: expected a name, '=', '+', '*', '/' or a comment (';'), found '&'"},
    {"a suffix on a right side", "GAL22V10\nSIG\n" + v10_pins + "Q.R = A\nY = Q.R\n",
     "t.pld:6:5: error: 'Q.R' on a right side: a right side reads pins by their names, without a suffix"},
};

TEST(Translation, EachRefusalNamesFileLineAndWhatWasExpected) {
    for (const refusal& c : refusals) {
        gal_run r = run_gal2volm(c.source);
        // At least one, not exactly one: a fault may bring further messages, and only the first is
        // compared.
        EXPECT_GE(r.errors, 1) << c.what;
        // A refused source must leave no VOLM text, not even for the equations before the fault.
        EXPECT_TRUE(r.vlm.empty()) << c.what;
        // Cuts the report at its first newline; without one, npos makes substr take it whole.
        EXPECT_EQ(r.report.substr(0, r.report.find('\n')), c.message) << c.what << "\n" << r.report;
    }
}

TEST(Translation, AfterAFaultTheNextEquationIsStillRead) {
    gal_run r = run_gal2volm("GAL16V8\nSIG\n" + v8_pins + "Y = A &\n   + B\nQ = A ~ B\nR = /\n");
    EXPECT_EQ(r.errors, 3) << r.report;
    EXPECT_NE(r.report.find("t.pld:5:7: error: expected a name"), std::string::npos) << r.report;
    EXPECT_NE(r.report.find("t.pld:7:7: error: expected a name, '=', '+', '*', '/' or a comment (';'), found '~'"),
              std::string::npos) << r.report;
    EXPECT_NE(r.report.find("after '/', found the end of the file"), std::string::npos) << r.report;
}

}  // namespace
