#include "reduce/cube_cover.h"

#include <algorithm>
#include <bit>

#include "reduce/reduce_state.h"

namespace reduce {

namespace {

int words_for_inputs(int inputs) { return std::max(1, (inputs + 31) / 32); }
int words_for_outputs(int outputs) { return std::max(1, (outputs + 63) / 64); }

}  // namespace

cube_cover::cube_cover(int inputs, int outputs)
    : inputs_(inputs),
      outputs_(outputs),
      input_words_(words_for_inputs(inputs)),
      output_words_(words_for_outputs(outputs)) {}

std::vector<uint64_t> cube_cover::blank_row() const {
    std::vector<uint64_t> image(static_cast<std::size_t>(stride()), 0);
    for (int w = 0; w < input_words_; ++w) image[static_cast<std::size_t>(w)] = ~0ull;
    return image;
}

void cube_cover::append_copy(const uint64_t* source) { data_.insert(data_.end(), source, source + stride()); }

void cube_cover::remove_rows_without_outputs() {
    std::size_t width = static_cast<std::size_t>(stride());
    std::size_t kept = 0;
    for (int r = 0; r < size(); ++r) {
        const uint64_t* image = row(r);
        if (!has_output(image)) continue;
        if (kept != static_cast<std::size_t>(r)) std::copy(image, image + width, data_.data() + kept * width);
        ++kept;
    }
    data_.resize(kept * width);
}

char cube_cover::input(const uint64_t* row, int column) {
    unsigned pair = static_cast<unsigned>(row[column / 32] >> (2 * (column % 32))) & 3u;
    return pair == 1 ? '0' : pair == 2 ? '1' : pair == 3 ? '-' : '?';
}

void cube_cover::set_input(uint64_t* row, int column, char value) {
    uint64_t pair = value == '0' ? 1 : value == '1' ? 2 : 3;
    int shift = 2 * (column % 32);
    uint64_t& word = row[column / 32];
    word = (word & ~(3ull << shift)) | (pair << shift);
}

bool cube_cover::output(const uint64_t* row, int column) const {
    return (row[input_words_ + column / 64] >> (column % 64)) & 1u;
}

void cube_cover::set_output(uint64_t* row, int column, bool value) const {
    uint64_t& word = row[input_words_ + column / 64];
    uint64_t bit = 1ull << (column % 64);
    word = value ? (word | bit) : (word & ~bit);
}

bool cube_cover::has_output(const uint64_t* row) const {
    for (int w = 0; w < output_words_; ++w)
        if (row[input_words_ + w]) return true;
    return false;
}

bool cube_cover::all_inputs_free(const uint64_t* row) const {
    for (int w = 0; w < input_words_; ++w)
        if (row[w] != ~0ull) return false;
    return true;
}

// ------------------------------------------------------------ the fast test

namespace {

// Bit counts without relying on a population-count instruction.
inline int bit_count(uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((x * 0x0101010101010101ull) >> 56);
}

// Low bit of every position holding the literal '0' (01) or '1' (10).
inline uint64_t zero_literals(uint64_t w) { return w & ~(w >> 1) & low_bits; }
inline uint64_t one_literals(uint64_t w) { return (w >> 1) & ~w & low_bits; }
// Low bit of every position that is 00 (the two cubes do not meet there).
inline uint64_t empty_positions(uint64_t w) { return ~(w | (w >> 1)) & low_bits; }

// Minterm patterns of the six variables of a 64-bit truth table.
constexpr uint64_t variable_pattern[6] = {
    0xAAAAAAAAAAAAAAAAull, 0xCCCCCCCCCCCCCCCCull, 0xF0F0F0F0F0F0F0F0ull,
    0xFF00FF00FF00FF00ull, 0xFFFF0000FFFF0000ull, 0xFFFFFFFF00000000ull,
};

}  // namespace

namespace {

// The minterms of a row as a truth table: the mask of one word over input
// columns 0-5, and which words it spans (index bits of columns 6 and up,
// `high_fixed` the columns the row fixes, `high_value` their values).
struct row_span {
    uint64_t low_mask;
    uint32_t high_fixed, high_value;
};

// The low bit of every 2-bit position gathered into one bit per position.
inline uint64_t gather_positions(uint64_t x) {
    x &= low_bits;
    x = (x | (x >> 1)) & 0x3333333333333333ull;
    x = (x | (x >> 2)) & 0x0F0F0F0F0F0F0F0Full;
    x = (x | (x >> 4)) & 0x00FF00FF00FF00FFull;
    x = (x | (x >> 8)) & 0x0000FFFF0000FFFFull;
    x = (x | (x >> 16)) & 0x00000000FFFFFFFFull;
    return x;
}

// The minterm mask of columns 0-5 for every value of their twelve bits.
struct low_mask_table {
    uint64_t mask[4096];
    low_mask_table() {
        for (unsigned bits = 0; bits < 4096; ++bits) {
            uint64_t m = ~0ull;
            for (int i = 0; i < 6; ++i) {
                unsigned pair = (bits >> (2 * i)) & 3u;
                if (pair == 3) continue;
                m &= pair == 2 ? variable_pattern[i] : ~variable_pattern[i];
            }
            mask[bits] = m;
        }
    }
};
const low_mask_table low_masks;

// The tables cover at most 26 inputs: a row is one word.
static_assert(containment_test::table_input_limit <= 32);
row_span span_of(const uint64_t* row, int inputs) {
    const uint64_t w = row[0];
    row_span span{low_masks.mask[w & 0xFFF], 0, 0};
    if (inputs < 6) span.low_mask &= (1ull << (1u << inputs)) - 1;
    if (inputs > 6) {
        // Positions that are not '-', and those that are '1'.
        uint64_t fixed = gather_positions(~(w & (w >> 1)));
        uint64_t ones = gather_positions((w >> 1) & ~w);
        uint64_t high = (uint64_t{1} << (inputs - 6)) - 1;
        span.high_fixed = static_cast<uint32_t>((fixed >> 6) & high);
        span.high_value = static_cast<uint32_t>((ones >> 6) & high);
    }
    return span;
}

}  // namespace

void containment_test::begin_run(const cube_cover& reference) {
    int high = std::max(0, reference.inputs() - 6);
    have_tables_ = reference.inputs() <= table_input_limit &&
                   (std::size_t{1} << high) * static_cast<std::size_t>(reference.outputs()) <= table_word_budget;
    if (!have_tables_) return;
    table_words_ = std::size_t{1} << high;
    tables_.assign(table_words_ * static_cast<std::size_t>(reference.outputs()), 0);
    uint32_t all_high = static_cast<uint32_t>(table_words_ - 1);
    for (int r = 0; r < reference.size(); ++r) {
        const uint64_t* row = reference.row(r);
        row_span span = span_of(row, reference.inputs());
        uint32_t free_high = all_high & ~span.high_fixed;
        for (int j = 0; j < reference.outputs(); ++j) {
            if (!reference.output(row, j)) continue;
            uint64_t* table = &tables_[table_words_ * static_cast<std::size_t>(j)];
            // Every subset of the free high columns, added to the fixed ones.
            for (uint32_t sub = free_high;; sub = (sub - 1) & free_high) {
                table[span.high_value | sub] |= span.low_mask;
                if (sub == 0) break;
            }
        }
    }
}

bool containment_test::covered_by_reference(const uint64_t* row, const cube_cover& reference) {
    if (!have_tables_) return covered(row, reference);
    progress_tick();
    row_span span = span_of(row, reference.inputs());
    uint32_t free_high = static_cast<uint32_t>(table_words_ - 1) & ~span.high_fixed;
    for (int j = 0; j < reference.outputs(); ++j) {
        if (!reference.output(row, j)) continue;
        const uint64_t* table = &tables_[table_words_ * static_cast<std::size_t>(j)];
        for (uint32_t sub = free_high;; sub = (sub - 1) & free_high) {
            if ((table[span.high_value | sub] & span.low_mask) != span.low_mask) return false;
            if (sub == 0) break;
        }
    }
    return true;
}

// What covered() finds, with its one progress tick: the copy contains the
// row for every output.
bool containment_test::covered_by_copy(const uint64_t* row, const cube_cover& cover) {
    (void)row;
    (void)cover;
    progress_tick();
    return true;
}

bool containment_test::covered(const uint64_t* row, const cube_cover& cover) {
    progress_tick();
    const int words = cover.input_words();
    // Positions the row fixes become '-' in every cofactored row.
    fixed_.resize(static_cast<std::size_t>(words));
    std::vector<uint64_t>& fixed = fixed_;
    for (int w = 0; w < words; ++w) {
        uint64_t free_low = row[w] & (row[w] >> 1) & low_bits;
        uint64_t fixed_low = ~free_low & low_bits;
        fixed[static_cast<std::size_t>(w)] = fixed_low | (fixed_low << 1);
    }
    const int stride = cover.stride();
    const int size = cover.size();
    for (int j = 0; j < cover.outputs(); ++j) {
        if (!cover.output(row, j)) continue;
        const int output_word = words + j / 64;
        const uint64_t output_bit = 1ull << (j % 64);
        // A row of the output that contains this one settles it; only
        // without one are the rows that meet it cofactored for the
        // tautology check.
        bool contained = false;
        const uint64_t* other = cover.row(0);
        for (int r = 0; r < size && !contained; ++r, other += stride) {
            if (!(other[output_word] & output_bit)) continue;
            bool contains = true;
            for (int w = 0; w < words && contains; ++w) contains = (other[w] & row[w]) == row[w];
            contained = contains;
        }
        if (contained) continue;
        scratch_.clear();
        std::size_t count = 0;
        other = cover.row(0);
        for (int r = 0; r < size; ++r, other += stride) {
            if (!(other[output_word] & output_bit)) continue;
            bool meets = true;
            for (int w = 0; w < words && meets; ++w) meets = !empty_positions(other[w] & row[w]);
            if (!meets) continue;
            for (int w = 0; w < words; ++w) scratch_.push_back(other[w] | fixed[static_cast<std::size_t>(w)]);
            ++count;
        }
        if (!tautology(0, count, words, 0)) return false;
    }
    return true;
}

// Whether the rows scratch_[begin ...] (count rows of `words` words) cover
// every minterm. Rows appended behind them by the recursion are dropped
// again before it returns.
bool containment_test::tautology(std::size_t begin, std::size_t count, int words, int depth) {
    progress_tick();
    const std::size_t width = static_cast<std::size_t>(words);
    for (;;) {
        if (count == 0) return false;
        uint64_t any_zero[8] = {}, any_one[8] = {};
        std::vector<uint64_t> zero_heap, one_heap;
        uint64_t* zeros = any_zero;
        uint64_t* ones = any_one;
        if (words > 8) {
            zero_heap.assign(width, 0);
            one_heap.assign(width, 0);
            zeros = zero_heap.data();
            ones = one_heap.data();
        }
        for (std::size_t r = 0; r < count; ++r) {
            const uint64_t* image = &scratch_[begin + r * width];
            bool universal = true;
            for (int w = 0; w < words; ++w) {
                if (image[w] != ~0ull) universal = false;
                zeros[w] |= zero_literals(image[w]);
                ones[w] |= one_literals(image[w]);
            }
            if (universal) return true;
        }
        bool any_unate = false, any_binate = false;
        int binate_count = 0;
        for (int w = 0; w < words; ++w) {
            if (zeros[w] ^ ones[w]) any_unate = true;
            uint64_t binate = zeros[w] & ones[w];
            if (binate) any_binate = true;
            binate_count += bit_count(binate);
        }
        // A cover unate in every column is a tautology only with the
        // universal row.
        if (!any_binate) return false;
        if (any_unate) {
            // Rows with a literal in a unate column cannot help: drop them.
            std::size_t kept = 0;
            for (std::size_t r = 0; r < count; ++r) {
                const uint64_t* image = &scratch_[begin + r * width];
                bool keep = true;
                for (int w = 0; w < words && keep; ++w) {
                    uint64_t unate = zeros[w] ^ ones[w];
                    if ((zero_literals(image[w]) | one_literals(image[w])) & unate) keep = false;
                }
                if (!keep) continue;
                if (kept != r)
                    std::copy(image, image + width, scratch_.begin() + static_cast<std::ptrdiff_t>(begin + kept * width));
                ++kept;
            }
            count = kept;
            continue;
        }
        // Every column left with literals is binate. Too few minterms in
        // all rows together: not a tautology.
        double minterms = 0;
        for (std::size_t r = 0; r < count; ++r) {
            const uint64_t* image = &scratch_[begin + r * width];
            int literals = 0;
            for (int w = 0; w < words; ++w) literals += bit_count(zero_literals(image[w]) | one_literals(image[w]));
            minterms += literals < 64 ? 1.0 / static_cast<double>(1ull << literals) : 0.0;
        }
        if (minterms < 1.0) return false;
        if (binate_count <= 6) {
            // Truth table over the binate columns.
            int columns[6];
            int n = 0;
            for (int w = 0; w < words; ++w) {
                uint64_t binate = zeros[w] & ones[w];
                while (binate) {
                    int bit = std::countr_zero(binate);
                    columns[n++] = w * 32 + bit / 2;
                    binate &= binate - 1;
                }
            }
            uint64_t full = n == 6 ? ~0ull : ((1ull << (1u << n)) - 1);
            uint64_t table = 0;
            for (std::size_t r = 0; r < count && table != full; ++r) {
                const uint64_t* image = &scratch_[begin + r * width];
                uint64_t minterm_set = full;
                for (int v = 0; v < n; ++v) {
                    unsigned pair = static_cast<unsigned>(image[columns[v] / 32] >> (2 * (columns[v] % 32))) & 3u;
                    if (pair == 1) minterm_set &= ~variable_pattern[v];
                    else if (pair == 2) minterm_set &= variable_pattern[v];
                }
                table |= minterm_set;
            }
            return table == full;
        }
        // Split on the column with the most literals (the lowest on ties).
        int best = -1, best_count = -1;
        for (int w = 0; w < words; ++w) {
            uint64_t binate = zeros[w] & ones[w];
            while (binate) {
                int bit = std::countr_zero(binate);
                binate &= binate - 1;
                int column = w * 32 + bit / 2;
                int literal_count = 0;
                for (std::size_t r = 0; r < count; ++r) {
                    unsigned pair =
                        static_cast<unsigned>(scratch_[begin + r * width + static_cast<std::size_t>(w)] >> bit) & 3u;
                    if (pair != 3) ++literal_count;
                }
                if (literal_count > best_count) {
                    best_count = literal_count;
                    best = column;
                }
            }
        }
        const int best_word = best / 32, shift = 2 * (best % 32);
        for (uint64_t value : {1ull, 2ull}) {
            std::size_t child = scratch_.size();
            std::size_t child_count = 0;
            for (std::size_t r = 0; r < count; ++r) {
                std::size_t at = begin + r * width;
                unsigned pair = static_cast<unsigned>(scratch_[at + static_cast<std::size_t>(best_word)] >> shift) & 3u;
                if (!(pair & value)) continue;
                for (std::size_t w = 0; w < width; ++w) {
                    uint64_t word = scratch_[at + w];
                    scratch_.push_back(word);
                }
                scratch_[child + child_count * width + static_cast<std::size_t>(best_word)] |= 3ull << shift;
                ++child_count;
            }
            bool result = tautology(child, child_count, words, depth + 1);
            scratch_.resize(child);
            if (!result) return false;
        }
        return true;
    }
}

}  // namespace reduce
