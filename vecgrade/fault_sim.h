// Fault simulation: every fault still undetected is put into a copy of the
// fuse map and the faulty part is modelled beside the good one. Both run
// the same vectors from power-up; a vector whose expected values the faulty
// part does not give at its observed pins (or at which the faulty part does
// not settle) exposes the fault. It finds what the marking rules of grading
// leave, a fault seen only through another output or a later vector.
#pragma once

#include <cstdint>
#include <vector>

#include "passlib/pass_framework.h"
#include "vecgrade/fault_table.h"
#include "vecgrade/test_model.h"
#include "vecgrade/vectors.h"

namespace vecgrade {

class fault_simulator : passlib::counted {
public:
    // A faulty model, at power-up, for every fault of `faults` still at 0:
    // one per term whose stuck-at-0 is undetected (the term always LOW), one
    // per fuse whose stuck-at-1 is (the fuse blown). False when the good
    // model was not built from a description.
    bool start(const test_model& good, const fault_table& faults);

    int live() const { return static_cast<int>(live_.size()); }

    // Runs one vector (with its expected values) through every live faulty
    // model; marks the faults it exposes with `number` and stops simulating
    // them. Returns how many it exposed. Allocates nothing.
    int step(const uint8_t* vector, int number, fault_table& faults);

    // Runs one vector through every live faulty model and takes their state
    // back: nothing is marked, the faults it would expose only get `reason`
    // (evidence of a vector generation cannot write). Allocates nothing.
    void probe(const uint8_t* vector, fault_table& faults, uint8_t reason);

    // The state of every live faulty model, kept and taken back (to try a
    // sequence of vectors and go back when it exposes nothing).
    void save();
    void restore();

private:
    struct fault {
        int fuse;   // sa0: the term's first fuse; sa1: the fuse
        int entry;  // the table entry that tells whether it is still undetected
        bool sa1;
    };
    std::vector<test_model> models_;
    std::vector<fault> faults_;
    std::vector<int> live_;
    std::vector<test_model::state> saved_;
    test_model::state probed_;
    int columns_ = 0;
    std::vector<uint8_t> scratch_;  // the fuse map the faulty models are built from
};

// Fault-simulates the faults still undetected over a list run from
// power-up (after the rules have marked it).
void simulate_faults(const test_model& good, const vector_list& list, fault_table& faults);

}  // namespace vecgrade
