// Simulation speed of VECGRADE's test model: 100,000 vectors (random
// inputs, clock edges, enables) on a PAL16R8 design, simulated alone and
// graded (simulated, compared and marked), side by side in one run with
// the floor: a plain bit-parallel evaluation of the same array (the
// columns packed into one 32-bit word, 64 row tests of a 32-bit mask, an
// OR per output, the registers loaded on a clock edge), which is what any
// simulator of this part has to do per vector.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "design_maker.h"
#include "vecgrade/fault_table.h"
#include "vecgrade/grading.h"
#include "vecgrade/out_reader.h"
#include "vecgrade/test_model.h"
#include "vecgrade_test_support.h"

namespace {

using namespace vecgrade;

constexpr int vector_count = 100000;

// Holds one random design and its vectors, built once per part. The fixed seed makes each run
// build the same design and inputs. A step that fails returns early and leaves ok false, and the
// benchmarks test that before they touch model or vectors.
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
        // Registers carry state from one vector to the next, so the expected values hold only for
        // a run that starts with power_up and takes the vectors in order. The benchmarks replay
        // them that way.
        model.power_up();
        for (int k = 0; k < vector_count; ++k) {
            std::vector<uint8_t> a = vgtest::random_vector(d, rng, false);
            uint8_t* row = vectors.append(k + 1);
            // Each pin starts with its random input and c_x as the expected half; compute_expected
            // then gets the row to work on in place.
            for (int p = 0; p < device->pin_count; ++p) row[p] = pack(a[static_cast<std::size_t>(p)], c_x);
            model.compute_expected(row);
        }
        ok = true;
    }
};

bench_design& design_for(const char* part) {
    // Both designs are built on the first call, whichever part is asked for, and this happens
    // before the callers' timed loops. They are shared between benchmarks, so the state one leaves
    // in a model is there for the next. A name other than P16R8 gets the P16L8 design.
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
        // Part of the timed work: without it a second pass would start from the registers the
        // first one left.
        b.model.power_up();
        int failed = 0;
        for (int v = 0; v < b.vectors.count(); ++v) failed += b.model.simulate(b.vectors.row(v));
        benchmark::DoNotOptimize(failed);
    }
    // An item is one vector, so the reported rate is vectors per second.
    state.SetItemsProcessed(state.iterations() * b.vectors.count());
}

// The array as plain words, from the model's own term masks and pins.
struct plain_array {
    struct input { int pin, col_true, col_comp; };
    struct output { int pin, first, count, fb_first, fb_second; };
    std::vector<uint32_t> rows;
    std::vector<input> inputs;
    std::vector<output> outputs;
    int clock = -1;

    // Sets bit c of a row's mask when the fuse in column c is intact: intact columns 0 and 3 give
    // 1 | 8 = 9. A row with no intact fuse has mask 0 and is true for any input.
    explicit plain_array(const test_model& m) {
        for (int t = 0; t < m.terms(); ++t) {
            uint32_t mask = 0;
            // A shift by 32 or more is undefined on a 32-bit word, hence the bound. plain_floor
            // turns away models with more columns, so no column is dropped there.
            for (int c = 0; c < m.columns() && c < 32; ++c)
                if (m.intact(m.term_first(t) + c)) mask |= uint32_t{1} << c;
            rows.push_back(mask);
        }
        for (int i = 0; i < m.pins(); ++i) {
            const model_pin& p = m.pin(i);
            if ((p.type & t_inp) && p.col_true >= 0) inputs.push_back({i, p.col_true, p.col_comp});
            if (p.type & t_reg) outputs.push_back({i, p.term_begin, p.term_count, p.fb_first, p.fb_second});
            // The first clock pin found is kept; -1 stays when there is none.
            if ((p.type & t_clk) && clock < 0) clock = i;
        }
    }
};

