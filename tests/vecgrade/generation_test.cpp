// Generation: the background table, the edge cases, and the property that
// matters to a user: every generated vector passes when it is fed back as
// a user vector, and the faults it claims are the faults grading finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>
#include <set>

#include "design_maker.h"
#include "vecgrade/background.h"
#include "vecgrade_test_support.h"

namespace {

using vgtest::contains;

TEST(Background, TableIsAPermutationAndEncodesItsValues) {
    std::set<int> seen(vecgrade::background_values, vecgrade::background_values + vecgrade::background_entries);
    EXPECT_EQ(seen.size(), 256u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 255);
    EXPECT_EQ(vecgrade::background_word(0), 0x5995);
    for (int e = 0; e < 256; ++e) {
        uint16_t w = vecgrade::background_word(e);
        for (int g = 0; g < 8; ++g) {
            unsigned group = (w >> (2 * g)) & 3u;
            ASSERT_TRUE(group == 1 || group == 2);  // exactly one line of each pair
            EXPECT_EQ(group == 2, ((vecgrade::background_values[e] >> g) & 1) != 0);
        }
    }
}

std::string coverage_line(const std::string& err) {
    std::size_t at = err.find("% coverage");
    if (at == std::string::npos) return "";
    std::size_t begin = err.rfind('\n', at);
    return err.substr(begin + 1, err.find('\n', at) - begin - 1);
}

std::vector<std::string> v_fields(const std::string& jedec) {
    std::vector<std::string> v;
    std::regex field("V[0-9]{4} [^*]*\\*");
    for (auto it = std::sregex_iterator(jedec.begin(), jedec.end(), field); it != std::sregex_iterator(); ++it)
        v.push_back(it->str());
    return v;
}

struct round_trip {
    std::string first_err, second_err, report, jedec;
};

// Generates vectors for a fuse map, writes them as a JEDEC file, and grades
// that file again.
round_trip generate_and_regrade(const vgtest::temp_dir& dir, const std::string& part, const std::vector<uint8_t>& fuses,
                                int pins, const std::string& flags, const std::vector<std::string>& user = {}) {
    round_trip r;
    std::string in = dir.write("in.jed", vgtest::jedec_text(fuses, pins, user));
    vgtest::run_result first =
        vgtest::run({"-I" + in, "-N" + part, "-U" + flags, "-O" + dir.file("out.jed"), "-L" + dir.file("r.rpt")});
    EXPECT_EQ(first.exit_code, 0) << first.err;
    r.first_err = first.err;
    r.report = vgtest::read_file(dir.file("r.rpt"));
    r.jedec = vgtest::read_file(dir.file("out.jed"));
    vgtest::run_result second = vgtest::run({"-I" + dir.file("out.jed"), "-N" + part, "-Uc"});
    EXPECT_EQ(second.exit_code, 0) << second.err;
    r.second_err = second.err;
    return r;
}

struct part_case {
    const char* name;
    bool fixture;  // in the synthetic device folder, else the library
};

class GeneratedVectors : public ::testing::TestWithParam<part_case> {};

TEST_P(GeneratedVectors, PassWhenGradedAgainAndExposeWhatTheyClaim) {
    const part_case& pc = GetParam();
    std::unique_ptr<passlib::device_description> device =
        pc.fixture ? vgtest::fixture_device(std::string(pc.name) == "P16L8" ? "p16l8.dev" : "p16r4.dev")
                   : vgtest::library_device(pc.name);
    if (!device) GTEST_SKIP() << pc.name << " is not in the library";
    vgtest::device_path devices(pc.fixture ? vgtest::fixture_devices() : vgtest::library_dir());
    vgtest::temp_dir dir;
    std::mt19937 rng(21);
    const char* flags[] = {"cg", "cgo", "cgs", "cgp", "cg3"};
    long generated = 0;
    for (int n = 0; n < 5; ++n) {
        vgtest::design d;
        std::string why;
        ASSERT_TRUE(vgtest::make_design(*device, rng, d, why)) << why;
        round_trip r = generate_and_regrade(dir, pc.name, d.fuses, device->pin_count, flags[n]);
        SCOPED_TRACE(std::string(pc.name) + " design " + std::to_string(n) + " -U" + flags[n]);
        EXPECT_FALSE(contains(r.second_err, "fails")) << r.second_err;
        EXPECT_FALSE(contains(r.first_err, "CS101"));
        // Grading the written vectors finds exactly the faults the run
        // credited to them.
        EXPECT_EQ(coverage_line(r.first_err), coverage_line(r.second_err));
        generated += static_cast<long>(v_fields(r.jedec).size());
    }
    EXPECT_GT(generated, 0);
}

INSTANTIATE_TEST_SUITE_P(Parts, GeneratedVectors,
                         ::testing::Values(part_case{"P16L8", true}, part_case{"P16R4", true}, part_case{"P16R8", false},
                                           part_case{"P16RP6", false}, part_case{"P20X8", false},
                                           part_case{"P22V10", false}, part_case{"P20L10", false}),
                         [](const ::testing::TestParamInfo<part_case>& i) {
                             return std::string(i.param.name) + (i.param.fixture ? "_synthetic" : "");
                         });

}  // namespace
