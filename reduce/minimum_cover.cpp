// The covering problem: every on-set minterm (a row) needs one of the primes
// that contain it (its columns). Essential primes are taken first; the rows
// left form a table of bit sets over the remaining primes, which the search
// reduces and splits until no row is left.
#include "reduce/minimum_cover.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <queue>
#include <tuple>

#include "reduce/messages.h"
#include "reduce/reduce_state.h"

namespace reduce {

namespace {

// A row: the columns that meet it, ascending, and the row's place in the
// table the search started from (where its Lagrangian multiplier is kept
// between nodes). Rows are short (the primes holding one minterm) while
// the columns may be thousands, so rows are lists rather than bit sets.
struct column_list : std::vector<int> {
    int id = 0;
};

// The Lagrangian bound is computed on tables of at least this many rows,
// with these many subgradient steps at the root and at other nodes; a
// node starts from the multipliers the last bound left, with a smaller
// first step than the root's 2.
constexpr std::size_t lagrangian_min_rows = 40;
constexpr int lagrangian_root_steps = 1000;
constexpr int lagrangian_node_steps = 200;
constexpr double lagrangian_node_factor = 0.5;
// Floating-point slack on the bound: a bound must exceed an integer by
// this much before it counts as the next integer.
constexpr double bound_tolerance = 1e-6;

bool subset_of(const column_list& a, const column_list& b) {
    return a.size() <= b.size() && std::includes(b.begin(), b.end(), a.begin(), a.end());
}

class covering_search {
public:
    // `work` is the budget of row entries the reductions may scan, shared
    // with the searches of independent parts, and `multipliers` the
    // Lagrangian multipliers by row id (negative: none yet), shared too.
    covering_search(int columns, long long& work, std::vector<double>& multipliers)
        : columns_(columns), mark_(static_cast<std::size_t>(columns), 0),
          local_(static_cast<std::size_t>(columns), -1),
          reduced_(static_cast<std::size_t>(columns), 0.0), work_(work), multipliers_(multipliers) {}

