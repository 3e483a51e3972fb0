// The fault table and grading: the marking rules on small hand-made maps,
// and a brute-force fault simulator (each stuck fuse injected into the map,
// the vectors run on the faulty part) that must agree with the marks.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>

#include "design_maker.h"
#include "passlib/pass_framework.h"
#include "vecgrade/fault_table.h"
#include "vecgrade/grading.h"
#include "vecgrade/test_model.h"
#include "vecgrade/undetected.h"
#include "vecgrade_test_support.h"

namespace {

using namespace vecgrade;

// Pins 1-4 inputs (columns 0-7), pin 5 a sum of rows 0 and 1 (or their XOR
// in the variant), pin 6 an i/o pin enabled by row 2 with terms in rows 3
// and 4, pin 7 the clock, pin 8 a register (rows 6, 7) fed back on columns
// 8/9, enabled by pin 9, preset by node 12's row 9.
const std::string grading_pal =
    "'GRADE' PAL 640 1 0 639 20 32 P 0\n"
    "10 2 0\n"
    "I 0 1 N\nI 2 3 N\nI 4 5 N\nI 6 7 N\n"
    "O T 0 N N 2 N N\n"
    "P 10 11 N T 96 N N 2 Y N T 64 N\n"
    "C 0\n"
    "O T 192 Y N 2 E I 9 Y D 1 7 -1 11 7 12 A -1 S N\n"
    "E\n"
    "G\n"
    "I 8 9 N\n"
    "O T 288 N N 1 N N\n";

struct graded {
    std::unique_ptr<passlib::device_description> device;
    std::vector<uint8_t> fuses;
    test_model model;
    fault_table faults;
    vector_list user;
    std::string err;
};

struct row_terms {
    int row;
    std::vector<int> intact;  // none: the row is always HIGH
};

// Builds the map (rows not listed stay intact: always LOW), grades the
// vectors ("applied/expected" per pin 1..10).
std::unique_ptr<graded> grade_rows(const std::string& text, std::initializer_list<row_terms> rows,
                                   const std::vector<std::string>& vectors, bool terms_trace = false) {
    auto g = std::make_unique<graded>();
    g->device = vgtest::device_from_text(text);
    g->fuses.assign(static_cast<std::size_t>(g->device->fuse_count), 1);
    for (const row_terms& r : rows) {
        for (int c = 0; c < 32; ++c) g->fuses[static_cast<std::size_t>(r.row * 32 + c)] = 0;
        for (int c : r.intact) g->fuses[static_cast<std::size_t>(r.row * 32 + c)] = 1;
    }
    EXPECT_TRUE(g->model.build(*g->device, g->fuses.data()));
    g->faults.create(g->model);
    g->user.reset(g->device->pin_count);
    for (const std::string& v : vectors) {
        uint8_t* row = g->user.append(g->user.count() + 1);
        for (int p = 0; p < g->device->pin_count; ++p) {
            auto code = [](char c) { return static_cast<uint8_t>(std::strchr(value_chars, c) - value_chars); };
            row[p] = pack(code(v[static_cast<std::size_t>(p)]), code(v[static_cast<std::size_t>(p + 1 + g->device->pin_count)]));
        }
    }
    std::ostringstream err;
    passlib::set_err(&err);
    status_line status;
    grading_trace trace;
    if (terms_trace) trace.terms = &err;
    trace.failures = &err;
    grade(g->model, g->user, g->faults, true, status, trace);
    passlib::set_err(nullptr);
    g->err = err.str();
    return g;
}

constexpr int at(int row, int column) { return row * 32 + column; }

TEST(FaultTable, CreationAndFirstExposure) {
    // Pin 5: row 0 all blown (always HIGH: no intact fuse, no fault), row 1
    // all intact (always LOW: no fault). Pin 6: enable row 2 with one fuse,
    // a term with two.
    auto g = grade_rows(grading_pal, {{0, {}}, {2, {0}}, {3, {2, 5}}}, {});
    const fault_table& f = g->faults;
    for (int c = 0; c < 32; ++c) {
        EXPECT_EQ(f.sa0[at(0, c)], no_fault);
        EXPECT_EQ(f.sa1[at(1, c)], no_fault);
    }
    EXPECT_EQ(f.sa0[at(2, 0)], 0);
    EXPECT_EQ(f.sa1[at(3, 5)], 0);
    EXPECT_EQ(f.sa0[at(3, 4)], no_fault);
    // The preset term (row 9, all intact) is always LOW.
    EXPECT_EQ(f.sa0[at(9, 3)], no_fault);
    // Rows that belong to no term (5, 8, 10 to 19 here) keep their 0
    // entries: they are never marked and count as undetected.
    EXPECT_EQ(f.sa0[at(5, 7)], 0);
    EXPECT_EQ(f.counts().known(), 2 * 3 + 2 * 32 * 12);
    fault_table copy = f;
    copy.mark_sa1(at(3, 5), 3);
    copy.mark_sa1(at(3, 5), 7);
    copy.mark_sa0(at(3, 0), 4);
    EXPECT_EQ(copy.sa1[at(3, 5)], 3);
    EXPECT_EQ(copy.sa0[at(3, 2)], 4);
    EXPECT_EQ(copy.sa0[at(3, 4)], no_fault);
    EXPECT_EQ(copy.counts().detected, 3);
}

TEST(Grading, FailingVectorEndsGrading) {
    // Pin 5 = pin1 & pin2 | pin3.
    auto g = grade_rows(grading_pal, {{0, {0, 2}}, {1, {4}}},
                        {"11XXXXXX0X/XXXXHXXXXX", "XXXXXXXX0X/XXXXXXXXXX", "000XXXXX0X/XXXXLXXXXX",
                         "001XXXXX0X/XXXXLXXXXX", "110XXXXX0X/XXXXHXXXXX"});
    // After VECGRADE's own line, the pin that disagrees with the vector.
    EXPECT_EQ(g->err, "grading...[4:4] failed (L != 1)\n\nVector 4 fails\n pin 5 expected L, simulated H\n\n");
    EXPECT_EQ(g->user.count(), 3);
    const fault_table& f = g->faults;
    EXPECT_EQ(f.sa0[at(0, 0)], 1);  // one HIGH term
    EXPECT_EQ(f.sa0[at(0, 2)], 1);
    EXPECT_EQ(f.sa0[at(1, 4)], 0);
    // Vector 2 expects nothing: it marks nothing. Vector 3: no HIGH term;
    // row 0 is LOW through two columns, row 1 through column 4 alone.
    EXPECT_EQ(f.sa1[at(0, 0)], 0);
    EXPECT_EQ(f.sa1[at(1, 4)], 3);
}

TEST(Grading, HighImpedanceAndEnables) {
    // Pin 6 enabled by pin 1, its term pin 2.
    auto g = grade_rows(grading_pal, {{2, {0}}, {3, {2}}},
                        {"01XXXXXX0X/XXXXXZXXXX", "11XXXXXX0X/XXXXXHXXXX", "01XXXXXX0X/XXXXXLXXXX"}, true);
    EXPECT_TRUE(vgtest::contains(g->err, "[6] .Z. ena:SA1\n")) << g->err;
    EXPECT_TRUE(vgtest::contains(g->err, "[6] pinOK 1:H ena:SA0\n")) << g->err;
    EXPECT_TRUE(vgtest::contains(g->err, "[5] .X.\n")) << g->err;
    EXPECT_TRUE(vgtest::contains(g->err, "[3:5] failed (L != Z)\n\nVector 3 fails\n")) << g->err;
    EXPECT_EQ(g->faults.sa1[at(2, 0)], 1);
    EXPECT_EQ(g->faults.sa0[at(2, 0)], 2);
    EXPECT_EQ(g->faults.sa0[at(3, 2)], 2);
}

TEST(Grading, TwoHighTermsMarkNoStuckAtZero) {
    auto g = grade_rows(grading_pal, {{0, {0}}, {1, {2}}}, {"11XXXXXX0X/XXXXHXXXXX"});
    EXPECT_EQ(g->faults.counts().detected, 0);
}

TEST(Grading, XorGroupsAreGradedApart) {
    std::string xor_pal = grading_pal;
    xor_pal.replace(xor_pal.find("O T 0 N N 2 N N"), 15, "O T 0 N X 1 1 N N");
    // Pin 5 = (pin1 & pin2) xor pin3: first group LOW through column 2,
    // second group HIGH.
    auto g = grade_rows(xor_pal, {{0, {0, 2}}, {1, {4}}}, {"101XXXXX0X/XXXXHXXXXX"});
    EXPECT_EQ(g->faults.sa1[at(0, 2)], 1);
    EXPECT_EQ(g->faults.sa0[at(0, 0)], 0);
    EXPECT_EQ(g->faults.sa0[at(1, 4)], 1);
    EXPECT_EQ(g->faults.sa1[at(1, 4)], 0);
}

TEST(Grading, PresetOrPreloadedRegisterIsNotGraded) {
    // Register D = pin 1 (row 6); preset term = pin 4 (row 9).
    auto preset = grade_rows(grading_pal, {{6, {0}}, {9, {6}}},
                             {"1XX1XXC00X/XXXXXXXLXX", "1XX0XXC00X/XXXXXXXLXX"});
    ASSERT_EQ(preset->user.count(), 2) << preset->err;
    EXPECT_EQ(preset->faults.sa0[at(6, 0)], 2);      // graded only where the clock alone acted
    EXPECT_EQ(preset->faults.sa0[at(9, 6)], 1);      // the preset term decided the register
    // A preload pulse on the clock (the register loads the inverse of the
    // X applied to its pin and shows /Q = 0), not through the register's
    // own preload pin: the vector passes and marks nothing.
    // Pin 5 = pin 1 is observed in both vectors: only the second marks it.
    auto preload = grade_rows(grading_pal, {{0, {0}}, {6, {0}}},
                              {"1XXXXXP00X/XXXXHXXLXX", "1XXXXXC00X/XXXXHXXLXX"});
    ASSERT_EQ(preload->user.count(), 2) << preload->err;
    EXPECT_EQ(preload->faults.sa0[at(0, 0)], 2);
    EXPECT_EQ(preload->faults.sa0[at(6, 0)], 2);
}

// ---------------------------------------------------------------- brute force

// Marks of the grading rules against a fault simulator: each fault
// injected into the map (stuck-at-0: its term forced LOW; stuck-at-1: the
// fuse as if blown), the vectors run on the faulty part; a fault is
// detected by the first vector whose observed outputs differ.
struct comparison {
    int exact = 0, conservative = 0, wrong = 0;
};

comparison compare_with_fault_simulation(const passlib::device_description& device, unsigned seed, bool feedback) {
    comparison result;
    std::mt19937 rng(seed);
    vgtest::design d;
    std::string why;
    if (!vgtest::make_design(device, rng, d, why, feedback)) {
        ADD_FAILURE() << why;
        return result;
    }
    test_model good;
    if (!good.build(device, d.fuses.data())) {
        ADD_FAILURE() << "model refused " << device.part_name;
        return result;
    }
    vector_list vectors(device.pin_count);
    good.power_up();
    for (int k = 0; k < 24; ++k) {
        std::vector<uint8_t> a = vgtest::random_vector(d, rng, false);
        uint8_t* row = vectors.append(k + 1);
        for (int p = 0; p < device.pin_count; ++p) row[p] = pack(a[static_cast<std::size_t>(p)], c_x);
        good.compute_expected(row);
    }
    fault_table faults;
    faults.create(good);
    status_line status;
    std::ostringstream err;
    passlib::set_err(&err);
    vector_list graded = vectors;
    grade(good, graded, faults, true, status, {});
    passlib::set_err(nullptr);
    EXPECT_EQ(graded.count(), vectors.count());

    const int columns = good.columns();
    for (int f = 0; f < faults.slots(); ++f) {
        for (int kind = 0; kind < 2; ++kind) {
            int32_t mark = (kind == 0 ? faults.sa0 : faults.sa1)[static_cast<std::size_t>(f)];
            if (mark < 0) continue;
            const std::vector<uint8_t> faulty = vgtest::with_fault(d.fuses, f, kind == 1, columns);
            test_model bad;
            EXPECT_TRUE(bad.build(device, faulty.data()));
            bad.power_up();
            int detected_by = 0;
            for (int v = 0; v < vectors.count() && !detected_by; ++v) {
                bad.simulate(vectors.row(v));
                if (compare_vector(bad, vectors.row(v), v + 1, nullptr)) detected_by = v + 1;
            }
            if (mark == detected_by) ++result.exact;
            else if (mark == 0 || (detected_by > 0 && detected_by < mark)) ++result.conservative;
            else {
                ++result.wrong;
                ADD_FAILURE() << device.part_name << " seed " << seed << (kind ? " S-A-1" : " S-A-0") << " fuse " << f
                              << ": marked by " << mark << ", detected by " << detected_by;
            }
        }
    }
    return result;
}

TEST(GradingAgainstFaultSimulation, SingleLevelDesignsAgreeExactly) {
    // Without outputs read back by other outputs the rules cover every
    // situation exactly: one HIGH term, no HIGH term, enables.
    std::vector<std::unique_ptr<passlib::device_description>> devices;
    devices.push_back(vgtest::fixture_device("p16l8.dev"));
    for (const char* name : {"P10H8", "P16C1", "P20L8"})
        if (auto d = vgtest::library_device(name)) devices.push_back(std::move(d));
    int faults = 0;
    for (const auto& device : devices)
        for (unsigned seed = 1; seed <= 6; ++seed) {
            comparison c = compare_with_fault_simulation(*device, seed, false);
            EXPECT_EQ(c.conservative, 0) << device->part_name << " seed " << seed;
            EXPECT_EQ(c.wrong, 0);
            faults += c.exact;
        }
    EXPECT_GT(faults, 1000);
}

TEST(GradingAgainstFaultSimulation, ReadBackMakesTheRulesConservative) {
    // With outputs feeding others, a fault can show only at another output
    // than its own; the rules never mark it there, so they may mark less
    // (or later) than the fault simulator, never more or earlier.
    auto device = vgtest::fixture_device("p16l8.dev");
    comparison total;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        comparison c = compare_with_fault_simulation(*device, seed, true);
        total.exact += c.exact;
        total.conservative += c.conservative;
        total.wrong += c.wrong;
    }
    EXPECT_EQ(total.wrong, 0);
    EXPECT_GT(total.exact, 500);
    RecordProperty("conservative", total.conservative);
}

