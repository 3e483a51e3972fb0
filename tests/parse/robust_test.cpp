// Random and mutated sources never crash or hang the front end: every run
// ends with either a .tm1 or diagnostics, never both, and the .tm1 of every
// source that compiles has a frame the readers of the chain accept.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "parse/tm1_scan.h"
#include "passlib/pass_framework.h"
#include "test_support.h"

namespace {

// Truth tables and a state machine with every kind of statement.
const char machine_seed[] =
    "module t;\nU1 device 'P20';\nA,B,C pin 1,2,3;\nY1,Y0,Q1,Q0 pin 19,18,17,16;\ny = [Y1,Y0]; q = [Q1..Q0];\n"
    "truth_table ([A, B] -> y)\n [0, 0] -> 1; [1, .X.] -> [1, 0]; [0, 1] -> 0b11;\n"
    "truth_table ([C, q] :> q)\n [1, 0] -> 1; [1, 1] -> 2; [0, .X.] -> 0;\n"
    "state_machine [Q1, Q0]\n reset S0 when A; recovery S1;\n"
    "state S0; Y1 = B; if A & B then S1 with Y0 = 1 else if C then S0 else goto_ ;\n"
    "state S1; case [A, C] 0b10 -> S0; [1, .X.] -> S1 with y = 2; else -> S0; endcase;\n"
    "state goto_; goto S0;\nend t;\n";

const char* seeds[] = {
    "module m; flag '-r1'; title 'T';\nU1 device 'P20';\nA,B,C pin 1,2,3;\nQ1,Q0 pin 18,19 with active_low;\n"
    "s = [Q1,Q0]; K = 0x3;\nequations\n s := s + 1 & !A;\n enable Q0 = B;\n !Q1 = A $ B !$ C # (A == B);\n"
    "test_vectors ([A,B] -> s) [0,1] -> K; [.C., .X.] -> [0,.Z.];\nfuses [1,2..4] = 3; 7 = 0;\nend m;\n",
    "module n;\nU1 device 'PN';\nX1 node 22 with feed_or, reg_type 2;\nI pin 1;\nequations\n X1 = I * 1 / 2 % 3 << 1 >> 1 - -I;\n"
    " [X1] = [I] < 1 <= 2 > 3 >= 4 != 5;\nend\n",
    machine_seed,
};

std::string mutate(std::string s, std::mt19937& rng) {
    const std::string pieces[] = {";", ",", "[", "]", "(", ")", "=", ":=", "->", "..", "!", "#", "'", "\"",
                                  "module", "end", "pin", "node", "equations", "test_vectors", "fuses", "with",
                                  ".X.", ".Q.", "0x", "99999999999", "A", "\n", "\t", "\x01", "\x1a", "\xff",
                                  "truth_table", "state_machine", "state", "if", "then", "else", "goto", "case",
                                  "endcase", "reset", "recovery", "when", ":>", "with one_hot", "S0", "S1"};
    int edits = 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < edits && !s.empty(); ++i) {
        std::size_t at = rng() % s.size();
        switch (rng() % 4) {
        case 0: s.erase(at, 1 + rng() % 8); break;
        case 1: s.insert(at, pieces[rng() % std::size(pieces)]); break;
        case 2: s[at] = static_cast<char>(rng() % 256); break;
        default: {
            std::size_t from = rng() % s.size();
            s.insert(at, s.substr(from, rng() % 40));
        }
        }
    }
    return s;
}

void check_one(const std::string& text) {
    std::string report;
    parse::compile_result r = parse_test::compile(text, &report);
    if (r.errors.empty()) {
        ASSERT_FALSE(r.tm1.empty());
        std::istringstream in(r.tm1);
        EXPECT_NO_THROW(parse::scan_tm1(in)) << text;
    } else {
        EXPECT_TRUE(r.tm1.empty());
        EXPECT_FALSE(report.empty());
    }
}

// The mutations of the tables and the machine start from a design that
// compiles, so they reach the checks and the lowering, not only the parser.
TEST(robustness, the_machine_seed_compiles) {
    std::string report;
    EXPECT_TRUE(parse_test::compile(machine_seed, &report).errors.empty()) << report;
}

