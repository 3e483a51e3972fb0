// In-process timing of the simple reductions on (a1|b1)&...&(aK|bK), the
// fast reductions beside the literal restart-from-the-root rewriting:
//   reductions_timing KMAX LITERAL_KMAX
// prints one line per K: products, literals, fast and literal microseconds.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "literal_reductions.h"
#include "passlib/pass_framework.h"
#include "reduce/simple_reductions.h"

namespace {

// Signals are numbered in pairs, so k = 3 uses 1 to 6, and the product nests to the left. For k =
// 0 the result is a null pointer.
reduce::node_ptr distributing(int k) {
    reduce::node_ptr product;
    for (int i = 0; i < k; ++i) {
        auto sum = reduce::make_operator(reduce::code_or, reduce::make_signal(2 * i + 1), reduce::make_signal(2 * i + 2));
        product = product ? reduce::make_operator(reduce::code_and, std::move(product), std::move(sum)) : std::move(sum);
    }
    return product;
}

template <typename F>
double best_microseconds(F f, int repeats) {
    // The smallest time is kept because interruptions can only lengthen a run.
    double best = 1e300;
    for (int r = 0; r < repeats; ++r) {
        auto start = std::chrono::steady_clock::now();
        f();
        double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        if (us < best) best = us;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    int kmax = argc > 1 ? std::atoi(argv[1]) : 12;
    int literal_kmax = argc > 2 ? std::atoi(argv[2]) : 8;
    std::ostringstream quiet;
    // Sends the library's error stream into a string, away from the printed table.
    passlib::set_err(&quiet);
    std::printf("k products literals fast_us literal_us\n");
    for (int k = 1; k <= kmax; ++k) {
        // Every run builds its own tree, so the times on both sides include that construction.
        double fast = best_microseconds([&] { reduce::simple_reductions(*distributing(k)); }, 5);
        double literal = -1;
        // Above the literal limit the column shows -1, and from K = 7 on the literal version is
        // timed just once.
        if (k <= literal_kmax)
            literal = best_microseconds([&] { literal_oracle::simple_reductions(distributing(k)); }, k <= 6 ? 5 : 1);
        // Multiplying out picks one signal from each sum, giving 2^K products of K literals: K = 3
        // has 8 products and 24 literals.
        std::printf("%d %d %d %.1f %.1f\n", k, 1 << k, k << k, fast, literal);
    }
    return 0;
}
