// Simulation speed of VECGRADE's test model: 100,000 vectors (random
// inputs, clock edges, enables) on a PAL16R8 design, simulated alone and
// graded (simulated, compared and marked), side by side in one run.
#include <benchmark/benchmark.h>

#include <random>

#include "design_maker.h"
#include "vecgrade/fault_table.h"
#include "vecgrade/grading.h"
#include "vecgrade/test_model.h"
#include "vecgrade_test_support.h"

namespace {

using namespace vecgrade;

constexpr int vector_count = 100000;

struct bench_design {
    std::unique_ptr<passlib::device_description> device;
    vgtest::design d;
    test_model model;
    vector_list vectors;
    bool ok = false;

    explicit bench_design(const char* part) {
        device = vgtest::library_device(part);
        if (!device) return;
        std::mt19937 rng(1);
        std::string why;
        if (!vgtest::make_design(*device, rng, d, why)) return;
        if (!model.build(*device, d.fuses.data())) return;
        vectors.reset(device->pin_count);
        model.power_up();
        for (int k = 0; k < vector_count; ++k) {
            std::vector<uint8_t> a = vgtest::random_vector(d, rng, false);
            uint8_t* row = vectors.append(k + 1);
            for (int p = 0; p < device->pin_count; ++p) row[p] = pack(a[static_cast<std::size_t>(p)], c_x);
            model.compute_expected(row);
        }
        ok = true;
    }
};

bench_design& design_for(const char* part) {
    static bench_design r8("P16R8"), l8("P16L8");
    return std::string(part) == "P16R8" ? r8 : l8;
}

void simulate(benchmark::State& state, const char* part) {
    bench_design& b = design_for(part);
    if (!b.ok) {
        state.SkipWithError("part not in the library");
        return;
    }
    for (auto _ : state) {
        b.model.power_up();
        int failed = 0;
        for (int v = 0; v < b.vectors.count(); ++v) failed += b.model.simulate(b.vectors.row(v));
        benchmark::DoNotOptimize(failed);
    }
    state.SetItemsProcessed(state.iterations() * b.vectors.count());
}

void grade_vectors(benchmark::State& state, const char* part) {
    bench_design& b = design_for(part);
    if (!b.ok) {
        state.SkipWithError("part not in the library");
        return;
    }
    fault_table faults;
    for (auto _ : state) {
        state.PauseTiming();
        faults.create(b.model);
        state.ResumeTiming();
        b.model.power_up();
        int failed = 0;
        for (int v = 0; v < b.vectors.count(); ++v)
            failed += check_and_mark(b.model, b.vectors.row(v), b.vectors.number(v), faults, {});
        benchmark::DoNotOptimize(failed);
    }
    state.SetItemsProcessed(state.iterations() * b.vectors.count());
}

BENCHMARK_CAPTURE(simulate, P16R8, "P16R8")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(grade_vectors, P16R8, "P16R8")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(simulate, P16L8, "P16L8")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(grade_vectors, P16L8, "P16L8")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
