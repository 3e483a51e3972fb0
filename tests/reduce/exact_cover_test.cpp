// The exact mode against an exhaustive search: on every function of up to
// four inputs and on random functions of five and six, the primes are those
// found by trying every cube, and the minimum cover has the size found by
// trying every choice of primes; covering tables (cyclic ones, where the
// bounds and the greedy cover fall short) against trying every column of
// an open row; through REDUCE, -M gives those counts, is never worse than
// PRESTO, keeps the better of PRESTO's cover and a stopped search's, and
// keeps the -R range and its message.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>

#include "passlib/pass_framework.h"
#include "reduce/minimum_cover.h"
#include "reduce/presto.h"
#include "reduce_test_support.h"

namespace {

using reduce::small_cube;
using reduce::truth_table;

bool bit(const truth_table& f, uint32_t m) { return f[m / 64] >> (m % 64) & 1u; }

bool implicant(const truth_table& f, const small_cube& c, int n) {
    for (uint32_t m = 0; m < (1u << n); ++m)
        if ((m & c.care) == c.value && !bit(f, m)) return false;
    return true;
}

// Every cube of n inputs, as (care, value).
std::vector<small_cube> all_cubes(int n) {
    std::vector<small_cube> cubes;
    for (uint32_t care = 0; care < (1u << n); ++care)
        for (uint32_t value = 0; value < (1u << n); ++value)
            if ((value & ~care) == 0) cubes.push_back({care, value});
    return cubes;
}

// Primes by definition: implicants that dropping any one literal leaves
// outside the function.
std::vector<small_cube> brute_primes(const truth_table& f, int n) {
    std::vector<small_cube> primes;
    for (const small_cube& c : all_cubes(n)) {
        if (!implicant(f, c, n)) continue;
        bool prime = true;
        for (int i = 0; i < n && prime; ++i)
            if (c.care >> i & 1u)
                if (implicant(f, {c.care & ~(1u << i), c.value & ~(1u << i)}, n)) prime = false;
        if (prime) primes.push_back(c);
    }
    return primes;
}

// The fewest primes covering the on-set: the lowest minterm left uncovered
// must be covered by one of the primes holding it; every such choice is
// tried at every depth up to the best found.
int brute_minimum(const std::vector<small_cube>& primes, const std::vector<uint32_t>& left, int depth, int best) {
    if (left.empty()) return depth;
    if (depth + 1 >= best) return best;
    uint32_t first = left.front();
    for (const small_cube& p : primes) {
        if ((first & p.care) != p.value) continue;
        std::vector<uint32_t> rest;
        for (uint32_t m : left)
            if ((m & p.care) != p.value) rest.push_back(m);
        best = std::min(best, brute_minimum(primes, rest, depth + 1, best));
    }
    return best;
}

truth_table random_function(std::mt19937& random, int n) {
    truth_table f(1, 0);
    unsigned density = random() % 4;  // sparse to nearly full
    for (uint32_t m = 0; m < (1u << n); ++m)
        if (random() % 4 <= density) f[0] |= 1ull << m;
    return f;
}

void check_function(const truth_table& f, int n) {
    std::vector<small_cube> expected = brute_primes(f, n);
    std::vector<small_cube> primes = reduce::prime_implicants(f, n);
    auto order = [](const small_cube& a, const small_cube& b) {
        return a.care != b.care ? a.care < b.care : a.value < b.value;
    };
    std::sort(expected.begin(), expected.end(), order);
    std::sort(primes.begin(), primes.end(), order);
    ASSERT_EQ(primes, expected) << "function " << std::hex << f[0] << " of " << n;

    std::vector<small_cube> cover = reduce::minimum_cover(f, n);
    truth_table covered(1, 0);
    for (const small_cube& c : cover) {
        ASSERT_TRUE(std::binary_search(expected.begin(), expected.end(), c, order));
        covered[0] |= reduce::cube_minterms(c, n)[0];
    }
    ASSERT_EQ(covered, f) << "function " << std::hex << f[0] << " of " << n;
    std::vector<uint32_t> on;
    for (uint32_t m = 0; m < (1u << n); ++m)
        if (bit(f, m)) on.push_back(m);
    int minimum = brute_minimum(expected, on, 0, static_cast<int>(expected.size()) + 1);
    ASSERT_EQ(static_cast<int>(cover.size()), on.empty() ? 0 : minimum)
        << "function " << std::hex << f[0] << " of " << n;
}

TEST(ExactCover, PrimesAndMinimumMatchExhaustiveSearch) {
    for (int n = 0; n <= 3; ++n)
        for (uint64_t f = 0; f < (1ull << (1u << n)); ++f) check_function({f}, n);
    for (uint64_t f = 0; f < 65536; f += 7) check_function({f}, 4);
    std::mt19937 random(2024);
    for (int i = 0; i < 400; ++i) check_function(random_function(random, 5), 5);
    for (int i = 0; i < 60; ++i) check_function(random_function(random, 6), 6);
}

// Wider functions, where the split into words and the covering table
// matter: every cover is the function, made of primes, and no larger than
// PRESTO's (PRESTO's covers are irredundant sums of primes too).
TEST(ExactCover, WideFunctionsAreCoveredByNoMoreTermsThanPresto) {
    std::ostringstream quiet;
    passlib::set_err(&quiet);
    std::mt19937 random(77);
    for (int i = 0; i < 40; ++i) {
        int n = 7 + i % 10;
        reduce::record_list block;
        auto r = std::make_unique<reduce::output_record>();
        r->output_signal = 100;
        for (int k = 0; k < n; ++k) r->vars.push_back(10 + 2 * k);
        for (int t = 0; t < 4 + static_cast<int>(random() % 30); ++t) {
            reduce::cube_term term(static_cast<std::size_t>(n), '-');
            for (auto& c : term) c = "--01"[random() % 4];
            r->first_sum.push_back(term);
        }
        block.push_back(std::move(r));
        reduce::record_list presto;
        presto.push_back(std::make_unique<reduce::output_record>(*block[0]));
        truth_table f(n > 6 ? std::size_t{1} << (n - 6) : 1, 0);
        for (const auto& term : block[0]->first_sum) {
            small_cube c;
            for (int k = 0; k < n; ++k)
                if (term[static_cast<std::size_t>(k)] != '-') {
                    c.care |= 1u << k;
                    if (term[static_cast<std::size_t>(k)] == '1') c.value |= 1u << k;
                }
            truth_table m = reduce::cube_minterms(c, n);
            for (std::size_t w = 0; w < f.size(); ++w) f[w] |= m[w];
        }
        ASSERT_EQ(reduce::minimise_exact(block, 0), reduce::exact_result::proven);
        reduce::minimise_records(presto, 0, 1);
        truth_table covered(f.size(), 0);
        if (block[0]->vars == std::vector<int>{reduce::key_one}) covered.assign(f.size(), n >= 6 ? ~0ull : (1ull << (1u << n)) - 1);
        else for (const auto& term : block[0]->first_sum) {
            small_cube c;
            for (int k = 0; k < n; ++k)
                if (term[static_cast<std::size_t>(k)] != '-') {
                    c.care |= 1u << k;
                    if (term[static_cast<std::size_t>(k)] == '1') c.value |= 1u << k;
                }
            ASSERT_TRUE(reduce::cube_minterms(c, n) != truth_table(f.size(), 0));
            truth_table m = reduce::cube_minterms(c, n);
            for (std::size_t w = 0; w < f.size(); ++w) {
                ASSERT_EQ(m[w] & ~f[w], 0u) << "case " << i;
                covered[w] |= m[w];
            }
        }
        ASSERT_EQ(covered, f) << "case " << i;
        ASSERT_LE(block[0]->first_sum.size(), presto[0]->first_sum.size()) << "case " << i;
    }
    passlib::set_err(nullptr);
}

// Covering tables given directly: the rows a table of at most 128 rows, a
// column the bit set of the rows it meets.
using table = std::vector<std::vector<int>>;

struct row_set {
    uint64_t word[2] = {0, 0};
    void add(int r) { word[r / 64] |= 1ull << (r % 64); }
    row_set operator|(const row_set& o) const { return {{word[0] | o.word[0], word[1] | o.word[1]}}; }
    bool operator==(const row_set&) const = default;
};

// The fewest columns meeting every row, by trying every column of the
// lowest row left open at every depth up to the best found.
int brute_table_minimum(const std::vector<row_set>& columns, const std::vector<std::vector<int>>& row_columns,
                        const row_set& all, const row_set& met, int depth, int best) {
    if (met == all) return depth;
    if (depth + 1 >= best) return best;
    int open = 0;
    while (met.word[open / 64] >> (open % 64) & 1u) ++open;
    for (int c : row_columns[static_cast<std::size_t>(open)])
        best = std::min(best, brute_table_minimum(columns, row_columns, all, met | columns[static_cast<std::size_t>(c)],
                                                  depth + 1, best));
    return best;
}

int brute_table_minimum(const table& rows, int column_count) {
    std::vector<row_set> columns(static_cast<std::size_t>(column_count));
    row_set all;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        all.add(static_cast<int>(r));
        for (int c : rows[r]) columns[static_cast<std::size_t>(c)].add(static_cast<int>(r));
    }
    return brute_table_minimum(columns, rows, all, row_set{}, 0, column_count + 1);
}