void plain_floor(benchmark::State& state, const char* part) {
    bench_design& b = design_for(part);
    if (!b.ok || b.model.columns() > 32) {
        state.SkipWithError("part not in the library");
        return;
    }
    plain_array a(b.model);
    std::vector<uint8_t> regs(a.outputs.size());
    const int pins = b.vectors.pins();
    for (auto _ : state) {
        std::fill(regs.begin(), regs.end(), 0);
        uint32_t shown = 0;
        bool clock_low = true;
        for (int v = 0; v < b.vectors.count(); ++v) {
            const uint8_t* row = b.vectors.row(v);
            uint32_t andin = 0;
            for (const plain_array::input& in : a.inputs) {
                // Only c_1 counts as high. Any other applied value, c_x included, is taken as low.
                uint32_t lv = applied(row[in.pin]) == c_1 ? 1u : 0u;
                // Exactly one of the two columns is raised: with col_true 2 and col_comp 3, a high
                // pin sets bit 2 and a low pin sets bit 3.
                andin |= (lv << in.col_true) | ((lv ^ 1u) << in.col_comp);
            }
            for (std::size_t k = 0; k < a.outputs.size(); ++k) {
                uint32_t q = regs[k];
                // A register at 0 raises fb_first, one at 1 raises fb_second. These are the values
                // from before this vector's clock edge, since the registers are loaded further
                // down.
                andin |= ((q ^ 1u) << a.outputs[k].fb_first) | (q << a.outputs[k].fb_second);
            }
            uint64_t high = 0;
            // A row is true when its mask has no bit that andin lacks. Mask 9 with andin 9 leaves
            // 0, so the row's bit is set; with andin 8, bit 0 is left over and the row is false.
            // One bit per row limits this to 64 rows.
            for (std::size_t r = 0; r < a.rows.size(); ++r)
                high |= uint64_t{(a.rows[r] & ~andin) == 0} << r;
            const uint8_t clk = a.clock >= 0 ? applied(row[a.clock]) : c_0;
            // c_c and c_k clock by themselves; c_1 does so only when the vector before left the
            // clock low. After c_c the clock counts as low, so a c_1 that follows is a new edge;
            // after c_k it is not.
            const bool edge = clk == c_c || clk == c_k || (clk == c_1 && clock_low);
            clock_low = clk == c_0 || clk == c_c;
            for (std::size_t k = 0; k < a.outputs.size(); ++k) {
                const plain_array::output& o = a.outputs[k];
                // Cuts the output's own rows out of high: first 8 and count 8 take bits 8 to 15,
                // and any bit set makes the sum 1. The sums depend on high alone, so loading one
                // register cannot disturb the next.
                uint8_t sum = ((high >> o.first) & ((uint64_t{1} << o.count) - 1)) != 0;
                if (edge) regs[k] = sum;
                // Folds each register into a value that is used at the end, so the compiler cannot
                // drop the evaluation.
                shown = (shown << 1) ^ regs[k];
            }
        }
        benchmark::DoNotOptimize(shown);
        benchmark::DoNotOptimize(pins);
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
        // Each pass marks into a newly created table, and the cost of creating it is kept out of
        // the timing.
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

// The first device of the .out file named by VECGRADE_BENCH_OUT (the
// whole-process bench's input), read once, graded in process: the
// in-process cost per vector that the whole process is held against.
struct out_design {
    std::unique_ptr<passlib::device_description> device;
    std::vector<uint8_t> fuses;
    test_model model;
    vector_list vectors;
    bool ok = false;

    out_design() {
        const char* path = std::getenv("VECGRADE_BENCH_OUT");
        // An unset or empty variable leaves ok false, and grade_out then reports the benchmark as
        // skipped.
        if (!path || !*path) return;
        std::ifstream in(path, std::ios::binary);
        if (!in) return;
        out_reader reader(in);
        reader.read_header();
        out_module module;
        if (!reader.next_module(module)) return;
        // Each record's contents must be read or skipped before the next record is asked for. The
        // loop ends at '$', or earlier once vectors have been read.
        for (out_record r = reader.next_record(module); r.letter != '$'; r = reader.next_record(module)) {
            // Only the first J record is taken. It sets device, which the T branch needs for its
            // pin count, so a T record ahead of it is skipped.
            if (r.letter == 'J' && !device) {
                device = vgtest::library_device(module.symbols[static_cast<std::size_t>(r.device)].part_name);
                if (!device) return;
                fuses.assign(static_cast<std::size_t>(device->fuse_count), 0);
                vectors.reset(device->pin_count);
                reader.read_fuses(fuses.data(), device->fuse_count);
            } else if (r.letter == 'T' && device) {
                reader.read_vectors(vectors, device->pin_count, device->extra_columns);
                break;
            } else {
                reader.skip_record();
            }
        }
        // The order matters: device is dereferenced only when it is set, and a file without
        // vectors is not ok.
        ok = device && model.build(*device, fuses.data()) && vectors.count() > 0;
    }
};

void grade_out(benchmark::State& state) {
    // The library may call this function several times to settle the iteration count; being
    // static, the file is read on the first call only.
    static out_design b;
    if (!b.ok) {
        state.SkipWithError("VECGRADE_BENCH_OUT names no readable .out file");
        return;
    }
    // The whole of grading as a run does it (marking, then fault
    // simulation of what the rules leave), its dots sent nowhere.
    fault_table faults;
    vector_list user;
    status_line status;
    std::ostringstream sink;
    // sink is local, so the error stream must be set back before this function returns.
    passlib::set_err(&sink);
    long kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        faults.create(b.model);
        // grade works on a fresh copy each pass, and the vectors left in it afterwards are
        // counted. The item count below uses the full list instead.
        user = b.vectors;
        sink.str("");
        state.ResumeTiming();
        grade(b.model, user, faults, true, status, {});
        kept = user.count();
    }
    passlib::set_err(nullptr);
    state.counters["passed"] = static_cast<double>(kept);
    state.counters["detected"] = static_cast<double>(faults.counts().detected);
    state.SetItemsProcessed(state.iterations() * b.vectors.count());
}

BENCHMARK(grade_out)->Unit(benchmark::kMillisecond);
// plain_array collects only registered outputs, so the floor is measured on P16R8 and not on
// P16L8.
BENCHMARK_CAPTURE(plain_floor, P16R8, "P16R8")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(simulate, P16R8, "P16R8")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(grade_vectors, P16R8, "P16R8")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(simulate, P16L8, "P16L8")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(grade_vectors, P16L8, "P16L8")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
