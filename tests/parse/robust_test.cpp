// Random and mutated sources never crash or hang the front end: every run
// ends with either a .tm1 or diagnostics, never both, and the .tm1 of every
// source that compiles has a frame the readers of the chain accept.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A module's vectors are counted as they are read; the first past the limit
// is the error, at its place, and the ones before it are all laid out.
TEST(robustness, vectors_past_the_limit_are_an_error_at_the_first_one_over) {
    std::string text = "module big;\nU1 device 'P20';\nA pin 1;\nY pin 19;\ntest_vectors (A -> Y)\n";
    const int limit = 500000;
    for (int i = 0; i < limit; ++i) text += i % 2 ? "1 -> 0;\n" : "0 -> 1;\n";
    text += "  1 -> 1;\n0 -> 0;\nend big;\n";
    std::string report;
    parse::compile_result r = parse_test::compile(text, &report);
    ASSERT_EQ(r.errors.size(), 1u) << report.substr(0, 400);
    EXPECT_EQ(r.errors[0].where.line, 6 + limit);
    EXPECT_EQ(r.errors[0].where.column, 3);
    EXPECT_EQ(r.errors[0].text, "too many test vectors: module 'big' has more than 500000 (vectors and comment "
                                "lines); the rest of its vectors are not read");
    EXPECT_TRUE(r.tm1.empty());
    ASSERT_EQ(r.modules.size(), 1u);
    ASSERT_EQ(r.modules[0].vectors.size(), 1u);
    EXPECT_EQ(r.modules[0].vectors[0].count(), static_cast<std::size_t>(limit));
}

// The largest resident size of a child that builds a design of `vectors`
// test vectors of 10 columns (none when zero) and compiles it; the child's
// own maximum, as wait4 reports it. `bytes` receives the source's size.
long child_peak_kb(int vectors, std::size_t& bytes) {
    std::string head = "module big;\nU1 device 'P20';\nA0,A1,A2,A3,A4 pin 1,2,3,4,5;\nY0,Y1,Y2,Y3,Y4 pin 19,18,17,16,15;\n"
                       "test_vectors ([A0,A1,A2,A3,A4] -> [Y0,Y1,Y2,Y3,Y4])\n";
    const std::string pattern = "[0,0,0,0,0] -> [1,1,1,1,1];\n", tail = "end big;\n";
    bytes = head.size() + static_cast<std::size_t>(vectors) * pattern.size() + tail.size();
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return -1;
    pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        int ok = 1;
        if (vectors > 0) {
            std::string text = head;
            text.reserve(bytes);
            for (int i = 0; i < vectors; ++i) {
                std::string line = pattern;
                for (int b = 0; b < 5; ++b) {
                    line[1 + 2 * b] = static_cast<char>('0' + ((i >> b) & 1));
                    line[16 + 2 * b] = static_cast<char>('0' + ((i >> (b + 5)) & 1));
                }
                text += line;
            }
            text += tail;
            parse::compile_result r = parse_test::compile(text);
            ok = r.errors.empty() && text.size() == bytes && r.tm1.size() > static_cast<std::size_t>(vectors) * 40;
        }
        char c = ok ? 'y' : 'n';
        ssize_t written = write(pipe_ends[1], &c, 1);
        _exit(written == 1 ? 0 : 1);
    }
    close(pipe_ends[1]);
    char c = 0;
    ssize_t got = read(pipe_ends[0], &c, 1);
    close(pipe_ends[0]);
    int status = 0;
    struct rusage usage {};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || got != 1 || c != 'y' || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

// What PARSE holds per vector is a few bytes, not the tokens and syntax
// tree of its text: a design of many vectors stays within a small multiple
// of its size above what the process needs without it.
#if defined(__SANITIZE_ADDRESS__)
#define VOLM_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VOLM_UNDER_ASAN 1
#endif
#endif

TEST(robustness, many_vectors_take_a_small_multiple_of_their_size_in_memory) {
#ifdef VOLM_UNDER_ASAN
    // AddressSanitizer's shadow memory and red zones multiply what a run
    // holds; the bound is for the program as users build it.
    GTEST_SKIP() << "memory is not measured under AddressSanitizer";
#endif
    std::size_t idle_bytes = 0, bytes = 0;
    long idle = child_peak_kb(0, idle_bytes);
    long peak = child_peak_kb(200000, bytes);
    ASSERT_GT(idle, 0);
    ASSERT_GT(peak, 0) << "the child failed to compile the design";
    double per_byte = static_cast<double>(peak - idle) * 1024.0 / static_cast<double>(bytes);
    EXPECT_LT(per_byte, 24.0) << bytes << " source bytes took " << (peak - idle) << " kB above " << idle << " kB";
}

}  // namespace
