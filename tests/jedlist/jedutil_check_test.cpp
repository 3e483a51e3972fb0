// An independent check of the fuse order of the 82S100 and 82S153 charts:
// the inputs and outputs a chart marks for each product term are the ones
// jedutil's equations name, pin by pin.
#include "fpla_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class JedutilCheck : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have_jedutil()) GTEST_SKIP() << "jedutil (Debian mame-tools) is not installed";
        dir = fs::temp_directory_path() / ("jedlist_jedutil_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    fs::path dir;
};

}  // namespace

TEST_F(JedutilCheck, OneHandWrittenTermOf82S100) {
    // Term 5: I15 true, I9 complement, I0 true, I3 complement; to F2 and F7;
    // F2 active low.
    std::vector<std::pair<int, char>> set;
    for (int k = 0; k < 40; ++k) set.push_back({200 + k, '1'});
    for (auto [fuse, v] : std::vector<std::pair<int, char>>{{30, '0'}, {19, '0'}, {0, '0'}, {7, '0'}, {34, '0'}, {39, '0'}})
        set.push_back({200 + fuse, v});
    set.push_back({1922, '1'});
    std::string path = write("one100.jed", jedec_file(1928, '0', set));
    expect_chart_matches_jedutil(path, "82S100", "82S100", pins_82s100, 48);
    listing_run r = run_listing(jedec_file(1928, '0', set), "82S100");
    EXPECT_NE(r.chart.find("\n   5     H - - -  - - L -  - - - -  L - - H| A . . .  . A . .\n"), std::string::npos);
}

TEST_F(JedutilCheck, OneHandWrittenTermOf82S153) {
    // Term 9: I2 true, B3 complement, B9 true; to B4. B4 always enabled
    // (direction term D4 all blown), polarity of B4 active low.
    std::vector<std::pair<int, char>> set;
    for (int k = 0; k < 46; ++k) set.push_back({9 * 46 + k, '1'});
    for (int fuse : {4, 16 + 7, 16 + 18}) set.push_back({9 * 46 + fuse, '0'});
    set.push_back({9 * 46 + 36 + 5, '0'});               // OR fuse of B4
    for (int k = 0; k < 36; ++k) set.push_back({1472 + 4 * 36 + k, '1'});
    set.push_back({1832 + 5, '1'});                     // polarity of B4
    std::string path = write("one153.jed", jedec_file(1842, '0', set));
    expect_chart_matches_jedutil(path, "82S153", "82S153", pins_82s153, 32);
}

TEST_F(JedutilCheck, RealBoardFusesOf82S100AndPLS153) {
    fs::path corpus = fs::path(VOLM_SHARED_DIR) / "corpus" / "jed";
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    expect_chart_matches_jedutil((corpus / "habib256__POM2__docs__Chat_Mauve_eve_PLA.jed").string(), "82S100",
                                 "82S100", pins_82s100, 48);
    expect_chart_matches_jedutil((corpus / "mamedev__mame__src__regtests__jedutil__jeds__pls153__pls153.jed").string(),
                                 "82S153", "82S153", pins_82s153, 32);
}
