// The charts: the 82S100 chart for a known fuse pattern, character by
// character; for every part the rows and columns of its table, and every
// fuse printed exactly once.
#include "listing_run.h"

#include <gtest/gtest.h>

namespace {

// The 82S100's term t: inputs I0..I15 in pairs from 40t (true input at 2k,
// complement at 2k+1), outputs F0..F7 from 40t+32; polarity of F0..F7 from
// 1920. "1" is blown.
std::vector<std::pair<int, char>> term_fuses(int t, const std::string& inputs15to0, const std::string& outputs7to0) {
    // Both strings are written as the chart prints them, highest number first, so they are read
    // from the back. For t = 47 the inputs fill fuses 1880 to 1911 and the outputs 1912 to 1919,
    // right up to the polarity fuses at 1920.
    std::vector<std::pair<int, char>> set;
    for (int k = 0; k < 16; ++k) {
        char c = inputs15to0[static_cast<std::size_t>(15 - k)];
        // O leaves both fuses of the pair intact and a dash blows both, so with H and L all four
        // states of a pair can be written.
        char t_true = c == 'H' || c == 'O' ? '0' : '1';   // H keeps the true input
        char t_comp = c == 'L' || c == 'O' ? '0' : '1';   // L keeps the complement
        set.push_back({40 * t + 2 * k, t_true});
        set.push_back({40 * t + 2 * k + 1, t_comp});
    }
    for (int k = 0; k < 8; ++k)
        set.push_back({40 * t + 32 + k, outputs7to0[static_cast<std::size_t>(7 - k)] == 'A' ? '0' : '1'});
    return set;
}

// Returns the first line that begins with the given text, without its newline, or an empty string
// if there is none. The search needs a newline in front, so the chart's very first line is never
// found.
std::string line_of(const std::string& chart, const std::string& starting) {
    std::size_t at = chart.find("\n" + starting);
    if (at == std::string::npos) return "";
    std::size_t end = chart.find('\n', at + 1);
    return chart.substr(at + 1, end - at - 1);
}

}  // namespace

TEST(Chart, Fpla82S100ShowsEveryFuseWhereTheProgramPutsIt) {
    // Terms 0 and 47 are the two ends of the table, so a wrong row length that leaves term 0 right
    // still shows in term 47.
    auto set = term_fuses(0, "HL-O----------H-", "A......A");
    auto more = term_fuses(47, "LLHH--OO--HL-LH-", ".A.A.A.A");
    set.insert(set.end(), more.begin(), more.end());
    set.push_back({1927, '1'});  // F7 active low
    set.push_back({1920, '1'});  // F0 active low
    listing_run r = run_listing(jedec_file(1928, '0', set), "82S100", "known.jed");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.failure, "");
    EXPECT_EQ(r.chart.substr(0, 23), "Input file: known.jed\n\n");
    EXPECT_EQ(line_of(r.chart, " POLARITY"), " POLARITY (H = active high, L = active low)  L H H H  H H H L");
    EXPECT_EQ(line_of(r.chart, "   0 "), "   0     H L - O  - - - -  - - - -  - - H -| A . . .  . . . A");
    // Term 1 is not in the set, so it keeps the file's default of 0: every pair prints O and every
    // output A.
    EXPECT_EQ(line_of(r.chart, "   1 "), "   1     O O O O  O O O O  O O O O  O O O O| A A A A  A A A A");
    EXPECT_EQ(line_of(r.chart, "  47 "), "  47     L L H H  - - O O  - - H L  - L H -| . A . A  . A . A");
    // Heading: the column numbers over the fuse characters.
    EXPECT_EQ(line_of(r.chart, "TERM"), "TERM     5 4 3 2  1 0 9 8  7 6 5 4  3 2 1 0| 7 6 5 4  3 2 1 0");
}

