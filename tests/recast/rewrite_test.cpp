// The equation rewriting and the .tm2 expression writer, as exact text of
// the B record RECAST writes for one A record over the signals P1..P9.
#include "recast_fixture.h"

#include "passlib/pass_framework.h"
#include "passlib/token_stream.h"
#include "recast/expression.h"
#include "recast/rewrite.h"
#include "recast/tm2_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace recast_test;

TEST(Rewrite, EquationsBecomeExactTm2Text) {
    struct row {
        const char* equations;
        const char* expected;
    } rows[] = {
        // Sets assigned element by element, first element first.
        {"[P1,P2] = [P3,P4];", "P1=P3;\nP2=P4;\n"},
        {"[P1,P2] = N2;", "P1=N1;\nP2=N0;\n"},
        {"[P1,P2] = P3;", "P1=P3;\nP2=P3;\n"},
        {"[P1,P2] = ![P3,P4];", "P1=!P3;\nP2=!P4;\n"},
        {"[P1,P2] = [P3,P4] & [P5,P6];", "P1=P3&P5;\nP2=P4&P6;\n"},
        {"P1 = [P2,P3];", "P1=(P2|\n  P3);\n"},
        {"[P1,Xc] = [P2,P3];", "P1=P2;\n"},
        // Equality of sets: a chain of XNORs (XORs) simplified by the constants.
        {"P1 = [P2,P3] Q5f N2;", "P1=P2&!P3;\n"},
        {"P1 = [P2,P3] Q5f [P4,P5];", "P1=(P2Q61\n  P4)&(P3Q61\n  P5);\n"},
        {"P1 = [P2,P3] Q60 [P4,P5];", "P1=((P2Q58\n  P4)|\n  (P3Q58\n  P5));\n"},
        {"P1 = [] Q5f [];", "P1=N1;\n"},
        {"P1 = [] Q60 [];", "P1=N0;\n"},
        // Ripple-carry adder: the counter, and an incrementer on one target.
        {"[P1,P2] : [P1,P2] Q52 N1;", "P1:(P1Q58\n  P2);\nP2:!P2;\n"},
        {"P1 = [P2,P3] Q52 N1;", "P1=((P2Q58\n  P3)|\n  !P3);\n"},
        {"[P1,P2] = Q62 [P3,P4];", "P1=(!P3Q58\n  !P4);\nP2=!!P4;\n"},
        // Magnitude comparator.
        {"P1 = [P2] Q5b [P3];", "P1=!P2&P3;\n"},
        {"P1 = [P2,P3] Q5b N2;", "P1=!P2;\n"},
        // A constant element of a set is one bit, also against another
        // constant: (P3 == Xc) is all ones, yet the element equals bit 0 of 3;
        // and x & 2 | 2 (always 2) is not below 1.
        {"P1 = [P2,P3 Q5f Xc] Q5f N3;", "P1=P2;\n"},
        {"P1 = ([P2,P3] & N2 | N2) Q5b N1;", "P1=N0;\n"},
        // Single signals.
        {"P1 = N5 & P2;", "P1=P2;\n"},
        {"P1 = N4 & P2;", "P1=N0;\n"},
        {"P1 = P2 | N1;", "P1=N1;\n"},
        {"P1 = P2 Q58 N1;", "P1=!P2;\n"},
        {"P1 = P2 Q61 N0;", "P1=!P2;\n"},
        {"P1 = P2 Q52 P3;", "P1=(P2Q58\n  P3);\n"},
        {"P1 = P2 Q50 P3;", "P1=(P2Q58\n  P3);\n"},
        {"P1 = P2 Q53 P3;", "P1=P2&P3;\n"},
        {"P1 = P2 Q5f P3;", "P1=(P2Q61\n  P3);\n"},
        {"P1 = P2 Q60 P3;", "P1=(P2Q58\n  P3);\n"},
        {"P1 = P2 Q5b P3;", "P1=!P2&P3;\n"},
        {"P1 = P2 Q5d P3;", "P1=!P3&P2;\n"},
        {"P1 = P2 Q5c P3;", "P1=!(!P3&P2);\n"},
        {"P1 = P2 Q5e P3;", "P1=!(!P2&P3);\n"},
        {"P1 = N5;", "P1=N1;\n"},
        // Constant arithmetic wraps at 32 bits.
        {"P1 = Nffffffff Q52 N1 Q5f N0;", "P1=N1;\n"},
        {"P1 = N7 Q54 N0 Q5f N7;", "P1=N1;\n"},
        {"P1 = N1 Q59 N20 Q5f N0;", "P1=N1;\n"},
        // Don't-cares.
        {"P1 = Xc;", ""},
        {"P1 = !Xc;", ""},
        {"Xc = P2;", ""},
        {"P1 = P2 & Xc;", "P1=P2;\n"},
        {"P1 = P2 | Xc;", "P1=P2;\n"},
        {"P1 = P2 Q5f Xc;", "P1=N1;\n"},
        {"P1 = P2 Q61 Xc;", "P1=N1;\n"},
        {"P1 = P2 Q58 Xc;", "P1=N0;\n"},
        // Merging, registered wins; negation moved off the target.
        {"P1 = P2; P1 : P3;", "P1:(P2|\n  P3);\n"},
        {"P1 = P2; P3 = P4; P1 = P5;", "P1=(P2|\n  P5);\nP3=P4;\n"},
        {"!P1 = P2;", "P1=!P2;\n"},
        {"!P1 = P2; P1 = P3;", "P1=(!P2|\n  P3);\n"},
        {"!P1 = P2 & P3;", "P1=!(P2&P3);\n"},
        {"W!P1 = P2;", "WP1=P2;\n"},
        {"WP1 = P2; WP1 = P3;", "WP1=(P2|\n  P3);\n"},
        {"WP1 = P2; P1 = P3;", "WP1=P2;\nP1=P3;\n"},
        // The writer's parentheses, breaks and marks.
        {"P5 = P3 | P4;", "P5=(P3|\n  P4);\n"},
        {"P5 = P1 & P2 | P3;", "P5=(P1&P2|\n  P3);\n"},
        {"P5 = !(P1 & P2);", "P5=!(P1&P2);\n"},
        {"P5 = !(P1 | P2);", "P5=!(P1|\n  P2);\n"},
        {"WP5 = P6;", "WP5=P6;\n"},
        {"P5 : P6;", "P5:P6;\n"},
    };
    for (const auto& r : rows) EXPECT_EQ(rewritten(r.equations), r.expected) << r.equations;
}

