// From .vlm sources through PARSE, RECAST, REDUCE and ARRAYGEN (the built
// programs) to JEDEC files, checked by an independent reader (jedutil) or
// by evaluating the fuse map as the device's AND/OR array.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <functional>
#include <map>
#include <sstream>

#include "harness.h"

namespace agtest {
namespace {

namespace fs = std::filesystem;

bool have(const std::string& program) { return fs::exists(bin_dir() + "/" + program); }
bool have_tool(const char* tool) { return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0; }

// Runs the chain in the scratch folder; returns ARRAYGEN's exit code.
int chain(const scratch& s, const std::string& vlm, const std::string& arraygen_args = "") {
    s.write("d.vlm", vlm);
    std::string b = bin_dir() + "/";
    std::string log = " 2>>" + s.path("chain.log");
    std::string in = s.path("d");
    if (std::system((b + "parse -I" + in + ".vlm -O" + in + ".tm1" + log).c_str()) != 0) return -1;
    if (std::system((b + "recast -I" + in + ".tm1 -O" + in + ".tm2" + log).c_str()) != 0) return -2;
    if (std::system((b + "reduce -I" + in + ".tm2 -O" + in + ".tm3" + log).c_str()) != 0) return -3;
    int rc = std::system((b + "arraygen -I" + in + ".tm3 -O" + in + ".out -J" + s.dir().string() + "/ " +
                          arraygen_args + log)
                             .c_str());
    return WEXITSTATUS(rc);
}

#define REQUIRE_CHAIN()                                                                        \
    do {                                                                                       \
        if (!have("parse") || !have("recast") || !have("reduce") || !have("arraygen"))         \
            GTEST_SKIP() << "the chain's programs are not built";                              \
    } while (0)

// jedutil's equations: "name = term + term ..." (a leading "/" on the left
// means the pin is the complement), terms of literals joined by "&".
struct jed_equations {
    std::map<std::string, std::vector<std::vector<std::string>>> sums;
    std::map<std::string, bool> inverted;
};

jed_equations jedutil_equations(const scratch& s, const std::string& jed, const std::string& part) {
    std::string cmd = "jedutil -view " + s.path(jed) + " " + part + " >" + s.path("view.txt") + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << s.read("view.txt");
    std::string view = s.read("view.txt");
    EXPECT_EQ(view.find("rror"), std::string::npos) << view;
    jed_equations e;
    std::istringstream in(view.substr(view.find("Equations:")));
    std::string line, lhs;
    while (std::getline(in, line)) {
        std::string::size_type eq = line.find('=');
        std::string rhs;
        if (eq != std::string::npos) {
            lhs = line.substr(0, eq);
            if (!lhs.empty() && lhs.back() == ':') lhs.pop_back();
            lhs.erase(lhs.find_last_not_of(' ') + 1);
            e.inverted[lhs.substr(lhs[0] == '/')] = lhs[0] == '/';
            lhs = lhs.substr(lhs[0] == '/');
            e.sums[lhs].emplace_back();
            rhs = line.substr(eq + 1);
        } else if (!lhs.empty() && line.find_first_not_of(' ') != std::string::npos) {
            rhs = line;
            e.sums[lhs].emplace_back();
        } else {
            continue;
        }
        std::istringstream t(rhs);
        std::string word;
        while (t >> word)
            if (word != "&" && word != "+") e.sums[lhs].back().push_back(word);
    }
    return e;
}

// Value of a jedutil sum; `level` gives a signal name's value.
bool sum_value(const std::vector<std::vector<std::string>>& sum, const std::function<bool(const std::string&)>& level) {
    for (const auto& term : sum) {
        bool t = true;
        for (const std::string& lit : term) {
            if (lit == "vcc") continue;
            if (lit == "gnd") t = false;
            else if (lit[0] == '/') t = t && !level(lit.substr(1));
            else t = t && level(lit);
        }
        if (t) return true;
    }
    return false;
}

TEST(Chain, P16L8EquationsMatchJedutil) {
    REQUIRE_CHAIN();
    if (!have_tool("jedutil")) GTEST_SKIP() << "jedutil not installed";
    scratch s;
    ASSERT_EQ(chain(s,
                    "module chain1;\ntitle 'chain test on the P16L8';\nU1 device 'P16L8';\n"
                    "A, B, C, D, E  pin 1, 2, 3, 4, 5;\nY1, Y2, Y3, Y4 pin 19, 18, 17, 13;\n"
                    "equations\n    Y1 = A & B # !C;\n    Y2 = A $ B;\n    Y3 = Y2 & C # D & !E;\n"
                    "    enable Y4 = E;\n    Y4 = !(A # D);\nend chain1;\n"),
              0)
        << s.read("chain.log");
    jed_equations e = jedutil_equations(s, "u1.jed", "PAL16L8");
    for (unsigned v = 0; v < 32; ++v) {
        bool a = v & 1, b = v & 2, c = v & 4, d = v & 8, en = v & 16;
        std::map<std::string, bool> pins = {{"i1", a}, {"i2", b}, {"i3", c}, {"i4", d}, {"i5", en}};
        bool y2 = a != b;
        std::map<std::string, bool> want = {{"o19", (a && b) || !c}, {"o18", y2}, {"o17", (y2 && c) || (d && !en)},
                                            {"o13", !(a || d)}};
        for (const auto& w : want) pins[w.first] = w.second;  // feedback is the pin level
        auto level = [&](const std::string& n) { return pins.at(n); };
        for (const auto& w : want) {
            bool got = sum_value(e.sums.at(w.first), level) != e.inverted.at(w.first);
            EXPECT_EQ(got, w.second) << w.first << " at " << v;
        }
        EXPECT_EQ(sum_value(e.sums.at("o13.oe"), level), en) << v;
        EXPECT_TRUE(sum_value(e.sums.at("o19.oe"), level));
    }
}

TEST(Chain, DecoderExampleWithVectors) {
    REQUIRE_CHAIN();
    if (!have_tool("jedutil")) GTEST_SKIP() << "jedutil not installed";
    scratch s;
    std::ifstream f(fixture("../examples/decoder.vlm"));
    ASSERT_TRUE(f) << "examples/decoder.vlm";
    std::stringstream text;
    text << f.rdbuf();
    ASSERT_EQ(chain(s, text.str()), 0) << s.read("chain.log");
    std::string j = s.read("u1.jed");
    EXPECT_NE(j.find("V0009 1111XXXXXNXHHHHHHHLN*\r\n"), std::string::npos) << j;
    EXPECT_EQ(transmission_sum(j), std::stoul(j.substr(j.find('\x03') + 1, 4), nullptr, 16));
    EXPECT_EQ(fuse_sum_of(jedec_fuses(j)), std::stoul(j.substr(j.rfind("\r\nC") + 3, 4), nullptr, 16));
    jed_equations e = jedutil_equations(s, "u1.jed", "PAL16L8");
    static const char* outs[] = {"o12", "o13", "o14", "o15", "o16", "o17", "o18", "o19"};
    for (unsigned v = 0; v < 16; ++v) {
        std::map<std::string, bool> pins = {{"i1", v & 1}, {"i2", v & 2}, {"i3", v & 4}, {"i4", v & 8}};
        unsigned sel = v & 7;
        bool g = v & 8;
        for (unsigned k = 0; k < 8; ++k) {
            bool got = sum_value(e.sums.at(outs[k]), [&](const std::string& n) { return pins.at(n); }) !=
                       e.inverted.at(outs[k]);
            EXPECT_EQ(got, !(g && sel == k)) << outs[k] << " at " << v;
        }
    }
}

TEST(Chain, P16R4CounterRegistersMatchJedutil) {
    // jedutil names signals by their pin level: "/rfN := sum" is a
    // registered pin that goes low after the clock when the sum is true,
    // and rfN in a term is the level of pin N fed back.
    REQUIRE_CHAIN();
    if (!have_tool("jedutil")) GTEST_SKIP() << "jedutil not installed";
    scratch s;
    ASSERT_EQ(chain(s,
                    "module cnt;\nU1 device 'P16R4';\nCLK, CLR pin 1, 2;\nOE pin 11;\n"
                    "Q3, Q2, Q1, Q0 pin 14, 15, 16, 17;\ncount = [Q3..Q0];\n"
                    "equations\n    count := (count + 1) & !CLR;\nend cnt;\n"),
              0)
        << s.read("chain.log");
    jed_equations e = jedutil_equations(s, "u1.jed", "PAL16R4");
    for (unsigned v = 0; v < 32; ++v) {
        unsigned count = v & 15;
        bool clr = v & 16;
        unsigned next = clr ? 0 : (count + 1) & 15;
        // Pins 14..17 carry Q3..Q0.
        std::map<std::string, bool> q = {{"i2", clr}};
        for (int k = 0; k < 4; ++k) q["rf" + std::to_string(17 - k)] = (count >> k) & 1;
        for (int k = 0; k < 4; ++k) {
            std::string name = "rf" + std::to_string(17 - k);
            ASSERT_TRUE(e.inverted.at(name));
            bool d = sum_value(e.sums.at(name), [&](const std::string& n) { return q.at(n); });
            EXPECT_EQ(!d, static_cast<bool>((next >> k) & 1)) << name << " at count " << count << " clr " << clr;
        }
    }
}

TEST(Chain, RegisteredEquationsOnAPartWithoutRegistersAreOneErrorEach) {
    // The counter on a P16L8: each registered output is refused once, and
    // the count's literals read the pins, not a register that is not there.
    REQUIRE_CHAIN();
    scratch s;
    EXPECT_EQ(chain(s,
                    "module cnt;\nU1 device 'P16L8';\nCLK, CLR pin 1, 2;\nOE pin 11;\n"
                    "Q3, Q2, Q1, Q0 pin 14, 15, 16, 17;\ncount = [Q3..Q0];\n"
                    "equations\n    count := (count + 1) & !CLR;\nend cnt;\n"),
              1);
    std::string log = s.read("chain.log");
    for (const char* q : {"Q3", "Q2", "Q1", "Q0"})
        EXPECT_NE(log.find(std::string("Logical error: '") + q + "' is not a registered pin\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Internal error"), std::string::npos) << log;
}

// Fuse map of a JEDEC file: true for an intact fuse.
std::vector<bool> intact_fuses(const std::string& jed) {
    std::vector<bool> f;
    for (char c : jedec_fuses(jed)) f.push_back(c == '0');
    return f;
}

TEST(Chain, SyntheticDeviceWithXorGroupsPolarityAndEnables) {
    // AGMINI (tests/arraygen/devices): pin 3 XOR of two sums with a
    // polarity fuse (96, intact inverts), pin 4 fuse-selected XOR group
    // (selector 97, 98) with a fuse-selected register (99), pin 5 inverted
    // i/o with an enable line; pin 5 reads pin 4 back. Columns A 0/1,
    // B 2/3, pin 5 4/5, pin 4 6/7.
    REQUIRE_CHAIN();
    scratch s;
    ASSERT_EQ(chain(s,
                    "module syn;\nU1 device 'AGMINI';\nA, B pin 1, 2;\nX3, R4, IO5 pin 3, 4, 5;\n"
                    "equations\n    X3 = A $ !B;\n    R4 = !(A $ B);\n    enable IO5 = A;\n"
                    "    IO5 = !B # R4;\nend syn;\n"),
              0)
        << s.read("chain.log");
    std::vector<bool> f = intact_fuses(s.read("u1.jed"));
    ASSERT_EQ(f.size(), 104u);
    auto row = [&](int r, const bool col[8]) {
        for (int c = 0; c < 8; ++c)
            if (f[static_cast<std::size_t>(r * 8 + c)] && !col[c]) return false;
        return true;
    };
    auto sum = [&](int first, int count, const bool col[8]) {
        bool v = false;
        for (int r = first; r < first + count; ++r) v = v || row(r, col);
        return v;
    };
    EXPECT_FALSE(f[99]) << "R4 is combinatorial";
    for (unsigned v = 0; v < 4; ++v) {
        bool a = v & 1, b = v & 2;
        bool x3 = a != !b, r4 = !(a != b), io5 = !b || r4;
        bool col[8] = {a, !a, b, !b, io5, !io5, r4, !r4};
        // Pin 3: XOR of rows 1-2 and 3-4, inverted when fuse 96 is intact.
        bool p3 = (sum(1, 2, col) != sum(3, 2, col)) != f[96];
        EXPECT_EQ(p3, x3) << v;
        EXPECT_TRUE(row(0, col)) << "pin 3 always enabled";
        // Pin 4 (group P, no inversion): both sums XORed when 98 is blown
        // and 97 intact; one sum of 4 lines when 97 is blown, 98 intact.
        bool p4 = f[97] && !f[98] ? sum(5, 2, col) != sum(7, 2, col) : sum(5, 4, col);
        EXPECT_EQ(p4, r4) << v;
        // Pin 5: inverted output of rows 10-11, enabled by row 9.
        EXPECT_EQ(!sum(10, 2, col), io5) << v;
        EXPECT_EQ(row(9, col), a) << v;
    }
}

TEST(Chain, FplaSharesTermsAcrossOutputs) {
    REQUIRE_CHAIN();
    scratch s;
    ASSERT_EQ(chain(s,
                    "module fp;\nU1 device 'F82S100';\nA, B, C, D pin 2, 3, 4, 5;\nF0, F1, F2 pin 18, 17, 16;\n"
                    "equations\n    F0 = A & B # C;\n    F1 = B & A # !D;\n    F2 = !(A & B);\nend fp;\n"),
              0)
        << s.read("chain.log");
    std::vector<bool> f = intact_fuses(s.read("u1.jed"));
    ASSERT_EQ(f.size(), 1928u);
    EXPECT_NE(s.read("d.out").find("\nJP1 3,30;\n"), std::string::npos) << "A&B is placed once";
    // Inputs: pin 2 columns 14/15, 3 12/13, 4 10/11, 5 8/9; outputs pin 18
    // OR column 32, 17 column 33, 16 column 34; polarity fuse 1920 + k,
    // blown = inverted.
    for (unsigned v = 0; v < 16; ++v) {
        bool a = v & 1, b = v & 2, c = v & 4, d = v & 8;
        std::vector<bool> col(32, false);
        col[14] = a, col[15] = !a, col[12] = b, col[13] = !b, col[10] = c, col[11] = !c, col[8] = d, col[9] = !d;
        // every other input is low
        for (int p = 0; p < 8; p += 2)
            if (p != 8) col[static_cast<std::size_t>(p + 1)] = true;
        for (int p = 16; p < 32; p += 2) col[static_cast<std::size_t>(p + 1)] = true;
        auto output = [&](int or_column, int polarity_fuse) {
            bool any = false;
            for (int r = 0; r < 48; ++r) {
                std::size_t base = static_cast<std::size_t>(r) * 40;
                if (!f[base + static_cast<std::size_t>(or_column)]) continue;
                bool t = true;
                for (std::size_t k = 0; k < 32; ++k)
                    if (f[base + k] && !col[k]) t = false;
                any = any || t;
            }
            return f[static_cast<std::size_t>(polarity_fuse)] ? any : !any;
        };
        EXPECT_EQ(output(32, 1920), (a && b) || c) << v;
        EXPECT_EQ(output(33, 1921), (a && b) || !d) << v;
        EXPECT_EQ(output(34, 1922), !(a && b)) << v;
    }
}

}  // namespace
}  // namespace agtest