// The redundancy proof on hand-made maps: a term another term of its sum
// covers, a fuse whose loss changes nothing, XOR groups, an enable that can
// never be HIGH; and what it must not claim.
TEST(Redundancy, ProvedOnlyWhereNoSignalValuesChangeTheGroup) {
    // Pin 5 = pin 1 (row 0) + pin 1 & pin 2 (row 1); pin 6's enable (row 2)
    // reads pin 1 and its complement.
    auto g = grade_rows(grading_pal, {{0, {0}}, {1, {0, 2}}, {2, {0, 1}}, {3, {4}}}, {});
    const test_model& m = g->model;
    EXPECT_TRUE(proved_redundant(m, at(1, 0), false));   // row 1 LOW: row 0 still gives it
    EXPECT_TRUE(proved_redundant(m, at(1, 2), true));    // row 1 without pin 2 is row 0
    EXPECT_FALSE(proved_redundant(m, at(0, 0), false));  // row 0 LOW: pin 1 & /pin 2 shows it
    EXPECT_FALSE(proved_redundant(m, at(0, 0), true));   // row 0 HIGH always
    EXPECT_FALSE(proved_redundant(m, at(1, 0), true));   // row 1 = pin 2 alone
    EXPECT_TRUE(proved_redundant(m, at(2, 0), false));   // the enable is never HIGH anyway
    EXPECT_FALSE(proved_redundant(m, at(2, 0), true));   // blown, it is /pin 1
    EXPECT_FALSE(proved_redundant(m, at(3, 4), false));

    // The same rows as XOR groups: each group has one term, nothing covers.
    std::string xor_pal = grading_pal;
    xor_pal.replace(xor_pal.find("O T 0 N N 2 N N"), 15, "O T 0 N X 1 1 N N");
    auto x = grade_rows(xor_pal, {{0, {0}}, {1, {0, 2}}}, {});
    EXPECT_FALSE(proved_redundant(x->model, at(1, 0), false));
    EXPECT_FALSE(proved_redundant(x->model, at(1, 2), true));

    // The register (rows 6, 7) reads its own feedback (columns 8/9): D =
    // Q & pin 1 + Q & /pin 1 is Q: either term alone is not, either term
    // without its pin 1 literal still gives Q.
    auto r = grade_rows(grading_pal, {{6, {8, 0}}, {7, {8, 1}}}, {});
    EXPECT_FALSE(proved_redundant(r->model, at(6, 0), false));
    EXPECT_TRUE(proved_redundant(r->model, at(6, 0), true));
    EXPECT_FALSE(proved_redundant(r->model, at(6, 8), true));
    auto r2 = grade_rows(grading_pal, {{6, {8}}, {7, {8, 1}}}, {});
    EXPECT_TRUE(proved_redundant(r2->model, at(7, 1), false));
    EXPECT_TRUE(proved_redundant(r2->model, at(7, 1), true));
    EXPECT_FALSE(proved_redundant(r2->model, at(6, 8), true));
}

