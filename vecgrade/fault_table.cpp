/*
 * Holds one stuck-at-0 and one stuck-at-1 entry per fuse and records which vector first exposed
 * each. Creation takes the fuse map and column count from the model, decides which entries can be
 * faults and counts the open ones per row. Marking then turns open entries into vector numbers and
 * lowers those counts, so finished rows are skipped.
 */
#include "vecgrade/fault_table.h"

#include "vecgrade/test_model.h"

namespace vecgrade {

void fault_table::create(const test_model& model) {
    fuses_ = model.fuses();
    columns_ = model.columns();
    marks_ = 0;
    const int n = model.fault_slots();
    sa0.assign(static_cast<std::size_t>(n), 0);
    sa1.assign(static_cast<std::size_t>(n), 0);
    why0.assign(static_cast<std::size_t>(n), reason_none);
    why1.assign(static_cast<std::size_t>(n), reason_none);
    auto in_range = [&](long f) { return f >= 0 && f < n; };
    for (int first : model.cleared_terms())
        for (int c = 0; c < columns_; ++c)
            if (in_range(first + c)) sa0[static_cast<std::size_t>(first + c)] = sa1[static_cast<std::size_t>(first + c)] = no_fault;

    // A term with every fuse intact gets no faults; otherwise only its intact fuses do. With four
    // columns intact as 1,0,0,1 the entries become 0,-1,-1,0. This overwrites what the cleared
    // terms set above.
    auto enter = [&](int t) {
        int first = model.term_first(t);
        bool all_intact = true;
        for (int c = 0; c < columns_; ++c)
            if (!model.intact(first + c)) all_intact = false;
        for (int c = 0; c < columns_; ++c) {
            long f = first + c;
            if (!in_range(f)) continue;
            int32_t v = (all_intact || !model.intact(f)) ? no_fault : 0;
            sa0[static_cast<std::size_t>(f)] = sa1[static_cast<std::size_t>(f)] = v;
        }
    };
    for (int i = 0; i < model.pins(); ++i) {
        const model_pin& p = model.pin(i);
        if (!(p.type & t_has_terms)) continue;
        for (int t = p.term_begin; t < p.term_begin + p.term_count; ++t) enter(t);
        if (p.type & t_term_enable) enter(p.enable_term);
    }
    if ((model.flags() & (m_async_reset | m_sync_reset)) && model.reset_term() >= 0) enter(model.reset_term());
    if ((model.flags() & (m_async_preset | m_sync_preset)) && model.preset_term() >= 0) enter(model.preset_term());
    open0_.assign(static_cast<std::size_t>(n), -1);
    open1_.assign(static_cast<std::size_t>(n), -1);
    // Must follow all the enter calls, as it counts their zeros. With 40 columns, fuse 85 counts
    // at 85 - 5 = 80.
    for (int f = 0; f < n && columns_ > 0; ++f) {
        const std::size_t row = static_cast<std::size_t>(f - f % columns_);
        if (row == static_cast<std::size_t>(f)) open0_[row] = open1_[row] = 0;
        open0_[row] += sa0[static_cast<std::size_t>(f)] == 0;
        open1_[row] += sa1[static_cast<std::size_t>(f)] == 0;
    }
}

void fault_table::mark_sa0(int first_fuse, int vector) {
    // Only an exact 0 skips the walk; the -1 at a fuse inside a row does not.
    if (first_fuse >= 0 && static_cast<std::size_t>(first_fuse) < open0_.size() &&
        open0_[static_cast<std::size_t>(first_fuse)] == 0)
        return;
    for (int c = 0; c < columns_; ++c) {
        long f = first_fuse + c;
        if (f < 0 || f >= slots() || !fuses_[f]) continue;
        int32_t& e = sa0[static_cast<std::size_t>(f)];
        // The first vector to expose a fault stays recorded. The number must be positive, since 0
        // would leave the entry open while the count drops.
        if (e == 0) {
            e = vector;
            ++marks_;
            if (!open0_.empty()) --open0_[static_cast<std::size_t>(f - f % columns_)];
        }
    }
}

void fault_table::mark_sa1(int fuse, int vector) {
    if (fuse < 0 || fuse >= slots()) return;
    int32_t& e = sa1[static_cast<std::size_t>(fuse)];
    if (e == 0) {
        e = vector;
        ++marks_;
        if (!open1_.empty()) --open1_[static_cast<std::size_t>(fuse - fuse % columns_)];
    }
}

fault_counts fault_table::counts() const {
    fault_counts c;
    for (const std::vector<int32_t>* a : {&sa0, &sa1})
        for (int32_t e : *a) {
            // Entries of -1 count on neither side: -1, 0, 3, 7 gives two detected and one
            // undetected.
            if (e > 0) ++c.detected;
            else if (e == 0) ++c.undetected;
        }
    return c;
}

}  // namespace vecgrade