TEST(robustness, mutated_designs_end_with_output_or_diagnostics) {
    std::mt19937 rng(20240601);
    for (int i = 0; i < 3000; ++i) check_one(mutate(seeds[i % std::size(seeds)], rng));
}

TEST(robustness, random_token_soup_ends_cleanly) {
    const char* words[] = {"module", "m", "end", ";", "U1", "device", "'P20'", "A", "pin", "1", ",", "=", ":=",
                           "equations", "[", "]", "(", ")", "!", "&", "#", "+", "*", "==", "test_vectors",
                           "->", "fuses", "..", ".X.", "enable", "in", "with", "active_low", "0b101", "\n",
                           "truth_table", "state_machine", "state", "S", "if", "then", "else", "goto", "case",
                           "endcase", "reset", "recovery", "when", ":>", "one_hot"};
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        std::string s = "module m; U1 device 'P20'; A pin 1; ";
        int n = 1 + static_cast<int>(rng() % 60);
        for (int k = 0; k < n; ++k) {
            s += words[rng() % std::size(words)];
            s += ' ';
        }
        check_one(s);
    }
}

TEST(robustness, deep_nesting_and_large_expansions_are_refused_not_crashed) {
    check_one("module m; U1 device 'P20'; A pin 1; equations A = " + std::string(100000, '(') + "A;\nend\n");
    check_one("module m; U1 device 'P20'; A pin 1; equations A = " + std::string(100000, '!') + "A;\nend\n");
    std::string chain = "module m; U1 device 'P20'; A pin 1; e0 = A & A;\n";
    for (int i = 1; i < 40; ++i) chain += "e" + std::to_string(i) + " = e" + std::to_string(i - 1) + " & e" +
                                          std::to_string(i - 1) + ";\n";
    chain += "equations A = e39;\nend\n";
    std::string report;
    parse::compile_result r = parse_test::compile(chain, &report);
    EXPECT_FALSE(r.errors.empty());
    EXPECT_NE(report.find("too large"), std::string::npos) << report;
}

// Flat chains build trees as deep as they are long: a long one is refused at
// the operator past the limit, and names stacking chains that each pass are
// refused when they expand, before any walk of the tree runs out of stack.
TEST(robustness, long_flat_chains_are_refused_not_crashed) {
    const std::string head = "module m;\nU1 device 'P20';\nL pin 2;\nQ0 pin 14;\n";
    auto chain = [](const std::string& operand, int operators) {
        std::string text = operand;
        for (int i = 0; i < operators; ++i) text += "#" + operand;
        return text;
    };
    std::string report;
    parse::compile_result r = parse_test::compile(head + "equations\nQ0 := " + chain("L", 45000) + ";\nend\n", &report);
    ASSERT_EQ(r.errors.size(), 1u) << r.errors.back().text;
    EXPECT_EQ(r.errors[0].where.line, 6);
    EXPECT_EQ(r.errors[0].text, "expression is too long: more than 2000 operators in one chain (name a part of it)");

    // Each name adds a chain of 1000 to the one before: 40 of them would be
    // 40,000 levels deep in 80,000 nodes, inside the node budget.
    std::string stacked = head + "e0 = " + chain("L", 1000) + ";\n";
    for (int i = 1; i < 40; ++i)
        stacked += "e" + std::to_string(i) + " = e" + std::to_string(i - 1) + "#" + chain("L", 999) + ";\n";
    stacked += "equations\nQ0 := e39;\nend\n";
    report.clear();
    r = parse_test::compile(stacked, &report);
    ASSERT_FALSE(r.errors.empty());
    EXPECT_NE(report.find("too large after expanding names"), std::string::npos) << report.substr(0, 400);

    // Just inside the limit the design compiles.
    report.clear();
    r = parse_test::compile(head + "equations\nQ0 := " + chain("L", 1999) + ";\nend\n", &report);
    EXPECT_TRUE(r.errors.empty()) << report.substr(0, 400);
}

}  // namespace