bool meets_every_row(const table& rows, const std::vector<int>& cover) {
    return std::all_of(rows.begin(), rows.end(), [&](const std::vector<int>& row) {
        return std::any_of(row.begin(), row.end(),
                           [&](int c) { return std::find(cover.begin(), cover.end(), c) != cover.end(); });
    });
}

// Tables where the relaxation's bound falls short of the minimum or the
// greedy cover is not minimum, most of them cyclic (no essential column,
// no dominated row or column) with 40 rows or more: rows of consecutive
// columns around a circle, the lines of the affine plane of order 5 over
// its points, greedy's trap, and random rows of three or four of 24 to 30
// columns.
struct named_table {
    std::string name;
    table rows;
    int columns;
};

std::vector<named_table> cyclic_tables() {
    std::vector<named_table> tables;
    for (auto [n, k] : {std::pair{41, 2}, {45, 2}, {43, 3}, {50, 4}}) {
        table rows;
        for (int i = 0; i < n; ++i) {
            std::vector<int> row;
            for (int j = 0; j < k; ++j) row.push_back((i + j) % n);
            rows.push_back(row);
        }
        tables.push_back({"circle " + std::to_string(n) + " by " + std::to_string(k), rows, n});
    }
    // The 30 lines of the affine plane of order 5 as rows over its 25
    // points: every line has five points, every point is on six lines, so
    // the relaxation gives 5 where a set of points meeting every line
    // needs 9.
    {
        table rows;
        for (int slope = 0; slope <= 5; ++slope)
            for (int offset = 0; offset < 5; ++offset) {
                std::vector<int> row;
                for (int x = 0; x < 5; ++x)
                    for (int y = 0; y < 5; ++y)
                        if (slope == 5 ? x == offset : y == (slope * x + offset) % 5) row.push_back(5 * x + y);
                rows.push_back(row);
            }
        tables.push_back({"affine plane of order 5", rows, 25});
    }
    // Greedy's trap: columns 0 and 1 meet the top and the bottom half of
    // the rows, column 2 + i meets 2^i rows of each half, so that the
    // widest column left is always the next 2 + i while 0 and 1 are the
    // minimum; a column of its own for every row keeps the rows apart.
    {
        table rows;
        for (int half = 0; half < 2; ++half)
            for (int i = 0; i < 5; ++i)
                for (int r = 0; r < (1 << i); ++r) rows.push_back({half, 2 + i, 7 + static_cast<int>(rows.size())});
        tables.push_back({"greedy's trap", rows, 7 + static_cast<int>(rows.size())});
    }
    for (unsigned seed : {4245u, 4265u}) {
        std::mt19937 random(seed);
        for (int i = 0; i < 40; ++i) {
            const int columns = 24 + static_cast<int>(random() % 11), count = 40 + static_cast<int>(random() % 71);
            table rows;
            while (static_cast<int>(rows.size()) < count) {
                const int width = 3 + static_cast<int>(random() % 3);
                std::vector<int> row;
                while (static_cast<int>(row.size()) < width) {
                    int c = static_cast<int>(random() % static_cast<unsigned>(columns));
                    if (std::find(row.begin(), row.end(), c) == row.end()) row.push_back(c);
                }
                std::sort(row.begin(), row.end());
                if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
            }
            tables.push_back({"random " + std::to_string(seed) + "/" + std::to_string(i), rows, columns});
        }
    }
    return tables;
}

