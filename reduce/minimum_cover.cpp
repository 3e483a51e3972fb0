// The covering problem: every on-set minterm (a row) needs one of the primes
// that contain it (its columns). Essential primes are taken first; the rows
// left form a table of bit sets over the remaining primes, which the search
// reduces and splits until no row is left.
#include "reduce/minimum_cover.h"

#include <algorithm>
#include <bit>
#include <numeric>

#include "reduce/reduce_state.h"

namespace reduce {

namespace {

using bit_row = std::vector<uint64_t>;

bool has_bit(const bit_row& row, int c) { return row[static_cast<std::size_t>(c) / 64] >> (c % 64) & 1u; }
void clear_bit(bit_row& row, int c) { row[static_cast<std::size_t>(c) / 64] &= ~(1ull << (c % 64)); }

int bit_total(const bit_row& row) {
    int n = 0;
    for (uint64_t w : row) n += std::popcount(w);
    return n;
}

bool subset_of(const bit_row& a, const bit_row& b) {
    for (std::size_t w = 0; w < a.size(); ++w)
        if (a[w] & ~b[w]) return false;
    return true;
}

bool disjoint(const bit_row& a, const bit_row& b) {
    for (std::size_t w = 0; w < a.size(); ++w)
        if (a[w] & b[w]) return false;
    return true;
}

class covering_search {
public:
    explicit covering_search(int columns) : columns_(columns) {}

    // The fewest columns meeting every row.
    std::vector<int> solve(std::vector<bit_row> rows) {
        best_.resize(static_cast<std::size_t>(columns_));
        std::iota(best_.begin(), best_.end(), 0);
        best_found_ = columns_ + 1;
        std::vector<int> chosen;
        search(std::move(rows), chosen);
        return best_;
    }

private:
    void search(std::vector<bit_row> rows, std::vector<int>& chosen) {
        progress_tick();
        const std::size_t chosen_before = chosen.size();
        if (!reduce_table(rows, chosen)) {
            chosen.resize(chosen_before);
            return;
        }
        if (rows.empty()) {
            if (static_cast<int>(chosen.size()) < best_found_) {
                best_found_ = static_cast<int>(chosen.size());
                best_ = chosen;
            }
            chosen.resize(chosen_before);
            return;
        }
        if (static_cast<int>(chosen.size()) + disjoint_rows(rows) >= best_found_) {
            chosen.resize(chosen_before);
            return;
        }
        // Some column of the shortest row is in every cover; once a column's
        // branch is done, the later branches need not take it again.
        std::size_t shortest = 0;
        for (std::size_t r = 1; r < rows.size(); ++r)
            if (bit_total(rows[r]) < bit_total(rows[shortest])) shortest = r;
        bit_row branch_columns = rows[shortest];
        std::vector<std::pair<int, int>> order;  // (rows met, column)
        for (int c = 0; c < columns_; ++c) {
            if (!has_bit(branch_columns, c)) continue;
            int met = 0;
            for (const bit_row& row : rows) met += has_bit(row, c);
            order.push_back({-met, c});
        }
        std::sort(order.begin(), order.end());
        for (auto [unused, c] : order) {
            std::vector<bit_row> rest;
            for (const bit_row& row : rows)
                if (!has_bit(row, c)) rest.push_back(row);
            chosen.push_back(c);
            search(std::move(rest), chosen);
            chosen.pop_back();
            for (bit_row& row : rows) clear_bit(row, c);
            if (static_cast<int>(chosen.size()) + 1 >= best_found_) break;
        }
        chosen.resize(chosen_before);
    }

