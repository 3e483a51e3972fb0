// Device features that choose what an output's enable is: enable-select
// fuses (feature bits 0 and 1, device AGENSEL) and the mode fuse that gives
// an output's one term to its enable or to its register's asynchronous
// clock (feature bits 23 and 29, device AGMODE).
#include <gtest/gtest.h>

#include "harness.h"
#include "mini.h"

namespace agtest {
namespace {

struct feature_case {
    const char* what;
    const char* sec1;
    const char* sec2;
    const char* message;  // the exact logical-error lines expected, or ""
    std::vector<std::pair<int, char>> fuses;        // fuse, '1' intact / '0' blown
    std::vector<std::pair<int, const char*>> rows;  // row of 4 fuses
};

void run_cases(const char* device, const std::vector<std::string>& symbols, int fuse_count,
               const std::vector<feature_case>& cases) {
    for (const feature_case& c : cases) {
        std::vector<std::string> entries = {"5m", std::string("3") + device + " U1"};
        entries.insert(entries.end(), symbols.begin(), symbols.end());
        scratch s;
        result r = s.run(tm3_header() +
                         tm3_module("", entries, std::string("BP1\n$\nCP1\n") + c.sec1 + "#\n" + c.sec2 + "$\n"));
        if (*c.message) {
            EXPECT_EQ(r.code, 1) << c.what;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << "\n" << r.err;
        } else {
            EXPECT_EQ(r.code, 0) << c.what << "\n" << r.err;
        }
        EXPECT_EQ(r.err.find("Internal error"), std::string::npos) << c.what << "\n" << r.err;
        const std::string map = intact_map(r.out, fuse_count);
        for (const auto& [fuse, value] : c.fuses)
            EXPECT_EQ(map[static_cast<std::size_t>(fuse)], value) << c.what << " fuse " << fuse;
        for (const auto& [row, fuses] : c.rows)
            EXPECT_EQ(map.substr(static_cast<std::size_t>(row) * 4, 4), fuses) << c.what << " row " << row;
    }
}

// AGENSEL: pin 3's enable is fuse 32 (bit 0), pins 4 and 5 share the pair
// 33/34 (bit 1); the enable pin is pin 2 (OE), active low. Symbols: P2 A,
// P3 OE, P4 X3, P5 X4, P6 X5.
TEST(EnableFeatures, EnableSelectFuses) {
    const std::vector<feature_case> cases = {
        {"always enabled", "WP4=(WP4);\n", "WP4=(N1);\n", "", {{32, '0'}}, {}},
        {"always enabled, written !0", "WP4=(WP4);\n", "WP4=(!N0);\n", "", {{32, '0'}}, {}},
        {"enabled while the pin is low", "WP4=(WP4);\n", "WP4=(!P3);\n", "", {{32, '1'}}, {{0, "1111"}}},
        {"another pin", "WP4=(WP4);\n", "WP4=(!P2);\n", "Logical error: illegal pin for enable of 'X3'\n", {}, {}},
        {"a constant other than 1", "WP4=(WP4);\n", "WP4=(N0);\n",
         "Logical error: number must be 1 or !0 for enable of 'X3'\n", {}, {}},
        {"the pin in positive logic", "WP4=(WP4);\n", "WP4=(P3);\n",
         "Logical error: pin can only be negative logic for enable of 'X3'\n", {}, {}},
        {"a product term", "WP4=(WP4);\n", "WP4=(!P3&P2);\n",
         "Logical error: enable of 'X3' can only a constant or a pin\n", {}, {}},
        {"a pair, pin form", "WP5=(WP5);\n", "WP5=(!P3);\n", "", {{33, '1'}, {34, '0'}}, {}},
        {"a pair, constant form", "WP5=(WP5);\n", "WP5=(N1);\n", "", {{33, '0'}, {34, '1'}}, {}},
        {"a group that agrees", "WP5=(WP5);\nWP6=(WP6);\n", "WP5=(!P3);\nWP6=(!P3);\n", "", {{33, '1'}, {34, '0'}}, {}},
        {"a group that does not", "WP5=(WP5);\nWP6=(WP6);\n", "WP5=(!P3);\nWP6=(N1);\n",
         "Logical error: enable of 'X5' has already been set for this group\n", {{33, '1'}, {34, '0'}}, {}},
        {"the enable pin is also an output", "P3=(P3);\nWP4=(WP4);\n", "P3=(P2);\nWP4=(!P3);\n",
         "Logical error: output 'OE' used more than once\n", {}, {}},
        {"an output without an enable equation", "P4=(P4);\n", "P4=(P2);\n", "", {{32, '1'}, {33, '1'}}, {{0, "1000"}}},
    };
    run_cases("AGENSEL", {"11 P1 0 A", "12 P1 0 OE", "13 P1 0 X3", "14 P1 0 X4", "15 P1 0 X5"}, 37, cases);
}

// AGMODE: the enable row of each output (rows 0, 3, 6) is also the clock
// term of its register (nodes 9, 10, 11). Mode fuse 36 is pin 3's (bit 23),
// 37 is shared by pins 4 and 5 (bit 29). Symbols: P2 A, P3 B, P4 Q3, P5 Q4,
// P6 Q5, P7 CK3, P8 CK4, P9 CK5.
TEST(EnableFeatures, ClockOrEnableModeFuses) {
    const std::vector<feature_case> cases = {
        {"enable term: MODE 0", "WP4=(WP4);\n", "WP4=(P2);\n", "", {{36, '1'}}, {{0, "1000"}}},
        {"asynchronous clock term: MODE 1", "P7=(P7);\n", "P7=(P3);\n", "", {{36, '0'}}, {{0, "0010"}}},
        {"clock after the enable", "WP4=(WP4);\nP7=(P7);\n", "WP4=(P2);\nP7=(P3);\n",
         "Logical error: async clock equation for pin '3' is invalid with MODE 0\n"
         "Logical error: MODE 0 was set for pin '3' via the enable equation\n",
         {{36, '1'}},
         {{0, "1000"}}},
        {"enable after the clock", "WP4=(WP4);\nP7=(P7);\n", "P7=(P3);\nWP4=(P2);\n",
         "Logical error: enable equation for pin 'Q3' is invalid with MODE 1\n"
         "Logical error: MODE 1 was set for pin '3' via the asyn clock equation\n",
         {{36, '0'}},
         {{0, "0010"}}},
        {"a shared mode fuse set by the other pin", "P8=(P8);\nWP6=(WP6);\n", "P8=(P2);\nWP6=(P3);\n",
         "Logical error: enable equation for pin 'Q5' is invalid with MODE 1\n"
         "Logical error: MODE 1 was set for pin '4' via the asyn clock equation\n",
         {{37, '0'}},
         {{3, "1000"}, {6, "1111"}}},
        {"a shared mode fuse both pins agree on", "WP5=(WP5);\nWP6=(WP6);\n", "WP5=(P2);\nWP6=(P3);\n", "",
         {{37, '1'}},
         {{3, "1000"}, {6, "0010"}}},
    };
    run_cases("AGMODE", {"11 P1 0 A", "12 P1 0 B", "13 P1 0 Q3", "14 P1 0 Q4", "15 P1 0 Q5", "29 P1 0 CK3", "2a P1 0 CK4",
                         "2b P1 0 CK5"},
              38, cases);
}

}  // namespace
}  // namespace agtest
