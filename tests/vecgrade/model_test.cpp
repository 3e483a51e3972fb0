// The test model: its refusals, the edge cases of simulation, and random
// designs on the synthetic and the library PALs compared vector by vector
// with the design's equations evaluated directly.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "design_maker.h"
#include "passlib/pass_framework.h"
#include "vecgrade/fault_table.h"
#include "vecgrade/test_model.h"
#include "vecgrade_test_support.h"

namespace {

using namespace vecgrade;

using vgtest::small_pal;

struct built {
    std::unique_ptr<passlib::device_description> device;
    std::vector<uint8_t> fuses;
    test_model model;
};

struct row_terms {
    int row;
    std::vector<int> intact;  // columns with an intact fuse; none: always HIGH
};

// Rows not listed stay all intact (always LOW); a listed row is blown but
// for the columns given.
std::unique_ptr<built> build(const std::string& text, std::initializer_list<row_terms> rows = {}) {
    auto b = std::make_unique<built>();
    b->device = vgtest::device_from_text(text);
    b->fuses.assign(static_cast<std::size_t>(b->device->fuse_count), 1);
    for (const row_terms& r : rows) {
        for (int c = 0; c < 32; ++c) b->fuses[static_cast<std::size_t>(r.row * 32 + c)] = 0;
        for (int c : r.intact) b->fuses[static_cast<std::size_t>(r.row * 32 + c)] = 1;
    }
    return b;
}

// Row r of the small PAL, fuse at column c.
constexpr int at(int row, int column) { return row * 32 + column; }

std::vector<uint8_t> vec(const std::string& applied) {
    std::vector<uint8_t> v;
    for (char ch : applied) {
        const char* p = std::strchr(value_chars, ch);
        v.push_back(pack(static_cast<uint8_t>(p - value_chars), c_x));
    }
    return v;
}

TEST(Model, RefusesWhatItCannotSimulate) {
    const struct {
        std::string from, to;
    } edits[] = {
        {"PAL 640", "FPLA 640"},
        {"PAL 640", "PROM 640"},
        {"P 0\n10", "P 32\n10"},                              // a feature bit other than 2, 6, 8
        {"20 32 P 0", "20 32 I 16 0"},                       // shared rows
        {"O T 0 N N 2", "O F 0 N N 2"},                      // term reference not T
        {"O T 0 N N 2 N N", "O T 0 E 5 N 2 N N"},            // inversion E
        {"O T 0 N N 2 N N", "O T 0 N N 2 D N 3 N"},          // enable D
        {"O T 0 N N 2 N N", "O T 0 N N 2 E N 9 N"},          // active-high enable pin
        {"I 0 1 N", "I 0 1 E D 1 7 -1 -1 7 -1 S -1 S N 9 R"},// input storage E
        {"Y D 1 7", "Y J 1 7"},                              // register type J
        {"-1 S -1 S N\nE", "-1 S -1 S T 9 S\nE"},            // preload by a term
        {"I 2 3 N", "N 3"},                                  // pin kind N
        {"P 10 11 N T 96", "P 40 41 N T 96"},                // columns outside the row
    };
    {
        auto ok = build(small_pal);
        EXPECT_TRUE(ok->model.build(*ok->device, ok->fuses.data()));
    }
    for (const auto& e : edits) {
        std::string text = small_pal;
        std::size_t at_ = text.find(e.from);
        ASSERT_NE(at_, std::string::npos) << e.from;
        text.replace(at_, e.from.size(), e.to);
        auto b = build(text);
        EXPECT_FALSE(b->model.build(*b->device, b->fuses.data())) << e.to;
    }
    EXPECT_EQ(passlib::alloc_count(), 0);
}

TEST(Model, AlwaysLowTermIsDroppedAndHasNoFaults) {
    // Pin 5: row 0 all intact (always LOW), row 1 the term /pin1.
    auto b = build(small_pal, {{1, {1}}});
    ASSERT_TRUE(b->model.build(*b->device, b->fuses.data()));
    const model_pin& p = b->model.pin(4);
    ASSERT_EQ(p.term_count, 1);
    EXPECT_EQ(b->model.term_first(p.term_begin), at(1, 0));
    fault_table faults;
    faults.create(b->model);
    EXPECT_EQ(faults.sa0[at(0, 5)], no_fault);
    EXPECT_EQ(faults.sa1[at(0, 5)], no_fault);
    EXPECT_EQ(faults.sa0[at(1, 1)], 0);
    EXPECT_EQ(faults.sa0[at(1, 0)], no_fault);
    b->model.power_up();
    auto v = vec("0XXXXXXXXX");
    EXPECT_EQ(b->model.simulate(v.data()), 0);
    EXPECT_EQ(b->model.pin(4).pin_value, 1);
    v = vec("1XXXXXXXXX");
    b->model.simulate(v.data());
    EXPECT_EQ(b->model.pin(4).pin_value, 0);
}

TEST(Model, ClockHeldHighClocksOnce) {
    // Register of pin 8: D = pin 1 (row 6 column 0); pin = /Q, enabled by
    // pin 9 low.
    auto b = build(small_pal, {{6, {0}}});
    ASSERT_TRUE(b->model.build(*b->device, b->fuses.data()));
    b->model.power_up();
    const struct {
        const char* vector;  // pins 1..10
        int pin8;
    } steps[] = {
        {"1XXXXX0X0X", 1},  // no clock yet: Q = 0, pin shows 1
        {"1XXXXX1X0X", 0},  // rising edge: Q = 1
        {"0XXXXX1X0X", 0},  // held at 1: no edge
        {"0XXXXX1X0X", 0},
        {"0XXXXXCX0X", 1},  // C clocks every time
        {"1XXXXXKX0X", 0},  // and so does K
        {"0XXXXXKX1X", 3},  // clocked again, but the output is disabled
        {"0XXXXX0X0X", 1},
    };
    for (const auto& s : steps) {
        auto v = vec(s.vector);
        ASSERT_EQ(b->model.simulate(v.data()), 0);
        EXPECT_EQ(b->model.pin(7).pin_value, s.pin8) << s.vector;
    }
}

TEST(Model, DisabledIoPinReadsBackTheAppliedValue) {
    // Pin 6 (inverted) enabled by pin 1 (row 2, column 0), its term pin 2;
    // pin 5 = pin 6 read back (column 10).
    auto b = build(small_pal, {{2, {0}}, {3, {2}}, {0, {10}}});
    ASSERT_TRUE(b->model.build(*b->device, b->fuses.data()));
    b->model.power_up();
    const struct {
        const char* vector;
        int pin5, pin6;
    } steps[] = {
        {"01XXX1XXXX", 1, 3},  // disabled: pin 6 floats, pin 5 sees the 1 applied to it
        {"01XXX0XXXX", 0, 3},
        {"11XXX0XXXX", 0, 0},  // enabled: pin 6 drives /pin 2 whatever is applied
        {"10XXX1XXXX", 1, 1},
    };
    for (const auto& s : steps) {
        auto v = vec(s.vector);
        ASSERT_EQ(b->model.simulate(v.data()), 0);
        EXPECT_EQ(b->model.pin(4).pin_value, s.pin5) << s.vector;
        EXPECT_EQ(b->model.pin(5).pin_value, s.pin6) << s.vector;
    }
    // With -Z1 a floating pin reads as 1 when Z is applied.
    b->model.set_levels(0, 1);
    auto v = vec("01XXXZXXXX");
    b->model.simulate(v.data());
    EXPECT_EQ(b->model.pin(4).pin_value, 1);
}

TEST(Model, OscillatingLoopFailsAfterTwentyRounds) {
    // Pin 6 always enabled (row 2 all blown), inverted, its term its own
    // true column: it keeps toggling.
    auto b = build(small_pal, {{2, {}}, {3, {10}}});
    ASSERT_TRUE(b->model.build(*b->device, b->fuses.data()));
    b->model.power_up();
    auto v = vec("XXXXXXXXXX");
    EXPECT_NE(b->model.simulate(v.data()), 0);
    std::ostringstream err;
    passlib::set_err(&err);
    auto w = vec("0000XXXXXX");
    std::vector<uint8_t> before = w;
    EXPECT_NE(b->model.compute_expected(w.data()), 0);
    passlib::set_err(nullptr);
    EXPECT_EQ(err.str(), "Internal error: CS101\n");
    EXPECT_EQ(w, before);
}

TEST(Model, DontCareValueDrivesX) {
    // Pin 5 = pin 1 & pin 2 (true columns), not inverted.
    auto b = build(small_pal, {{0, {0, 2}}});
    ASSERT_TRUE(b->model.build(*b->device, b->fuses.data()));
    b->model.power_up();
    auto v = vec("XXXXXXXX0X");
    b->model.simulate(v.data());
    EXPECT_EQ(b->model.pin(4).pin_value, 0);
    b->model.set_levels(1, 0);  // -X1
    b->model.simulate(v.data());
    EXPECT_EQ(b->model.pin(4).pin_value, 1);
    // Expected values are written for every pin with terms.
    b->model.compute_expected(v.data());
    EXPECT_EQ(expected(v[4]), c_h);
    EXPECT_EQ(expected(v[7]), c_h);  // registered pin 8 at power-up shows /Q = 1
    EXPECT_EQ(expected(v[0]), c_x);
}

// ---------------------------------------------------------------- designs

int compare_with_reference(const passlib::device_description& device, unsigned seed, int designs, int vectors) {
    std::mt19937 rng(seed);
    int compared = 0;
    for (int n = 0; n < designs; ++n) {
        vgtest::design d;
        std::string why;
        if (!vgtest::make_design(device, rng, d, why)) {
            ADD_FAILURE() << "generator: " << why;
            return compared;
        }
        test_model model;
        if (!model.build(device, d.fuses.data())) return -1;
        bool with_x = n % 2 == 1;
        int dont_care = n % 4 == 3 ? 1 : 0;
        model.set_levels(dont_care, 0);
        model.power_up();
        vgtest::reference ref(d);
        for (int k = 0; k < vectors; ++k) {
            std::vector<uint8_t> applied_codes = vgtest::random_vector(d, rng, with_x);
            std::vector<uint8_t> v(applied_codes.size());
            for (std::size_t i = 0; i < v.size(); ++i) v[i] = pack(applied_codes[i], c_x);
            EXPECT_EQ(model.simulate(v.data()), 0);
            std::vector<uint8_t> want = ref.step(applied_codes, dont_care, 0);
            for (const vgtest::output_design& o : d.outputs) {
                int got = model.pin(o.pin).pin_value;
                if (got != want[static_cast<std::size_t>(o.pin)]) {
                    ADD_FAILURE() << device.part_name << " design " << n << " vector " << k << " pin " << o.pin + 1
                                  << ": model " << got << ", equations " << int(want[static_cast<std::size_t>(o.pin)]);
                    return compared;
                }
                ++compared;
            }
        }
    }
    return compared;
}

TEST(ModelAgainstEquations, SyntheticDevices) {
    for (const char* file : {"p16l8.dev", "p16r4.dev"}) {
        auto device = vgtest::fixture_device(file);
        int compared = compare_with_reference(*device, 11, 40, 60);
        EXPECT_GT(compared, 1000) << file;
    }
    auto small = vgtest::device_from_text(small_pal);
    EXPECT_GT(compare_with_reference(*small, 5, 60, 60), 1000);
}

// A trace makes the phase after the clock evaluate term by term (the
// trace shows every term); without one the model evaluates the terms of
// one-word parts as bit sets and works out each status when asked. Both
// must leave the same pins, registers and statuses after every vector.
TEST(Model, TracedAndUntracedSimulationsAgree) {
    for (const char* part : {"P16R4", "P16RP6", "P20X8", "P22V10", "GAL16V8_R4", "GAL20V8_R", "small"}) {
        std::unique_ptr<passlib::device_description> device =
            std::string(part) == "small" ? vgtest::device_from_text(small_pal) : vgtest::library_device(part);
        if (!device) continue;  // not in the library
        std::mt19937 rng(23);
        for (int n = 0; n < 6; ++n) {
            vgtest::design d;
            std::string why;
            ASSERT_TRUE(vgtest::make_design(*device, rng, d, why)) << part << ": " << why;
            test_model plain, traced;
            ASSERT_TRUE(plain.build(*device, d.fuses.data()) && traced.build(*device, d.fuses.data())) << part;
            std::ostringstream trace;
            traced.set_trace(&trace);
            plain.power_up();
            traced.power_up();
            for (int k = 0; k < 80; ++k) {
                std::vector<uint8_t> a = vgtest::random_vector(d, rng, n % 2 == 1);
                std::vector<uint8_t> v(a.size());
                for (std::size_t i = 0; i < v.size(); ++i) v[i] = pack(a[i], c_x);
                ASSERT_EQ(plain.simulate(v.data()), traced.simulate(v.data())) << part;
                for (int i = 0; i < plain.pins(); ++i) {
                    const model_pin &x = plain.pin(i), &y = traced.pin(i);
                    ASSERT_TRUE(x.pin_value == y.pin_value && x.reg_value == y.reg_value && x.functions == y.functions)
                        << part << " design " << n << " vector " << k << " pin " << i + 1;
                }
                for (int t = 0; t < plain.terms(); ++t) {
                    ASSERT_EQ(plain.term_status(t), traced.term_status(t))
                        << part << " design " << n << " vector " << k << " term " << t;
                    ASSERT_EQ(plain.term_high(t), plain.term_status(t) == status_high) << part << " term " << t;
                }
                // A pin's HIGH terms as one set (the sets of the 22V10 cross
                // word boundaries).
                for (int i : plain.term_pin_list()) {
                    const model_pin& p = plain.pin(i);
                    uint64_t want = 0;
                    for (int t = 0; t < p.term_count; ++t)
                        want |= uint64_t{plain.term_status(p.term_begin + t) == status_high} << t;
                    ASSERT_EQ(plain.high_terms(p.term_begin, p.term_begin + p.term_count), want) << part << " pin " << i + 1;
                }
                trace.str("");
            }
        }
    }
}

class LibraryPart : public ::testing::TestWithParam<const char*> {};

TEST_P(LibraryPart, MatchesTheEquations) {
    auto device = vgtest::library_device(GetParam());
    if (!device) GTEST_SKIP() << GetParam() << " is not in the library";
    {
        std::vector<uint8_t> none(static_cast<std::size_t>(device->fuse_count), 0);
        test_model probe;
        if (!probe.build(*device, none.data())) GTEST_SKIP() << GetParam() << " is not supported by the model";
    }
    std::mt19937 rng(3);
    vgtest::design d;
    std::string why;
    if (!vgtest::make_design(*device, rng, d, why)) GTEST_SKIP() << "design generator: " << why;
    EXPECT_GT(compare_with_reference(*device, 17, 30, 50), 500);
}

INSTANTIATE_TEST_SUITE_P(Pals, LibraryPart,
                         ::testing::Values("P10H8", "P10L8", "P12H6", "P12L6", "P14H4", "P14L4", "P16H2", "P16L2",
                                           "P16C1", "P16L8", "P16H8", "P16R4", "P16R6", "P16R8", "P16RP4", "P16RP6",
                                           "P16RP8", "P16X4", "P20L8", "P20L10", "P20L2", "P20R4", "P20R6", "P20R8",
                                           "P20X4", "P20X8", "P20X10", "P22V10", "P18L4", "P12L10", "P14L8", "P16L6",
                                           "P10P8", "P12P6", "P14P4", "P16P2", "P18P8", "P6L16", "P8L14", "GAL22V10",
                                           "GAL16V8_S", "GAL16V8_C", "GAL16V8_R", "GAL16V8_R6", "GAL16V8_R4", "GAL20V8_S",
                                           "GAL20V8_R", "GAL20V8_R6", "GAL20V8_R4", "GAL20V8_C"));

}  // namespace
