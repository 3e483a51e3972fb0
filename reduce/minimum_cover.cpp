// The covering problem: every on-set minterm (a row) needs one of the primes
// that contain it (its columns). Essential primes are taken first; the rows
// left form a table of bit sets over the remaining primes, which the search
// reduces and splits until no row is left.
#include "reduce/minimum_cover.h"

#include <algorithm>
#include <numeric>

#include "reduce/reduce_state.h"

namespace reduce {

namespace {

// A row: the columns that meet it, ascending. Rows are short (the primes
// holding one minterm) while the columns may be thousands, so rows are
// lists rather than bit sets.
using column_list = std::vector<int>;

bool subset_of(const column_list& a, const column_list& b) {
    return a.size() <= b.size() && std::includes(b.begin(), b.end(), a.begin(), a.end());
}

class covering_search {
public:
    explicit covering_search(int columns) : columns_(columns), mark_(static_cast<std::size_t>(columns), 0) {}

    // The fewest columns meeting every row.
    std::vector<int> solve(std::vector<column_list> rows) {
        best_.resize(static_cast<std::size_t>(columns_));
        std::iota(best_.begin(), best_.end(), 0);
        best_found_ = columns_ + 1;
        std::vector<int> chosen;
        search(std::move(rows), chosen);
        return best_;
    }

private:
    void search(std::vector<column_list> rows, std::vector<int>& chosen) {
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
            if (rows[r].size() < rows[shortest].size()) shortest = r;
        std::vector<std::pair<int, int>> order;  // (-rows met, column)
        for (int c : rows[shortest]) {
            int met = 0;
            for (const column_list& row : rows) met += std::binary_search(row.begin(), row.end(), c);
            order.push_back({-met, c});
        }
        std::sort(order.begin(), order.end());
        for (auto [unused, c] : order) {
            std::vector<column_list> rest;
            for (const column_list& row : rows)
                if (!std::binary_search(row.begin(), row.end(), c)) rest.push_back(row);
            chosen.push_back(c);
            search(std::move(rest), chosen);
            chosen.pop_back();
            for (column_list& row : rows) std::erase(row, c);
            if (static_cast<int>(chosen.size()) + 1 >= best_found_) break;
        }
        chosen.resize(chosen_before);
    }

    // Takes the columns a row leaves no choice about and drops dominated
    // rows and columns until nothing changes; false when a row has no
    // column left (the branch cannot be completed).
    bool reduce_table(std::vector<column_list>& rows, std::vector<int>& chosen) {
        for (bool changed = true; changed && !rows.empty();) {
            changed = false;
            // Every row with one column left: take those columns at once.
            std::vector<int> forced;
            for (const column_list& row : rows) {
                if (row.empty()) return false;
                if (row.size() == 1 && !mark_[static_cast<std::size_t>(row[0])]) {
                    mark_[static_cast<std::size_t>(row[0])] = 1;
                    forced.push_back(row[0]);
                }
            }
            if (!forced.empty()) {
                std::erase_if(rows, [this](const column_list& row) {
                    return std::any_of(row.begin(), row.end(), [this](int c) { return mark_[static_cast<std::size_t>(c)]; });
                });
                for (int c : forced) mark_[static_cast<std::size_t>(c)] = 0;
                chosen.insert(chosen.end(), forced.begin(), forced.end());
                changed = true;
                continue;
            }
            // A row that contains another row is met whenever that one is.
            // A kept row inside this one has its first column in it: only
            // the kept rows filed under this row's columns are compared.
            std::vector<std::pair<std::size_t, std::size_t>> by_size;
            for (std::size_t r = 0; r < rows.size(); ++r) by_size.push_back({rows[r].size(), r});
            std::sort(by_size.begin(), by_size.end());
            std::vector<column_list> kept;
            std::vector<std::vector<std::size_t>> kept_by_first(static_cast<std::size_t>(columns_));
            for (auto [size, r] : by_size) {
                column_list& row = rows[r];
                bool dominated = false;
                for (std::size_t i = 0; i < row.size() && !dominated; ++i)
                    for (std::size_t k : kept_by_first[static_cast<std::size_t>(row[i])])
                        if (subset_of(kept[k], row)) {
                            dominated = true;
                            break;
                        }
                if (dominated) continue;
                kept_by_first[static_cast<std::size_t>(row[0])].push_back(kept.size());
                kept.push_back(std::move(row));
            }
            if (kept.size() != rows.size()) changed = true;
            rows = std::move(kept);
            // A column that meets only rows another column also meets can
            // give way to it (on equal sets the higher column gives way).
            // The other column meets this one's first row: only the columns
            // of that row are compared.
            std::vector<column_list> column_rows(static_cast<std::size_t>(columns_));
            for (std::size_t r = 0; r < rows.size(); ++r)
                for (int c : rows[r]) column_rows[static_cast<std::size_t>(c)].push_back(static_cast<int>(r));
            std::vector<int> given_way;
            for (int c = 0; c < columns_; ++c) {
                const column_list& mine = column_rows[static_cast<std::size_t>(c)];
                if (mine.empty()) continue;
                bool gives_way = false;
                for (int d : rows[static_cast<std::size_t>(mine[0])]) {
                    const column_list& other = column_rows[static_cast<std::size_t>(d)];
                    if (d == c || other.size() < mine.size() || (other.size() == mine.size() && d > c)) continue;
                    if (subset_of(mine, other)) {
                        gives_way = true;
                        break;
                    }
                }
                if (!gives_way) continue;
                for (int r : mine) std::erase(rows[static_cast<std::size_t>(r)], c);
                column_rows[static_cast<std::size_t>(c)].clear();
                changed = true;
            }
        }
        return true;
    }

    // Rows that share no column each need a column of their own: a lower
    // bound on the columns still to take.
    int disjoint_rows(const std::vector<column_list>& rows) {
        std::vector<std::size_t> order(rows.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return rows[a].size() < rows[b].size(); });
        int count = 0;
        std::vector<int> used;
        for (std::size_t r : order) {
            const column_list& row = rows[r];
            if (std::any_of(row.begin(), row.end(), [this](int c) { return mark_[static_cast<std::size_t>(c)]; }))
                continue;
            for (int c : row) {
                mark_[static_cast<std::size_t>(c)] = 1;
                used.push_back(c);
            }
            ++count;
        }
        for (int c : used) mark_[static_cast<std::size_t>(c)] = 0;
        return count;
    }

    int columns_;
    std::vector<char> mark_;  // scratch, all zero between uses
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
    std::vector<column_list> rows;
    for (std::size_t c = 0; c < column_prime.size(); ++c)
        for_each_minterm(primes[static_cast<std::size_t>(column_prime[c])], inputs, [&](uint32_t m) {
            if (covered[m]) return;
            if (row_of[m] < 0) {
                row_of[m] = static_cast<int>(rows.size());
                rows.emplace_back();
            }
            rows[static_cast<std::size_t>(row_of[m])].push_back(static_cast<int>(c));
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