TEST(Rewrite, DesignErrorsOfTheTransformation) {
    struct row {
        const char* equations;
        int number;
    } rows[] = {
        {"P1 = P2 Q54 P3;", 236},
        {"P1 = N6 Q54 P3;", 236},
        {"P1 = [P2,P3] Q53 [P4,P5];", 235},
        {"[P1,P2] = [P3,P4,P5];", 234},
        {"P1 = [P2,P3] Q5b [P4];", 234},
    };
    for (const auto& r : rows)
        EXPECT_EQ(rewritten(r.equations), passlib::format_text("module m\n\nIntermediate file error: TG%d\n", r.number))
            << r.equations;
    // Folded to a constant, division is fine.
    EXPECT_EQ(rewritten("P1 = N6 Q54 N3 & P2;"), "P1=N0;\n");
}

TEST(Rewrite, EvaluateIs32BitUnsigned) {
    using namespace passlib;
    struct row {
        int op;
        uint32_t a, b, result;
    } rows[] = {
        {op_add, 0xffffffffu, 1, 0},      {op_sub, 0, 1, 0xffffffffu},      {op_mul, 0x10000, 0x10000, 0},
        {op_div, 7, 0, 7},                {op_div, 7, 2, 3},                {op_mod, 7, 0, 7},
        {op_mod, 7, 3, 1},                {op_shl, 1, 32, 0},               {op_shl, 1, 31, 0x80000000u},
        {op_shr, 0x80000000u, 31, 1},     {op_shr, 5, 40, 0},               {op_and, 6, 3, 2},
        {op_or, 6, 3, 7},                 {op_xor, 6, 3, 5},                {op_xnor, 6, 3, 0xfffffffau},
        {op_not, 0, 0, 0xffffffffu},      {op_neg, 1, 0, 0xffffffffu},      {op_lt, 1, 0xffffffffu, 0xffffffffu},
        {op_le, 2, 2, 0xffffffffu},       {op_gt, 1, 0xffffffffu, 0},       {op_ge, 1, 2, 0},
        {op_eq, 3, 3, 0xffffffffu},       {op_ne, 3, 3, 0},
    };
    for (const auto& r : rows) EXPECT_EQ(recast::evaluate(r.op, r.a, r.b), r.result) << r.op;
    try {
        recast::evaluate(op_enable, 1, 0);
        ADD_FAILURE() << "enable evaluated";
    } catch (const pass_error& e) {
        EXPECT_EQ(e.text(), "\nInternal error: TH75\n");
    }
}

