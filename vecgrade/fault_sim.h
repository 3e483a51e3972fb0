// Fault simulation: every fault still undetected is put into a copy of the
// fuse map and the faulty part is modelled beside the good one. Both run
// the same vectors from power-up; a vector whose expected values the faulty
// part does not give at its observed pins (or at which the faulty part does
// not settle) exposes the fault. It finds what the marking rules of grading
// leave, a fault seen only through another output or a later vector.
//
// fault_simulator runs 64 faulty parts in the bits of each word, one fault
// per bit lane, over the good part's structure: what it costs per vector is
// about one good simulation per 64 faults. serial_fault_simulator builds a
// whole faulty model per fault; it is the reference the lanes are tested
// against, and gives the same marks.
#pragma once

#include <cstdint>
#include <vector>

#include "passlib/pass_framework.h"
#include "vecgrade/fault_table.h"
#include "vecgrade/test_model.h"
#include "vecgrade/vectors.h"

namespace vecgrade {

class serial_fault_simulator : passlib::counted {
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

class fault_simulator : passlib::counted {
public:
    // The same contract as serial_fault_simulator's members.
    bool start(const test_model& good, const fault_table& faults);
    int live() const { return live_count_; }
    int step(const uint8_t* vector, int number, fault_table& faults);
    void probe(const uint8_t* vector, fault_table& faults, uint8_t reason);
    void save();
    void restore();

private:
    struct fault {
        int fuse;   // sa0: the term's first fuse; sa1: the fuse
        int entry;  // the table entry that tells whether it is still undetected
        bool sa1;
    };
    // Per vector, what is the same in every lane: the level applied to each
    // pin and its code.
    void prepare(const uint8_t* vector);
    // Simulates the vector prepared on one group's state; returns the lanes
    // that did not settle or differ from the vector's expected values.
    uint64_t simulate(int group);
    bool pulses(int pin) const;
    uint64_t term(int group, const uint64_t* col, int t) const;
    int settle(int group, uint64_t* st, uint64_t& unsettled, bool clocked_phase, bool outputs_later);
    uint64_t differ(int group, const uint8_t* vector) const;
    void drop_marked(const fault_table& faults);

    const test_model* good_ = nullptr;
    int np_ = 0, columns_ = 0, terms_ = 0, groups_ = 0, per_group_ = 0;
    uint8_t dont_care_ = 0, hi_z_ = 0;
    std::vector<int> lit_begin_, lit_col_;  // per term: its intact columns
    std::vector<uint64_t> lit_mask_;        // per group and literal: the lanes whose fuse is blown
    std::vector<uint64_t> stuck0_;          // per group and term: the lanes where it is always LOW
    std::vector<uint8_t> masked_;           // per group and term: some lane has a blown fuse in it
    std::vector<uint64_t> always_on_;       // per group and pin: lanes whose enable lost its last fuse
    std::vector<uint64_t> live_;            // per group: the lanes still simulated
    std::vector<uint64_t> state_, saved_, probed_;  // per group: columns, then reg, or, value, Z per pin
    std::vector<fault> faults_;             // group * 64 + lane
    std::vector<uint8_t> code_, level_, edge_;
    std::vector<uint64_t> enable_;          // per pin, the enable term's lanes in this round
    // The pins each loop visits: those with terms, with an output register,
    // with a register or latch of any kind, and every pin but supply and
    // unconnected ones.
    std::vector<int> term_pins_, register_pins_, storage_pins_, active_pins_;
    // The pins with terms, decoded once for the settling rounds.
    struct lane_pin {
        int pin, term_begin, split, term_end, enable_term, enable_pin, col_true, col_comp;
        uint64_t invert_before, invert_after;  // every lane or none
        bool registered, term_enable, pin_enable, writes_columns;
    };
    std::vector<lane_pin> lane_pins_;
    // The registers and input registers (not latches) a clock loads,
    // decoded once for the clocked phase.
    struct clocked_pin {
        int pin, clock_pin, fb_first, fb_second;
        bool registered;
    };
    std::vector<clocked_pin> clocked_pins_;
    static const std::vector<lane_pin> no_lane_pins;
    // Inputs that drive their two columns in every lane and that no
    // register feeds back into; the other connected pins.
    struct lane_input { int pin, col_true, col_comp; };
    std::vector<lane_input> plain_inputs_;
    std::vector<int> other_pins_;
    // Of the other pins: registers that only write their feedback (on
    // columns no other pin writes), clock pins (no latch gate among them)
    // and enable pins that are nothing else; the rest.
    std::vector<int> feedback_pins_, clock_pins_, enable_pins_, rest_pins_;
    bool outputs_write_columns_ = true;  // some pin with terms drives columns from what it shows
    uint8_t levels_[16] = {};               // the level of each applied code
    int latch_gate_ = -1;
    bool latches_open_ = false;
    int live_count_ = 0;
    long marks_seen_ = -1;
};

// Fault-simulates the faults still undetected over a list run from
// power-up (after the rules have marked it).
void simulate_faults(const test_model& good, const vector_list& list, fault_table& faults);

}  // namespace vecgrade
