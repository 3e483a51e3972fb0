// Prime implicants by Shannon splitting on the highest input x:
//   primes(f) = primes(f0 & f1)
//             + x' * (primes(f0) - primes(f0 & f1))
//             + x  * (primes(f1) - primes(f0 & f1))
// A prime of f0 that is an implicant of f1 is an implicant of f0 & f1 and
// therefore one of its primes, so the differences leave exactly the primes
// that need x's literal. Functions of six inputs or fewer are one word and
// their results are kept, so repeated cofactors cost one look-up.
#include "reduce/prime_implicants.h"

#include <algorithm>
#include <unordered_map>

#include "reduce/messages.h"
#include "reduce/reduce_state.h"

namespace reduce {

namespace {

uint64_t word_mask(int inputs) { return inputs >= 6 ? ~0ull : (1ull << (1u << inputs)) - 1; }

bool cube_less(const small_cube& a, const small_cube& b) {
    return a.care != b.care ? a.care < b.care : a.value < b.value;
}

class prime_search {
public:
    std::vector<small_cube> run(const uint64_t* f, int inputs) {
        progress_tick();
        const std::size_t words = inputs > 6 ? std::size_t{1} << (inputs - 6) : 1;
        bool zero = true, one = true;
        const uint64_t full = word_mask(inputs);
        for (std::size_t w = 0; w < words; ++w) {
            if (f[w]) zero = false;
            if (f[w] != full) one = false;
        }
        if (zero) return {};
        if (one) return {small_cube{}};
        if (inputs <= 6) {
            uint64_t key = f[0];
            auto& memo = small_memo_[static_cast<std::size_t>(inputs)];
            auto found = memo.find(key);
            if (found != memo.end()) return found->second;
            uint64_t half_mask = word_mask(inputs - 1);
            unsigned half = 1u << (inputs - 1);
            uint64_t f0 = f[0] & half_mask, f1 = (f[0] >> half) & half_mask, both = f0 & f1;
            std::vector<small_cube> result = combine(&f0, &f1, &both, inputs - 1);
            memo.emplace(key, result);
            return result;
        }
        const std::size_t half = words / 2;
        truth_table both(half);
        for (std::size_t w = 0; w < half; ++w) both[w] = f[w] & f[half + w];
        return combine(f, f + half, both.data(), inputs - 1);
    }

private:
    // The primes of f from its cofactors on input `x` (the inputs below it
    // are those of the cofactors).
    std::vector<small_cube> combine(const uint64_t* f0, const uint64_t* f1, const uint64_t* both, int x) {
        const std::size_t words = x > 6 ? std::size_t{1} << (x - 6) : 1;
        bool same = std::equal(f0, f0 + words, f1);
        std::vector<small_cube> common = run(both, x);
        if (same) return common;
        std::vector<small_cube> result = common;
        std::sort(common.begin(), common.end(), cube_less);
        const uint32_t bit = 1u << x;
        for (int side = 0; side < 2; ++side) {
            const uint64_t* cofactor = side == 0 ? f0 : f1;
            if (std::equal(cofactor, cofactor + words, both)) continue;
            for (const small_cube& p : run(cofactor, x)) {
                if (std::binary_search(common.begin(), common.end(), p, cube_less)) continue;
                result.push_back({p.care | bit, p.value | (side == 1 ? bit : 0u)});
            }
        }
        return result;
    }

    std::unordered_map<uint64_t, std::vector<small_cube>> small_memo_[7];
};

}  // namespace

std::vector<small_cube> prime_implicants(const truth_table& function, int inputs) {
    if (inputs < 0 || inputs > exact_input_limit) internal_error(610);
    return prime_search().run(function.data(), inputs);
}

truth_table cube_minterms(const small_cube& cube, int inputs) {
    const std::size_t words = inputs > 6 ? std::size_t{1} << (inputs - 6) : 1;
    truth_table table(words, 0);
    static constexpr uint64_t pattern[6] = {
        0xAAAAAAAAAAAAAAAAull, 0xCCCCCCCCCCCCCCCCull, 0xF0F0F0F0F0F0F0F0ull,
        0xFF00FF00FF00FF00ull, 0xFFFF0000FFFF0000ull, 0xFFFFFFFF00000000ull,
    };
    uint64_t low = word_mask(inputs);
    for (int i = 0; i < std::min(inputs, 6); ++i)
        if (cube.care >> i & 1u) low &= (cube.value >> i & 1u) ? pattern[i] : ~pattern[i];
    const uint32_t high_care = cube.care >> 6, high_value = cube.value >> 6;
    for (std::size_t w = 0; w < words; ++w)
        if ((static_cast<uint32_t>(w) & high_care) == high_value) table[w] = low;
    return table;
}

}  // namespace reduce
