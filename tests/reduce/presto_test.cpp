// The PRESTO minimiser through whole runs: the results of the minimiser's
// own examples as exact C blocks, sharing under the block choice, the limit
// of 54 records, constant records, and exclusive-OR records whose sums end
// constant.
#include <gtest/gtest.h>

#include "reduce_test_support.h"

namespace {

using reduce_test::first_sums;
using reduce_test::run;
using reduce_test::standard_design;

const std::string start = "\nREDUCE Version 1.10\nVOLM logic design suite, Linux build\nmodule demo\n_device U1\n";
// Compared character for character, so a run has to report zero seconds to pass.
const std::string complete = "REDUCE complete. Time: 0 seconds\n";

// One design with two expected results, since minimising a whole block can keep a row that two
// records share where minimising pin by pin does not.
struct presto_case {
    const char* what;
    std::string equations;
    std::string block_sums;    // -R2
    std::string per_pin_sums;  // -R3
};

// The two results part in the shared-row case: under -R2 Pa begins with P1&P2, the row it shares
// with P5, while under -R3 P3 comes first. Merging works on products that differ in one literal,
// as P1&P2 and P1&!P2 give P1. In P1|!P1&P2 the second product may grow over what P1 already
// covers, which leaves P1|P2.
TEST(Presto, MinimisedSums) {
    const presto_case cases[] = {
        {"two products merge", "P5=P1&P2|P1&!P2;", "P5=(P1);\n", "P5=(P1);\n"},
        {"three products become two", "P5=P1&P2|P1&!P2|!P1&P2;", "P5=(P1\n|P2);\n", "P5=(P1\n|P2);\n"},
        {"a sum that covers everything", "P5=!P1|P1&!P2|P1&P2;", "P5=(N1);\n", "P5=(N1);\n"},
        {"a shared row under the block choice only", "P5=P1&P2;\nPa=P1&P2|P3;",
         "P5=(P1&P2);\nPa=(P1&P2\n|P3);\n", "P5=(P1&P2);\nPa=(P3\n|P1&P2);\n"},
        {"shared rows between an output and an enable", "P6=!P1|!P2;\nWP6=P1&P2|P1&!P2&P3;",
         "P6=!(P1&P2);\nWP6=(P1&P2\n|P1&P3);\n", "P6=!(P1&P2);\nWP6=(P1&P2\n|P1&P3);\n"},
        {"constant records take no part", "P5=P1&P2|P1&!P2;\nPa=N0;\nP7=P3|!P3;",
         "P5=(P1);\nPa=(N0);\nP7=(N1);\n", "P5=(P1);\nPa=(N0);\nP7=(N1);\n"},
        {"a block of constants only", "P5=N1;\nPa=N0;", "P5=(N1);\nPa=(N0);\n", "P5=(N1);\nPa=(N0);\n"},
        {"exclusive-OR record: two columns", "P8=(P1&P2|P1&!P2)Q58(P3&P4|P3&!P4);",
         "P8=((P1)\nQ58(P3));\n", "P8=((P1)\nQ58(P3));\n"},
        {"exclusive-OR record whose second sum ends 1", "P8=(P1|!P1&P2)Q58(P3&P4|!P3|P3&!P4);",
         "P8=((P1\n|P2)\nQ58(N1));\n", "P8=((P1\n|P2)\nQ58(N1));\n"},
        {"exclusive-OR record whose first sum ends 1", "P8=(P3&P4|!P3|P3&!P4)Q58P2;",
         "P8=((N1)\nQ58(P2));\n", "P8=((N1)\nQ58(P2));\n"},
        {"exclusive-OR record with a number 0 beside signals", "P8=(P1&P2|P1&!P2)Q58(P3&!P3);",
         "P8=((P1)\nQ58(N0));\n", "P8=((P1)\nQ58(N0));\n"},
        {"exclusive-OR record with a number 1 beside signals", "P8=P2Q58N1;", "P8=((P2)\nQ58(N1));\n",
         "P8=((P2)\nQ58(N1));\n"},
    };
    for (const auto& c : cases) {
        auto r = run(standard_design(c.equations), {"-R2"});
        EXPECT_EQ(r.exit_code, 0) << c.what << "\n" << r.messages;
        EXPECT_EQ(first_sums(r.tm3), c.block_sums) << c.what;
        r = run(standard_design(c.equations), {"-R3"});
        EXPECT_EQ(r.exit_code, 0) << c.what << "\n" << r.messages;
        EXPECT_EQ(first_sums(r.tm3), c.per_pin_sums) << c.what;
    }
}

// Under -R3 both equations are named twice, once by the reductions and once by the minimiser;
// under -R2 neither stage names them.
TEST(Presto, Messages) {
    auto r = run(standard_design("P5=P1&P2|P1&!P2;\nWP7=P3;\n"), {"-R2"});
    EXPECT_EQ(r.messages, start + "Simple Reductions\nPRESTO Algorithm\n" + complete);
    r = run(standard_design("P5=P1&P2|P1&!P2;\nWP7=P3;\n"), {"-R3"});
    EXPECT_EQ(r.messages,
              start + "Simple Reductions\n\no6\nenable o8\nPRESTO Algorithm per pin\n\no6\nenable o8\n" + complete);
}

TEST(Presto, OnlyTheFirst54RecordsOfABlockAreMinimisedTogether) {
    // RWIDE: inputs a-d on pins 1-4, outputs on pins 5-44 and nodes 45-64.
    const int outputs = 56;
    // The device, 4 inputs, 56 outputs and the module name make 62 symbols, written 3e because the
    // count is hexadecimal.
    std::string symbols = passlib::format_text("MS%x;\n3RWIDE U1;\n", outputs + 6);
    const char* inputs[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i) symbols += passlib::format_text("1%xP0 0 %s;\n", i + 1, inputs[i]);
    // The symbol index and the pin or node number are both i + 5. The first 40 outputs are pins 5
    // to 44, written with a leading 1; the other 16 are nodes 45 to 60, written with a 2.
    for (int i = 0; i < outputs; ++i) symbols += passlib::format_text("%d%xP0 0 q%d;\n", i < 40 ? 1 : 2, i + 5, i);
    symbols += "5wide;\n$\n";
    std::string equations;
    for (int i = 0; i < outputs; ++i) equations += passlib::format_text("P%x=P1&P2|P1&!P2;\n", i + 5);
    auto r = run("P3;\nV200;\n" + symbols + "BP0\n" + equations + "$\n$\n", {"-R2"});
    ASSERT_EQ(r.exit_code, 0) << r.messages;
    std::string expected;
    // Records 0 to 53 merge to P1; records 54 and 55 keep both products, in the order the simple
    // reductions give them.
    for (int i = 0; i < outputs; ++i)
        expected += passlib::format_text(i < 54 ? "P%x=(P1);\n" : "P%x=(P1&!P2\n|P1&P2);\n", i + 5);
    EXPECT_EQ(first_sums(r.tm3), expected);
}

TEST(Presto, NotRunAfterALogicalError) {
    // WP5 asks for an enable that o6 lacks, while P7 holds two products the minimiser would merge.
    // Both products are still there at the end and no PRESTO line is printed, yet the C block is
    // written all the same.
    auto r = run(standard_design("WP5=P1;\nP7=P1&P2|P1&!P2;\n"), {"-R2"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.messages, start + "Simple Reductions\nLogical Error: o6 has no enable.\n");
    EXPECT_EQ(first_sums(r.tm3), "WP5=(P1);\nP7=(P1&!P2\n|P1&P2);\n");
}

}  // namespace