    // The fewest columns meeting every row while the budget lasts; past it,
    // the best cover found (never worse than the greedy one).
    std::vector<int> solve(std::vector<column_list> rows) {
        best_ = irredundant(greedy(rows), rows);
        best_found_ = static_cast<int>(best_.size());
        at_root_ = true;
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
            keep_if_better(chosen);
            chosen.resize(chosen_before);
            return;
        }
        if (static_cast<int>(chosen.size()) + disjoint_rows(rows) >= best_found_) {
            chosen.resize(chosen_before);
            return;
        }
        bool guided = false;
        if (rows.size() >= lagrangian_min_rows) {
            guided = true;
            if (!lagrangian_step(rows, chosen)) {
                chosen.resize(chosen_before);
                return;
            }
            if (rows.empty()) {
                keep_if_better(chosen);
                chosen.resize(chosen_before);
                return;
            }
        }
        // Rows that share no column, directly or through other rows, are
        // separate problems: their minima add up, and searching them one by
        // one avoids multiplying their branches.
        std::vector<std::vector<column_list>> parts = independent_parts(rows);
        if (parts.size() > 1) {
            for (std::vector<column_list>& part : parts) {
                covering_search inner(columns_, work_, multipliers_);
                std::vector<int> part_best = inner.solve(std::move(part));
                chosen.insert(chosen.end(), part_best.begin(), part_best.end());
            }
            keep_if_better(chosen);
            chosen.resize(chosen_before);
            return;
        }
        // Some column of the shortest row is in every cover; once a column's
        // branch is done, the later branches need not take it again. The
        // column of least reduced cost goes first where the node has a
        // Lagrangian bound (the search dives along the relaxation), then the
        // one meeting the most rows.
        std::size_t shortest = 0;
        for (std::size_t r = 1; r < rows.size(); ++r)
            if (rows[r].size() < rows[shortest].size()) shortest = r;
        std::vector<std::tuple<double, int, int>> order;  // (reduced cost, -rows met, column)
        for (int c : rows[shortest]) {
            int met = 0;
            for (const column_list& row : rows) met += std::binary_search(row.begin(), row.end(), c);
            order.push_back({guided ? reduced_[static_cast<std::size_t>(c)] : 0.0, -met, c});
        }
        std::sort(order.begin(), order.end());
        for (auto [unused, unused_met, c] : order) {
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

    // The Lagrangian relaxation of the problem left: every row i gets a
    // multiplier u_i >= 0 and column j the reduced cost 1 - (sum of u_i over
    // its rows); sum(u) + (sum of the negative reduced costs) is at most
    // the size of every cover. The multipliers are improved by subgradient
    // steps (a fixed number, so every run takes the same steps). A bound
    // that reaches the best cover found ends the branch (false). Otherwise
    // the best multipliers remove every column whose reduced cost lifts the
    // bound to the best cover's size (no cover smaller than the best holds
    // it) and take every column whose absence does, and each step's
    // reduced costs guide a cover that may improve the best.
    bool lagrangian_step(std::vector<column_list>& rows, std::vector<int>& chosen) {
        const std::size_t n_rows = rows.size();
        std::vector<int> used;
        for (const column_list& row : rows)
            for (int c : row)
                if (local_[static_cast<std::size_t>(c)] < 0) {
                    local_[static_cast<std::size_t>(c)] = static_cast<int>(used.size());
                    used.push_back(c);
                }
        const std::size_t n_cols = used.size();
        std::vector<std::vector<int>> col_rows(n_cols);
        std::vector<column_list> local_rows(n_rows);
        long long entries = 0;
        for (std::size_t r = 0; r < n_rows; ++r) {
            for (int c : rows[r]) {
                int k = local_[static_cast<std::size_t>(c)];
                col_rows[static_cast<std::size_t>(k)].push_back(static_cast<int>(r));
                local_rows[r].push_back(k);
            }
            entries += static_cast<long long>(rows[r].size());
        }
        for (int c : used) local_[static_cast<std::size_t>(c)] = -1;

        const bool root = at_root_;
        at_root_ = false;
        const int iterations = root ? lagrangian_root_steps : lagrangian_node_steps;
        // The multipliers where the last bound on these rows left them; a
        // row without one starts from 1 / (rows of its widest column).
        std::vector<double> u(n_rows), best_u, reduced(n_cols), best_reduced;
        for (std::size_t r = 0; r < n_rows; ++r) {
            u[r] = multipliers_[static_cast<std::size_t>(rows[r].id)];
            if (u[r] >= 0) continue;
            std::size_t widest = 1;
            for (int k : local_rows[r]) widest = std::max(widest, col_rows[static_cast<std::size_t>(k)].size());
            u[r] = 1.0 / static_cast<double>(widest);
        }
        double best_bound = -1.0, factor = root ? 2.0 : lagrangian_node_factor;
        int stalled = 0;
        std::vector<double> g(n_rows);
        for (int it = 0; it < iterations && work_ >= 0; ++it) {
            progress_tick();
            work_ -= entries / 16;
            const int target = best_found_ - static_cast<int>(chosen.size());
            double bound = 0.0;
            for (std::size_t r = 0; r < n_rows; ++r) bound += u[r];
            for (std::size_t k = 0; k < n_cols; ++k) {
                double sum = 0.0;
                for (int r : col_rows[k]) sum += u[static_cast<std::size_t>(r)];
                reduced[k] = 1.0 - sum;
                if (reduced[k] < 0) bound += reduced[k];
            }
            if (bound > best_bound + 1e-9) {
                best_bound = bound;
                best_u = u;
                best_reduced = reduced;
                stalled = 0;
            } else if (++stalled >= 20) {
                factor /= 2;
                stalled = 0;
                if (factor < 0.002) break;
            }
            if (best_bound > target - 1 + bound_tolerance) {
                for (std::size_t r = 0; r < n_rows; ++r) multipliers_[static_cast<std::size_t>(rows[r].id)] = best_u[r];
                return false;
            }
            if (it % 10 == 0) lagrangian_cover(local_rows, col_rows, u, reduced, used, chosen);
            double norm = 0.0;
            for (std::size_t r = 0; r < n_rows; ++r) {
                int met = 0;
                for (int k : local_rows[r]) met += reduced[static_cast<std::size_t>(k)] < 0;
                g[r] = 1.0 - met;
                if (u[r] <= 0 && g[r] < 0) g[r] = 0;
                norm += g[r] * g[r];
            }
            if (norm == 0) break;
            const int goal = best_found_ - static_cast<int>(chosen.size());
            const double step = factor * (1.05 * goal - bound) / norm;
            for (std::size_t r = 0; r < n_rows; ++r) u[r] = std::max(0.0, u[r] + step * g[r]);
        }
        if (best_reduced.empty()) return true;
        for (std::size_t r = 0; r < n_rows; ++r) multipliers_[static_cast<std::size_t>(rows[r].id)] = best_u[r];
        for (std::size_t k = 0; k < n_cols; ++k) reduced_[static_cast<std::size_t>(used[k])] = best_reduced[k];
        const int target = best_found_ - static_cast<int>(chosen.size());
        if (best_bound > target - 1 + bound_tolerance) return false;
        // Fixing by reduced cost: a cover holding column k has at least
        // bound + reduced[k] columns when reduced[k] > 0; one without it at
        // least bound - reduced[k] when reduced[k] < 0.
        std::vector<char> drop(n_cols, 0);
        std::vector<int> forced;
        for (std::size_t k = 0; k < n_cols; ++k) {
            if (best_bound + best_reduced[k] > target - 1 + bound_tolerance) drop[k] = 1;
            else if (best_bound - best_reduced[k] > target - 1 + bound_tolerance) forced.push_back(used[k]);
        }
        for (int c : forced) mark_[static_cast<std::size_t>(c)] = 1;
        std::vector<column_list> kept;
        for (std::size_t r = 0; r < n_rows; ++r) {
            if (std::any_of(rows[r].begin(), rows[r].end(), [this](int c) { return mark_[static_cast<std::size_t>(c)]; }))
                continue;
            column_list row;
            row.id = rows[r].id;
            for (std::size_t i = 0; i < rows[r].size(); ++i)
                if (!drop[static_cast<std::size_t>(local_rows[r][i])]) row.push_back(rows[r][i]);
            if (row.empty()) {
                for (int c : forced) mark_[static_cast<std::size_t>(c)] = 0;
                return false;
            }
            kept.push_back(std::move(row));
        }
        for (int c : forced) mark_[static_cast<std::size_t>(c)] = 0;
        chosen.insert(chosen.end(), forced.begin(), forced.end());
        rows = std::move(kept);
        if (static_cast<int>(chosen.size()) >= best_found_) return false;
        return reduce_table(rows, chosen) && static_cast<int>(chosen.size()) < best_found_;
    }

    // A cover from the multipliers: repeatedly the column of least score,
    // its reduced cost over the rows still open (1 minus their multipliers)
    // divided by how many of them it meets when positive, times it when
    // not; then the columns no row needs dropped, the dearest first.
    void lagrangian_cover(const std::vector<column_list>& rows, const std::vector<std::vector<int>>& col_rows,
                          const std::vector<double>& u, const std::vector<double>& reduced,
                          const std::vector<int>& used, const std::vector<int>& chosen) {
        const std::size_t n_cols = col_rows.size();
        std::vector<double> open_cost = reduced;
        std::vector<int> meeting(rows.size(), 0);
        std::vector<int> open_met(n_cols);
        for (std::size_t k = 0; k < n_cols; ++k) open_met[k] = static_cast<int>(col_rows[k].size());
        std::vector<int> cover;
        std::size_t left = rows.size();
        const int limit = best_found_ - static_cast<int>(chosen.size());
        // A score only grows as rows close (the cost rises, the count
        // falls), so a heap of scores taken when pushed gives the least
        // one: a column whose score has changed goes back with its new one.
        auto score_of = [&](std::size_t k) {
            return open_cost[k] > 0 ? open_cost[k] / open_met[k] : open_cost[k] * open_met[k];
        };
        using scored = std::pair<double, int>;  // (score, column): ties to the lower column
        std::priority_queue<scored, std::vector<scored>, std::greater<scored>> heap;
        for (std::size_t k = 0; k < n_cols; ++k)
            if (open_met[k] > 0) heap.push({score_of(k), static_cast<int>(k)});
        while (left > 0) {
            if (static_cast<int>(cover.size()) >= limit + 4) return;
            int pick = -1;
            while (pick < 0) {
                const auto [score, k] = heap.top();
                heap.pop();
                if (open_met[static_cast<std::size_t>(k)] == 0) continue;
                const double now = score_of(static_cast<std::size_t>(k));
                if (now == score) pick = k;
                else heap.push({now, k});
            }
            cover.push_back(pick);
            work_ -= static_cast<long long>(n_cols) / 64;
            for (int r : col_rows[static_cast<std::size_t>(pick)]) {
                if (meeting[static_cast<std::size_t>(r)]++ > 0) continue;
                --left;
                for (int k : rows[static_cast<std::size_t>(r)]) {
                    --open_met[static_cast<std::size_t>(k)];
                    open_cost[static_cast<std::size_t>(k)] += u[static_cast<std::size_t>(r)];
                }
            }
        }
        std::stable_sort(cover.begin(), cover.end(), [&](int a, int b) {
            return reduced[static_cast<std::size_t>(a)] > reduced[static_cast<std::size_t>(b)];
        });
        std::vector<int> kept;
        for (int k : cover) {
            const std::vector<int>& mine = col_rows[static_cast<std::size_t>(k)];
            if (std::all_of(mine.begin(), mine.end(), [&](int r) { return meeting[static_cast<std::size_t>(r)] > 1; })) {
                for (int r : mine) --meeting[static_cast<std::size_t>(r)];
                continue;
            }
            kept.push_back(k);
        }
        if (static_cast<int>(chosen.size() + kept.size()) >= best_found_) return;
        best_ = chosen;
        for (int k : kept) best_.push_back(used[static_cast<std::size_t>(k)]);
        best_found_ = static_cast<int>(best_.size());
    }

    // A complete cover replaces the best one found when it has fewer columns.
    void keep_if_better(const std::vector<int>& chosen) {
        if (static_cast<int>(chosen.size()) >= best_found_) return;
        best_found_ = static_cast<int>(chosen.size());
        best_ = chosen;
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
    std::vector<int> local_;  // scratch, all -1 between uses
    std::vector<double> reduced_;  // the last Lagrangian bound's reduced costs by column
    long long& work_;
    std::vector<double>& multipliers_;
    std::vector<int> best_;
    int best_found_ = 0;
    bool at_root_ = false;  // the next Lagrangian bound is the root's
};

void for_each_minterm(const small_cube& cube, int inputs, auto&& visit) {
    const uint32_t free = ((1u << inputs) - 1) & ~cube.care;
    for (uint32_t sub = free;; sub = (sub - 1) & free) {
        visit(cube.value | sub);
        if (sub == 0) break;
    }
}

long long search_budget = exact_search_budget;

}  // namespace

void set_search_budget(long long budget) { search_budget = budget; }

std::vector<int> minimum_column_cover(std::vector<std::vector<int>> table, int columns, bool* proven, long long budget) {
    for (std::vector<int>& row : table) {
        std::sort(row.begin(), row.end());
        row.erase(std::unique(row.begin(), row.end()), row.end());
        if (row.empty() || row.front() < 0 || row.back() >= columns) internal_error(611);
    }
    std::sort(table.begin(), table.end());
    table.erase(std::unique(table.begin(), table.end()), table.end());
    if (proven) *proven = true;
    if (table.empty()) return {};
    std::vector<column_list> rows(table.size());
    for (std::size_t r = 0; r < table.size(); ++r) {
        static_cast<std::vector<int>&>(rows[r]) = std::move(table[r]);
        rows[r].id = static_cast<int>(r);
    }
    long long work = budget;
    std::vector<double> multipliers(rows.size(), -1.0);
    std::vector<int> cover = covering_search(columns, work, multipliers).solve(std::move(rows));
    if (proven && work < 0) *proven = false;
    std::sort(cover.begin(), cover.end());
    return cover;
}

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
    std::vector<std::vector<int>> rows;
    for (std::size_t c = 0; c < column_prime.size(); ++c)
        for_each_minterm(primes[static_cast<std::size_t>(column_prime[c])], inputs, [&](uint32_t m) {
            if (covered[m]) return;
            if (row_of[m] < 0) {
                row_of[m] = static_cast<int>(rows.size());
                rows.emplace_back();
            }
            rows[static_cast<std::size_t>(row_of[m])].push_back(static_cast<int>(c));
        });
    if (!rows.empty()) {
        bool table_proven = true;
        for (int c : minimum_column_cover(std::move(rows), static_cast<int>(column_prime.size()), &table_proven,
                                          search_budget))
            taken[static_cast<std::size_t>(column_prime[static_cast<std::size_t>(c)])] = true;
        if (proven && !table_proven) *proven = false;
    }
    std::vector<small_cube> cover;
    for (std::size_t p = 0; p < primes.size(); ++p)
        if (taken[p]) cover.push_back(primes[p]);
    return cover;
}

}  // namespace reduce
