// Coverage that generation reaches, and its time, on generated designs for
// PAL16L8-, PAL16R4-, PAL16R8- and 22V10-class parts, with the default
// iteration limit (25) and with 255, side by side on the same designs.
// Prints one markdown table row per part.
#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>

#include "design_maker.h"
#include "passlib/pass_framework.h"
#include "vecgrade/fault_table.h"
#include "vecgrade/generation.h"
#include "vecgrade/test_model.h"
#include "vecgrade_test_support.h"

using namespace vecgrade;

struct outcome {
    long detected = 0, known = 0, vectors = 0;
    double seconds = 0;
};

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
    return o;
}

int main(int argc, char** argv) {
    int designs = argc > 1 ? std::atoi(argv[1]) : 10;
    std::printf("| part | designs | known faults | coverage (25) | coverage (255) | vectors (25) | vectors (255) | "
                "time ms (25) | time ms (255) | time ratio |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    for (const char* part : {"P16L8", "P16R4", "P16R8", "P22V10"}) {
        auto device = vgtest::library_device(part);
        if (!device) {
            std::printf("| %s | not in the library |||||||||\n", part);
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
            b.detected += y.detected, b.known += y.known, b.vectors += y.vectors, b.seconds += y.seconds;
            ++made;
        }
        auto pct = [](const outcome& o) { return o.known ? 100.0 * o.detected / o.known : 0.0; };
        std::printf("| %s | %d | %ld | %.1f%% | %.1f%% | %ld | %ld | %.1f | %.1f | %.2f |\n", part, made, a.known, pct(a),
                    pct(b), a.vectors, b.vectors, 1000 * a.seconds, 1000 * b.seconds,
                    a.seconds > 0 ? b.seconds / a.seconds : 0.0);
    }
}
