// Simulating and grading a vector allocate nothing: every array the model
// touches is sized when it is built.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

#include "design_maker.h"
#include "vecgrade/fault_sim.h"
#include "vecgrade/fault_table.h"
#include "vecgrade/grading.h"
#include "vecgrade/test_model.h"
#include "vecgrade_test_support.h"

namespace {
// Counts the calls of the replaced operator new below in the whole program, test framework
// included. The test therefore compares two readings taken around a loop and does not use the
// value itself. It is atomic because any thread may allocate.
std::atomic<long> allocations{0};
}

// The counting allocator stands in for the global one; under
// AddressSanitizer, which brings its own, the test is skipped.
#if !defined(__SANITIZE_ADDRESS__)
#define VECGRADE_COUNTS_ALLOCATIONS 1
// The standard new[] forwards here, so array allocations are counted too.
void* operator new(std::size_t n) {
    ++allocations;
    // malloc(0) may return null, which would look like exhausted memory, so a request for zero
    // bytes asks for one.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Both forms of delete are replaced as well, since memory from malloc must go back through free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

using namespace vecgrade;

TEST(Allocation, NonePerSimulatedOrGradedVector) {
#if !defined(VECGRADE_COUNTS_ALLOCATIONS)
    GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
#endif
    for (const char* file : {"p16r4.dev", "p16l8.dev"}) {
        auto device = vgtest::fixture_device(file);
        std::mt19937 rng(4);
        vgtest::design d;
        std::string why;
        ASSERT_TRUE(vgtest::make_design(*device, rng, d, why));
        test_model model;
        ASSERT_TRUE(model.build(*device, d.fuses.data()));
        vector_list vectors(device->pin_count);
        model.power_up();
        for (int k = 0; k < 2000; ++k) {
            std::vector<uint8_t> a = vgtest::random_vector(d, rng, true);
            uint8_t* row = vectors.append(k + 1);
            // Each pin starts with an unknown expected value, and compute_expected() then fills in
            // what the model itself produces. That is why failed must be 0 at the end.
            for (int p = 0; p < device->pin_count; ++p) row[p] = pack(a[static_cast<std::size_t>(p)], c_x);
            model.compute_expected(row);
        }
        fault_table faults;
        faults.create(model);
        // The expected values were computed in sequence from power-up, so each replay has to start
        // from there for the registers to agree.
        model.power_up();
        // Read only after the vectors and the fault table are built, since building them may
        // allocate.
        long before = allocations.load();
        int failed = 0;
        for (int v = 0; v < vectors.count(); ++v) failed += model.simulate(vectors.row(v));
        model.power_up();
        for (int v = 0; v < vectors.count(); ++v)
            failed += check_and_mark(model, vectors.row(v), vectors.number(v), faults, {});
        EXPECT_EQ(allocations.load() - before, 0) << file;
        // Fault simulation, 64 faults a word, sized when it starts.
        fault_table left;
        left.create(model);
        fault_simulator sim;
        ASSERT_TRUE(sim.start(model, left));
        sim.save();
        before = allocations.load();
        // Stops early once no fault is live. probe, step and restore are all inside the measured
        // part, while start() and save() come before it.
        for (int v = 0; v < vectors.count() && sim.live() > 0; ++v) {
            if (v % 5 == 0) sim.probe(vectors.row(v), left, reason_contention);
            sim.step(vectors.row(v), vectors.number(v), left);
            if (v % 100 == 99) sim.restore();
        }
        EXPECT_EQ(allocations.load() - before, 0) << file;
        EXPECT_GT(left.counts().detected, 0);
        EXPECT_EQ(failed, 0);
        EXPECT_GT(faults.counts().detected, 0);
    }
}

}  // namespace