TEST(ExactCover, CyclicTablesMatchExhaustiveSearch) {
    for (const named_table& t : cyclic_tables()) {
        ASSERT_LE(t.rows.size(), 128u) << t.name;
        bool proven = false;
        std::vector<int> cover = reduce::minimum_column_cover(t.rows, t.columns, &proven);
        EXPECT_TRUE(proven) << t.name;
        EXPECT_TRUE(meets_every_row(t.rows, cover)) << t.name;
        EXPECT_EQ(static_cast<int>(cover.size()), brute_table_minimum(t.rows, t.columns)) << t.name;
        // Counted work, not time: the same table, in any row order, gets
        // the same cover.
        table reversed(t.rows.rbegin(), t.rows.rend());
        EXPECT_EQ(reduce::minimum_column_cover(reversed, t.columns), cover) << t.name;
    }
}

// A search stopped by its budget says so and still returns a cover, of
// no fewer columns than the minimum.
TEST(ExactCover, SearchStoppedByItsBudgetReturnsACover) {
    for (const named_table& t : cyclic_tables()) {
        const std::size_t minimum = reduce::minimum_column_cover(t.rows, t.columns).size();
        for (long long budget : {0ll, 2000ll}) {
            bool proven = true;
            std::vector<int> cover = reduce::minimum_column_cover(t.rows, t.columns, &proven, budget);
            EXPECT_TRUE(meets_every_row(t.rows, cover)) << t.name << ", budget " << budget;
            EXPECT_GE(cover.size(), minimum) << t.name << ", budget " << budget;
            if (budget == 0) EXPECT_FALSE(proven) << t.name;
        }
    }
}

