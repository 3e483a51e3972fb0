/*
 * Runs test vectors through the fault-free model and credits each passing one with the stuck-at
 * faults its outputs would reveal. Each vector is simulated first, then compared with the expected
 * pin values, and only on a match marked, because marking reads the pin values and term statuses
 * that simulation leaves in the model. Grading runs the vectors in order from power-up, stops at
 * the first bad one and hands the passing ones to fault simulation.
 */
#include "vecgrade/grading.h"

#include <bit>
#include <ostream>

#include "passlib/pass_framework.h"
#include "vecgrade/fault_sim.h"
#include "vecgrade/messages.h"

namespace vecgrade {

namespace {

char pin_char(uint8_t value) { return value == level_z ? 'Z' : value_char(value); }

// One OR group: exactly one HIGH term exposes that term's stuck-at-0
// faults; no HIGH term exposes the stuck-at-1 fault of every term that is
// LOW through a single column.
void mark_group(const test_model& model, int begin, int end, int number, fault_table& faults) {
    int high = 0, which = -1;
    if (end - begin <= 64) {
        const uint64_t bits = model.high_terms(begin, end);
        // Clearing the lowest set bit leaves zero only if it was the sole one: 0100 & 0011 is 0,
        // so one term is HIGH, while 0110 & 0101 leaves 0100, so there are more.
        high = bits == 0 ? 0 : (bits & (bits - 1)) == 0 ? 1 : 2;  // none, one, more
        // With begin 10 and bits 0100 this gives term 12. For bits 0 it points past the group, but
        // it is read only when high is 1.
        which = begin + std::countr_zero(bits);
    } else {
        for (int t = begin; t < end; ++t)
            if (model.term_high(t)) {
                ++high;
                which = t;
            }
    }
    // With two or more HIGH terms nothing is marked: losing one of them leaves the OR output
    // unchanged.
    if (high == 1) {
        faults.mark_sa0(model.term_first(which), number);
    } else if (high == 0) {
        for (int t = begin; t < end; ++t) {
            if (!faults.sa1_open(model.term_first(t))) continue;  // nothing left to mark
            int16_t s = model.term_status(t);
            // A negative status is the complement of the blocking column's offset: -6 gives ~s =
            // 5, so the fault marked is the term's first plus 5.
            if (s < 0) faults.mark_sa1(model.term_first(t) + static_cast<int16_t>(~s), number);
        }
    }
}

// The reset (or preset) term decides the first register, scanning from the
// last pin, that it would change.
void mark_control(const test_model& model, int term, uint16_t would_change, uint16_t acted, int number,
                  fault_table& faults) {
    for (int i = model.pins() - 1; i >= 0; --i) {
        const model_pin& p = model.pin(i);
        if (!(p.type & t_reg) || !(p.functions & would_change)) continue;
        if (p.functions & acted) {
            faults.mark_sa0(model.term_first(term), number);
        } else {
            int16_t s = model.term_status(term);
            if (s < 0) faults.mark_sa1(model.term_first(term) + static_cast<int16_t>(~s), number);
        }
        // Only this one register counts, even if the term is LOW through several columns and
        // nothing was marked.
        return;
    }
}

// The pins where the simulated part disagrees with the vector, one line
// each after the failure message, so that the designer sees what failed.
void report_differences(const test_model& model, const uint8_t* vector) {
    for (int i = 0; i < model.pins(); ++i) {
        const model_pin& p = model.pin(i);
        if (!(p.type & t_has_terms)) continue;
        uint8_t e = expected(vector[i]);
        if (e == c_x) continue;
        // H and L are expectations matched against levels 1 and 0; other expected values must
        // equal the pin value itself.
        bool ok = e == c_h ? p.pin_value == 1 : e == c_l ? p.pin_value == 0 : p.pin_value == e;
        if (ok) continue;
        char simulated = p.pin_value == level_z ? 'Z' : p.pin_value == 1 ? 'H' : 'L';
        passlib::err() << passlib::format_text(text(msg::pin_differs), i + 1, value_char(e), simulated);
    }
}

}  // namespace

// Returns 1 if a pin with terms differs from its expected value, else 0. It goes on after a
// mismatch so that the trace lists every failing pin.
int compare_vector(const test_model& model, const uint8_t* vector, int number, std::ostream* failures) {
    int failed = 0;
    for (int i : model.term_pin_list()) {
        const model_pin& p = model.pin(i);
        uint8_t e = expected(vector[i]);
        if (e == c_x) continue;
        bool ok = e == c_h ? p.pin_value == 1 : e == c_l ? p.pin_value == 0 : p.pin_value == e;
        if (ok) continue;
        failed = 1;
        if (failures) *failures << passlib::format_text(text(msg::pin_fails), number, i, value_char(e), pin_char(p.pin_value));
    }
    return failed;
}

void mark_vector(const test_model& model, const uint8_t* vector, int number, fault_table& faults,
                 std::ostream* terms) {
    for (int i : model.register_pin_list()) {
        const model_pin& p = model.pin(i);
        // A preloaded register without pin preload rules out the whole vector, so this check comes
        // before any fault is marked.
        if ((p.type & t_reg) && (p.functions & f_preload) && !(p.type & t_pin_preload)) return;
    }
    const bool resets = model.reset_term() >= 0 && (model.flags() & (m_async_reset | m_sync_reset));
    const bool presets = model.preset_term() >= 0 && (model.flags() & (m_async_preset | m_sync_preset));
    if (terms) *terms << "vector " << number << "\n";
    for (int i : model.term_pin_list()) {
        const model_pin& p = model.pin(i);
        if (terms) *terms << "[" << i + 1 << "]";
        // No output is checked on this pin, so a fault changing it would go unnoticed.
        if (expected(vector[i]) == c_x) {
            if (terms) *terms << " .X.\n";
            continue;
        }
        if (p.pin_value != level_z) {
            if (terms) {
                *terms << " pinOK";
                for (int t = p.term_begin; t < p.term_begin + p.term_count; ++t)
                    *terms << " " << model.term_status(t) << ":" << (model.term_status(t) == status_high ? 'H' : 'L');
            }
            // A register shows its OR terms only if it was clocked and not also preset, reset or
            // preloaded; otherwise its value does not come from them.
            if (!(p.type & t_reg) || (p.functions & (f_preset | f_reset | f_preload | f_clocked)) == f_clocked) {
                // An XOR pin has two OR groups, graded separately because a change in either one
                // flips the output. Without XOR, the first group spans all terms.
                int split = p.term_begin + ((p.type & t_xor) ? p.xor_split : p.term_count);
                mark_group(model, p.term_begin, split, number, faults);
                if (p.type & t_xor) mark_group(model, split, p.term_begin + p.term_count, number, faults);
            }
            if (p.type & t_term_enable) {
                // The pin is driven, so its enable term is HIGH; stuck at 0 it would float the
                // pin.
                faults.mark_sa0(model.term_first(p.enable_term), number);
                if (terms) *terms << " ena:SA0";
            }
            if (resets) mark_control(model, model.reset_term(), f_reset_would_change, f_reset, number, faults);
            if (presets) mark_control(model, model.preset_term(), f_preset_would_change, f_preset, number, faults);
        } else {
            if (terms) *terms << " .Z.";
            if (p.type & t_term_enable) {
                int16_t s = model.term_status(p.enable_term);
                // The pin floats because its enable term is LOW. If a single column holds it LOW,
                // that column stuck at 1 would drive the pin.
                if (s < 0) {
                    faults.mark_sa1(model.term_first(p.enable_term) + static_cast<int16_t>(~s), number);
                    if (terms) *terms << " ena:SA1";
                }
            }
        }
        if (terms) *terms << "\n";
    }
}

// Returns 1 without marking anything if simulation or comparison fails, 0 once the vector's faults
// are marked.
int check_and_mark(test_model& model, const uint8_t* vector, int number, fault_table& faults,
                   const grading_trace& trace) {
    if (model.simulate(vector, number)) return 1;
    if (compare_vector(model, vector, number, trace.failures)) return 1;
    mark_vector(model, vector, number, faults, trace.terms);
    return 0;
}

void grade(test_model& model, vector_list& user, fault_table& faults, bool coverage, status_line& status,
           const grading_trace& trace) {
    if (!coverage) {
        user.clear();
        return;
    }
    status.label("grading");
    // Power-up happens once, not per vector, since registers carry their state from one vector to
    // the next.
    model.power_up();
    for (int v = 0; v < user.count(); ++v) {
        const uint8_t* row = user.row(v);
        const bool simulated = model.simulate(row, user.number(v)) == 0;
        if (simulated && compare_vector(model, row, user.number(v), trace.failures) == 0) {
            mark_vector(model, row, user.number(v), faults, trace.terms);
            // Traces write between the dots: then each goes out at once.
            if (trace.terms || trace.failures || model.tracing()) status.dot();
            else status.queue_dot();
            continue;
        }
        status.flush();
        passlib::err() << passlib::format_text(text(msg::vector_fails), status.column() != 0 ? "\nV" : "V", user.number(v));
        if (simulated) report_differences(model, row);
        // Drops the failing vector and all after it: a failure at index 3 keeps 0 to 2.
        user.truncate(v);
        break;
    }
    // What the rules leave, fault simulation may still find in the vectors
    // that passed.
    status.flush();
    simulate_faults(model, user, faults);
    passlib::err() << "\n";
    status.reset();
}

}  // namespace vecgrade
