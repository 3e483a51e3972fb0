// The run as a whole: header, module frame, records copied through, the
// reduction choice from the command line and from F records, the C block
// after every B block, and every intermediate-file error of the reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "passlib/pass_framework.h"
#include "reduce/reduce_run.h"
#include "reduce_test_support.h"

namespace {

using reduce_test::run;
using reduce_test::standard_design;
using reduce_test::standard_module;

// Expected ahead of argument errors and refused headers too, so the program has to print it before
// it checks either.
const std::string banner = "\nREDUCE Version 1.10\nVOLM logic design suite, Linux build\n";
// Expected after runs that exit with 0 and absent after an error, even a logical error that lets
// the output be written to its end. Most expectations compare the messages whole, so the time has
// to come out as 0.
const std::string complete = "REDUCE complete. Time: 0 seconds\n";
const std::string header = "P3;\nV200;\n";

// The digit 3 that ends the pass word becomes 7, so P13 turns into P17 and not P7. A quoted
// comment and blanks before the word survive, CR LF becomes LF, and no newline is added where the
// input had none. A stream with a header and no module is a complete, successful run.
TEST(ReduceHeader, RewritesThePassWordAndKeepsTheRest) {
    struct header_case {
        std::string input, output;
    } cases[] = {
        {"P3;V200;", "P7;V200;"},
        {"P3;\nV200;\n", "P7;\nV200;\n"},
        {"\"made by hand\"\n P3;\r\nV200;\r\n", "\"made by hand\"\n P7;\nV200;\n"},
        {"P13;V200;", "P17;V200;"},
    };
    for (const auto& c : cases) {
        auto r = run(c.input);
        EXPECT_EQ(r.exit_code, 0) << c.input;
        EXPECT_EQ(r.tm3, c.output) << c.input;
        EXPECT_EQ(r.messages, banner + complete) << c.input;
    }
}

// The checks run in order: pass word first, then release. P7, the word REDUCE itself writes, is
// refused, so its output cannot be fed back in. An unclosed quote swallows the header behind it
// and gives the same message as an empty file. Faults in the punctuation get a number instead: 348
// for no semicolon after P3, 346 for a missing V, 349 for input that ends before the last
// semicolon.
TEST(ReduceHeader, RefusesStreamsNotWrittenByRecastOfThisRelease) {
    const std::string recast = "Intermediate file error: file not produced by RECAST\n";
    const std::string release = "Intermediate file error: file not produced by VOLM 2.0x\n";
    struct header_case {
        std::string input, message;
    } cases[] = {
        {"", recast},
        {"  \n\t", recast},
        {"P1;V200;", recast},
        {"P7;V200;", recast},
        {"V200;", recast},
        {"\"open comment P3;V200;", recast},
        {"P3;V110;", release},
        {"P3V200;", "Intermediate file error: RG348\n"},
        {"P3;200;", "Intermediate file error: RG346\n"},
        {"P3;V200", "Intermediate file error: RG349\n"},
    };
    for (const auto& c : cases) {
        auto r = run(c.input);
        EXPECT_EQ(r.exit_code, 1) << c.input;
        EXPECT_EQ(r.messages, banner + c.message) << c.input;
    }
}

// A string is D, a count, a quote and that many characters: D3 takes -R2 and D2 takes ab, with
// nothing to close it. With no symbol table there is no module name to report, so the messages
// hold no module line even though an F record is present.
TEST(ReduceModules, ModuleWithoutSymbolTableIsCopiedAlone) {
    auto r = run(header + "M$\nM FD3\"-R2D2\"ab$\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.tm3, "P7;\nV200;\nM$\nM FD3\"-R2D2\"ab$\n");
    EXPECT_EQ(r.messages, banner + complete);
}

TEST(ReduceModules, EveryRecordOutsideTheBBlocksIsCopiedUnchanged) {
    // The string D3 counts three characters, a, semicolon and dollar, so that dollar must not be
    // taken for the end of the T record. A reader that searched for the terminator instead of
    // counting would cut the record short.
    std::string body = "A P5 P5=P1&P2;$\nBP0\nP5=P1;\n$\nXP0\n1f:1;2,3:2;$\nTP0\nD3\"a;$\n1010HLHL;\n$\n";
    // substr(1) drops the M of the standard module because the literal already supplies one. This
    // puts the F and D strings between that M and the symbol table.
    std::string input = header + "MFD3\"-R1\nD5\"title\n" + standard_module(body).substr(1);
    auto r = run(input);
    ASSERT_EQ(r.exit_code, 0) << r.messages;
    // A C block has two sections parted by #: first the outputs, each set to its own name, then
    // the reduced right sides.
    std::string c_block = "CP0\nP5=(P5);\n#\nP5=(P1);\n$\n";
    std::string expected = input;
    expected.replace(0, 3, "P7;");
    // The C block belongs directly behind the dollar that closes the B block, hence just before
    // the X record. Apart from this insertion and the pass word, the output must equal the input
    // byte for byte.
    expected.insert(expected.find("XP0"), c_block);
    EXPECT_EQ(r.tm3, expected);
    EXPECT_EQ(r.messages, banner + "module demo\n_device U1\nSimple Reductions\n" + complete);
}

// BP0 and BP1 select the devices in the order of the symbol table, U1 and then U2. The first C
// block has to come out before the T record is copied, so it cannot be held back until the module
// ends. The PROM device U2 gets no Simple Reductions line, and its single signal is written
// without parentheses.
TEST(ReduceModules, TRecordBetweenBlocksOfTwoDevices) {
    std::string symbols = "MS5;3RTEST U1;3RPROM U2;16P0 0 o;11P1 0 q;5m;$\n";
    std::string input = header + symbols + "BP0\nP2=P3;\n$\nTP0\n0101;\n$\nBP1\nP3=P2;\n$\n$\n";
    auto r = run(input);
    ASSERT_EQ(r.exit_code, 0) << r.messages;
    EXPECT_EQ(r.tm3, "P7;\nV200;\n" + symbols +
                         "BP0\nP2=P3;\n$\nCP0\nP2=(P2);\n#\nP2=(P3);\n$\nTP0\n0101;\n$\n"
                         "BP1\nP3=P2;\n$\nCP1\nP3=(P3);\n#\nP3=P2;\n$\n$\n");
    EXPECT_EQ(r.messages, banner + "module m\n_device U1\nSimple Reductions\n_device U2\n" + complete);
}

// The B block keeps the line break inside the equation, while the C block has its own layout with
// one product per line. No choice is given here, so the default sorts the products and !P4 moves
// ahead of P1&P2.
TEST(ReduceBlocks, TheWholeBlockExample) {
    auto r = run(standard_design("P5=(P1&P2|\n  !P4);\n"));
    ASSERT_EQ(r.exit_code, 0) << r.messages;
    EXPECT_EQ(r.tm3, "P7;\nV200;\n" +
                         standard_module("BP0\nP5=(P1&P2|\n  !P4);\n$\nCP0\nP5=(P5);\n#\nP5=(!P4\n|P1&P2);\n$\n"));
}

TEST(ReduceBlocks, ProgressDotsAreEndedBeforeTheNextMessage) {
    // Enough work for more than a line of dots: a long sum, each of its
    // nodes one step.
    std::string right;
    // %x writes 13 and 14 as d and e, so the sum repeats four products: P1&Pd, P2&Pe, P3&Pd,
    // P4&Pe. A line break follows each eighth term. The 600 terms stay well below the 4001
    // operators that the error table expects to be refused with RG350.
    for (int i = 0; i < 600; ++i) right += passlib::format_text("%sP%x&P%x%s", i ? "|" : "", 1 + i % 4, 13 + i % 2, i % 8 == 7 ? "\n  " : "");
    auto r = run(standard_design("P5=" + right + ";\n"));
    ASSERT_EQ(r.exit_code, 0) << r.messages;
    const std::string head = banner + "module demo\n_device U1\nSimple Reductions\n";
    ASSERT_EQ(r.messages.compare(0, head.size(), head), 0) << r.messages;
    // The number of dots is left open, since it depends on the work done. What is fixed is that at
    // least one appears, that they form one unbroken run, and that a newline ends them before the
    // closing message.
    std::string rest = r.messages.substr(head.size());
    std::size_t dots = rest.find_first_not_of('.');
    EXPECT_GT(dots, 0u) << r.messages;
    EXPECT_EQ(rest.substr(dots), "\n" + complete);
}

// The # and the closing dollar are written even with no equations, so a C block has both sections
// whatever the B block holds.
TEST(ReduceBlocks, EmptyBlockGivesEmptySections) {
    auto r = run(standard_design(""));
    ASSERT_EQ(r.exit_code, 0) << r.messages;
    EXPECT_EQ(r.tm3, "P7;\nV200;\n" + standard_module("BP0\n$\nCP0\n#\n$\n"));
}

// PROM equations are not sorted or reduced: P3 stays ahead of !P4, and the negated group and the
// Q58 operator survive. The line break moves to just before the outermost operator, and the lone
// N1 gets no parentheses. The first section repeats the = or : of each equation.
TEST(ReduceBlocks, PromBlockIsWrittenAsTrees) {
    std::string symbols = "MS6;3RPROM U2;11P0 0 d0;12P0 0 d1;13P0 0 a1;14P0 0 a2;5m;$\n";
    std::string equations = "P1=(P3|\n  !P4);\nP2:!(P3&!P4)Q58P3;\nWP1=N1;\n";
    auto r = run(header + symbols + "BP0\n" + equations + "$\n$\n");
    ASSERT_EQ(r.exit_code, 0) << r.messages;
    EXPECT_EQ(r.tm3, "P7;\nV200;\n" + symbols + "BP0\n" + equations +
                         "$\nCP0\nP1=(P1);\nP2:(P2);\nWP1=(WP1);\n#\nP1=(P3\n|!P4);\nP2:(!(P3&!P4)\nQ58P3);\nWP1=N1;\n$\n$\n");
    EXPECT_EQ(r.messages, banner + "module m\n_device U2\n" + complete);
}

// 5 reads as a number and fails the range check, while 2x is not a number and is reported as a bad
// flag. A bare file name is refused as well, since files are named through -I and -O. Each of
// these errors is followed by the options line.
TEST(ReduceChoice, CommandLineValueAboveThreeHasItsOwnMessage) {
    auto r = run(header, {"-R5"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.messages, banner +
                              "Command line error: reduction choices are 0, 1, 2, 3, not 5\n"
                              "Options are: [-Iin_file] [-Oout_file] [-Rn]\n");
    r = run(header, {"-R2x"});
    EXPECT_EQ(r.messages, banner + "Command line error: illegal value for flag `-R2x'\n"
                                   "Options are: [-Iin_file] [-Oout_file] [-Rn]\n");
    r = run(header, {"plain.tm2"});
    EXPECT_EQ(r.messages, banner + "Command line error: illegal argument `plain.tm2'\n"
                                   "Options are: [-Iin_file] [-Oout_file] [-Rn]\n");
}

TEST(ReduceChoice, SameFileUnderTwoNamesIsRefusedBeforeWriting) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "reduce_same_file";
    fs::create_directories(dir);
    std::string name = (dir / "design.tm2").string();
    // The extra dot directory makes the two names differ as text while they lead to the same file,
    // so comparing the argument strings would miss it.
    std::string other = (dir / "." / "design.tm2").string();
    const std::string design = standard_design("P5=P1;\n");
    // The temporary stream is closed at the end of this statement, which puts the design on disk
    // before run_reduce opens it.
    std::ofstream(name, std::ios::binary) << design;
    std::string in = "-I" + name, out = "-O" + other;
    const char* argv[] = {"reduce", in.c_str(), out.c_str()};
    std::ostringstream messages;
    passlib::set_err(&messages);
    int code = reduce::run_reduce(3, argv);
    // messages is a local object, so the framework has to let go of its address before the test
    // returns. Resetting the state keeps this failed run from affecting later tests in the same
    // process.
    passlib::set_err(nullptr);
    passlib::reset_state();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(messages.str(), banner + "Command line error: input and output file names may not be the same\n"
                                       "Options are: [-Iin_file] [-Oout_file] [-Rn]\n");
    // Opening the output for writing would have emptied the design, so reading it back unchanged
    // shows that the names were compared first.
    std::ifstream kept(name, std::ios::binary);
    std::stringstream text;
    text << kept.rdbuf();
    EXPECT_EQ(text.str(), design);
    fs::remove_all(dir);
}

TEST(ReduceChoice, FileRecordsChooseForTheirModuleOnly) {
    // insert(1, ...) places the flags right behind the M. The second string, -Ix, must neither be
    // refused nor disturb the choice made by -R0.
    std::string first = standard_module("BP0\nP5=P1&P2|P1&!P2;\n$\n").insert(1, "FD3\"-R0FD3\"-Ix");
    std::string second = standard_module("BP0\nP5=P1&P2|P1&!P2;\n$\n");
    auto r = run(header + first + second);
    ASSERT_EQ(r.exit_code, 0) << r.messages;
    // The first module has no Simple Reductions line because choice 0 skips that step. The second
    // has one, so the -R0 ended with its module and the default returned.
    EXPECT_EQ(r.messages, banner + "module demo\n_device U1\nmodule demo\n_device U1\nSimple Reductions\n" + complete);
    EXPECT_NE(r.tm3.find("P5=(P1&P2\n|P1&!P2);"), std::string::npos);  // choice 0: as written
    EXPECT_NE(r.tm3.find("P5=(P1&!P2\n|P1&P2);"), std::string::npos);  // choice 1: sorted

    // The command line wins over the file.
    r = run(header + first, {"-R2"});
    ASSERT_EQ(r.exit_code, 0) << r.messages;
    EXPECT_EQ(r.messages, banner + "module demo\n_device U1\nSimple Reductions\nPRESTO Algorithm\n" + complete);
    // P1&P2 and P1&!P2 differ in P2 alone, so they merge into P1.
    EXPECT_NE(r.tm3.find("#\nP5=(P1);"), std::string::npos);

    // The same bad value that is a command line error as an argument is a numbered file error
    // here. It is raised while the flag is read, ahead of the symbol table, so no module line
    // comes first.
    r = run(header + standard_module("").insert(1, "FD3\"-R5"));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.messages, banner + "Intermediate file error: RG335\n");
}

