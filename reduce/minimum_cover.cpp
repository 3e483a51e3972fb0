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
    // `work` is the budget of row entries the reductions may scan, shared
    // with the searches of independent parts.
    covering_search(int columns, long long& work)
        : columns_(columns), mark_(static_cast<std::size_t>(columns), 0), work_(work) {}

    // The fewest columns meeting every row while the budget lasts; past it,
    // the best cover found (never worse than the greedy one).
    std::vector<int> solve(std::vector<column_list> rows) {
        best_ = irredundant(greedy(rows), rows);
        best_found_ = static_cast<int>(best_.size());
        std::vector<int> chosen;
        search(std::move(rows), chosen);
        return best_;
    }

private:
    // Repeatedly the column meeting the most rows still open: a cover to
    // bound the search from its start.
    std::vector<int> greedy(const std::vector<column_list>& rows) {
        std::vector<int> cover;
        std::vector<char> open(rows.size(), 1);
        std::size_t left = rows.size();
        std::vector<int> met(static_cast<std::size_t>(columns_));
        while (left > 0) {
            std::fill(met.begin(), met.end(), 0);
            for (std::size_t r = 0; r < rows.size(); ++r)
                if (open[r])
                    for (int c : rows[r]) ++met[static_cast<std::size_t>(c)];
            int best = static_cast<int>(std::max_element(met.begin(), met.end()) - met.begin());
            cover.push_back(best);
            for (std::size_t r = 0; r < rows.size(); ++r)
                if (open[r] && std::binary_search(rows[r].begin(), rows[r].end(), best)) {
                    open[r] = 0;
                    --left;
                }
        }
        return cover;
    }

    // Drops the columns of a cover whose rows the others all meet, the last
    // taken first (a greedy cover's late columns often make early ones
    // redundant).
    std::vector<int> irredundant(std::vector<int> cover, const std::vector<column_list>& rows) {
        std::vector<int> meeting(rows.size(), 0);
        for (int c : cover) mark_[static_cast<std::size_t>(c)] = 1;
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (int c : rows[r]) meeting[r] += mark_[static_cast<std::size_t>(c)];
        for (std::size_t i = cover.size(); i-- > 0;) {
            int c = cover[i];
            bool needed = false;
            for (std::size_t r = 0; r < rows.size() && !needed; ++r)
                if (meeting[r] == 1 && std::binary_search(rows[r].begin(), rows[r].end(), c)) needed = true;
            if (needed) continue;
            for (std::size_t r = 0; r < rows.size(); ++r)
                if (std::binary_search(rows[r].begin(), rows[r].end(), c)) --meeting[r];
            mark_[static_cast<std::size_t>(c)] = 0;
            cover.erase(cover.begin() + static_cast<std::ptrdiff_t>(i));
        }
        for (int c : cover) mark_[static_cast<std::size_t>(c)] = 0;
        return cover;
    }

    void search(std::vector<column_list> rows, std::vector<int>& chosen) {
        progress_tick();
        if (work_ < 0) return;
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
        // Rows that share no column, directly or through other rows, are
        // separate problems: their minima add up, and searching them one by
        // one avoids multiplying their branches.
        std::vector<std::vector<column_list>> parts = independent_parts(rows);
        if (parts.size() > 1) {
            for (std::vector<column_list>& part : parts) {
                covering_search inner(columns_, work_);
                std::vector<int> part_best = inner.solve(std::move(part));
                chosen.insert(chosen.end(), part_best.begin(), part_best.end());
            }
            if (static_cast<int>(chosen.size()) < best_found_) {
                best_found_ = static_cast<int>(chosen.size());
                best_ = chosen;
            }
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
            for (const column_list& row : rows) work_ -= static_cast<long long>(row.size());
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

    // The rows grouped by the columns that connect them.
    std::vector<std::vector<column_list>> independent_parts(std::vector<column_list>& rows) {
        std::vector<int> parent(static_cast<std::size_t>(columns_));
        std::iota(parent.begin(), parent.end(), 0);
        auto root = [&parent](int c) {
            while (parent[static_cast<std::size_t>(c)] != c) {
                parent[static_cast<std::size_t>(c)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(c)])];
                c = parent[static_cast<std::size_t>(c)];
            }
            return c;
        };
        for (const column_list& row : rows)
            for (std::size_t i = 1; i < row.size(); ++i) parent[static_cast<std::size_t>(root(row[i]))] = root(row[0]);
        std::vector<int> part_of(static_cast<std::size_t>(columns_), -1);
        std::vector<std::vector<column_list>> parts;
        for (column_list& row : rows) {
            int& part = part_of[static_cast<std::size_t>(root(row[0]))];
            if (part < 0) {
                part = static_cast<int>(parts.size());
                parts.emplace_back();
            }
            parts[static_cast<std::size_t>(part)].push_back(std::move(row));
        }
        if (parts.size() == 1) rows = std::move(parts.front());
        return parts;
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
    long long& work_;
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

std::vector<small_cube> minimum_cover(const truth_table& function, int inputs, bool* proven) {
    if (proven) *proven = true;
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
    if (!rows.empty()) {
        long long work = exact_search_budget;
        for (int c : covering_search(static_cast<int>(column_prime.size()), work).solve(std::move(rows)))
            taken[static_cast<std::size_t>(column_prime[static_cast<std::size_t>(c)])] = true;
        if (proven && work < 0) *proven = false;
    }
    std::vector<small_cube> cover;
    for (std::size_t p = 0; p < primes.size(); ++p)
        if (taken[p]) cover.push_back(primes[p]);
    return cover;
}

}  // namespace reduce
