/*
 * Answers whether a row is covered by fixing its free columns one at a time and testing the full
 * assignments that result. covered copies the row's inputs into a scratch vector, split recurses
 * over that one vector, and minterm_covered judges a complete assignment against the cover.
 */
#include "minterm_cover_test.h"

#include <vector>

namespace minterm_oracle {

using reduce::cube_cover;

namespace {

// Different outputs may be served by different cover rows; a row with no output set counts as
// covered.
bool minterm_covered(const uint64_t* row, const cube_cover& cover, const std::vector<char>& minterm) {
    for (int j = 0; j < cover.outputs(); ++j) {
        if (!cover.output(row, j)) continue;
        bool found = false;
        for (int r = 0; r < cover.size() && !found; ++r) {
            const uint64_t* other = cover.row(r);
            if (!cover.output(other, j)) continue;
            bool contains = true;
            for (int i = 0; i < cover.inputs() && contains; ++i) {
                char c = cube_cover::input(other, i);
                if (c != '-' && c != minterm[static_cast<std::size_t>(i)]) contains = false;
            }
            found = contains;
        }
        if (!found) return false;
    }
    return true;
}

bool split(const uint64_t* row, const cube_cover& cover, std::vector<char>& part, int position) {
    int i = position;
    while (i < cover.inputs() && part[static_cast<std::size_t>(i)] != '-') ++i;
    if (i == cover.inputs()) return minterm_covered(row, cover, part);
    part[static_cast<std::size_t>(i)] = '0';
    bool ok = split(row, cover, part, i + 1);
    if (ok) {
        part[static_cast<std::size_t>(i)] = '1';
        ok = split(row, cover, part, i + 1);
    }
    // Free again for the caller, whose '1' half walks the same vector and finds the columns to
    // split by their '-'.
    part[static_cast<std::size_t>(i)] = '-';
    return ok;
}

}  // namespace

bool minterm_covering_test::covered(const uint64_t* row, const cube_cover& cover) {
    ++calls;
    std::vector<char> part(static_cast<std::size_t>(cover.inputs()));
    for (int i = 0; i < cover.inputs(); ++i) part[static_cast<std::size_t>(i)] = cube_cover::input(row, i);
    return split(row, cover, part, 0);
}

}  // namespace minterm_oracle