// -M, on the command line or in a flag string, chooses the exact minimiser
// with the same precedence as -R; -R keeps its range.
TEST(ReduceChoice, MChoosesTheExactMinimiser) {
    // a'b' + b'c + ac + ab + bc' written as five terms: three suffice.
    const std::string block = "BP0\nP5=!P1&!P2|!P2&P3|P1&P3|P1&P2|P2&!P3;\n$\n";
    auto r = run(header + standard_module(block), {"-M"});
    ASSERT_EQ(r.exit_code, 0) << r.messages;
    EXPECT_EQ(r.messages, banner + "module demo\n_device U1\nSimple Reductions\nExact Minimisation\n" + complete);
    // The function is true for six of the eight values of P1 to P3, and a product of two literals
    // covers two of them, so three is the least. !P1&!P3, !P2&P3 and P1&P2 would also do. The text
    // pins one of the two covers, so a change in how ties are broken fails here even if the count
    // stays at three.
    EXPECT_NE(r.tm3.find("#\nP5=(!P1&!P2\n|P2&!P3\n|P1&P3);"), std::string::npos) << r.tm3;

    // A flag string chooses for its module; the command line wins over it.
    std::string flagged = standard_module(block).insert(1, "FD2\"-M");
    // The second module carries no flag and must show Simple Reductions alone, which proves that
    // -M does not carry over.
    r = run(header + flagged + standard_module(block));
    ASSERT_EQ(r.exit_code, 0) << r.messages;
    EXPECT_EQ(r.messages, banner + "module demo\n_device U1\nSimple Reductions\nExact Minimisation\n"
                                   "module demo\n_device U1\nSimple Reductions\n" + complete);
    r = run(header + flagged, {"-R2"});
    EXPECT_EQ(r.messages, banner + "module demo\n_device U1\nSimple Reductions\nPRESTO Algorithm\n" + complete);
    r = run(header + standard_module(block).insert(1, "FD3\"-R0"), {"-M"});
    EXPECT_EQ(r.messages, banner + "module demo\n_device U1\nSimple Reductions\nExact Minimisation\n" + complete);

    // 4 is the first value past the range, so this pins the boundary that the -R5 case leaves
    // open.
    r = run(header, {"-R4"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.messages.find("Command line error: reduction choices are 0, 1, 2, 3, not 4\n"), std::string::npos)
        << r.messages;
}

// The second _device line is printed before the repeat is detected, so it appears ahead of RG318.
// The record of devices already seen has to be cleared at each module, or the second run would
// fail too.
TEST(ReduceBlocks, SameDeviceTwiceInAModuleButOnceEachInTwoModules) {
    auto r = run(header + standard_module("BP0\n$\nBP0\n$\n"));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.messages, banner + "module demo\n_device U1\nSimple Reductions\n_device U1\n"
                                   "Intermediate file error: RG318\n");
    r = run(header + standard_module("BP0\n$\n") + standard_module("BP0\n$\n"));
    EXPECT_EQ(r.exit_code, 0) << r.messages;
}

