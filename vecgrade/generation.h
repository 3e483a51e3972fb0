// Test-vector generation for the faults grading left undetected: one
// pattern per fault class over the AND-array columns, completed with
// background values iteration by iteration, tried on the model, repaired
// where the device's own feedback contradicts it, merged into as few
// vectors as possible, and turned into preload, holding and test vectors
// whose expected values come from simulating the whole sequence. The faults
// left are then fault-simulated over that sequence, and seeded
// pseudo-random vectors continue it for as long as they expose faults.
//
// The same input always gives the same vectors: the pseudo-random source
// has a fixed seed.
#pragma once

#include <iosfwd>
#include <vector>

#include "vecgrade/fault_table.h"
#include "vecgrade/options.h"
#include "vecgrade/status.h"
#include "vecgrade/test_model.h"
#include "vecgrade/vectors.h"

namespace vecgrade {

struct generation_io {
    std::ostream* report = nullptr;   // statistics lines
    std::ostream* patterns = nullptr; // debug letter U
    std::ostream* tries = nullptr;    // debug letter W
};

// Sorting (action flag S): the order of entries with the given fault
// counts. For each count in rising order, every maximal run of consecutive
// entries with that count moves as a block to the front; the result runs
// from the largest count down, blocks of equal count in the reverse of their
// earlier order.
std::vector<int> sort_order(const std::vector<int>& counts);

// Runs generation when action flag G is set; returns the number of
// iterations run (0 without G or when nothing is left to detect). Appends
// to `generated` and marks the faults its vectors expose.
int generate(test_model& model, fault_table& faults, const settings& s, const vector_list& user,
             vector_list& generated, status_line& status, const generation_io& io);

}  // namespace vecgrade
