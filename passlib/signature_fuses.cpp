/*
 * Recognises a GAL fuse map by its pin and fuse counts and confirms the signature's place in the
 * device description.
 */
#include "passlib/signature_fuses.h"

namespace passlib {

namespace {

struct signature_layout {
    int pins;
    int32_t fuse_count;
    int32_t first;
};

const signature_layout layouts[] = {
    {20, 2194, 2056},  // GAL16V8
    {24, 2706, 2568},  // GAL20V8
    {24, 5892, 5828},  // GAL22V10
};

// Zero rows marks a single-fuse array; last_fuse is inclusive.
bool in_single_fuse_array(const device_description& d, int32_t fuse) {
    for (const fuse_array& a : d.arrays)
        if (a.rows == 0 && fuse >= a.first_fuse && fuse <= a.last_fuse) return true;
    return false;
}

}  // namespace

std::optional<int32_t> signature_first_fuse(const device_description& d) {
    if (d.kind != 'P') return std::nullopt;
    for (const signature_layout& l : layouts) {
        if (d.pin_count != l.pins || d.fuse_count != l.fuse_count) continue;
        // One fuse outside such an array rejects the part. For the GAL16V8 these are fuses 2056 to
        // 2119.
        for (int32_t f = l.first; f < l.first + signature_fuse_count; ++f)
            if (!in_single_fuse_array(d, f)) return std::nullopt;
        return l.first;
    }
    return std::nullopt;
}

}  // namespace passlib
