/*
 * Places product terms in a shared array by looking for an equal AND pattern among the allocated
 * rows before taking a new one.
 */
#include "arraygen/term_sharing.h"

#include <algorithm>

namespace arraygen {

bool place_shared_term(device_map& m, int array, const std::vector<uint8_t>& and_pattern, int or_column) {
    const passlib::fuse_array& a = m.dev.arrays[static_cast<std::size_t>(array)];
    std::size_t kept = static_cast<std::size_t>(a.kept_fuses);
    int& allocated = m.rows_allocated[static_cast<std::size_t>(array)];
    auto row_start = [&](int row) { return static_cast<std::size_t>(a.first_fuse) + static_cast<std::size_t>(row) * a.row_length; };
    int row = -1;
    // Only allocated rows are compared; a free row that happened to match would otherwise be used
    // without being counted.
    for (int r = 0; r < allocated; ++r) {
        const uint8_t* fuses = m.fuses.data() + row_start(r);
        if (std::equal(and_pattern.begin(), and_pattern.begin() + static_cast<std::ptrdiff_t>(kept), fuses)) {
            row = r;
            break;
        }
    }
    if (row < 0) {
        // Nothing has been changed at this point, so a false return leaves the map as it was.
        if (allocated >= a.rows) return false;
        row = allocated++;
        // Copies the AND part alone; the row's OR fuses keep their state until the line below
        // connects one column.
        std::copy(and_pattern.begin(), and_pattern.begin() + static_cast<std::ptrdiff_t>(kept),
                  m.fuses.begin() + static_cast<std::ptrdiff_t>(row_start(row)));
        m.row_used[static_cast<std::size_t>(array)][static_cast<std::size_t>(row)] = 1;
    }
    m.fuses[row_start(row) + static_cast<std::size_t>(or_column)] = intact;
    return true;
}

}  // namespace arraygen
