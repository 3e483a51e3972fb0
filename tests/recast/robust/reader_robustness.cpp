// Random and mutated .tm1 inputs: each run ends either cleanly or with one
// intermediate-file message, gives back all it allocated, and never
// crashes or hangs. Run again under AddressSanitizer by `make asan`.
#include "../recast_fixture.h"

#include "passlib/pass_framework.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <regex>
#include <string>
#include <vector>

using namespace recast_test;

namespace {

// Valid files to start mutations from. Between them they hold sets, don't-cares, counted items, X
// and T records, and modules with and without a symbol table, so that a small edit lands deep in
// the reader and not just in the header.
const std::vector<std::string> seeds = {
    "\"c\"\nP1;\nV200;\nMFD5\"a.vlmD3\"TopS4;\n5top;\n3PAL16R4 x;\n1 12 P1 0 q1;\n1 13 P1 0 q0;\n$\n"
    "AP2\n[P2,P3]:[P2,P3] Q52 N1;\n$\nXP2 some text$\nTP2 D4\"0 00\n0C01;\n$\n$\n",
    "P1;V200;MS5;5m;1 0 P0 0 a;1 0 P0 0 b;2 0 P0 0 c;1 0 P0 0 d;$"
    "AP1 P1 = [P2,P3] Q5f N2; !P4 = P2 & Xc | P3; WP1 = !P2;$"
    "AP2 [P2,P3] = Q62 [P3,P4] Q50 N1; P2 = ([P1] Q5b [P4]) Q58 (P3 Q5e P1);$"
    "TP3 plain item;D3\"a;$$XP4 abc$$M$",
    "P1;V200;M$MS2;5e;2 1 P0 2 !n;$AP1 P1 : N7 Q54 N0 Q53 P1; P1 = (P1 Q61 N0);$$",
};

// Error texts a run may end with: an intermediate-file error of RECAST or
// one of the two header messages.
const std::regex clean_end(
    "(module [!_~A-Za-z][_~A-Za-z0-9]*\\n)*(\\.+\\n?)*"
    "\\nIntermediate file error: (TG2[0-9][0-9]|file not produced by PARSE|file not produced by VOLM 2\\.0x)\\n");

// Applies one to three random edits: delete, insert, overwrite, repeat or truncate. All randomness
// comes from the caller's generator, so a run can be repeated from its seed.
std::string mutate(std::string s, std::mt19937& rng) {
    auto pick = [&](std::size_t n) { return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng) : 0; };
    // Mostly characters that mean something in a .tm1, plus a few control characters. An edit
    // drawn from here is likelier to produce nearly valid syntax than a random byte is.
    static const std::string alphabet = "PNXDQWMSFATV$;,[]()=:!&|\"0123456789abcdefc \n\r\x1a\x01\x7f";
    int edits = 1 + static_cast<int>(pick(3));
    for (int k = 0; k < edits; ++k) {
        // May be one past the last character. Inserting there appends; the cases that touch an
        // existing character test for it first.
        std::size_t at = pick(s.size() + 1);
        switch (pick(6)) {
        case 0:
            if (at < s.size()) s.erase(at, 1 + pick(4));
            break;
        case 1: s.insert(at, 1, alphabet[pick(alphabet.size())]); break;
        case 2:
            if (at < s.size()) s[at] = static_cast<char>(pick(256));
            break;
        case 3: {  // repeat a short chunk
            std::size_t len = 1 + pick(12);
            if (at + len <= s.size()) s.insert(at, s.substr(at, len));
            break;
        }
        case 4: s = s.substr(0, at); break;  // truncated file
        default:
            if (at < s.size()) s[at] = alphabet[pick(alphabet.size())];
        }
    }
    return s;
}

// Runs one input and holds it to three rules: a clean success or exactly one known message, an
// exit code of 0 or 1, and an allocation count back at its old value.
void check_run(const std::string& input, int& failures) {
    int before = passlib::alloc_count();
    result r = run_tm1(input);
    if (std::getenv("ROBUST_STATS")) std::fprintf(stderr, "%d %s", r.code, r.err.substr(r.err.rfind("error") == std::string::npos ? 0 : r.err.rfind("error")).c_str());
    // regex_match must cover the whole stream, so an internal error or a second message fails even
    // when a proper one is there as well.
    bool ok = r.code == 0 ? r.err.find("error") == std::string::npos : std::regex_match(r.err, clean_end);
    ok = ok && r.code <= 1 && passlib::alloc_count() == before;
    // Every failure is counted, but only the first five are printed with their input.
    if (!ok && ++failures <= 5) {
        ADD_FAILURE() << "exit " << r.code << ", count " << passlib::alloc_count() - before << ", stderr:\n"
                      << r.err << "\ninput:\n"
                      << input;
    }
    // Puts the count back after a leak. RECAST checks the count at the end of a run, so one leak
    // would otherwise fail the runs that follow.
    passlib::set_alloc_count(before);
}

}  // namespace

// If a seed were refused, its mutations would mostly repeat that one error and test little else.
TEST(Robustness, SeedsAreAcceptedAsTheyStand) {
    for (const auto& s : seeds) EXPECT_EQ(run_tm1(s).code, 0) << run_tm1(s).err;
}

TEST(Robustness, MutatedInputsEndCleanly) {
    std::mt19937 rng(7);
    int failures = 0;
    // Takes the seeds in turn; with three of them each is mutated 1000 times.
    for (int i = 0; i < 3000; ++i) check_run(mutate(seeds[static_cast<std::size_t>(i) % seeds.size()], rng), failures);
    EXPECT_EQ(failures, 0);
}

TEST(Robustness, RandomBytesEndCleanly) {
    std::mt19937 rng(11);
    int failures = 0;
    for (int i = 0; i < 1500; ++i) {
        // Odd rounds start with a valid header and a module mark, since pure noise would hardly
        // get past the header check.
        std::string s = i % 2 ? "P1;V200;M" : "";
        int n = std::uniform_int_distribution<int>(0, 300)(rng);
        for (int k = 0; k < n; ++k) s.push_back(static_cast<char>(rng()));
        check_run(s, failures);
    }
    EXPECT_EQ(failures, 0);
}

// Counts and lengths far beyond the limits, and nesting 100000 deep, which must end in an ordinary
// message and not use up the stack.
TEST(Robustness, HugeAndDeepInputsAreRefusedNotOverflowed) {
    int failures = 0;
    std::string h = "P1;V200;";
    check_run(h + "MFDffff\"" + std::string(100, 'x'), failures);                 // huge count, short text
    check_run(h + "MS" + std::string(40, 'f') + ";", failures);                  // number far past 16 bits
    check_run(h + "MSffff;", failures);                                          // 65535 entries announced
    check_run(h + "MS1;5" + std::string(5000, 'n') + ";$", failures);            // over-long name
    check_run(h + "MS2;5m;1 0 P0 0 a;$AP1 P1=" + std::string(100000, '(') + "P1;$$", failures);
    check_run(h + "MS2;5m;1 0 P0 0 a;$AP1 P1=" + std::string(100000, '!') + "P1;$$", failures);
    check_run(h + "MS2;5m;1 0 P0 0 a;$TP1 " + std::string(100000, 't') + ";$$", failures);
    check_run(h + "MS2;5m;1 0 P0 0 a;$XP1 " + std::string(100000, 'x'), failures);  // no "$" before the end
    EXPECT_EQ(failures, 0);
}