// The function of a sum of terms over n inputs (term position k is input k).
truth_table sum_function(const reduce::cube_sum& sum, int n) {
    truth_table f(n > 6 ? std::size_t{1} << (n - 6) : 1, 0);
    for (const reduce::cube_term& term : sum) {
        small_cube c;
        for (int k = 0; k < n; ++k)
            if (term[static_cast<std::size_t>(k)] != '-') {
                c.care |= 1u << k;
                if (term[static_cast<std::size_t>(k)] == '1') c.value |= 1u << k;
            }
        truth_table m = reduce::cube_minterms(c, n);
        for (std::size_t w = 0; w < f.size(); ++w) f[w] |= m[w];
    }
    return f;
}

// When the search stops at its budget, the record gets the better of the
// search's best cover and PRESTO's, and the caller learns that it is not
// proven: random functions of nine inputs on 70% of their minterms, where
// the search is better, with no budget at all (the greedy cover) and a
// small one; and a sum of eight inputs where PRESTO's 13 terms beat the
// greedy cover's 14.
TEST(ExactCover, StoppedSearchKeepsTheBetterOfItsCoverAndPrestos) {
    struct stopped_case {
        reduce::cube_sum sum;
        long long budget;
        bool presto_better;
    };
    std::vector<stopped_case> cases;
    std::mt19937 random(31);
    for (long long budget : {0ll, 20000ll})
        for (int i = 0; i < 4; ++i) {
            reduce::cube_sum sum;
            for (uint32_t m = 0; m < 512; ++m) {
                if (random() % 10 >= 7) continue;
                reduce::cube_term term(9, '0');
                for (int k = 0; k < 9; ++k)
                    if (m >> k & 1u) term[static_cast<std::size_t>(k)] = '1';
                sum.push_back(term);
            }
            cases.push_back({sum, budget, false});
        }
    cases.push_back({{"--0111--", "01-01-00", "10-1----", "-0--110-", "0-1--111", "----11-0", "-1-01---", "1111-1--",
                      "-1-1101-", "--1-0101", "-00-1-00", "000-0---", "11-1---1", "---1-0-0"},
                     0,
                     true});
    std::ostringstream quiet;
    passlib::set_err(&quiet);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const int n = static_cast<int>(cases[i].sum[0].size());
        auto r = std::make_unique<reduce::output_record>();
        r->output_signal = 100;
        for (int k = 0; k < n; ++k) r->vars.push_back(10 + 2 * k);
        r->first_sum = cases[i].sum;
        const truth_table f = sum_function(r->first_sum, n);
        reduce::record_list exact, presto;
        exact.push_back(std::make_unique<reduce::output_record>(*r));
        presto.push_back(std::move(r));
        reduce::set_search_budget(cases[i].budget);
        bool proven = true;
        const std::size_t searched = reduce::minimum_cover(f, n, &proven).size();
        EXPECT_FALSE(proven) << "case " << i;
        EXPECT_EQ(reduce::minimise_exact(exact, 0), reduce::exact_result::search_limit) << "case " << i;
        reduce::set_search_budget(reduce::exact_search_budget);
        reduce::minimise_records(presto, 0, 1);
        ASSERT_EQ(presto[0]->first_sum.size() < searched, cases[i].presto_better) << "case " << i;
        EXPECT_EQ(sum_function(exact[0]->first_sum, n), f) << "case " << i;
        EXPECT_EQ(exact[0]->first_sum.size(), std::min(searched, presto[0]->first_sum.size())) << "case " << i;
    }
    passlib::set_err(nullptr);
}

// Past 16 inputs the record gets PRESTO alone, and the caller learns that
// the search did not run.
TEST(ExactCover, SeventeenInputsFallBackToPresto) {
    std::ostringstream quiet;
    passlib::set_err(&quiet);
    auto r = std::make_unique<reduce::output_record>();
    r->output_signal = 100;
    for (int k = 0; k < 17; ++k) r->vars.push_back(10 + 2 * k);
    reduce::cube_term a(17, '-'), b(17, '-'), c(17, '-');
    a[0] = '1', a[16] = '1';
    b[0] = '1', b[16] = '0';
    c[0] = '1', c[3] = '0';
    r->first_sum = {a, b, c};
    reduce::record_list exact, presto;
    exact.push_back(std::make_unique<reduce::output_record>(*r));
    presto.push_back(std::move(r));
    EXPECT_EQ(reduce::minimise_exact(exact, 0), reduce::exact_result::too_wide);
    reduce::minimise_records(presto, 0, 1);
    EXPECT_EQ(exact[0]->first_sum, presto[0]->first_sum);
    EXPECT_EQ(exact[0]->first_sum.size(), 1u);
    passlib::set_err(nullptr);
}

}  // namespace
