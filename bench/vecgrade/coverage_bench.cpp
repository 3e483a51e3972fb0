// Coverage that generation reaches, and its time, on generated designs for
// PAL16L8-, PAL16R4-, PAL16R8- and 22V10-class parts and every mode of the
// GAL16V8 and GAL20V8, with the default iteration limit (25) and with 255,
// side by side on the same designs.
// Prints one markdown table row per part. As a yardstick, each known fault
// is also injected into the fuse map and 3,000 random vectors are run on the
// faulty part: the faults they expose are a lower bound of the detectable
// ones, and the faults they expose that generation left undetected are
// counted as missed. A missed fault is also run through the same random
// vectors as a file would carry them (an i/o pin that drives applied at the
// level it shows): those it still exposes are missed for want of a vector
// generation could have written.
#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>

#include "design_maker.h"
#include "passlib/pass_framework.h"
#include "vecgrade/fault_table.h"
#include "vecgrade/generation.h"
#include "vecgrade/grading.h"
#include "vecgrade/test_model.h"
#include "vecgrade_test_support.h"

using namespace vecgrade;

struct outcome {
    long detected = 0, known = 0, vectors = 0, sampled = 0, missed = 0, missed_written = 0;
    double seconds = 0;
};

// Faults exposed by random vectors (observing every output), and those of
// them `faults` leaves undetected.
void sample(const passlib::device_description& device, const vgtest::design& d, const fault_table& faults,
            outcome& o) {
    test_model good, probe, good_written;
    if (!good.build(device, d.fuses.data()) || !good_written.build(device, d.fuses.data())) return;
    std::mt19937 rng(99);
    vector_list vectors(device.pin_count), written(device.pin_count);
    good.power_up();
    good_written.power_up();
    for (int k = 0; k < 3000; ++k) {
        std::vector<uint8_t> a = vgtest::random_vector(d, rng, false);
        uint8_t* row = vectors.append(k + 1);
        for (int p = 0; p < device.pin_count; ++p) row[p] = pack(a[static_cast<std::size_t>(p)], c_x);
        good.compute_expected(row, 0, false);
        // The same vector as a file carries it: an i/o pin that drives is
        // applied the level it shows (a reader applies H and L), and keeps
        // no expectation it cannot be written with.
        uint8_t* w = written.append(k + 1);
        for (int p = 0; p < device.pin_count; ++p) w[p] = pack(a[static_cast<std::size_t>(p)], c_x);
        probe = good_written;
        probe.simulate(w);
        for (int p = 0; p < device.pin_count; ++p)
            if ((probe.pin(p).type & t_io) && probe.pin(p).pin_value != level_z) w[p] = pack(probe.pin(p).pin_value ? c_1 : c_0, c_x);
        good_written.compute_expected(w, 0, false);
        for (int p = 0; p < device.pin_count; ++p) {
            if (!(good_written.pin(p).type & t_io)) continue;
            uint8_t e = expected(w[p]), ap = applied(w[p]);
            if (e == c_z || (e == c_h && ap != c_1) || (e == c_l && ap != c_0)) w[p] = pack(ap, c_x);
        }
    }
    const int columns = good.columns();
    for (int f = 0; f < faults.slots(); ++f)
        for (int kind = 0; kind < 2; ++kind) {
            int32_t mark = (kind == 0 ? faults.sa0 : faults.sa1)[static_cast<std::size_t>(f)];
            if (mark < 0) continue;
            std::vector<uint8_t> faulty = d.fuses;
            if (kind == 0) {
                int first = f - f % columns;
                for (int c = 0; c < columns; ++c) faulty[static_cast<std::size_t>(first + c)] = 1;
            } else {
                faulty[static_cast<std::size_t>(f)] = 0;
            }
            test_model bad;
            if (!bad.build(device, faulty.data())) continue;
            auto exposes = [&](const vector_list& list) {
                bad.power_up();
                for (int v = 0; v < list.count(); ++v)
                    if (bad.simulate(list.row(v)) || compare_vector(bad, list.row(v), v + 1, nullptr)) return true;
                return false;
            };
            bool seen = exposes(vectors);
            o.sampled += seen;
            o.missed += seen && mark == 0;
            if (seen && mark == 0) o.missed_written += exposes(written);
        }
}

outcome run(const passlib::device_description& device, const vgtest::design& d, int iterations) {
    outcome o;
    test_model model;
    if (!model.build(device, d.fuses.data())) return o;
    fault_table faults;
    faults.create(model);
    settings s;
    s.actions = act_coverage | act_generate;
    s.iterations = static_cast<int16_t>(iterations);
    vector_list user(device.pin_count), generated(device.pin_count);
    status_line status;
    std::ostringstream sink;
    passlib::set_err(&sink);
    auto start = std::chrono::steady_clock::now();
    generate(model, faults, s, user, generated, status, {});
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    passlib::set_err(nullptr);
    fault_counts c = faults.counts();
    o.detected = c.detected;
    o.known = c.known();
    o.vectors = generated.count();
    if (iterations == 25) sample(device, d, faults, o);
    return o;
}

int main(int argc, char** argv) {
    int designs = argc > 1 ? std::atoi(argv[1]) : 10;
    std::printf("| part | designs | known faults | exposed by random vectors | coverage (25) | coverage (255) | "
                "missed (25) | of them exposed by written vectors | vectors (25) | vectors (255) | time ms (25) | time ms (255) | time ratio |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const char* part : {"P16L8", "P16R4", "P16R8", "P22V10", "GAL22V10", "GAL16V8_S", "GAL16V8_C", "GAL16V8_R",
                             "GAL16V8_R6", "GAL16V8_R4", "GAL20V8_S", "GAL20V8_C", "GAL20V8_R", "GAL20V8_R6",
                             "GAL20V8_R4"}) {
        auto device = vgtest::library_device(part);
        if (!device) {
            std::printf("| %s | not in the library ||||||||||||\n", part);
            continue;
        }
        std::mt19937 rng(2024);
        outcome a, b;
        int made = 0;
        for (int n = 0; n < designs; ++n) {
            vgtest::design d;
            std::string why;
            if (!vgtest::make_design(*device, rng, d, why)) break;
            outcome x = run(*device, d, 25), y = run(*device, d, 255);
            a.detected += x.detected, a.known += x.known, a.vectors += x.vectors, a.seconds += x.seconds;
            a.sampled += x.sampled, a.missed += x.missed, a.missed_written += x.missed_written;
            b.detected += y.detected, b.known += y.known, b.vectors += y.vectors, b.seconds += y.seconds;
            ++made;
        }
        auto pct = [](const outcome& o) { return o.known ? 100.0 * o.detected / o.known : 0.0; };
        std::printf("| %s | %d | %ld | %ld | %.1f%% | %.1f%% | %ld | %ld | %ld | %ld | %.1f | %.1f | %.2f |\n", part, made,
                    a.known, a.sampled, pct(a), pct(b), a.missed, a.missed_written, a.vectors, b.vectors, 1000 * a.seconds,
                    1000 * b.seconds, a.seconds > 0 ? b.seconds / a.seconds : 0.0);
    }
}
