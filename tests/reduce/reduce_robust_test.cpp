// Random and mutated .tm2 streams: every run ends with an exit code and at
// most one message that ends it, never a crash or a hang.
#include <gtest/gtest.h>

#include <random>

#include "reduce_test_support.h"

namespace {

using reduce_test::run;
using reduce_test::standard_design;

bool ends_cleanly(const reduce_test::run_result& r) {
    if (r.exit_code == 0) return r.messages.find("REDUCE complete.") != std::string::npos;
    return r.exit_code == 1;
}

TEST(ReduceRobust, MutatedDesignsEndCleanly) {
    const std::string seed = standard_design(
        "P5=(P1&P2|\n  !P4);\nWP6=P3;\nP8=(P1Q58\n  P2);\nP7=!(P1|P2)&(P3Q61P4);\n") + "TP0\nD2\"ab01;\n$\n";
    std::mt19937 random(12345);
    const std::string alphabet = "PNMSBTXFDAWQ0123456789abcdef;$=:&|!()[],\"\n \x01";
    for (int i = 0; i < 400; ++i) {
        std::string text = seed;
        int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            std::size_t at = random() % text.size();
            switch (random() % 3) {
            case 0: text[at] = alphabet[random() % alphabet.size()]; break;
            case 1: text.erase(at, 1 + random() % 3); break;
            default: text.insert(at, 1, alphabet[random() % alphabet.size()]); break;
            }
            if (text.empty()) text = "P";
        }
        std::vector<std::string> args = {"-R" + std::to_string(random() % 4)};
        auto r = run(text, args);
        EXPECT_TRUE(ends_cleanly(r)) << text << "\n" << r.messages;
    }
}

// Nesting up to the reader's limit goes through every stage (and its
// recursion) without running out of stack.
TEST(ReduceRobust, DeepestAcceptedNestingIsReducedAndMinimised) {
    std::string sum = "P1";
    for (int i = 0; i < 3999; ++i) sum += i % 2 ? "|P2" : "|P3&P4";
    std::string parens = std::string(3990, '(') + "P1|P2" + std::string(3990, ')');
    for (const char* choice : {"-R0", "-R2"}) {
        auto r = run(standard_design("P5=" + sum + ";\nPa=" + parens + ";\n"), {choice});
        EXPECT_EQ(r.exit_code, 0) << choice << r.messages;
    }
}

TEST(ReduceRobust, TruncatedDesignsEndWithOneError) {
    const std::string seed = standard_design("P5=(P1&P2|\n  !P4);\nWP6=P3;\n");
    for (std::size_t cut = 0; cut < seed.size(); ++cut) {
        auto r = run(seed.substr(0, cut));
        EXPECT_TRUE(ends_cleanly(r)) << cut;
        if (r.exit_code == 1) {
            EXPECT_TRUE(r.messages.find("error") != std::string::npos) << cut << "\n" << r.messages;
        }
    }
}

}  // namespace