// Every fault the proof calls redundant is one that no sequence of random
// vectors exposes when injected, whatever drives the i/o pins.
TEST(Redundancy, NoProvedFaultIsExposedByRandomVectors) {
    for (const char* part : {"P16L8", "P16R4", "P22V10"}) {
        auto device = vgtest::library_device(part);
        if (!device) GTEST_SKIP() << part << " is not in the library";
        std::mt19937 rng(31);
        int proved = 0;
        for (int n = 0; n < 3; ++n) {
            vgtest::design d;
            std::string why;
            ASSERT_TRUE(vgtest::make_design(*device, rng, d, why)) << why;
            test_model good;
            ASSERT_TRUE(good.build(*device, d.fuses.data()));
            fault_table faults;
            faults.create(good);
            vector_list vectors(device->pin_count);
            good.power_up();
            for (int k = 0; k < 1500; ++k) {
                std::vector<uint8_t> a = vgtest::random_vector(d, rng, false);
                uint8_t* row = vectors.append(k + 1);
                for (int p = 0; p < device->pin_count; ++p) row[p] = pack(a[static_cast<std::size_t>(p)], c_x);
                good.compute_expected(row, 0, false);
            }
            const int columns = good.columns();
            for (int f = 0; f < faults.slots(); ++f)
                for (int kind = 0; kind < 2; ++kind) {
                    if ((kind == 0 ? faults.sa0 : faults.sa1)[static_cast<std::size_t>(f)] < 0) continue;
                    if (!proved_redundant(good, f, kind == 1)) continue;
                    ++proved;
                    bool built = false;
                    const bool seen =
                        vgtest::vectors_expose(*device, vgtest::with_fault(d.fuses, f, kind == 1, columns), vectors, built);
                    ASSERT_TRUE(built);
                    EXPECT_FALSE(seen) << part << " design " << n << " fuse " << f << (kind ? " stuck at 1" : " stuck at 0");
                }
        }
        EXPECT_GT(proved, 20) << part;
    }
}

}  // namespace