TEST(Writer, NodesAsText) {
    using namespace recast;
    EXPECT_EQ(expression_text(new_constant(all_ones)), "Nffffffff");
    EXPECT_EQ(expression_text(new_constant(0x12345)), "N12345");
    EXPECT_EQ(expression_text(new_constant(0)), "N0");
    EXPECT_EQ(expression_text(new_dont_care()), "Xc");
    node_ref set = new_set(3);
    set->elements->slot(1) = new_signal(1);
    set->elements->slot(2) = new_constant(1);
    set->elements->slot(3) = new_operator(passlib::op_not, new_signal(0x1f));
    EXPECT_EQ(expression_text(set), "[!P1f,N1,P1]");
    EXPECT_EQ(expression_text(new_operator(passlib::op_shl, new_signal(1), new_signal(2))), "P1Q59P2");
    EXPECT_EQ(expression_text(new_operator(passlib::op_neg, new_operator(passlib::op_mul, new_signal(1), new_signal(2)))),
              "Q62(P1Q53P2)");
    node_ref odd = new_signal(1);
    odd->kind = static_cast<node_kind>(3);
    std::ostringstream err;
    passlib::set_err(&err);
    try {
        expression_text(odd);
        ADD_FAILURE() << "unknown kind written";
    } catch (const passlib::pass_error& e) {
        EXPECT_EQ(e.text(), "\nInternal error: TH245\n");
    }
    passlib::set_err(nullptr);
    EXPECT_EQ(err.str(), "\nTest point 1: parameter: 3\n");
    odd->kind = kind_signal;
}

TEST(Rewrite, LongMergeChainsAreWrittenWithoutRecursion) {
    // 20000 equations for one target merge into one OR chain as deep.
    std::string eqs;
    for (int i = 0; i < 20000; ++i) eqs += i % 2 ? "P1=P2;" : "P1=P3;";
    std::string b = rewritten(eqs);
    EXPECT_EQ(b.rfind("P1=", 0), 0u);
    EXPECT_EQ(std::count(b.begin(), b.end(), '|'), 19999);
}

TEST(Rewrite, ModuleMemoryIsGivenBack) {
    int before = passlib::alloc_count();
    result r = run_tm1(one_module("AP1 [P1,P2,P3] = [P4,P5,P6] Q52 [P7,P8,P9]; P4 = [P1,P2] Q5e N2;$"));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(passlib::alloc_count(), before);
    // And after an error part way.
    r = run_tm1(one_module("AP1 [P1,P2] = [P4,P5] Q52 [P7,P8]; P4 = P2 Q54 P3;$"));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(passlib::alloc_count(), before);
}

TEST(Writer, EquationTooLargeToWriteIsRefusedBeforeWriting) {
    // Comparing two sets of 32 signals spells the shared comparator chain out
    // at every use: its text doubles with every bit.
    auto set_of = [](int first) {
        std::string s = "[";
        for (int i = 0; i < 32; ++i) s += (i ? "," : "") + passlib::format_text("P%x", first + i);
        return s + "]";
    };
    std::string records = "AP1 P1 = " + set_of(2) + " Q5b " + set_of(0x22) + ";$";
    result r = run_tm1(one_module(records, 0x42));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("\nFatal error: equation too large to write ("), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("P1="), std::string::npos);

    // The length worked out on the graph is the text's, shared operands
    // counted at every use.
    using namespace recast;
    node_ref shared = new_operator(passlib::op_xor, new_signal(0x12), new_signal(3));
    node_ref set = new_set(3);
    set->elements->slot(1) = shared;
    set->elements->slot(2) = new_constant(0x12345);
    set->elements->slot(3) = new_operator(passlib::op_not, new_operator(passlib::op_and, shared, new_signal(4)));
    node_ref eq = new_operator(passlib::op_assign, new_signal(1),
                               new_operator(passlib::op_lt, set, new_operator(passlib::op_or, shared, new_dont_care())));
    EXPECT_EQ(written_length(eq), expression_text(eq).size()) << expression_text(eq);
}
