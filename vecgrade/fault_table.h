// The stuck-fuse fault table: for every intact fuse of every product term
// that can influence an output, a stuck-at-0 and a stuck-at-1 entry: -1 no
// fault, 0 not yet exposed, n > 0 first exposed by vector n.
#pragma once

#include <cstdint>
#include <vector>

#include "passlib/pass_framework.h"

namespace vecgrade {

class test_model;

constexpr int32_t no_fault = -1;

// Why a fault is still undetected, as the evidence gathered shows: nothing
// known yet; proved redundant (no input and state changes an output or a
// register with the fuse stuck); exposed only by a vector that drives an
// i/o pin against the level the part drives there (a vector file cannot
// say that); or not exposed by anything generation tried.
enum fault_reason : uint8_t {
    reason_none = 0,
    reason_redundant = 1,
    reason_contention = 2,
    reason_not_found = 3,
};

struct fault_counts {
    long detected = 0;
    long undetected = 0;
    long known() const { return detected + undetected; }
    // Coverage in tenths of a per cent: detected x 1000 / known, 0 when no
    // fault is known.
    long tenths() const { return known() ? detected * 1000 / known() : 0; }
};

class fault_table : passlib::counted {
public:
    // Creates the table for the model's terms (enable, reset and preset
    // terms included).
    void create(const test_model& model);

    int slots() const { return static_cast<int>(sa0.size()); }
    // Every intact fuse of the term (first fuse) not yet exposed at 0 gets
    // the vector number.
    void mark_sa0(int first_fuse, int vector);
    void mark_sa1(int fuse, int vector);
    // Whether the term whose first fuse is given may still have a stuck-at-1
    // entry not yet exposed (true when the table cannot tell).
    bool sa1_open(int first_fuse) const {
        return first_fuse < 0 || static_cast<std::size_t>(first_fuse) >= open1_.size() ||
               open1_[static_cast<std::size_t>(first_fuse)] != 0;
    }
    fault_counts counts() const;
    // Entries marked since the table was created: a vector that raises it
    // exposed something new.
    long marks() const { return marks_; }

    std::vector<int32_t> sa0, sa1;
    // Per entry, a fault_reason (sized with the table; empty in a table
    // filled by hand, which then carries no reasons).
    std::vector<uint8_t> why0, why1;

private:
    const uint8_t* fuses_ = nullptr;
    int columns_ = 0;
    long marks_ = 0;
    // At the first fuse of each row (columns() entries from a multiple of
    // columns()), the row's stuck-at-0 and stuck-at-1 entries still at 0
    // (set by create, counted down by marking), -1 at every other fuse: a
    // term with none left is not walked again. A table filled by hand has
    // none and is always walked.
    std::vector<int32_t> open0_, open1_;
};

}  // namespace vecgrade
