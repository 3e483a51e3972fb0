// The blocks inserted into the .out: R records, the PROM J block and
// where the blocks go.
#include <gtest/gtest.h>

#include <sstream>

#include "arraygen/out_blocks.h"
#include "arraygen/prom_map.h"
#include "harness.h"
#include "mini.h"
#include "passlib/device_file.h"

namespace agtest {
namespace {

std::string records(int64_t count, std::vector<int64_t> intact) {
    return arraygen::r_records(count, [&](int64_t n) {
        for (int64_t f : intact)
            if (f == n) return 1;
        return 0;
    });
}

TEST(RRecords, GroupsOf16) {
    EXPECT_EQ(records(2048, {}), "");
    EXPECT_EQ(records(2048, {0, 17}), "R0,10:8000;\nR10,10:4000;\n");
    EXPECT_EQ(records(2194, {2192, 2193}), "R890,10:C000;\n");
    EXPECT_EQ(records(2194, {2191}), "R880,10:0001;\n");
    EXPECT_EQ(records(70000, {65536}), "R10000,10:8000;\n");
}

TEST(OutBlocks, AllBlownDeviceHasNoRRecords) {
    // Every fuse of AGMINI blown by fuse statements: the J block is the
    // statistics line and "$".
    scratch s;
    std::string all;
    for (int f = 0; f < 104; f += 8)
        all += passlib::format_text("%x,%x,%x,%x,%x,%x,%x,%x:ff;\n", f, f + 1, f + 2, f + 3, f + 4, f + 5, f + 6, f + 7);
    result r = s.run(tm3_header() + tm3_module("", {"5m", "3AGMINI U1"}, "XP1\n" + all + "$\n"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("$\nJP1 0,c;\n$\nUP1\n"), std::string::npos) << r.out;
}

TEST(OutBlocks, PromWordsFromTheirTopBit) {
    std::istringstream text("'P32X4' PROM 128 1 0 127 32 4 P 0 3 0 0 I 1 0 N O O 0 N N 1 N N V\n");
    std::unique_ptr<passlib::device_description> d = passlib::read_device(text);
    arraygen::arraygen_options o;
    arraygen::symbol_table t;
    arraygen::device_map m(*d, o, 1, t);
    arraygen::prom_memory mem;
    o.output_type = 83;
    arraygen::start_prom(m, mem);
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 4; ++b) mem.set_bit(a, b, a == 1 && b == 3);
    EXPECT_EQ(arraygen::prom_j_block(m, mem), "JP1 20,20;\n\nR0,10:0800;\n$");
}

TEST(OutBlocks, WhiteSpaceAfterTheCBlock) {
    {
        // With an X block the white space stays before the X.
        scratch s;
        result r = s.run(mini_tm3("", "", "\n  XP1\n$\n"));
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find("#\n$\n\n  XP1\n$\nJP1 0,c;\n"), std::string::npos) << r.out;
    }
    {
        // Without one it follows the U block.
        scratch s;
        result r = s.run(mini_tm3("", "", "\n  "));
        ASSERT_EQ(r.code, 0) << r.err;
        std::string tail = "#\n$\nJP1 0,c;\n";
        EXPECT_NE(r.out.find(tail), std::string::npos) << r.out;
        const std::string end = "7 1 0;\n$\n\n  $\n";
        EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end) << r.out;
    }
}

}  // namespace
}  // namespace agtest
