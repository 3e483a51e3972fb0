// JEDEC files that ARRAYGEN writes for the library's F82S100 and F82S153
// from a one-term design: JEDLIST reads them without a warning, its chart
// marks the term's inputs and outputs, and they are the ones jedutil's
// equation names.
#include "../fpla_check.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

struct design_case {
    const char* name;
    const char* source;
    const char* jed;
    const char* part;
    const fpla_pins* pins;
    int term_rows;
    std::set<std::string> term;  // the term's literals as pins
    int output_pin;
};

}  // namespace

TEST(ArraygenFiles, OneProgrammedTermIsWhereJedutilFindsIt) {
    if (!have_jedutil()) GTEST_SKIP() << "jedutil (Debian mame-tools) is not installed";
    const design_case cases[] = {
        {"one100",
         "module one100;\nU1 device 'F82S100';\nI0, I5, I12 pin 9, 4, 24;\nF3 pin 15;\n"
         "equations\n  F3 = I0 & !I5 & I12;\nend one100;\n",
         "one100.jed", "82S100", &pins_82s100, 48, {"9", "/4", "24"}, 15},
        {"one153",
         "module one153;\nU2 device 'F82S153';\nA, B, C pin 1, 3, 12;\nY pin 16;\n"
         "equations\n  Y = A & !B & C;\nend one153;\n",
         "one153.jed", "82S153", &pins_82s153, 32, {"1", "/3", "12"}, 16},
    };
    fs::path work = fs::temp_directory_path() / ("jedlist_arraygen_" + std::to_string(::getpid()));
    for (const design_case& c : cases) {
        fs::path dir = work / c.name;
        fs::create_directories(dir);
        std::ofstream(dir / (std::string(c.name) + ".vlm")) << c.source;
        std::string cmd = "cd '" + dir.string() + "' && '" VOLM_PROGRAM "' " + c.name + ".vlm -o . >log.txt 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << c.name;
        fs::path jed = dir / c.jed;
        ASSERT_TRUE(fs::exists(jed)) << c.name;
        expect_chart_matches_jedutil(jed.string(), c.part, c.part, *c.pins, c.term_rows);

        // The chart itself: the term is on one row, to the one output.
        std::ifstream in(jed, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        chart_equations e = equations_of(run_listing(text, c.part).chart, *c.pins, c.term_rows);
        ASSERT_EQ(e.terms[c.output_pin].size(), 1u) << c.name;
        EXPECT_EQ(*e.terms[c.output_pin].begin(), c.term) << c.name;
        for (const auto& [pin, terms] : e.terms) {
            if (pin != c.output_pin) {
                EXPECT_TRUE(terms.empty()) << c.name << " pin " << pin;
            }
        }
    }
    fs::remove_all(work);
}
