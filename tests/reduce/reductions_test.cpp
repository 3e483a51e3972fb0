// The simple reductions, the conversion into sums and the output checks with
// their polarity, each as the exact C block REDUCE writes over RTEST.
#include <gtest/gtest.h>

#include "passlib/pass_framework.h"
#include "reduce_test_support.h"

namespace {

using reduce_test::first_c_block;
using reduce_test::run;
using reduce_test::standard_design;

// The head of the message stream up to the first stage. The tests append what should follow and
// mostly compare the whole text, so an unexpected extra message fails them.
const std::string clean_messages =
    "\nREDUCE Version 1.10\nVOLM logic design suite, Linux build\nmodule demo\n_device U1\n";

// flags maps a symbol index to its attribute word. logical_error holds the text after "Logical
// Error: " with its own newline; leaving it empty also demands exit code 0.
struct block_case {
    const char* what;
    std::string equations;
    std::string choice;            // -R option
    std::map<int, int> flags;      // declared polarities
    std::string heads, sums;       // the C block's two sections
    std::string logical_error;     // "" for a clean run
};

// The closing $ is part of the expected text because first_c_block returns it too.
std::string c_block(const std::string& heads, const std::string& sums) { return "CP0\n" + heads + "#\n" + sums + "$"; }

// The block is compared whatever the outcome, because it is written for refused equations as well.
// A clean run must end with the completion line; a refused one must exit with 1 and print nothing
// after the error text.
void check(const block_case& c) {
    auto r = run(standard_design(c.equations, c.flags), {c.choice});
    EXPECT_EQ(first_c_block(r.tm3), c_block(c.heads, c.sums)) << c.what;
    // Choice 0 skips the reductions as a stage and so prints no line for them.
    std::string reductions = c.choice == "-R0" ? "" : "Simple Reductions\n";
    if (c.logical_error.empty()) {
        EXPECT_EQ(r.exit_code, 0) << c.what;
        EXPECT_EQ(r.messages, clean_messages + reductions + "REDUCE complete. Time: 0 seconds\n") << c.what;
    } else {
        EXPECT_EQ(r.exit_code, 1) << c.what;
        EXPECT_EQ(r.messages, clean_messages + reductions + "Logical Error: " + c.logical_error) << c.what;
    }
}

// Under -R1 single literals come first, then products by length, with the literals inside a
// product in symbol order: P3&P4|P2|P1&!P2&P3 starts with P2. In P2&P1|P1&P2&P2 both products
// become P1&P2, and one is left. In !N0&P1|N0 the first product is 1 and P1, hence P1, and the 0
// adds nothing.
TEST(SimpleReductions, SumsInElementOrder) {
    // Under -R0 products keep their written order, though literals inside one are still sorted and
    // merged: P1&P1|P2&!P1 gives P1, then !P1&P2. An equation that is not yet a sum of products is
    // refused, and its block shows the literals gathered in one product, P1&P2&P3 for P3&(P1|P2).
    // That text does not equal the equation; the exit code and the message mark it as refused.
    const block_case cases[] = {
        {"De Morgan", "P5=!(P1&P2);", "-R1", {}, "P5=(P5);\n", "P5=(!P1\n|!P2);\n", ""},
        {"distribution", "P5=(P1|P2)&P3;", "-R1", {}, "P5=(P5);\n", "P5=(P1&P3\n|P2&P3);\n", ""},
        {"distribution on the right", "P5=P4&(P1|!P2);", "-R1", {}, "P5=(P5);\n", "P5=(P1&P4\n|!P2&P4);\n", ""},
        {"product with a literal and its complement", "P5=P1&!P1|P2;", "-R1", {}, "P5=(P5);\n", "P5=(P2);\n", ""},
        {"sum with a literal and its complement", "P5=P1|!P1;", "-R1", {}, "P5=(P5);\n", "P5=(N1);\n", ""},
        {"exclusive OR expanded", "P5=P1Q58P2;", "-R1", {}, "P5=(P5);\n", "P5=(!P1&P2\n|P1&!P2);\n", ""},
        {"exclusive NOR expanded", "P5=P1Q61P2;", "-R1", {}, "P5=(P5);\n", "P5=(!P1&!P2\n|P1&P2);\n", ""},
        {"numbers made true and dropped", "P5=!N0&P1|N0;", "-R1", {}, "P5=(P5);\n", "P5=(P1);\n", ""},
        {"a sum of zeros", "P5=N0|P1&N0;", "-R1", {}, "P5=(P5);\n", "P5=(N0);\n", ""},
        {"leaves, then products by length", "P5=P3&P4|P2|P1&!P2&P3;", "-R1", {}, "P5=(P5);\n",
         "P5=(P2\n|P3&P4\n|P1&!P2&P3);\n", ""},
        {"repeated products and literals", "P5=P2&P1|P1&P2&P2;", "-R1", {}, "P5=(P5);\n", "P5=(P1&P2);\n", ""},
        {"registered assignment", "P5:P2&!P1;", "-R1", {}, "P5:(P5);\n", "P5:(!P1&P2);\n", ""},
        {"exclusive OR kept for an XOR output, each sum tidied", "P8=(P1&P2|P2&P1)Q58(P3|P4&P3);", "-R1", {},
         "P8=(P8);\n", "P8=((P1&P2)\nQ58(P3\n|P3&P4));\n", ""},
        {"choice 0 converts as written", "P5=P1&P1|P2&!P1;", "-R0", {}, "P5=(P5);\n", "P5=(P1\n|!P1&P2);\n", ""},
        {"choice 0 numbers", "P5=N1;\nP6=!N0;", "-R0", {}, "P5=(P5);\nP6=!(P6);\n", "P5=(N1);\nP6=!(N0);\n", ""},
        {"choice 0 keeps a complemented leaf", "P5=!P3;", "-R0", {}, "P5=(P5);\n", "P5=(!P3);\n", ""},
        {"choice 0 refuses a product that is not one", "P5=!(P1&P2);", "-R0", {}, "P5=(P5);\n", "P5=(P1&P2);\n",
         "o6 not in sums of product form \n"},
        {"choice 0 refuses an OR inside a product", "P5=P3&(P1|P2);", "-R0", {}, "P5=(P5);\n", "P5=(P1&P2&P3);\n",
         "o6 not in sums of product form \n"},
    };
    for (const auto& c : cases) check(c);
}

// Under choice 0 a product that holds a variable both true and complemented
// is always false: it leaves the sum, and the other products keep their
// order and literals; a sum left without products is the constant 0.
TEST(SimpleReductions, ChoiceZeroDropsAlwaysFalseProducts) {
    // In the second row !P4&P1&P4 goes, !P4&P1&!P4 shrinks to P1&!P4, and P3&P2 becomes P2&P3 but
    // stays last. On the active-low output the outer ! belongs to the output, so the sum inside is
    // what gets tidied: !(P2&!P2) ends as !(N0). The two sides of an exclusive-OR record are
    // treated apart, so one can become N0 while the other keeps its products.
    const block_case cases[] = {
        {"a product with a literal and its complement", "P5=P1&P2&!P1|P3;", "-R0", {}, "P5=(P5);\n", "P5=(P3);\n",
         ""},
        {"the others keep their order and literals", "P5=!P4&P1&P4|!P4&P1&!P4|P3&P2;", "-R0", {}, "P5=(P5);\n",
         "P5=(P1&!P4\n|P2&P3);\n", ""},
        {"the literal written again after its complement", "P5=P1&!P1&P1|P2;", "-R0", {}, "P5=(P5);\n",
         "P5=(P2);\n", ""},
        {"a lone false product", "P5=P1&!P1;", "-R0", {}, "P5=(P5);\n", "P5=(N0);\n", ""},
        {"every product false", "P5=P1&!P1|!P2&P3&P2;", "-R0", {}, "P5=(P5);\n", "P5=(N0);\n", ""},
        {"one and its complement", "P5=N1&!N1|P2;", "-R0", {}, "P5=(P5);\n", "P5=(P2);\n", ""},
        {"active-low output", "P6=!(P1&P2&!P1|P3);", "-R0", {}, "P6=!(P6);\n", "P6=!(P3);\n", ""},
        {"active-low output, every product false", "P6=!(P2&!P2);", "-R0", {}, "P6=!(P6);\n", "P6=!(N0);\n",
         ""},
        {"enable", "WP6=P1&!P1|P2;", "-R0", {}, "WP6=(WP6);\n", "WP6=(P2);\n", ""},
        {"registered", "P5:P3&!P3&P4|!P1;", "-R0", {}, "P5:(P5);\n", "P5:(!P1);\n", ""},
        {"exclusive-OR record, one sum false", "P8=(P1&!P1)Q58(P2|P3&!P3);", "-R0", {}, "P8=(P8);\n",
         "P8=((N0)\nQ58(P2));\n", ""},
        {"exclusive-OR record, both sums false", "P8=(P1&!P1)Q58(P2&!P2);", "-R0", {}, "P8=(P8);\n",
         "P8=((N0)\nQ58(N0));\n", ""},
        {"the same literal twice is one literal", "P5=P2&P1&P2;", "-R0", {}, "P5=(P5);\n", "P5=(P1&P2);\n", ""},
    };
    for (const auto& c : cases) check(c);
}

// The complement of a sum of many products is multiplied out with the
// always-false and repeated products dropped as it goes: the 16 minterms of
// four inputs on an active-low output (4^16 products as written) end as 0.
TEST(SimpleReductions, TheComplementOfEveryMintermIsZeroWithoutMultiplyingOutEveryProduct) {
    std::string sum;
    for (int m = 0; m < 16; ++m) {
        sum += m ? "|" : "";
        // A clear bit v of m puts a ! before input v + 1: m = 5 gives P1&!P2&P3&!P4.
        for (int v = 0; v < 4; ++v) sum += std::string(v ? "&" : "") + (m >> v & 1 ? "" : "!") + "P" + std::to_string(v + 1);
        if (m % 4 == 3) sum += "\n  ";
    }
    auto r = run(standard_design("P6=" + sum + ";", {}), {"-R1"});
    EXPECT_EQ(r.exit_code, 0) << r.messages;
    // The sixteen minterms together make 1. The output is active low and the equation has no ! of
    // its own, so the sum written is the complement, 0, under the output's !.
    EXPECT_EQ(first_c_block(r.tm3), c_block("P6=!(P6);\n", "P6=!(N0);\n"));
}

// A step of the multiplying out that would still make more than 2^22
// products after its compaction ends the run as memory overflow, before it
// takes the memory: the complement of ten products of three inputs, one of
// two and one holding every literal of 32 inputs multiplies 3^10 * 2
// products by 64 literals (RFPLA32: inputs on pins 1-32, an FPLA output on
// pin 33).
TEST(SimpleReductions, AComplementPastTheProductCapIsMemoryOverflow) {
    // MS23 is 35 in hexadecimal: the device, inputs 1 to 32, the output and the module name. The
    // output is symbol 33, written P21.
    std::string design = "P3;\nV200;\nMS23;\n3RFPLA32 U1;\n";
    for (int i = 1; i <= 32; ++i) design += passlib::format_text("1%xP0 0 i%d;\n", i, i);
    design += "121P0 0 o;\n5m;\n$\nBP0\nP21=!(";
    // Ten products over inputs 1 to 30 with no input used twice, so multiplying out their
    // complements finds nothing to drop or merge and gives 3^10 = 59049 products. Inputs 31 and 32
    // double that to 118098.
    for (int g = 0; g < 10; ++g) design += passlib::format_text("P%x&P%x&P%x|", 3 * g + 1, 3 * g + 2, 3 * g + 3);
    design += "P1f&P20|P1";
    // Puts both forms of all 32 inputs into one product, so its complement is a sum of 64
    // literals. As written the whole comes to 118098 * 64 = 7558272 products, against a cap of
    // 4194304.
    for (int i = 1; i <= 32; ++i) design += passlib::format_text("&!P%x&P%x", i, i);
    design += ");\n$\n$\n";
    auto r = run(design, {"-R1"});
    EXPECT_EQ(r.exit_code, 1);
    const std::string tail = "\nFatal error: memory overflow\n";
    // Protects the subtraction below: with a shorter text the unsigned difference would wrap and
    // substr would throw.
    ASSERT_GE(r.messages.size(), tail.size()) << r.messages;
    EXPECT_EQ(r.messages.substr(r.messages.size() - tail.size()), tail) << r.messages;
}

// A sum written in positive form for an active-low output has no sum of
// products as written: that equation alone is brought to one by the simple
// reductions, with a note; the others stay as written.
TEST(SimpleReductions, ChoiceZeroReducesOnlyTheComplementOfAPositiveSumOnAnActiveLowOutput) {
    // The complement of P6 is (!P1|P2)&(P1|!P2). Two of its four products hold a literal and its
    // complement and go, which leaves !P1&!P2|P1&P2. P5 in the same design keeps P1&P2 twice; the
    // reductions would have merged the pair, so this shows they did not touch it.
    struct note_case {
        const char* what;
        std::string equations, heads, sums, note_on;
    } cases[] = {
        {"a positive sum", "P6=P1&!P2|!P1&P2;\nP5=P2&P1|P1&P2;", "P6=!(P6);\nP5=(P5);\n",
         "P6=!(!P1&!P2\n|P1&P2);\nP5=(P1&P2\n|P1&P2);\n", "o7"},
        {"an exclusive OR", "Pb=P1Q58P2;", "Pb=!(Pb);\n", "Pb=!(!P1&!P2\n|P1&P2);\n", "o12"},
    };
    for (const note_case& c : cases) {
        auto r = run(standard_design(c.equations, {}), {"-R0"});
        EXPECT_EQ(r.exit_code, 0) << c.what << r.messages;
        EXPECT_EQ(first_c_block(r.tm3), c_block(c.heads, c.sums)) << c.what;
        // One note for the one equation concerned, no line for the reductions stage, and the
        // normal completion line: the note does not make the run fail.
        EXPECT_EQ(r.messages, clean_messages + "Note: " + c.note_on +
                                  " is programmed as its complement, which the simple reductions bring to a sum "
                                  "of products\nREDUCE complete. Time: 0 seconds\n")
            << c.what;
    }
}

// Where the head carries a !, the sum is the complement of the equation and the two cancel:
// P7=P1&P2 with flag 2 is written !(!P1|!P2). With flag 1 an outer ! is multiplied into the sum
// instead, so !(P1&P2) becomes !P1|!P2. Without a declaration o8 takes the ! over as its own
// polarity, and the product stays as written.
TEST(OutputChecks, PolarityByInversionAndDeclaration) {
    // An exclusive OR stays in two sums on o9, on o10 and on the enable of o10. On o12 the
    // inverted output calls for the complement, which is written out as !P1&!P2|P1&P2. One that is
    // part of a larger sum is expanded too, and the lone P3 then sorts ahead of its products.
    const block_case cases[] = {
        {"declared active low on a polarity fuse", "P7=P1&P2;", "-R1", {{7, 2}}, "P7=!(P7);\n", "P7=!(!P1\n|!P2);\n", ""},
        {"declared active high on a polarity fuse", "P7=!(P1&P2);", "-R1", {{7, 1}}, "P7=(P7);\n", "P7=(!P1\n|!P2);\n", ""},
        {"undeclared: the complement moves to the output", "P7=!(P1&P2);", "-R1", {}, "P7=!(P7);\n", "P7=!(P1&P2);\n", ""},
        {"undeclared, true right side", "Pc=P1|P2;", "-R1", {}, "Pc=(Pc);\n", "Pc=(P1\n|P2);\n", ""},
        {"active-low output inverted", "P6=P1;", "-R1", {{6, 2}}, "P6=!(P6);\n", "P6=!(!P1);\n", ""},
        {"active-high output declared active high", "P5=!P1;", "-R1", {{5, 1}}, "P5=(P5);\n", "P5=(!P1);\n", ""},
        {"output and its enable in one block", "P6=P1;\nWP6=P2;", "-R1", {}, "P6=!(P6);\nWP6=(WP6);\n",
         "P6=!(!P1);\nWP6=(P2);\n", ""},
        {"enable acting low is inverted", "WP7=P1&P2;", "-R1", {}, "WP7=!(WP7);\n", "WP7=!(!P1\n|!P2);\n", ""},
        {"enable of kind D", "WP9=P3;", "-R1", {}, "WP9=(WP9);\n", "WP9=(P3);\n", ""},
        {"enable of kind P acting low", "WPa=!P3;", "-R1", {}, "WPa=!(WPa);\n", "WPa=!(P3);\n", ""},
        {"exclusive OR kept on an XOR output", "P8=P1Q58P2;", "-R1", {}, "P8=(P8);\n", "P8=((P1)\nQ58(P2));\n", ""},
        {"exclusive OR kept on a fuse-selected XOR output", "P9=P2Q58!P1;", "-R1", {}, "P9=(P9);\n",
         "P9=((P2)\nQ58(!P1));\n", ""},
        {"exclusive OR kept for an enable", "WP9=P1Q58P2;", "-R1", {}, "WP9=(WP9);\n", "WP9=((P1)\nQ58(P2));\n", ""},
        {"complemented exclusive OR moved to the output", "P9=!(P1Q58P2);", "-R1", {}, "P9=!(P9);\n",
         "P9=!((P1)\nQ58(P2));\n", ""},
        {"exclusive OR on an inverted output is expanded", "Pb=P1Q58P2;", "-R1", {}, "Pb=!(Pb);\n",
         "Pb=!(!P1&!P2\n|P1&P2);\n", ""},
        {"exclusive OR inside a sum is expanded", "P8=(P1Q58P2)|P3;", "-R1", {}, "P8=(P8);\n",
         "P8=(P3\n|!P1&P2\n|P1&!P2);\n", ""},
        {"enable that is a pin", "WP8=P1;", "-R1", {}, "WP8=(WP8);\n", "WP8=(P1);\n",
         "enable for o9 is a pin, not equation\n"},
        {"enable where there is none", "WP5=P1;", "-R1", {}, "WP5=(WP5);\n", "WP5=(P1);\n", "o6 has no enable.\n"},
        {"input pin as an output, choice 0", "P1=P2;", "-R0", {}, "P1=(P1);\n", "P1=(P2);\n",
         "a is an invalid output.\n"},
    };
    // The last three rows are refused by the output checks, yet their blocks hold both sections;
    // the exit code and the messages tell them from a clean run.
    for (const auto& c : cases) check(c);
}

TEST(OutputChecks, InvalidOutputThenEndsTheRunWhenReducing) {
    // No -R option is given and the reductions line still appears, so they belong to the default.
    // Under -R0 the same equation ends with the logical error alone; here the run goes on after
    // printing it and stops with RG349.
    auto r = run(standard_design("P1=P2;"));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.messages, clean_messages +
                              "Simple Reductions\nLogical Error: a is an invalid output.\nIntermediate file error: RG349\n");
}

// An output is listed by its name alone and an enable with the word in front. Both stages go
// through the same list, and an empty line follows each stage's heading.
TEST(OutputChecks, PerPinChoiceNamesEveryEquation) {
    auto r = run(standard_design("P5=P1;\nWP6=P2;\n"), {"-R3"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.messages, clean_messages +
                              "Simple Reductions\n\no6\nenable o7\nPRESTO Algorithm per pin\n\no6\nenable o7\n"
                              "REDUCE complete. Time: 0 seconds\n");
}

// The name is printed before its equation is checked, so the error has to appear below "enable o6"
// and not on the same line. No PRESTO heading follows, because the run ends before the minimiser.
TEST(OutputChecks, LogicalErrorOnANamedLineStartsANewLine) {
    auto r = run(standard_design("WP5=P1;\n"), {"-R3"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.messages, clean_messages + "Simple Reductions\n\nenable o6\nLogical Error: o6 has no enable.\n");
}

}  // namespace
