/*
 * Finds undetected fuse faults by running one complete faulty model per fault against the expected
 * values of each vector. start builds the models from a scratch fuse map and lists in live_ the
 * indices, shared by models_ and faults_, that still need simulating. step advances those models
 * and drops the exposed ones, so vectors must arrive in order after start. probe, save and restore
 * let a caller try vectors without losing the models' state. simulate_faults drives a whole list
 * through fault_simulator instead.
 */
#include "vecgrade/fault_sim.h"

#include "vecgrade/grading.h"

namespace vecgrade {

bool serial_fault_simulator::start(const test_model& good, const fault_table& faults) {
    models_.clear();
    faults_.clear();
    live_.clear();
    const passlib::device_description* device = good.device();
    if (!device) return false;
    const int columns = good.columns();
    columns_ = columns;
    scratch_.assign(good.fuses(), good.fuses() + good.fuse_count());
    int last_term = -1;
    for (int f = 0; f < faults.slots(); ++f) {
        const std::size_t k = static_cast<std::size_t>(f);
        // A term's stuck-at-0 is one fault, whichever of its fuses holds it.
        const int first = f - f % columns;
        // Fuses are scanned in order, so remembering the last term is enough to avoid duplicates.
        // With 40 columns, fuses 83 and 90 both give first = 80, and only 83 adds a fault. That
        // fuse is kept as the entry because its mark is known to be 0, while fuse 80 may already
        // be marked.
        if (faults.sa0[k] == 0 && first != last_term) {
            faults_.push_back({first, f, false});
            last_term = first;
        }
        if (faults.sa1[k] == 0) faults_.push_back({f, f, true});
    }
    models_.resize(faults_.size());
    for (std::size_t n = 0; n < faults_.size(); ++n) {
        const fault& x = faults_[n];
        // The faulty models read the fuses only while they are built.
        if (x.sa1) {
            scratch_[static_cast<std::size_t>(x.fuse)] = 0;
        } else {
            for (int c = 0; c < columns; ++c) scratch_[static_cast<std::size_t>(x.fuse + c)] = 1;
        }
        bool built = models_[n].build(*device, scratch_.data());
        // Put the good fuses back even when the build failed, or the next model would carry two
        // faults.
        if (x.sa1) {
            scratch_[static_cast<std::size_t>(x.fuse)] = good.fuses()[x.fuse];
        } else {
            for (int c = 0; c < columns; ++c)
                scratch_[static_cast<std::size_t>(x.fuse + c)] = good.fuses()[x.fuse + c];
        }
        // A failed build keeps its slot, so indices still match faults_, but it never becomes
        // live.
        if (!built) continue;
        models_[n].set_levels(good.dont_care_level(), good.hi_z_level());
        models_[n].power_up();
        live_.push_back(static_cast<int>(n));
    }
    return true;
}

int serial_fault_simulator::step(const uint8_t* vector, int number, fault_table& faults) {
    int exposed = 0;
    std::size_t kept = 0;
    for (std::size_t k = 0; k < live_.size(); ++k) {
        const int n = live_[k];
        const fault& x = faults_[static_cast<std::size_t>(n)];
        // Marked meanwhile by the rules: nothing left to find.
        if ((x.sa1 ? faults.sa1 : faults.sa0)[static_cast<std::size_t>(x.entry)] != 0) continue;
        test_model& bad = models_[static_cast<std::size_t>(n)];
        const bool seen = bad.simulate(vector, number) != 0 || compare_vector(bad, vector, number, nullptr) != 0;
        if (!seen) {
            // Compacts in place: kept never passes k, so no unread index is overwritten. If 7 is
            // exposed in 4, 7, 9, the list becomes 4, 9.
            live_[kept++] = n;
            continue;
        }
        if (x.sa1) faults.mark_sa1(x.fuse, number);
        else faults.mark_sa0(x.fuse, number);
        ++exposed;
    }
    live_.resize(kept);
    return exposed;
}

void serial_fault_simulator::probe(const uint8_t* vector, fault_table& faults, uint8_t reason) {
    // The reasons are optional: without tables matching the marks in size, nothing is simulated.
    if (faults.why0.size() != faults.sa0.size() || faults.why1.size() != faults.sa1.size()) return;
    for (int n : live_) {
        const fault& x = faults_[static_cast<std::size_t>(n)];
        if ((x.sa1 ? faults.sa1 : faults.sa0)[static_cast<std::size_t>(x.entry)] != 0) continue;
        test_model& bad = models_[static_cast<std::size_t>(n)];
        bad.save_state(probed_);
        const bool seen = bad.simulate(vector) != 0 || compare_vector(bad, vector, 0, nullptr) != 0;
        bad.restore_state(probed_);
        if (!seen) continue;
        if (x.sa1) {
            faults.why1[static_cast<std::size_t>(x.fuse)] = reason;
        } else {
            // A stuck-at-0 belongs to the whole term, so each of its fuses gets the reason.
            for (int c = 0; c < columns_ && x.fuse + c < faults.slots(); ++c)
                faults.why0[static_cast<std::size_t>(x.fuse + c)] = reason;
        }
    }
}

void serial_fault_simulator::save() {
    saved_.resize(models_.size());
    for (int n : live_) models_[static_cast<std::size_t>(n)].save_state(saved_[static_cast<std::size_t>(n)]);
}

// The models dropped since the save stay dropped: the faults they found
// were marked by vectors that are kept.
void serial_fault_simulator::restore() {
    // Needs a save since the last start; live_ only shrinks between them, so each index left has a
    // saved state.
    for (int n : live_) models_[static_cast<std::size_t>(n)].restore_state(saved_[static_cast<std::size_t>(n)]);
}

void simulate_faults(const test_model& good, const vector_list& list, fault_table& faults) {
    if (list.empty()) return;
    fault_simulator sim;
    if (!sim.start(good, faults)) return;
    for (int v = 0; v < list.count() && sim.live() > 0; ++v) sim.step(list.row(v), list.number(v), faults);
}

}  // namespace vecgrade
