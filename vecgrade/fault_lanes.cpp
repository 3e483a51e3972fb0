// The bit-parallel fault simulator: every word of a group's state holds one
// signal of 64 faulty parts, bit L that of fault L of the group. A fault is
// two masks over the good part's terms: a stuck-at-0 makes its term LOW in
// its lane, a stuck-at-1 drops its literal from its term in its lane. The
// phases are those of test_model::simulate, taken lane-wise; where the model
// decides per part (a settling round whose registers changed skips the
// output stage), the lanes are merged under a mask.
#include <algorithm>
#include <bit>

#include "vecgrade/fault_sim.h"

namespace vecgrade {

namespace {

constexpr uint64_t all_lanes = ~uint64_t{0};
constexpr uint64_t lanes(bool b) { return b ? all_lanes : 0; }

// Where each word of a group's state lies.
struct layout {
    int columns, pins;
    uint64_t* col(uint64_t* s) const { return s; }
    uint64_t* reg(uint64_t* s) const { return s + columns; }
    uint64_t* orv(uint64_t* s) const { return s + columns + pins; }
    uint64_t* val(uint64_t* s) const { return s + columns + 2 * pins; }
    uint64_t* z(uint64_t* s) const { return s + columns + 3 * pins; }
};

void put(uint64_t* col, int c, uint64_t value, uint64_t where) {
    if (c < 0) return;
    col[c] = (col[c] & ~where) | (value & where);
}

}  // namespace

bool fault_simulator::start(const test_model& good, const fault_table& faults) {
    faults_.clear();
    live_.clear();
    live_count_ = 0;
    marks_seen_ = -1;
    good_ = &good;
    if (!good.device()) return false;
    np_ = good.pins();
    columns_ = good.columns();
    terms_ = good.terms();
    dont_care_ = static_cast<uint8_t>(good.dont_care_level());
    hi_z_ = static_cast<uint8_t>(good.hi_z_level());

    lit_begin_.assign(1, 0);
    lit_col_.clear();
    for (int t = 0; t < terms_; ++t) {
        for (int c = 0; c < columns_; ++c)
            if (good.intact(good.term_first(t) + c)) lit_col_.push_back(c);
        lit_begin_.push_back(static_cast<int>(lit_col_.size()));
    }

    // The same faults in the same order as the serial simulator.
    int last_term = -1;
    for (int f = 0; f < faults.slots(); ++f) {
        const std::size_t k = static_cast<std::size_t>(f);
        const int first = f - f % columns_;
        if (faults.sa0[k] == 0 && first != last_term) {
            faults_.push_back({first, f, false});
            last_term = first;
        }
        if (faults.sa1[k] == 0) faults_.push_back({f, f, true});
    }
    groups_ = static_cast<int>((faults_.size() + 63) / 64);
    per_group_ = columns_ + 4 * np_;
    const std::size_t g = static_cast<std::size_t>(groups_);
    lit_mask_.assign(g * lit_col_.size(), 0);
    stuck0_.assign(g * static_cast<std::size_t>(terms_), 0);
    masked_.assign(g * static_cast<std::size_t>(terms_), 0);
    always_on_.assign(g * static_cast<std::size_t>(np_), 0);
    live_.assign(g, 0);
    state_.assign(g * static_cast<std::size_t>(per_group_), 0);
    saved_ = state_;
    probed_.assign(static_cast<std::size_t>(per_group_), 0);
    code_.assign(static_cast<std::size_t>(np_), 0);
    level_.assign(static_cast<std::size_t>(np_), 0);
    enable_.assign(static_cast<std::size_t>(np_), 0);
    edge_.assign(static_cast<std::size_t>(np_), 0);

    auto term_of = [&](int fuse) {
        for (int t = 0; t < terms_; ++t)
            if (fuse >= good.term_first(t) && fuse < good.term_first(t) + columns_) return t;
        return -1;
    };
    for (std::size_t n = 0; n < faults_.size(); ++n) {
        const fault& x = faults_[n];
        const std::size_t group = n / 64;
        const uint64_t bit = uint64_t{1} << (n % 64);
        live_[group] |= bit;
        ++live_count_;
        const int t = term_of(x.fuse);
        if (t < 0) continue;  // nothing of the part reads it: a lane that never differs
        if (!x.sa1) {
            stuck0_[group * static_cast<std::size_t>(terms_) + static_cast<std::size_t>(t)] |= bit;
            continue;
        }
        const int c = x.fuse - good.term_first(t);
        masked_[group * static_cast<std::size_t>(terms_) + static_cast<std::size_t>(t)] = 1;
        const int begin = lit_begin_[static_cast<std::size_t>(t)], end = lit_begin_[static_cast<std::size_t>(t) + 1];
        for (int l = begin; l < end; ++l)
            if (lit_col_[static_cast<std::size_t>(l)] == c) lit_mask_[group * lit_col_.size() + static_cast<std::size_t>(l)] |= bit;
        // An i/o pin whose enable term loses its only fuse is an output
        // that always drives: the faulty part powers it up driving.
        if (end - begin == 1)
            for (int i = 0; i < np_; ++i) {
                const model_pin& p = good.pin(i);
                if ((p.type & t_io) && (p.type & t_term_enable) && p.enable_term == t)
                    always_on_[group * static_cast<std::size_t>(np_) + static_cast<std::size_t>(i)] |= bit;
            }
    }
    term_pins_.clear();
    register_pins_.clear();
    storage_pins_.clear();
    active_pins_.clear();
    for (int i = 0; i < np_; ++i) {
        const uint16_t type = good.pin(i).type;
        if (type & t_has_terms) term_pins_.push_back(i);
        if (type & t_reg) register_pins_.push_back(i);
        if (type & (t_reg | t_ireg)) storage_pins_.push_back(i);
        if (type != 0) active_pins_.push_back(i);
    }
    clocked_pins_.clear();
    for (int i : storage_pins_) {
        const model_pin& p = good.pin(i);
        const bool is_reg = p.type & t_reg;
        const bool is_ireg = (p.type & t_ireg) && !(good.flags() & m_input_latches);
        if ((is_reg || is_ireg) && p.clock_pin >= 0) clocked_pins_.push_back({i, p.clock_pin, p.fb_first, p.fb_second, is_reg});
    }
    lane_pins_.clear();
    for (int i : term_pins_) {
        const model_pin& p = good.pin(i);
        lane_pin q{};
        q.pin = i;
        q.term_begin = p.term_begin;
        q.split = p.term_begin + p.xor_split;  // without XOR, the end: the second group is empty
        q.term_end = p.term_begin + p.term_count;
        q.enable_term = p.enable_term;
        q.enable_pin = p.enable_pin;
        q.col_true = p.col_true;
        q.col_comp = p.col_comp;
        q.invert_before = lanes(p.type & t_invert_before);
        q.invert_after = lanes(p.type & t_invert_after);
        q.registered = p.type & t_reg;
        q.term_enable = p.type & t_term_enable;
        q.pin_enable = p.type & t_pin_enable;
        q.writes_columns = (p.type & (t_io | t_out_prog)) && p.col_true >= 0 && !((p.type & t_reg) && p.fb_first == p.col_true);
        lane_pins_.push_back(q);
    }
    plain_inputs_.clear();
    other_pins_.clear();
    auto fed_back = [&](int c) {
        for (int i = 0; i < np_; ++i)
            if (good.pin(i).fb_first == c || good.pin(i).fb_second == c) return true;
        return false;
    };
    auto clocks = [&](int pin) {
        for (int i = 0; i < np_; ++i)
            if (good.pin(i).clock_pin == pin || good.pin(i).preload_pin == pin) return true;
        return false;
    };
    for (int i : active_pins_) {
        const model_pin& p = good.pin(i);
        if (p.type == t_inp && p.col_true >= 0 && p.col_comp >= 0 && !fed_back(p.col_true) && !fed_back(p.col_comp) &&
            !clocks(i))
            plain_inputs_.push_back({i, p.col_true, p.col_comp});
        else
            other_pins_.push_back(i);
    }
    feedback_pins_.clear();
    clock_pins_.clear();
    enable_pins_.clear();
    rest_pins_.clear();
    auto writes = [&](int i, int c) {
        const model_pin& p = good.pin(i);
        return c >= 0 && (p.col_true == c || p.col_comp == c || p.fb_first == c || p.fb_second == c);
    };
    for (int i : other_pins_) {
        const uint16_t type = good.pin(i).type;
        bool alone = (type & t_reg) && !(type & (t_inp | t_clk_inp | t_clk | t_ena | t_ireg));
        for (int j : active_pins_)
            if (alone && j != i && (writes(j, good.pin(i).fb_first) || writes(j, good.pin(i).fb_second))) alone = false;
        if (alone) feedback_pins_.push_back(i);
        else if (type == t_clk && !(good.flags() & m_input_latches)) clock_pins_.push_back(i);
        else if (type == t_ena && !(good.flags() & m_input_latches)) enable_pins_.push_back(i);
        else rest_pins_.push_back(i);
    }
    outputs_write_columns_ = false;
    for (const lane_pin& q : lane_pins_) outputs_write_columns_ = outputs_write_columns_ || q.writes_columns;
    for (int code = 0; code < 16; ++code) {
        switch (code) {
        case c_0: case c_c: case c_p: case c_l: levels_[code] = 0; break;
        case c_1: case c_k: case c_h: levels_[code] = 1; break;
        case c_z: levels_[code] = hi_z_; break;
        default: levels_[code] = dont_care_; break;
        }
    }
    const layout at{columns_, np_};
    for (int group = 0; group < groups_; ++group) {
        uint64_t* s = state_.data() + static_cast<std::size_t>(group) * per_group_;
        for (int i = 0; i < np_; ++i)
            if (good.pin(i).type & t_io)
                at.z(s)[i] = ~always_on_[static_cast<std::size_t>(group) * np_ + static_cast<std::size_t>(i)];
        // As in the model: a pin that drives from power-up shows 0, and so
        // do the columns it drives.
        for (const lane_pin& q : lane_pins_) {
            if (!q.writes_columns || q.col_comp < 0) continue;
            const uint16_t type = good.pin(q.pin).type;
            const uint64_t driving = (type & t_out_prog) ? all_lanes
                                     : (type & t_io)     ? always_on_[static_cast<std::size_t>(group) * np_ + static_cast<std::size_t>(q.pin)]
                                                         : 0;
            at.col(s)[q.col_comp] |= driving;
        }
    }
    return true;
}

uint64_t fault_simulator::term(int group, const uint64_t* col, int t) const {
    const std::size_t lits = lit_col_.size();
    const uint64_t* mask = lit_mask_.data() + static_cast<std::size_t>(group) * lits;
    const std::size_t k = static_cast<std::size_t>(group) * terms_ + static_cast<std::size_t>(t);
    uint64_t w = ~stuck0_[k];
    const int end = lit_begin_[static_cast<std::size_t>(t) + 1];
    if (!masked_[k]) {
        for (int l = lit_begin_[static_cast<std::size_t>(t)]; l < end && w; ++l) w &= col[lit_col_[static_cast<std::size_t>(l)]];
        return w;
    }
    for (int l = lit_begin_[static_cast<std::size_t>(t)]; l < end && w; ++l)
        w &= col[lit_col_[static_cast<std::size_t>(l)]] | mask[l];
    return w;
}

void fault_simulator::prepare(const uint8_t* vector) {
    const test_model& m = *good_;
    latch_gate_ = -1;
    latches_open_ = false;
    if (m.flags() & m_input_latches) {
        for (int i = 0; i < np_ && latch_gate_ < 0; ++i)
            if (m.pin(i).type & t_ireg) latch_gate_ = m.pin(i).clock_pin;
        if (latch_gate_ >= 0) {
            uint8_t g = applied(vector[latch_gate_]);
            latches_open_ = g == c_0 || g == c_c || g == c_p || g == c_k || g == c_l;
        }
    }
    for (int i = 0; i < np_; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const uint8_t code = applied(vector[i]);
        const uint8_t lv = levels_[code];
        code_[k] = code;
        level_[k] = lv;
    }
}

const std::vector<fault_simulator::lane_pin> fault_simulator::no_lane_pins;

// One settling phase of test_model::settle, every lane at once. Lanes that
// have settled stay as they are (a settled state is a fixed point of a
// round); `unsettled` gets the lanes still changing after the last round.
// As in the model, after the clock the registers' terms are not evaluated
// (nothing reads their OR values before the next vector evaluates them
// again), and a round in which no register changed and no column moved is
// followed by one that changes nothing, which is not run.
int fault_simulator::settle(int group, uint64_t* st, uint64_t& unsettled, bool clocked_phase, bool outputs_later) {
    const test_model& m = *good_;
    const layout at{columns_, np_};
    uint64_t* col = at.col(st);
    uint64_t *reg = at.reg(st), *orv = at.orv(st), *val = at.val(st), *z = at.z(st);
    const bool reset = (m.flags() & m_async_reset) && m.reset_term() >= 0;
    const bool preset = (m.flags() & m_async_preset) && m.preset_term() >= 0;
    const bool preload = m.flags() & m_ext_preload;
    // A term's lanes: LOW where stuck at 0, each literal read unless its
    // fuse is blown in the lane. Reading stops once the term is LOW in
    // every lane (as most terms of a group are at most vectors); the
    // literals not read could only keep it LOW. A term with no blown fuse
    // in any lane of the group reads its columns as they are.
    const uint64_t* lit_mask = lit_mask_.data() + static_cast<std::size_t>(group) * lit_col_.size();
    const uint64_t* stuck0 = stuck0_.data() + static_cast<std::size_t>(group) * static_cast<std::size_t>(terms_);
    const uint8_t* masked = masked_.data() + static_cast<std::size_t>(group) * static_cast<std::size_t>(terms_);
    const int* lit_begin = lit_begin_.data();
    const int* lit_col = lit_col_.data();
    auto term_of = [&](int t) {
        uint64_t w = ~stuck0[t];
        const int end = lit_begin[t + 1];
        if (!masked[t]) {
            // Two literals at a time (most terms have two).
            const int* c = lit_col + lit_begin[t];
            const int* const last = lit_col + end;
            for (; last - c >= 2 && w; c += 2) w &= col[c[0]] & col[c[1]];
            if (c != last) w &= col[*c];
            return w;
        }
        for (int l = lit_begin[t]; l < end && w; ++l) w &= col[lit_col[l]] | lit_mask[l];
        return w;
    };
    uint64_t settled = 0;
    for (int round = 1; round <= settle_rounds; ++round) {
        uint64_t moved = 0;  // column bits some lane changed in this round
        auto put_moving = [&](int c, uint64_t value, uint64_t where) {
            if (c < 0) return;
            const uint64_t old = col[c];
            col[c] = (old & ~where) | (value & where);
            moved |= old ^ col[c];
        };
        for (const lane_pin& q : lane_pins_) {
            if (q.term_enable) enable_[static_cast<std::size_t>(q.pin)] = term_of(q.enable_term);
            if (clocked_phase && q.registered) continue;
            uint64_t first = 0, second = 0;
            // A sum HIGH in every lane reads no more of its terms.
            for (int t = q.term_begin; t < q.split && first != all_lanes; ++t) first |= term_of(t);
            for (int t = q.split; t < q.term_end && second != all_lanes; ++t) second |= term_of(t);
            orv[q.pin] = first ^ second ^ q.invert_before;
        }
        uint64_t changed = 0;
        if (reset || preset || preload) {
            const uint64_t r = reset ? term(group, col, m.reset_term()) : 0;
            const uint64_t s = preset ? term(group, col, m.preset_term()) : 0;
            for (int i : register_pins_) {
                const model_pin& p = m.pin(i);
                const uint64_t old = reg[i];
                reg[i] = (reg[i] & ~r) | s;
                if (preload && (p.type & t_pin_preload) && p.preload_pin >= 0) {
                    const model_pin& trigger = m.pin(p.preload_pin);
                    const std::size_t tk = static_cast<std::size_t>(p.preload_pin);
                    const bool count = (trigger.type & t_ena) ? (level_[tk] == 0 || code_[tk] == c_k) : pulses(p.preload_pin);
                    if (count) reg[i] = lanes(level_[static_cast<std::size_t>(i)] == 0);
                }
                put_moving(p.fb_first, ~reg[i], all_lanes);
                put_moving(p.fb_second, reg[i], all_lanes);
                changed |= old ^ reg[i];
            }
        }
        const bool registers_held = changed == 0;
        // The output stage runs in the lanes whose registers held.
        const uint64_t out = ~changed;
        // Before a clock, pins that drive no column show values the
        // clocked phase shows again (as in the model); the last round runs
        // the output stage all the same.
        const bool outputs = !outputs_later || round == settle_rounds;
        for (const lane_pin& q : outputs ? lane_pins_ : no_lane_pins) {
            const std::size_t i = static_cast<std::size_t>(q.pin);
            uint64_t v = (q.registered ? reg[i] : orv[i]) ^ q.invert_after;
            uint64_t off = 0;
            if (q.pin_enable && level_[static_cast<std::size_t>(q.enable_pin)] != 0) off = all_lanes;
            if (q.term_enable) off |= ~enable_[i];
            v &= ~off;
            if (q.writes_columns) {
                const uint64_t lv = (off & lanes(level_[i] != 0)) | v;
                put_moving(q.col_true, lv, out);
                put_moving(q.col_comp, ~lv, out);
            }
            changed |= ((off ^ z[i]) | ((v ^ val[i]) & ~off)) & out;
            z[i] = (z[i] & ~out) | (off & out);
            val[i] = (val[i] & ~out) | (v & out);
        }
        settled |= ~changed;
        if (settled == all_lanes || (registers_held && moved == 0 && round < settle_rounds)) {
            unsettled = 0;
            return 0;
        }
    }
    unsettled = ~settled;
    return 1;
}

// A preload pulse: only a clock pin (not the latch gate) takes one.
bool fault_simulator::pulses(int pin) const {
    return code_[static_cast<std::size_t>(pin)] == c_p && (good_->pin(pin).type & (t_clk | t_clk_inp)) &&
           pin != latch_gate_;
}

uint64_t fault_simulator::simulate(int group) {
    const test_model& m = *good_;
    const layout at{columns_, np_};
    uint64_t* st = state_.data() + static_cast<std::size_t>(group) * per_group_;
    uint64_t* col = at.col(st);
    uint64_t *reg = at.reg(st), *orv = at.orv(st), *val = at.val(st), *z = at.z(st);
    int events = 0;
    for (const lane_input& in : plain_inputs_) {
        const uint64_t lv = lanes(level_[static_cast<std::size_t>(in.pin)] != 0);
        col[in.col_true] = lv;
        col[in.col_comp] = ~lv;
    }
    for (int i : feedback_pins_) {
        const model_pin& p = m.pin(i);
        put(col, p.fb_first, ~reg[i], all_lanes);
        put(col, p.fb_second, reg[i], all_lanes);
    }
    // Clocks see the same vectors in every lane: their words are all
    // zeros or all ones.
    for (int i : clock_pins_) {
        const std::size_t k = static_cast<std::size_t>(i);
        const uint8_t code = code_[k];
        const bool edge = code == c_c || code == c_k || ((code == c_1 || code == c_h) && val[i] == 0);
        events += edge + (code == c_p);
        edge_[k] = edge;
        val[i] = lanes(level_[k] != 0);
    }
    for (int i : enable_pins_) {
        edge_[static_cast<std::size_t>(i)] = 0;
        val[i] = lanes(level_[static_cast<std::size_t>(i)] != 0);
    }
    for (int i : rest_pins_) {
        const model_pin& p = m.pin(i);
        const std::size_t k = static_cast<std::size_t>(i);
        if (i != latch_gate_) edge_[k] = 0;
        const uint8_t code = code_[k];
        const uint64_t lv = lanes(level_[k] != 0);
        uint64_t reads = 0;
        if (p.type & (t_inp | t_clk_inp)) reads = all_lanes;
        else if ((p.type & t_io) && !(p.type & t_reg)) reads = z[i];
        if (reads && p.col_true >= 0) {
            if (p.type & t_ireg) {
                if ((m.flags() & m_input_latches) && latches_open_) reg[i] = (reg[i] & ~reads) | (~lv & reads);
                put(col, p.col_true, ~reg[i], reads);
                put(col, p.col_comp, reg[i], reads);
            } else {
                put(col, p.col_true, lv, reads);
                put(col, p.col_comp, ~lv, reads);
            }
        }
        if (p.type & t_reg) {
            put(col, p.fb_first, ~reg[i], all_lanes);
            put(col, p.fb_second, reg[i], all_lanes);
        }
        // Clocks see the same vectors in every lane: their words are all
        // zeros or all ones.
        if ((p.type & (t_clk | t_clk_inp)) && i != latch_gate_) {
            const bool edge = code == c_c || code == c_k || ((code == c_1 || code == c_h) && val[i] == 0);
            events += edge + (code == c_p);
            edge_[k] = edge;
            val[i] = lv;
        } else if (i == latch_gate_ || (p.type & t_ena)) {
            val[i] = lv;
        }
    }
    // Lanes that do not settle before the clock are seen (as a faulty model
    // that does not settle is); the others are clocked all the same.
    uint64_t unsettled_before = 0;
    settle(group, st, unsettled_before, false, events != 0 && !outputs_write_columns_);
    if (events == 0) return unsettled_before;

    // The clocked phase of test_model::clocked_step.
    const bool reset = (m.flags() & m_sync_reset) && m.reset_term() >= 0;
    const bool preset = (m.flags() & m_sync_preset) && m.preset_term() >= 0;
    const uint64_t r = reset ? term(group, col, m.reset_term()) : 0;
    const uint64_t s = preset ? term(group, col, m.preset_term()) : 0;
    for (const clocked_pin& q : clocked_pins_) {
        const int i = q.pin;
        const uint64_t loaded = lanes(level_[static_cast<std::size_t>(i)] == 0);
        if (edge_[static_cast<std::size_t>(q.clock_pin)]) {
            reg[i] = q.registered ? orv[i] : loaded;
            if (q.registered) reg[i] = (reg[i] & ~r) | s;
        }
        if (pulses(q.clock_pin)) reg[i] = loaded;
        put(col, q.fb_first, ~reg[i], all_lanes);
        put(col, q.fb_second, reg[i], all_lanes);
    }
    uint64_t unsettled = 0;
    settle(group, st, unsettled, true, false);
    return unsettled | unsettled_before;
}

// The lanes whose pins do not give the vector's expected values, as
// compare_vector judges a pin.
uint64_t fault_simulator::differ(int group, const uint8_t* vector) const {
    const layout at{columns_, np_};
    const uint64_t* st = state_.data() + static_cast<std::size_t>(group) * per_group_;
    const uint64_t* val = at.val(const_cast<uint64_t*>(st));
    const uint64_t* z = at.z(const_cast<uint64_t*>(st));
    uint64_t bad = 0;
    for (int i : term_pins_) {
        switch (expected(vector[i])) {
        case c_x: break;
        case c_h: case c_1: bad |= z[i] | ~val[i]; break;
        case c_l: case c_0: bad |= z[i] | val[i]; break;
        case c_z: bad |= ~z[i]; break;
        default: bad = all_lanes; break;
        }
    }
    return bad;
}

// Faults the marking rules found meanwhile leave their lanes; the table is
// looked at only when it has new marks.
void fault_simulator::drop_marked(const fault_table& faults) {
    if (faults.marks() == marks_seen_) return;
    marks_seen_ = faults.marks();
    for (int g = 0; g < groups_; ++g) {
        uint64_t& live = live_[static_cast<std::size_t>(g)];
        for (uint64_t w = live; w; w &= w - 1) {
            const int lane = std::countr_zero(w);
            const fault& x = faults_[static_cast<std::size_t>(g) * 64 + static_cast<std::size_t>(lane)];
            if ((x.sa1 ? faults.sa1 : faults.sa0)[static_cast<std::size_t>(x.entry)] != 0) {
                live &= ~(uint64_t{1} << lane);
                --live_count_;
            }
        }
    }
}

int fault_simulator::step(const uint8_t* vector, int number, fault_table& faults) {
    drop_marked(faults);
    prepare(vector);
    int exposed = 0;
    for (int g = 0; g < groups_; ++g) {
        uint64_t& live = live_[static_cast<std::size_t>(g)];
        if (!live) continue;
        uint64_t seen = simulate(g);
        seen = (seen | differ(g, vector)) & live;
        for (uint64_t w = seen; w; w &= w - 1) {
            const fault& x = faults_[static_cast<std::size_t>(g) * 64 + static_cast<std::size_t>(std::countr_zero(w))];
            if (x.sa1) faults.mark_sa1(x.fuse, number);
            else faults.mark_sa0(x.fuse, number);
            ++exposed;
        }
        live &= ~seen;
        live_count_ -= std::popcount(seen);
    }
    // Its own marks are not news to the next vector.
    marks_seen_ = faults.marks();
    return exposed;
}

void fault_simulator::probe(const uint8_t* vector, fault_table& faults, uint8_t reason) {
    if (faults.why0.size() != faults.sa0.size() || faults.why1.size() != faults.sa1.size()) return;
    drop_marked(faults);
    prepare(vector);
    for (int g = 0; g < groups_; ++g) {
        const uint64_t live = live_[static_cast<std::size_t>(g)];
        if (!live) continue;
        uint64_t* st = state_.data() + static_cast<std::size_t>(g) * per_group_;
        std::copy(st, st + per_group_, probed_.begin());
        uint64_t seen = simulate(g);
        seen = (seen | differ(g, vector)) & live;
        std::copy(probed_.begin(), probed_.end(), st);
        for (uint64_t w = seen; w; w &= w - 1) {
            const fault& x = faults_[static_cast<std::size_t>(g) * 64 + static_cast<std::size_t>(std::countr_zero(w))];
            if (x.sa1) {
                faults.why1[static_cast<std::size_t>(x.fuse)] = reason;
            } else {
                for (int c = 0; c < columns_ && x.fuse + c < faults.slots(); ++c)
                    faults.why0[static_cast<std::size_t>(x.fuse + c)] = reason;
            }
        }
    }
}

void fault_simulator::save() { std::copy(state_.begin(), state_.end(), saved_.begin()); }

// The lanes dropped since the save stay dropped: the faults they found
// were marked by vectors that are kept.
void fault_simulator::restore() { std::copy(saved_.begin(), saved_.end(), state_.begin()); }

}  // namespace vecgrade
