// Random and mutated .tm3 inputs end in a clean error or a clean run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "harness.h"
#include "mini.h"

namespace agtest {
namespace {

// Runs ARRAYGEN on damaged input and accepts only the exit codes 0 and 1, so a crash fails the
// test. One test edits valid designs at random, one puts random characters after a valid header,
// and one breaks a device description in a known place and expects the exact refusal. Each damaged
// input gets its own scratch folder, so no run sees files left by another. The random generators
// start from fixed values, which makes a failure repeatable.
std::string read_text(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

TEST(Robust, MutatedInputsEndCleanly) {
    struct seed_t {
        std::string text;
        // One command-line option passed to every run of the seed: -Ky for the second seed, a -D
        // value for the others.
        std::string type;
    };
    const seed_t seeds[] = {
        {mini_tm3("P4=(P4);\nP5:(P5);\nWP6=(WP6);\nP6=!(P6);\n",
                 "P4=((P2&P6)\nQ58(!P3));\nP5:(P2\n|!P3);\nWP6=(P3);\nP6=!(P2&!P5\n|P3);\n",
                 "XP1\n50,51:2;\n$\nTP1\nD2\"ab01XX1XXX...XX.0.;\n$\n"),
         "-D0"},
        {tm3_header() + tm3_module("", {"5m", "3F82S100 U1", "12 P1 0 A", "13 P1 0 B", "1a P1 0 O", "1b P1 0 Q"},
                                   "BP1\n$\nCP1\nP4=(P4);\nP5=!(P5);\n#\nP4=(P2&P3\n|!P2);\nP5=!(P2&P3);\n$\n"),
         "-Ky"},
        {tm3_header() + tm3_module("", {"5m", "3AGP64X12 U1", "11 P1 0 A0", "12 P1 0 A1", "17 P1 0 D0", "18 P1 0 D1"},
                                  "BP1\n$\nCP1\nP4=(P4);\nP5=(P5);\n#\nP4=(P2&P3);\nP5=!((P2\n|P3)\nQ58P2);\n$"
                                  "\nXP1\n0,1:3;\n$\n"),
         "-D87"},
        {tm3_header() + tm3_module("", {"5m", "3AGENSEL U1", "11 P1 0 A", "12 P1 0 OE", "13 P1 0 X3", "14 P1 0 X4", "15 P1 0 X5"},
                                   "BP1\n$\nCP1\nP4=(P4);\nWP4=(WP4);\nWP5=(WP5);\nWP6=(WP6);\n#\nP4=(P2);\nWP4=(!P3);\n"
                                   "WP5=(N1);\nWP6=(N1);\n$\n"),
         "-D0"},
        {tm3_header() + tm3_module("", {"5m", "3AGMODE U1", "11 P1 0 A", "12 P1 0 B", "13 P1 0 Q3", "14 P1 0 Q4", "2a P1 0 CK4"},
                                   "BP1\n$\nCP1\nWP4=(WP4);\nP6=(P6);\nP5:(P5);\n#\nWP4=(P2);\nP6=(P3);\nP5:(P2&P3);\n$\n"),
         "-D0"},
        {tm3_header() + tm3_module("", {"5m", "3AGRPOL U1", "12 P1 0 A", "13 P1 0 Q3", "14 P1 0 Q4"},
                                   "BP1\n$\nCP1\nP3:!(P3);\nP4:(P4);\n#\nP3:!(P2&!P4);\nP4:(P3&P2);\n$\n"),
         "-D0"},
    };
    // One generator serves all seeds, and each edit takes three draws whatever the text holds.
    // Rewording a seed leaves the draws for later seeds alone, while inserting a seed shifts them.
    std::mt19937 rng(20240601);
    const std::string alphabet = "PNXQWCBTDSFM$#;:=!&|(),0123456789abcdef\n \"\x01";
    for (const seed_t& seed : seeds) {
        scratch clean;
        // The unedited text has to succeed, or its mutants would mostly repeat one early error.
        // The second run is part of the failure message, which gtest evaluates only when the check
        // fails.
        EXPECT_EQ(clean.run(seed.text, {seed.type}).code, 0) << clean.run(seed.text, {seed.type}).err;
        for (int i = 0; i < 300; ++i) {
            std::string t = seed.text;
            int edits = 1 + static_cast<int>(rng() % 4);
            for (int e = 0; e < edits; ++e) {
                std::size_t at = rng() % t.size();
                switch (rng() % 3) {
                case 0: t[at] = alphabet[rng() % alphabet.size()]; break;
                case 1: t.erase(at, 1 + rng() % 3); break;
                default: t.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
                }
                // The next edit takes a position modulo the size, so the text must not stay empty.
                if (t.empty()) t = "P";
            }
            scratch s;
            result r = s.run(t, {seed.type});
            EXPECT_TRUE(r.code == 0 || r.code == 1) << t;
            if (r.code == 1) {
                EXPECT_TRUE(r.err.find("error") != std::string::npos || r.err.find("Error") != std::string::npos) << t;
            }
        }
    }
}

TEST(Robust, RandomBytesEndCleanly) {
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) {
        std::string t = tm3_header() + "M";
        int n = static_cast<int>(rng() % 200);
        // 32 plus 0 to 94 gives the printable characters 32 to 126; with n = 0 the input ends
        // right after the M.
        for (int k = 0; k < n; ++k) t.push_back(static_cast<char>(32 + rng() % 95));
        scratch s;
        result r = s.run(t);
        EXPECT_TRUE(r.code == 0 || r.code == 1);
    }
}

// Descriptions of AGMINI that devlib --check refuses, each once aborted
// the run, ran for seconds or ended in an internal error; the loader now
// refuses them with the layout problem, the file and the line.
TEST(Robust, DescriptionsTheCheckerRefusesAreRefusedByTheLoader) {
    const std::string good = read_text(fixture("arraygen/devices/agmini.dev"));
    // The fixture has 104 fuses, the first 96 of them in 12 rows of 8. So fuse 80 starts row 10
    // and 81 lies one column into it, column 40 is past the end of a row, and 12 x -8 gives -96
    // where 96 is needed.
    struct c {
        const char* from;
        const char* to;
        const char* problem;
    } cases[] = {
        {" 0 95 12 8 P", " 0 95 12 -8 P", "array 1: rows x row length is not the number of fuses"},
        {" 0 95 12 8 P", " 0 95 0 -8 S", "array 1: row length must be positive"},
        {"104            \"fuses\n", "2000000000     \"fuses\n", "fuse count 2000000000 outside 1..1048576"},
        {"P 4 5 N T 80 Y", "P 4 5 N T 200 Y", "pin 5 terms: fuse 200 is not in an array of product rows"},
        {"P 4 5 N T 80 Y", "P 4 5 N T 81 Y", "pin 5 terms: fuse 81 is not at the start of a row"},
        {"I 0 1 N      ", "I 0 40 N     ", "pin 1: column 40 outside the row"},
        {"N P D 0 0 0 9 -1", "N P D 0 0 0 8 -1", "pin 4: register feedback pin 8 is not of kind I"},
        {"P 6 7 N T 40 N P 97", "P 6 7 N T 40 N P 970", "pin 4 XOR selector: fuse 970 outside 0..103"},
    };
    for (const c& k : cases) {
        std::string text = good;
        // Stops the test if the fixture no longer holds the snippet, because replace throws when
        // given npos as position.
        ASSERT_NE(text.find(k.from), std::string::npos) << k.from;
        text.replace(text.find(k.from), std::string(k.from).size(), k.to);
        scratch s;
        s.write("agmini.dev", text);
        // The new folder goes in front of the search path so that the edited description is found
        // first. The setting outlasts the case, so later folders are put before earlier ones.
        setenv("VOLMDEV", (s.dir().string() + ";" + std::getenv("VOLMDEV")).c_str(), 1);
        result r = s.run(mini_tm3("P6=!(P6);\n", "P6=!(P2);\n"));
        EXPECT_EQ(r.code, 1) << k.to;
        EXPECT_NE(r.err.find("\nFatal error: device file '" + s.path("agmini.dev") + "' line 1: 'AGMINI': " + k.problem +
                             "\n"),
                  std::string::npos)
            << k.to << "\n" << r.err;
        EXPECT_EQ(r.err.find("Internal error"), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace agtest