    // Takes the columns a row leaves no choice about and drops dominated
    // rows and columns until nothing changes; false when a row has no
    // column left (the branch cannot be completed).
    bool reduce_table(std::vector<bit_row>& rows, std::vector<int>& chosen) {
        for (bool changed = true; changed && !rows.empty();) {
            changed = false;
            for (std::size_t r = 0; r < rows.size(); ++r) {
                int n = bit_total(rows[r]);
                if (n == 0) return false;
                if (n != 1) continue;
                int c = 0;
                for (std::size_t w = 0; w < rows[r].size(); ++w)
                    if (rows[r][w]) c = static_cast<int>(w * 64) + std::countr_zero(rows[r][w]);
                chosen.push_back(c);
                std::erase_if(rows, [c](const bit_row& row) { return has_bit(row, c); });
                changed = true;
                break;
            }
            if (changed) continue;
            // A row that contains another row is met whenever that one is.
            std::sort(rows.begin(), rows.end(),
                      [](const bit_row& a, const bit_row& b) { return bit_total(a) < bit_total(b); });
            std::vector<bit_row> kept;
            for (bit_row& row : rows) {
                bool dominated = false;
                for (const bit_row& k : kept)
                    if (subset_of(k, row)) {
                        dominated = true;
                        break;
                    }
                if (!dominated) kept.push_back(std::move(row));
            }
            if (kept.size() != rows.size()) changed = true;
            rows = std::move(kept);
            // A column that meets only rows another column also meets can
            // give way to it (on equal sets the higher column gives way).
            const std::size_t row_words = (rows.size() + 63) / 64;
            std::vector<bit_row> column_rows(static_cast<std::size_t>(columns_), bit_row(row_words, 0));
            std::vector<int> live;
            for (int c = 0; c < columns_; ++c) {
                bool any = false;
                for (std::size_t r = 0; r < rows.size(); ++r)
                    if (has_bit(rows[r], c)) {
                        column_rows[static_cast<std::size_t>(c)][r / 64] |= 1ull << (r % 64);
                        any = true;
                    }
                if (any) live.push_back(c);
            }
            for (int c : live) {
                const bit_row& mine = column_rows[static_cast<std::size_t>(c)];
                for (int d : live) {
                    if (d == c) continue;
                    const bit_row& other = column_rows[static_cast<std::size_t>(d)];
                    if (!subset_of(mine, other)) continue;
                    if (mine == other && d > c) continue;
                    for (bit_row& row : rows) clear_bit(row, c);
                    column_rows[static_cast<std::size_t>(c)].assign(row_words, 0);
                    changed = true;
                    break;
                }
            }
        }
        return true;
    }

    // Rows that share no column each need a column of their own: a lower
    // bound on the columns still to take.
    static int disjoint_rows(const std::vector<bit_row>& rows) {
        std::vector<std::size_t> order(rows.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return bit_total(rows[a]) < bit_total(rows[b]); });
        bit_row used(rows.front().size(), 0);
        int count = 0;
        for (std::size_t r : order) {
            if (!disjoint(rows[r], used)) continue;
            for (std::size_t w = 0; w < used.size(); ++w) used[w] |= rows[r][w];
            ++count;
        }
        return count;
    }

    int columns_;
    std::vector<int> best_;
    int best_found_ = 0;
};

void for_each_minterm(const small_cube& cube, int inputs, auto&& visit) {
    const uint32_t free = ((1u << inputs) - 1) & ~cube.care;
    for (uint32_t sub = free;; sub = (sub - 1) & free) {
        visit(cube.value | sub);
        if (sub == 0) break;
    }
}

}  // namespace

std::vector<small_cube> minimum_cover(const truth_table& function, int inputs) {
    std::vector<small_cube> primes = prime_implicants(function, inputs);
    if (primes.size() <= 1) return primes;
    const std::size_t minterms = std::size_t{1} << inputs;
    // How many primes contain each minterm, and the last of them.
    std::vector<uint16_t> count(minterms, 0);
    std::vector<int> last(minterms, -1);
    for (std::size_t p = 0; p < primes.size(); ++p)
        for_each_minterm(primes[p], inputs, [&](uint32_t m) {
            if (count[m] < 0xFFFF) ++count[m];
            last[m] = static_cast<int>(p);
        });
    std::vector<bool> taken(primes.size(), false);
    for (std::size_t m = 0; m < minterms; ++m)
        if (count[m] == 1) taken[static_cast<std::size_t>(last[m])] = true;
    std::vector<bool> covered(minterms, false);
    for (std::size_t p = 0; p < primes.size(); ++p)
        if (taken[p]) for_each_minterm(primes[p], inputs, [&](uint32_t m) { covered[m] = true; });
    // The rows left: minterms no essential prime covers, over the other primes.
    std::vector<int> column_prime;
    for (std::size_t p = 0; p < primes.size(); ++p)
        if (!taken[p]) column_prime.push_back(static_cast<int>(p));
    std::vector<int> row_of(minterms, -1);
    std::vector<bit_row> rows;
    const std::size_t words = (column_prime.size() + 63) / 64;
    for (std::size_t c = 0; c < column_prime.size(); ++c)
        for_each_minterm(primes[static_cast<std::size_t>(column_prime[c])], inputs, [&](uint32_t m) {
            if (covered[m]) return;
            if (row_of[m] < 0) {
                row_of[m] = static_cast<int>(rows.size());
                rows.emplace_back(words, 0);
            }
            rows[static_cast<std::size_t>(row_of[m])][c / 64] |= 1ull << (c % 64);
        });
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (!rows.empty())
        for (int c : covering_search(static_cast<int>(column_prime.size())).solve(std::move(rows)))
            taken[static_cast<std::size_t>(column_prime[static_cast<std::size_t>(c)])] = true;
    std::vector<small_cube> cover;
    for (std::size_t p = 0; p < primes.size(); ++p)
        if (taken[p]) cover.push_back(primes[p]);
    return cover;
}

}  // namespace reduce
