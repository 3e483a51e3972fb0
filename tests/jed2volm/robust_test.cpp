// Mutated and truncated JEDEC files: JED2VOLM ends every one in its error
// or a VOLM source, never a crash or another exception.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "jed2volm/fuse_reading.h"
#include "jed2volm/vlm_writer.h"
#include "jed_run.h"
#include "passlib/pass_framework.h"

namespace {

TEST(Robust, MutatedAndTruncatedJedecFilesEndInAnErrorOrASource) {
    setenv("VOLMDEV", VOLM_BIN_DIR, 1);
    std::vector<std::string> seeds;
    for (const auto& e : fs::directory_iterator(fs::path(VOLM_SHARED_DIR) / "corpus" / "jed")) seeds.push_back(slurp(e.path()));
    ASSERT_FALSE(seeds.empty());
    // Directory order is unspecified; sorting lets the fixed random seed pick the same file in the
    // same round on each run.
    std::sort(seeds.begin(), seeds.end());
    std::mt19937 random(26);
    const char alphabet[] = "01LFQVCDN*\x02\x03 \nHXZ9";
    int sources = 0, errors = 0;
    for (int round = 0; round < 400; ++round) {
        std::string t = seeds[random() % seeds.size()];
        // The remainders by 4, 3 and 5 share no factor, so 60 rounds pair each mutation with each
        // choice of part and target, and 400 rounds do so at least six times.
        switch (round % 4) {
        case 0: t.resize(random() % (t.size() + 1)); break;
        case 1:
            // The 1 taken off sizeof keeps the string's terminating zero out of the draw.
            for (int k = 0; k < 8; ++k) t[random() % t.size()] = alphabet[random() % (sizeof alphabet - 1)];
            break;
        case 2: t.insert(random() % t.size(), std::string(1 + random() % 40, alphabet[random() % (sizeof alphabet - 1)])); break;
        // A count that reaches past the end is fine: erase stops at the end of the string.
        default: t.erase(random() % t.size(), random() % 200); break;
        }
        std::ostringstream quiet;
        passlib::set_err(&quiet);
        // Only pass_error is caught; another exception leaves the loop and fails the test.
        try {
            jed2volm::read_design d = jed2volm::read_fuses(t, round % 3 == 0 ? "" : "P16L8");
            jed2volm::write_options o;
            o.target = round % 5 == 0 ? "GAL16V8" : "";
            std::string vlm = jed2volm::write_volm(d, o);
            EXPECT_NE(vlm.find("end "), std::string::npos);
            ++sources;
        } catch (const passlib::pass_error& e) {
            EXPECT_FALSE(e.text().empty());
            ++errors;
        }
        // Must come before quiet is destroyed at the end of the round.
        passlib::set_err(nullptr);
    }
    std::cout << "  " << sources << " sources, " << errors << " errors\n";
}

}  // namespace
