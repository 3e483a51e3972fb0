// The bit-parallel fault simulator against the one that builds a faulty
// model per fault: on generated designs of every part class, the same
// random sequences (preloads, X and Z applied, i/o pins driven against the
// part, some outputs not observed), with the same saves, restores and
// probes, must give the same marks, the same evidence and the same counts
// vector by vector.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "design_maker.h"
#include "vecgrade/fault_sim.h"
#include "vecgrade/fault_table.h"
#include "vecgrade/test_model.h"
#include "vecgrade_test_support.h"

namespace {

using namespace vecgrade;

TEST(FaultLanes, SameMarksAsOneFaultAtATime) {
    long exposed = 0, probed = 0;
    for (const char* part : {"P16L8", "P16R4", "P16R8", "P22V10", "GAL22V10", "GAL16V8_S", "GAL16V8_C", "GAL16V8_R",
                             "GAL16V8_R4", "GAL20V8_C", "GAL20V8_R6", "P20X10", "P16RP4", "P10H8"}) {
        auto device = vgtest::library_device(part);
        if (!device) continue;
        std::mt19937 rng(11);
        for (int n = 0; n < 3; ++n) {
            SCOPED_TRACE(std::string(part) + " design " + std::to_string(n));
            vgtest::design d;
            std::string why;
            if (!vgtest::make_design(*device, rng, d, why)) break;
            test_model good;
            ASSERT_TRUE(good.build(*device, d.fuses.data()));
            // Reset and preset terms of one literal of an input each, so
            // that registers change while the part settles.
            std::vector<int> literals;
            for (int p = 0; p < good.pins(); ++p)
                if ((good.pin(p).type & t_inp) && good.pin(p).col_true >= 0) literals.push_back(good.pin(p).col_true);
            for (int t : {good.reset_term(), good.preset_term()}) {
                if (t < 0 || literals.empty() || n == 0) continue;
                const int first = good.term_first(t);
                for (int c = 0; c < good.columns(); ++c) d.fuses[static_cast<std::size_t>(first + c)] = 0;
                d.fuses[static_cast<std::size_t>(first + literals[rng() % literals.size()] + (rng() & 1))] = 1;
            }
            ASSERT_TRUE(good.build(*device, d.fuses.data()));
            good.set_levels(n == 1 ? 1 : 0, n == 2 ? 1 : 0);
            fault_table serial_faults;
            serial_faults.create(good);
            fault_table lane_faults = serial_faults;
            serial_fault_simulator serial;
            fault_simulator lanes;
            ASSERT_TRUE(serial.start(good, serial_faults));
            ASSERT_TRUE(lanes.start(good, lane_faults));
            ASSERT_EQ(serial.live(), lanes.live());
            good.power_up();
            test_model::state good_saved;
            good.save_state(good_saved);
            serial.save();
            lanes.save();
            std::vector<uint8_t> row(static_cast<std::size_t>(device->pin_count));
            for (int k = 1; k <= 600 && serial.live() > 0; ++k) {
                std::vector<uint8_t> a = vgtest::random_vector(d, rng, true);
                for (int p = 0; p < device->pin_count; ++p) {
                    uint8_t code = a[static_cast<std::size_t>(p)];
                    if ((good.pin(p).type & (t_clk | t_clk_inp)) && rng() % 16 == 0) code = c_p;
                    if ((good.pin(p).type & t_io) && rng() % 8 == 0) code = c_z;
                    row[static_cast<std::size_t>(p)] = pack(code, c_x);
                }
                good.compute_expected(row.data(), k, false);
                for (int p = 0; p < device->pin_count; ++p)
                    if (rng() % 3 == 0) row[static_cast<std::size_t>(p)] = pack(applied(row[static_cast<std::size_t>(p)]), c_x);
                if (k % 7 == 0) {
                    serial.probe(row.data(), serial_faults, reason_contention);
                    lanes.probe(row.data(), lane_faults, reason_contention);
                    ++probed;
                }
                // Now and then the rules mark a fault meanwhile.
                if (k % 13 == 0) {
                    const int f = static_cast<int>(rng() % static_cast<unsigned>(serial_faults.slots()));
                    serial_faults.mark_sa1(f, k);
                    lane_faults.mark_sa1(f, k);
                }
                const int a1 = serial.step(row.data(), k, serial_faults);
                const int a2 = lanes.step(row.data(), k, lane_faults);
                ASSERT_EQ(a1, a2) << "vector " << k;
                ASSERT_EQ(serial.live(), lanes.live()) << "vector " << k;
                exposed += a1;
                if (k % 50 == 0) {
                    good.save_state(good_saved);
                    serial.save();
                    lanes.save();
                } else if (k % 50 == 37) {
                    good.restore_state(good_saved);
                    serial.restore();
                    lanes.restore();
                }
            }
            EXPECT_EQ(serial_faults.sa0, lane_faults.sa0);
            EXPECT_EQ(serial_faults.sa1, lane_faults.sa1);
            EXPECT_EQ(serial_faults.why0, lane_faults.why0);
            EXPECT_EQ(serial_faults.why1, lane_faults.why1);
        }
    }
    EXPECT_GT(exposed, 1000);
    EXPECT_GT(probed, 100);
}

using vgtest::small_pal;

// A fault that makes the part oscillate before a clock is seen at once; the
// other faulty parts of its group of lanes are still clocked. Pin 6 is
// A & /A & (a literal of itself): LOW in the good part, but without its /A
// it reads itself through an inversion when A is 1, and never settles. The
// register loads B through two equal terms: either term stuck LOW changes
// nothing, and must not be reported seen because the clock was left out.
TEST(FaultLanes, AnOscillatingLaneDoesNotHoldBackTheClockOfTheOthers) {
    auto device = vgtest::device_from_text(small_pal);
    std::vector<uint8_t> fuses(static_cast<std::size_t>(device->fuse_count), 1);
    auto row = [&](int r, std::initializer_list<int> intact) {
        for (int c = 0; c < 32; ++c) fuses[static_cast<std::size_t>(r * 32 + c)] = 0;
        for (int c : intact) fuses[static_cast<std::size_t>(r * 32 + c)] = 1;
    };
    test_model probe;
    ASSERT_TRUE(probe.build(*device, fuses.data()));
    // The literal of pin 6 that, ANDed with A alone, makes it its own complement.
    const bool inverted = probe.pin(5).type & (t_invert_after | t_invert_before);
    row(2, {});                                  // pin 6 always enabled
    row(3, {0, 1, inverted ? 10 : 11});          // A & /A & (6 or /6)
    row(6, {2});                                 // B
    row(7, {2});                                 // B again
    test_model good;
    ASSERT_TRUE(good.build(*device, fuses.data()));
    good.set_levels(0, 0);
    fault_table serial_faults;
    serial_faults.create(good);
    fault_table lane_faults = serial_faults;
    serial_fault_simulator serial;
    fault_simulator lanes;
    ASSERT_TRUE(serial.start(good, serial_faults));
    ASSERT_TRUE(lanes.start(good, lane_faults));
    good.power_up();
    int number = 0;
    for (const char* applied : {"0000XX0X0X", "1100XXCX0X", "1000XXCX0X", "1100XXCX0X"}) {
        std::vector<uint8_t> v;
        for (const char* ch = applied; *ch; ++ch)
            v.push_back(pack(static_cast<uint8_t>(std::strchr(value_chars, *ch) - value_chars), c_x));
        ASSERT_EQ(good.compute_expected(v.data(), ++number, false), 0) << "the good part settles";
        EXPECT_EQ(serial.step(v.data(), number, serial_faults), lanes.step(v.data(), number, lane_faults))
            << "vector " << number;
    }
    // Table entries: 0 open, a vector number when seen.
    EXPECT_GT(serial_faults.sa1[static_cast<std::size_t>(3 * 32 + 1)], 0) << "the oscillating part is seen";
    EXPECT_EQ(serial_faults.sa0[static_cast<std::size_t>(6 * 32 + 2)], 0) << "a stuck term beside its twin is not";
    EXPECT_EQ(serial_faults.sa0, lane_faults.sa0);
    EXPECT_EQ(serial_faults.sa1, lane_faults.sa1);
}

}  // namespace