// Unlike the numbered errors, this one does not stop the run: the C block of U1 is still written
// and U2 is processed, where P2&P2|P2 shrinks to P2. The failure shows in the exit code and in the
// missing completion line. Neither block prints the PRESTO line, though -R2 is given.
TEST(ReduceBlocks, LogicalErrorLetsTheRunFinishTheFile) {
    std::string symbols = "MS6;3RTEST U1;3RTEST U2;11P0 0 a;16P0 0 o;16P1 0 p;5m;$\n";
    std::string input = header + symbols + "BP0\nWP3=P2;\n$\nBP1\nP4=P2&P2|P2;\n$\n$\n";
    auto r = run(input, {"-R2"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.messages, banner + "module m\n_device U1\nSimple Reductions\nLogical Error: o has no enable.\n"
                                   "_device U2\nSimple Reductions\n");
    EXPECT_EQ(r.tm3, "P7;\nV200;\n" + symbols +
                         "BP0\nWP3=P2;\n$\nCP0\nWP3=(WP3);\n#\nWP3=(P2);\n$\n"
                         "BP1\nP4=P2&P2|P2;\n$\nCP1\nP4=(P4);\n#\nP4=(P2);\n$\n$\n");
}

// Each input is broken in one place; the run ends with that number.
TEST(ReduceErrors, EveryReaderErrorNumber) {
    // A symbol table that announces one entry and holds one, for cases whose fault lies in the
    // record after it.
    const std::string module_start = "MS1;5m;$\n";
    // std_body takes whole records to place in a module, in_block just the equations of one block.
    auto std_body = [](const std::string& body) { return header + standard_module(body); };
    auto in_block = [](const std::string& equation) { return standard_design(equation); };
    std::string long_name(32, 'n');
    std::string long_part(65, 'P');
    // A number is listed more than once where different faults lead to it: 311 stands for an
    // unknown record letter and for input that ends inside a module, and 350 for 4001 nested
    // parentheses, negations, ors or ands.
    struct error_case {
        int number;
        std::string input;
    } cases[] = {
        {300, header + "MX"},
        {301, header + "X"},
        {302, header + "MD3x"},
        {303, header + "MS1 3"},
        {304, header + "MS2;5m;5n;$$"},
        {305, header + "MS1;7x;$$"},
        {306, header + "MS1;5 9x;$$"},
        {307, header + "MS1;5" + long_name + ";$$"},
        {308, header + "MS1;5m $$"},
        {309, header + "MS1;5m;X"},
        {310, header + module_start + "S"},
        {310, header + module_start + "TP0\n$\nA"},
        {311, header + module_start + "Q"},
        {311, header + module_start},
        {312, in_block("P5 P1;")},
        {313, in_block("P5=P1 P2;")},
        {313, in_block("P5=P1Q52P2;")},
        {314, in_block("P5=(P1&P2;")},
        {315, in_block("P5=Xc;")},
        {316, in_block("P5=[P1,P2];")},
        {317, in_block("P5=;")},
        {317, in_block("P5=P1&|P2;")},
        {318, std_body("BP0\n$\nBP0\n$\n")},
        {319, header + "MS1;4abc"},
        {319, header + "MS1;5m;$\nXP0 1:1;"},
        {320, header + "MS1;5m\x01;$$"},
        {321, header + "MS;"},
        {322, header + "MS12345;"},
        {323, std_body("B0\n$\n")},
        {324, std_body("BP99\n$\n")},
        {325, header + "MD5\"ab"},
        {325, header + "MFD5\"-R"},
        {326, in_block("P5=N2;")},
        {327, std_body("TP0 D5\"ab")},
        {328, header + "MS3;3RTEST U1;120P0 0 q;5m;$\nBP0\nP1=P1;\n$\n$\n"},
        {328, header + "MS3;3RTEST U1;10P0 0 q;5m;$\nBP0\nP1=P1;\n$\n$\n"},
        {329, in_block("P0=P1;")},
        {330, std_body("BP1\n$\n")},
        {331, header + "MS1;3RTEST U1;$$"},
        {332, header + "MFx"},
        {333, header + "MFD2x"},
        {334, header + "MS0;"},
        {334, header + "MS8000;"},
        {335, header + "MFD3\"-R4$"},
        {339, std_body("TP0 D2x")},
        {340, in_block("N1=P1;")},
        {341, in_block("P5=P1;\nP5=P2;\n")},
        {341, in_block("WP6=P1;\nWP6=P2;\n")},
        {342, header + "MS2;3" + long_part + " U;5m;$$"},
        {343, in_block("!P5=P1;")},
        {345, header + standard_module("BP0\nP5=P1;\n$\n", {{5, 2}})},
        {348, header + standard_module("BP0\nP6=P1;\n$\n", {{6, 1}})},
        {349, in_block("P1=P2;")},
        {350, in_block("P5=" + std::string(4001, '(') + "P1" + std::string(4001, ')') + ";")},
        {350, in_block("P5=" + std::string(4001, '!') + "P1;")},
        {350, in_block("P5=P1" + [] { std::string s; for (int i = 0; i < 4001; ++i) s += "|P2"; return s; }() + ";")},
        {350, in_block("P5=P1" + [] { std::string s; for (int i = 0; i < 4001; ++i) s += "&P2"; return s; }() + ";")},
    };
    for (const auto& c : cases) {
        auto r = run(c.input);
        EXPECT_EQ(r.exit_code, 1) << c.number << ": " << c.input;
        // Just the end of the messages is compared, because the lines before it depend on how far
        // the reader got: a fault in the symbol table precedes the module line, one in an equation
        // follows the device line.
        std::string tail = "Intermediate file error: RG" + std::to_string(c.number) + "\n";
        // The size test has to come first: with shorter messages the unsigned subtraction would
        // wrap round and compare would throw out_of_range.
        EXPECT_TRUE(r.messages.size() >= tail.size() &&
                    r.messages.compare(r.messages.size() - tail.size(), tail.size(), tail) == 0)
            << c.number << ": " << c.input << "\n" << r.messages;
    }
}

// The device file is opened when its block starts, so the _device line comes first. The file name
// is the device name in lower case with .dev added, and the message opens with a newline of its
// own, which leaves the blank line.
TEST(ReduceErrors, MissingDeviceIsTheLoadersFatalError) {
    auto r = run(header + "MS2;3NOSUCH U9;5m;$\nBP0\n$\n$\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.messages, banner + "module m\n_device U9\n\nFatal error: can't open device file 'nosuch.dev'\n");
}

}  // namespace
