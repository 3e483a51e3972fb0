// Random and mutated JEDEC files: the reader and the print programs always
// come back with a chart or one of their error texts.
#include "../listing_run.h"

#include <gtest/gtest.h>

#include <random>

TEST(Robust, MutatedJedecFilesForEveryPart) {
    const std::string alphabet = "01*LFQCNGDVlfq \t\r\n\v\x02\x03X9";
    std::mt19937 rng(1982);
    std::size_t count = 0;
    const jedlist::part_program* const* all = jedlist::parts(count);
    for (int i = 0; i < 2500; ++i) {
        const jedlist::part_program& part = *all[rng() % count];
        std::string file = jedec_file(part.highest_fuse + 1, rng() % 2 ? '0' : '1');
        int edits = 1 + static_cast<int>(rng() % 6);
        for (int e = 0; e < edits; ++e) {
            std::size_t at = rng() % (file.size() + 1);
            char c = alphabet[rng() % alphabet.size()];
            switch (rng() % 3) {
            case 0: file.insert(at, 1, c); break;
            case 1: if (at < file.size()) file.erase(at, 1 + rng() % 8); break;
            default: if (at < file.size()) file[at] = static_cast<char>(rng() % 256); break;
            }
        }
        listing_run r = run_listing(file, part.name);
        EXPECT_TRUE(r.failure.empty() ? r.chart.find("Input file: ") == 0 : r.chart.empty()) << part.name;
    }
}