TEST(Chart, EveryPartHasTheRowsAndColumnsOfItsTable) {
    struct rows {
        int count, characters;
    };
    // A pair character stands for two fuses, a single one for one. For the 82S153 the rows hold 32
    // x (36 + 10) + 10 x 36 = 1832 fuses; the other 10 are the polarity fuses, which are not among
    // the rows chart_rows returns.
    struct {
        const char* part;
        int fuses;
        std::vector<rows> blocks;
    } cases[] = {
        {"82S100", 1928, {{48, 16 + 8}}},
        {"82S103", 297, {{9, 16}}},
        {"82S105", 3553, {{48, 1 + 16 + 6 + 6 + 8}}},
        {"82S151", 564, {{12, 18}, {3, 18}}},
        {"82S153", 1842, {{32, 18 + 10}, {10, 18}}},
        {"82S155", 2108, {{32, 1 + 16 + 8 + 4 + 1}, {14, 1 + 16}}},
        {"82S157", 2108, {{32, 1 + 16 + 6 + 6 + 1}, {12, 1 + 16}}},
        {"82S159", 2108, {{32, 1 + 16 + 4 + 8 + 1}, {10, 1 + 16}}},
        {"82S161", 1544, {{48, 12 + 8}}},
        {"82S162", 225, {{9, 12}}},
        {"82S163", 165, {{5, 16}}},
        {"82S167", 3361, {{48, 1 + 14 + 6 + 6 + 8}}},
        {"PL839", 1094, {{32, 14 + 6}}},
    };
    std::size_t part_count = 0;
    jedlist::parts(part_count);
    // A part added to the program's table without a case here fails at this count.
    EXPECT_EQ(part_count, sizeof cases / sizeof cases[0]);
    for (const auto& c : cases) {
        const jedlist::part_program* part = jedlist::find_part(c.part);
        ASSERT_NE(part, nullptr) << c.part;
        EXPECT_EQ(part->highest_fuse + 1, c.fuses) << c.part;
        EXPECT_LE(part->step_count, jedlist::max_steps) << c.part;
        EXPECT_LE(part->text_count, jedlist::max_texts) << c.part;
        for (char value : {'0', '1'}) {
            listing_run r = run_listing(jedec_file(c.fuses, value), c.part);
            EXPECT_EQ(r.err, "") << c.part;
            EXPECT_EQ(r.failure, "") << c.part;
            std::vector<chart_row> got = chart_rows(r.chart);
            // Runs on across the blocks, so a part's second block is checked from the row where
            // its first one ended.
            std::size_t at = 0;
            for (const rows& b : c.blocks) {
                for (int k = 0; k < b.count; ++k, ++at) {
                    ASSERT_LT(at, got.size()) << c.part;
                    std::string chars = got[at].and_part + got[at].or_part;
                    EXPECT_EQ(static_cast<int>(chars.size()), b.characters) << c.part << " row " << got[at].label;
                    // Intact: pairs show O, single fuses A; blown: - and ".".
                    const char* allowed = value == '0' ? "OA" : "-.";
                    EXPECT_EQ(chars.find_first_not_of(allowed), std::string::npos)
                        << c.part << " row " << got[at].label << ": " << chars;
                }
            }
            // Rows left over after the last block are an error too.
            EXPECT_EQ(at, got.size()) << c.part;
        }
    }
}

// Blows one fuse at a time and compares the listing with the all-intact one. A fuse that is not
// printed changes no character, and one printed twice changes two. Either fuse of a pair counts,
// since O turns into L when the true input is blown and into H when the complement is.
TEST(Chart, EveryFuseIsPrintedExactlyOnce) {
    std::size_t count = 0;
    const jedlist::part_program* const* all = jedlist::parts(count);
    for (std::size_t p = 0; p < count; ++p) {
        const jedlist::part_program& part = *all[p];
        int fuses = part.highest_fuse + 1;
        std::string intact = run_listing(jedec_file(fuses, '0'), part.name).chart;
        for (int f = 0; f < fuses; ++f) {
            std::string one = run_listing(jedec_file(fuses, '0', {{f, '1'}}), part.name).chart;
            // Equal lengths keep the index below inside both strings, and a shifted chart is
            // reported as such instead of as many differences.
            ASSERT_EQ(one.size(), intact.size()) << part.name << " fuse " << f;
            int differ = 0;
            for (std::size_t i = 0; i < one.size(); ++i) differ += one[i] != intact[i];
            ASSERT_EQ(differ, 1) << part.name << " fuse " << f;
        }
    }
}
