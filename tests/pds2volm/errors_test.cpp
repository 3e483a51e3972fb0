// Designs PDS2VOLM cannot take: each is refused with a message that names
// the file, the line and column, and what was expected there, the exit
// status is 1, and no output file is written.
#include "../translator_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using translator_test::refused_case;

std::string on_16r4(const std::string& equations) {
    return "CHIP t PAL16R4\nPIN 1 CLK\nPIN 2 A\nPIN 3 B\nPIN 10 GND\nPIN 11 /OE\nPIN 12 Y\nPIN 14 Q REGISTERED\n"
           "PIN 20 VCC\nEQUATIONS\n" + equations;
}

const refused_case cases[] = {
    {"no chip line", "TITLE x\nPIN 1 A\nEQUATIONS\n", "4:1", "expected the chip line 'CHIP NAME PART'"},
    {"chip line without a part", "CHIP PAL16L8\nEQUATIONS\n", "1:1", "expected 'CHIP NAME PART'"},
    {"part of no family", "CHIP x PAL99Q9\nEQUATIONS\n", "1:8", "found 'PAL99Q9'"},
    {"unknown declaration", "CHIP x PAL16L8\nPINS 1 A\nEQUATIONS\n", "2:1", "expected a declaration"},
    {"pin without a number", "CHIP x PAL16L8\nPIN one A\nEQUATIONS\n", "2:5", "expected a pin number after 'PIN', found 'one'"},
    {"storage of another kind", "CHIP x PAL16L8\nPIN 2 A LATCHED\nEQUATIONS\n", "2:9", "expected COMBINATORIAL or REGISTERED"},
    {"pin beyond the package", "CHIP x PAL16L8\nPIN 21 A\nEQUATIONS\n", "2:8", "pin 21 is not a pin of the PAL16L8"},
    {"name given twice", "CHIP x PAL16L8\nPIN 1 A\nPIN 2 a\nEQUATIONS\n", "3:7", "the name 'a' is already given to pin 1"},
    {"node declaration", "CHIP x PAL22V10\nNODE 25 AR\nEQUATIONS\n", "2:1", "NODE declarations are not translated"},
    {"signature on a PAL", "CHIP x PAL16L8\nSIGNATURE #b0101\nEQUATIONS\n", "2:11", "has no signature fuses"},
    {"signature beyond 64 bits", "CHIP x PALCE16V8\nSIGNATURE #h11223344556677889\nEQUATIONS\n", "2:11", "of up to 64 bits"},
    {"string without its text", "CHIP x PAL16L8\nSTRING s A * B\nEQUATIONS\n", "2:1", "expected 'STRING NAME 'TEXT''"},
    {"string in itself", "CHIP x PAL16R4\nSTRING s 's'\nPIN 2 A\nPIN 12 Y\nEQUATIONS\nY = s\n", "6:5", "substituted into itself"},
    {"no EQUATIONS", "CHIP x PAL16L8\nPIN 1 A\n", "3:1", "expected EQUATIONS"},
    {"sum cut off by the end", on_16r4("/Y = A *\n"), "12:1", "expected a name, VCC, GND, '/' or '('"},
    {"operator of another language", on_16r4("/Y = A & B\n"), "11:8", "found '&'"},
    {"unknown suffix", on_16r4("Y.OE = A\n"), "11:3", "expected .TRST, .CLKF, .RSTF or .SETF after 'Y', found '.OE'"},
    {"undefined name", on_16r4("/Y = A * C7\n"), "11:10", "'C7' is not a pin name"},
    {"equation for an input", on_16r4("A = B\n"), "11:1", "'A' (pin 2) is not an output of the PAL16R4"},
    {"registered output written with =", on_16r4("Q = A\n"), "11:1", "'Q' (pin 14) is registered on the PAL16R4"},
    {"combinatorial output written with :=", on_16r4("Y := A\n"), "11:1", "has no register on the PAL16R4"},
    {"two equations for one output", on_16r4("Y = A\nY = B\n"), "12:1", "'Y' already has an equation (line 11)"},
    {"enable of a pin-enabled register", on_16r4("Q := A\nQ.TRST = VCC\n"), "12:10", "expected 'Q.TRST = OE'"},
    {"clock other than pin 1", on_16r4("Q := A\nQ.CLKF = A\n"), "12:10", "expected 'Q.CLKF = CLK'"},
    {"reset on a PAL", on_16r4("Q := A\nQ.RSTF = B\n"), "12:1", "the PAL16R4 has no asynchronous reset term"},
    {"22V10 resets that differ",
     "CHIP x PALCE22V10\nPIN 2 A\nPIN 23 Q\nPIN 22 R\nEQUATIONS\nQ := A\nQ.RSTF = A\nR := A\nR.RSTF = /A\n", "9:10",
     "expected 'R.RSTF' the same as on line 7"},
    {"simulation command not translated", on_16r4("Y = A\nSIMULATION\nPRELOAD Q\n"), "13:1", "expected SETF, CLOCKF, CHECK"},
    {"check of an input", on_16r4("Y = A\nSIMULATION\nSETF A\nCHECK B\n"), "14:7", "'B' (pin 3) is checked but is not an output"},
};

class refused : public ::testing::TestWithParam<refused_case> {};

// Runs the built translator through the shared helper, which makes the checks; a row only supplies
// the source and what to expect.
TEST_P(refused, names_file_line_and_what_was_expected_and_writes_nothing) {
    translator_test::expect_refused(PDS2VOLM_PROGRAM, VOLM_BIN_DIR, "pds2volm_errors_", ".pds", GetParam());
}

// No name generator is given, so the tests are numbered by their place in the table. A row
// inserted in the middle renumbers those after it, which matters to anyone who filters tests by
// number.
INSTANTIATE_TEST_SUITE_P(sources, refused, ::testing::ValuesIn(cases));

}  // namespace
