#include "vecgrade/generation.h"

#include <algorithm>
#include <bit>
#include <ostream>
#include <vector>

#include "passlib/pass_framework.h"
#include "vecgrade/background.h"
#include "vecgrade/fault_sim.h"
#include "vecgrade/grading.h"
#include "vecgrade/messages.h"
#include "vecgrade/undetected.h"

namespace vecgrade {

namespace {

// Outcomes of trying a pattern.
constexpr int exposed = 0;
constexpr int masked = 1;
constexpr int not_settled = -1;
constexpr int conflict = -2;
constexpr int high_impedance = -4;
constexpr int register_overridden = -5;

// A bit set over the AND-array columns, one word per 64 columns.
using columns_t = std::vector<uint64_t>;

bool bit(const columns_t& s, int c) { return (s[static_cast<std::size_t>(c >> 6)] >> (c & 63)) & 1u; }
void put(columns_t& s, int c, bool v) {
    uint64_t b = uint64_t{1} << (c & 63);
    uint64_t& w = s[static_cast<std::size_t>(c >> 6)];
    w = v ? (w | b) : (w & ~b);
}

struct pattern {
    int table = 1;        // 1: stuck-at-0 of the term, 2: stuck-at-1 at one column
    bool enable = false;  // the term is an enable term
    int pin = 0;          // the pin observed
    int group = 0;        // 0: first OR group (or the only one), 1: second XOR group
    int term = 0;         // term id in the model
    int column = -1;      // table 2: the column the term is LOW through
    int target = 0;       // the target fuse
    int faults = 0;       // faults the pattern covers
    bool solo = false;    // failed in a merged entry: tried on its own from then on
    columns_t value, care;
};

struct entry {
    std::vector<int> chain;  // patterns tried and detected together
    columns_t value, care;
    int faults = 0;
};

// A detected vector: its patterns, the completed column values and what the
// successful try saw of the i/o pins.
struct found {
    std::vector<int> patterns;
    columns_t value;
    std::vector<uint8_t> z_before, z_after;  // per pin: high impedance before / after the clock
    int faults = 0;
};

class generator {
public:
    generator(test_model& m, fault_table& f, const settings& s, const vector_list& user, vector_list& out,
              status_line& status, const generation_io& io)
        : m_(m), f_(f), s_(s), user_(user), out_(out), status_(status), io_(io) {
        words_ = m.words();
        np_ = m.pins();
        columns_ = m.columns();
        for (int i = 0; i < np_; ++i) {
            const model_pin& p = m.pin(i);
            if (p.type & t_reg) registered_ = true;
            if (p.preload_pin >= 0) preload_pins_.push_back(p.preload_pin);
        }
        latches_ = m.flags() & m_input_latches;
        before_.assign(static_cast<std::size_t>(words_), 0);
        pins_before_.assign(static_cast<std::size_t>(np_), 0);
        rows_.assign(static_cast<std::size_t>(3 * np_), pack(c_x, c_x));
    }

    int run();

private:
    columns_t empty() const { return columns_t(static_cast<std::size_t>(words_), 0); }
    void build_patterns();
    void load_remaining(const std::vector<int>& pattern_ids);
    void insert(int pattern_id);
    bool compatible(const columns_t& value, const columns_t& care, const pattern& p) const;
    columns_t background(int iteration) const;
    int fill_rows(const columns_t& v, const std::vector<int>& patterns, const found* seen);
    int simulate_rows(int count);
    int evaluate(const pattern& p) const;
    bool try_entry(const std::vector<int>& chain, const columns_t& care, columns_t& v, bool brute,
                   std::vector<int>& hits, bool& repaired);
    void trace_try(int rows, const std::vector<int>& chain);
    bool confirm(found& f, std::vector<int>& split_off);
    bool fix_pairs(int term, columns_t& fixed, columns_t& added, columns_t& v) const;
    bool lower_term(int term, columns_t& fixed, columns_t& added, columns_t& v) const;
    bool drive_register(int c, bool level, int target_pin, columns_t& fixed, columns_t& added, columns_t& v) const;
    void sort_found();
    void make_vectors();
    int continue_at_random();
    void step();

    test_model& m_;
    fault_table& f_;
    const settings& s_;
    const vector_list& user_;
    vector_list& out_;
    status_line& status_;
    generation_io io_;
    int words_ = 1, np_ = 0, columns_ = 0;
    bool registered_ = false, latches_ = false;
    std::vector<int> preload_pins_;
    std::vector<pattern> patterns_;
    std::vector<entry> entries_;
    std::vector<int> remaining_;  // entry ids in list order
    std::vector<found> found_;
    columns_t before_;            // column values before the clock of the last try
    std::vector<uint8_t> pins_before_;
    std::vector<uint8_t> rows_;   // preload, holding and test vector of a try
    found found_scratch_;         // what the last successful try saw
    long detected_ = 0, undetected_ = 0;
    int steps_ = 0;
};

// ---------------------------------------------------------------- patterns

void generator::build_patterns() {
    struct term_of {
        int term, pin, group;
        bool enable;
    };
    std::vector<term_of> terms;
    for (int i = 0; i < np_; ++i) {
        const model_pin& p = m_.pin(i);
        if (!(p.type & t_has_terms)) continue;
        for (int k = 0; k < p.term_count; ++k)
            terms.push_back({p.term_begin + k, i, ((p.type & t_xor) && k >= p.xor_split) ? 1 : 0, false});
        if (p.type & t_term_enable) terms.push_back({p.enable_term, i, 0, true});
    }
    std::stable_sort(terms.begin(), terms.end(),
                     [&](const term_of& a, const term_of& b) { return m_.term_first(a.term) < m_.term_first(b.term); });
    for (const term_of& t : terms) {
        const int first = m_.term_first(t.term);
        pattern base;
        base.enable = t.enable;
        base.pin = t.pin;
        base.group = t.group;
        base.term = t.term;
        base.value = empty();
        base.care = empty();
        // Term-true: every pair with an intact fuse holds the value that
        // satisfies it.
        for (int c = 0; c + 1 < columns_; c += 2) {
            bool a = m_.intact(first + c), b = m_.intact(first + c + 1);
            if (!a && !b) continue;
            put(base.value, c, a);
            put(base.value, c + 1, !a);
            put(base.care, c, true);
            put(base.care, c + 1, true);
        }
        auto entry_of = [&](const std::vector<int32_t>& table, int f) {
            return f < f_.slots() ? table[static_cast<std::size_t>(f)] : no_fault;
        };
        int sa0 = 0;
        for (int c = 0; c < columns_; ++c)
            if (m_.intact(first + c) && entry_of(f_.sa0, first + c) == 0) ++sa0;
        if (sa0 > 0) {
            pattern p = base;
            p.table = 1;
            p.faults = sa0;
            p.target = first;
            for (int c = 0; c < columns_; ++c)
                if (m_.intact(first + c) && entry_of(f_.sa0, first + c) == 0) {
                    p.target = first + c;
                    break;
                }
            patterns_.push_back(std::move(p));
        }
        for (int c = 0; c + 1 < columns_; c += 2) {
            bool a = m_.intact(first + c) && entry_of(f_.sa1, first + c) == 0;
            bool b = m_.intact(first + c + 1) && entry_of(f_.sa1, first + c + 1) == 0;
            if (!a && !b) continue;
            if (m_.intact(first + c) && m_.intact(first + c + 1)) continue;  // a pair the term can never satisfy
            pattern p = base;
            p.table = 2;
            p.faults = 1;
            p.column = a ? c : c + 1;
            p.target = first + p.column;
            put(p.value, c, !bit(base.value, c));
            put(p.value, c + 1, !bit(base.value, c + 1));
            patterns_.push_back(std::move(p));
        }
    }
}

bool generator::compatible(const columns_t& value, const columns_t& care, const pattern& p) const {
    for (int w = 0; w < words_; ++w) {
        std::size_t k = static_cast<std::size_t>(w);
        if (care[k] & p.care[k] & (value[k] ^ p.value[k])) return false;
    }
    return true;
}

// Minimising: the new pattern joins the first compatible entry, unless the
// search meets a pattern with which it may never share a vector.
void generator::insert(int id) {
    const pattern& n = patterns_[static_cast<std::size_t>(id)];
    if (!s_.has(act_no_minimise) && !n.solo) {
        for (int e : remaining_) {
            entry& en = entries_[static_cast<std::size_t>(e)];
            bool stop = false, pass_over = false;
            for (int q : en.chain) {
                const pattern& o = patterns_[static_cast<std::size_t>(q)];
                if (o.solo) {
                    pass_over = true;
                    break;
                }
                if ((o.table == 1 && n.table == 1 && !o.enable && !n.enable) || (o.table == 2 && o.enable) ||
                    (n.table == 2 && n.enable)) {
                    stop = true;
                    break;
                }
            }
            if (stop) break;
            if (pass_over || !compatible(en.value, en.care, n)) continue;
            for (int w = 0; w < words_; ++w) {
                std::size_t k = static_cast<std::size_t>(w);
                en.value[k] = (en.value[k] & en.care[k]) | (n.value[k] & n.care[k]);
                en.care[k] |= n.care[k];
            }
            en.chain.push_back(id);
            en.faults += n.faults;
            return;
        }
    }
    entry en;
    en.chain.push_back(id);
    en.value = n.value;
    en.care = n.care;
    en.faults = n.faults;
    entries_.push_back(std::move(en));
    remaining_.push_back(static_cast<int>(entries_.size() - 1));
}

void generator::load_remaining(const std::vector<int>& pattern_ids) {
    remaining_.clear();
    entries_.clear();
    for (int id : pattern_ids) insert(id);
}

columns_t generator::background(int iteration) const {
    columns_t v = empty();
    uint16_t w = background_word(iteration);
    for (int c = 0; c < columns_; ++c) {
        int word16 = c / 16;
        uint16_t source = (word16 % 2 == 0) ? w : static_cast<uint16_t>(~w);
        put(v, c, (source >> (c % 16)) & 1u);
    }
    return v;
}

// ---------------------------------------------------------------- trying

// The vectors a pattern turns into: a preload vector for devices with
// registers, a holding vector when the registers' values matter, and the
// test vector. Returns how many rows were filled.
int generator::fill_rows(const columns_t& v, const std::vector<int>& chain, const found* seen) {
    int rows = 0;
    bool needs_registers = false;
    for (int i = 0; i < np_; ++i) {
        const model_pin& p = m_.pin(i);
        if (!(p.type & t_reg) || p.fb_first < 0) continue;
        for (int q : chain) {
            const pattern& pt = patterns_[static_cast<std::size_t>(q)];
            if (bit(pt.care, p.fb_first) || bit(pt.care, p.fb_second)) needs_registers = true;
        }
    }
    auto clear_row = [&](uint8_t* r) { std::fill(r, r + np_, pack(c_x, c_x)); };
    auto is_clock = [&](const model_pin& p) { return (p.type & (t_clk | t_clk_inp)) != 0; };
    if (registered_) {
        uint8_t* r = rows_.data() + static_cast<std::size_t>(rows++) * np_;
        clear_row(r);
        for (int i = 0; i < np_; ++i) {
            const model_pin& p = m_.pin(i);
            if ((p.type & t_reg) && p.fb_first >= 0) r[i] = pack(bit(v, p.fb_first) ? c_1 : c_0, c_x);
            if (is_clock(p)) r[i] = pack((m_.flags() & m_ext_preload) ? c_c : c_p, c_x);
            if (p.type & t_ena) r[i] = pack(c_1, c_x);
        }
        for (int i : preload_pins_) r[i] = pack(c_0, c_x);
    }
    if ((registered_ && (needs_registers || s_.has(act_preload))) || latches_) {
        uint8_t* r = rows_.data() + static_cast<std::size_t>(rows++) * np_;
        clear_row(r);
        for (int i = 0; i < np_; ++i) {
            const model_pin& p = m_.pin(i);
            if (is_clock(p)) r[i] = pack(c_0, c_x);
            if (p.type & t_ena) r[i] = pack(c_0, c_x);
        }
        for (int i : preload_pins_) r[i] = pack(c_1, c_x);
    }
    // The test vector clocks when a pattern's term decides a register (or an
    // input register must take its value); patterns of combinatorial
    // outputs are observed with the registers holding what the preload
    // vector put into them.
    bool clocks = false;
    for (int q : chain) clocks |= (m_.pin(patterns_[static_cast<std::size_t>(q)].pin).type & t_reg) != 0;
    for (int i = 0; i < np_; ++i) clocks |= (m_.pin(i).type & t_ireg) != 0;
    uint8_t* r = rows_.data() + static_cast<std::size_t>(rows++) * np_;
    clear_row(r);
    for (int i = 0; i < np_; ++i) {
        const model_pin& p = m_.pin(i);
        if ((p.type & (t_inp | t_clk_inp | t_io)) && p.col_true >= 0) {
            uint8_t level = bit(v, p.col_true) ? c_1 : c_0;
            if ((p.type & t_io) && seen) {
                // An i/o pin is driven only while it floats; one observed
                // floating, or driving on both sides of the clock, is left
                // open.
                bool observed = false;
                for (int q : seen->patterns) observed |= patterns_[static_cast<std::size_t>(q)].pin == i;
                bool z_before = seen->z_before[static_cast<std::size_t>(i)], z_after = seen->z_after[static_cast<std::size_t>(i)];
                if ((observed && z_after) || (!z_before && !z_after)) level = c_x;
            }
            r[i] = pack(level, c_x);
        }
        if (p.type & t_clk) r[i] = pack(clocks ? c_c : c_0, c_x);
        // A clock that is also an input clocks with K where the pattern
        // needs it high, so that it can still be both.
        if ((p.type & t_clk_inp) && registered_ && clocks)
            r[i] = pack(p.col_true >= 0 && bit(v, p.col_true) ? c_k : c_c, c_x);
        if (p.type & t_ena) r[i] = pack(c_0, c_x);
    }
    for (int i = 0; i < np_; ++i) {
        const model_pin& p = m_.pin(i);
        if ((p.type & t_ireg) && p.clock_pin >= 0) r[p.clock_pin] = pack(latches_ ? c_k : c_c, c_x);
    }
    for (int i : preload_pins_) r[i] = pack(c_1, c_x);
    return rows;
}

// Simulates the rows from power-up, keeping the state before the test
// vector's clock.
int generator::simulate_rows(int count) {
    m_.power_up();
    for (int k = 0; k < count; ++k) {
        bool last = k == count - 1;
        m_.capture_before_clock(last ? before_.data() : nullptr, last ? pins_before_.data() : nullptr);
        int r = m_.simulate(rows_.data() + static_cast<std::size_t>(k) * np_);
        m_.capture_before_clock(nullptr, nullptr);
        if (r) return not_settled;
    }
    return 0;
}

int generator::evaluate(const pattern& pt) const {
    const model_pin& p = m_.pin(pt.pin);
    if (p.type & t_reg) {
        if ((p.functions & (f_reset | f_preset | f_preload | f_clocked)) != f_clocked) return register_overridden;
    }
    if (pt.enable) {
        int16_t s = m_.term_status(pt.term);
        if (pt.table == 1) return (p.pin_value != level_z && s == status_high) ? exposed : masked;
        return (p.pin_value == level_z && s == static_cast<int16_t>(~pt.column)) ? exposed : masked;
    }
    if (p.pin_value == level_z) return high_impedance;
    int begin = p.term_begin, end = p.term_begin + p.term_count;
    if (p.type & t_xor) {
        if (pt.group == 0) end = p.term_begin + p.xor_split;
        else begin = p.term_begin + p.xor_split;
    }
    int high = 0;
    for (int t = begin; t < end; ++t) high += m_.term_high(t);
    int16_t s = m_.term_status(pt.term);
    if (pt.table == 1) return (high == 1 && s == status_high) ? exposed : masked;
    return (high == 0 && s == static_cast<int16_t>(~pt.column)) ? exposed : masked;
}

void generator::trace_try(int rows, const std::vector<int>& chain) {
    std::ostream& o = *io_.tries;
    const uint8_t* test = rows_.data() + static_cast<std::size_t>(rows - 1) * np_;
    o << "BitPattern: ";
    for (int i = 0; i < np_; ++i) o << value_char(applied(test[i]));
    o << "\n";
    m_.trace_andin(o);
    for (int q : chain) {
        const model_pin& p = m_.pin(patterns_[static_cast<std::size_t>(q)].pin);
        for (int t = p.term_begin; t < p.term_begin + p.term_count; ++t) o << passlib::format_text("[%d] ", m_.term_status(t));
    }
    o << "\n";
}

// Fixes the free pairs of a term to its term-true values (the term HIGH);
// false when one of its fixed pairs is already held the other way.
bool generator::fix_pairs(int term, columns_t& fixed, columns_t& added, columns_t& v) const {
    const int first = m_.term_first(term);
    for (int c = 0; c + 1 < columns_; c += 2) {
        bool a = m_.intact(first + c), b = m_.intact(first + c + 1);
        if (a == b) {
            if (a) return false;  // a pair no value satisfies
            continue;
        }
        if (bit(fixed, c) && bit(v, c) != a) return false;
    }
    bool changed = false;
    for (int c = 0; c + 1 < columns_; c += 2) {
        bool a = m_.intact(first + c), b = m_.intact(first + c + 1);
        if (a == b || bit(fixed, c)) continue;
        put(v, c, a);
        put(v, c + 1, !a);
        for (columns_t* set : {&fixed, &added}) {
            put(*set, c, true);
            put(*set, c + 1, true);
        }
        changed = true;
    }
    return changed;
}

// Makes a HIGH term LOW through a free pair, one of a dedicated input
// first (a pair the device drives itself may not hold).
bool generator::lower_term(int term, columns_t& fixed, columns_t& added, columns_t& v) const {
    const int first = m_.term_first(term);
    int choice = -1;
    for (int c = 0; c + 1 < columns_; c += 2) {
        bool a = m_.intact(first + c), b = m_.intact(first + c + 1);
        if (a == b || bit(fixed, c)) continue;
        int pin = m_.column_pin(c);
        bool input = pin < np_ && (m_.pin(pin).type & (t_inp | t_clk_inp)) && !(m_.pin(pin).type & t_ireg);
        if (choice < 0 || input) choice = c;
        if (input) break;
    }
    if (choice < 0) return false;
    bool a = m_.intact(first + choice);
    put(v, choice, !a);
    put(v, choice + 1, a);
    for (columns_t* set : {&fixed, &added}) {
        put(*set, choice, true);
        put(*set, choice + 1, true);
    }
    return true;
}

// Makes the register feeding column c back hold `level` on that column
// after the clock: its sum is made to give the value before the clock, one
// of its terms HIGH, or every HIGH term LOW through a free pair. The
// register observed by the pattern is left alone (its next value is what
// the fault changes). False when nothing could be changed.
bool generator::drive_register(int c, bool level, int target_pin, columns_t& fixed, columns_t& added,
                               columns_t& v) const {
    int pin = m_.column_pin(c);
    if (pin >= np_ || pin == target_pin) return false;
    const model_pin& p = m_.pin(pin);
    if (!(p.type & t_reg) || (p.type & t_xor) || p.term_count == 0) return false;
    bool value;
    if (c == p.fb_second) value = level;
    else if (c == p.fb_first) value = !level;
    else return false;
    if (p.type & t_invert_before) value = !value;
    if (value) {
        for (int t = p.term_begin; t < p.term_begin + p.term_count; ++t) {
            if (m_.term_status(t) == status_high) return false;  // already HIGH: nothing to change here
        }
        for (int t = p.term_begin; t < p.term_begin + p.term_count; ++t)
            if (fix_pairs(t, fixed, added, v)) return true;
        return false;
    }
    bool lowered = false;
    for (int t = p.term_begin; t < p.term_begin + p.term_count; ++t)
        if (m_.term_status(t) == status_high) lowered |= lower_term(t, fixed, added, v);
    return lowered;
}

// Tries the patterns of one entry with the completed values `v`, repairing
// feedback conflicts; `hits` receives the patterns exposed.
bool generator::try_entry(const std::vector<int>& chain, const columns_t& care, columns_t& v, bool brute,
                          std::vector<int>& hits, bool& repaired) {
    hits.clear();
    int brute_tries = 0, brute_pin = -1;
    columns_t fixed = care;  // the entry's pairs and those repairs add
    // Pairs the repairs add, checked before the clock (terms that decide a
    // register) or after it (enables, combinatorial terms).
    columns_t added_before = empty(), added_after = empty();
    int unmask_tries = 0, repairs = 0;
    for (int attempt = 0; attempt < 4 * columns_ + 8; ++attempt) {
        int rows = fill_rows(v, chain, nullptr);
        if (simulate_rows(rows) == not_settled) return false;
        if (io_.tries) trace_try(rows, chain);
        const uint64_t* after = m_.andin_words();
        // Conflicts on the pairs a pattern fixes, at the moment its term
        // decides: before the clock for a register, after it otherwise.
        int bad = -1;
        for (int q : chain) {
            const pattern& pt = patterns_[static_cast<std::size_t>(q)];
            const uint64_t* seen = (m_.pin(pt.pin).type & t_reg) ? before_.data() : after;
            for (int w = 0; w < words_ && bad < 0; ++w) {
                uint64_t diff = pt.care[static_cast<std::size_t>(w)] & (v[static_cast<std::size_t>(w)] ^ seen[w]);
                if (diff) bad = w * 64 + std::countr_zero(diff);
            }
            if (bad >= 0) break;
        }
        bool added = false, added_late = false;
        for (int w = 0; w < words_ && bad < 0; ++w) {
            std::size_t x = static_cast<std::size_t>(w);
            uint64_t late = added_after[x] & (v[x] ^ after[w]);
            uint64_t diff = (added_before[x] & (v[x] ^ before_[x])) | late;
            if (diff) {
                bad = w * 64 + std::countr_zero(diff);
                added = true;
                added_late = (late >> (bad & 63)) & 1u;
            }
        }
        if (bad < 0) {
            // Free pairs the device drives itself take the device's value.
            for (int c = 0; c < columns_; ++c) {
                if (bit(fixed, c)) continue;
                int pin = m_.column_pin(c);
                if (pin >= np_ || !(m_.pin(pin).type & (t_io | t_out_prog)) || (m_.pin(pin).type & t_reg)) continue;
                bool device = (after[c >> 6] >> (c & 63)) & 1u;
                if (bit(v, c) != device) {
                    put(v, c, device);
                    repaired = true;
                }
            }
            for (int q : chain)
                if (evaluate(patterns_[static_cast<std::size_t>(q)]) == exposed) hits.push_back(q);
            if (!hits.empty()) {
                found f;
                f.z_before.assign(static_cast<std::size_t>(np_), 0);
                f.z_after.assign(static_cast<std::size_t>(np_), 0);
                for (int i = 0; i < np_; ++i) {
                    f.z_before[static_cast<std::size_t>(i)] = pins_before_[static_cast<std::size_t>(i)] == level_z;
                    f.z_after[static_cast<std::size_t>(i)] = m_.pin(i).pin_value == level_z;
                }
                found_scratch_ = std::move(f);
            }
            if (!hits.empty()) return true;
            // A single pattern that floats or is masked: fix the pairs of
            // its enable term, or make the masking term LOW through one of
            // its free pairs, and try again.
            if (chain.size() != 1 || unmask_tries >= m_.pin(patterns_[static_cast<std::size_t>(chain[0])].pin).term_count + 1)
                return false;
            ++unmask_tries;
            const pattern& pt = patterns_[static_cast<std::size_t>(chain[0])];
            const model_pin& p = m_.pin(pt.pin);
            int outcome = evaluate(pt);
            bool changed = false;
            if (outcome == high_impedance && (p.type & t_term_enable)) {
                changed = fix_pairs(p.enable_term, fixed, added_after, v);
                // The enable term reads registers after the clock: the pairs
                // it needs from them are made by their sums before it.
                const int first = m_.term_first(p.enable_term);
                for (int c = 0; c + 1 < columns_ && !changed; c += 2) {
                    bool a = m_.intact(first + c), b = m_.intact(first + c + 1);
                    if (a == b || ((after[c >> 6] >> (c & 63)) & 1u) == a) continue;
                    changed = drive_register(c, a, pt.pin, fixed, added_before, v);
                }
            } else if (outcome == masked && !pt.enable) {
                int begin = p.term_begin, end = p.term_begin + p.term_count;
                if (p.type & t_xor) {
                    if (pt.group == 0) end = p.term_begin + p.xor_split;
                    else begin = p.term_begin + p.xor_split;
                }
                for (int t = begin; t < end && !changed; ++t)
                    if (t != pt.term && m_.term_status(t) == status_high)
                        changed = lower_term(t, fixed, (p.type & t_reg) ? added_before : added_after, v);
            }
            if (!changed) return false;
            repaired = true;
            continue;
        }
        // A conflict on a fixed pair: only brute force repairs it, through
        // the product terms of the combinatorial pin driving the column.
        // A pair the repairs added may always be repaired this way.
        if (!brute && !added) return false;
        int pin = m_.column_pin(bad);
        if (pin >= np_) return false;
        const model_pin& p = m_.pin(pin);
        if (p.type & t_reg) {
            // A pair a repair added that a register gives after the clock:
            // the register's sum is made to load it.
            if (added_late && repairs++ < 2 * columns_ &&
                drive_register(bad, bit(v, bad), chain.size() == 1 ? patterns_[static_cast<std::size_t>(chain[0])].pin : -1,
                               fixed, added_before, v)) {
                repaired = true;
                continue;
            }
            return false;
        }
        if (pin != brute_pin) {
            brute_pin = pin;
            brute_tries = 0;
        }
        bool needed = bad == p.col_true ? bit(v, bad) : !bit(v, bad);
        if (p.type & t_invert_before) needed = !needed;
        if (p.type & t_invert_after) needed = !needed;
        if (!needed) {
            // For a pair a repair added, the pin can also be made LOW: every
            // HIGH term of its sum made LOW through a free pair.
            if (!added || (p.type & t_xor) || brute_tries++ >= p.term_count) return false;
            bool lowered = false;
            columns_t scratch = empty();
            for (int t = p.term_begin; t < p.term_begin + p.term_count; ++t)
                if (m_.term_status(t) == status_high) lowered |= lower_term(t, fixed, scratch, v);
            if (!lowered) return false;
            repaired = true;
            continue;
        }
        bool merged = false;
        while (!merged && brute_tries < p.term_count) {
            int t = p.term_begin + brute_tries++;
            int first = m_.term_first(t);
            bool clash = false;
            for (int c = 0; c + 1 < columns_ && !clash; c += 2) {
                bool a = m_.intact(first + c), b = m_.intact(first + c + 1);
                if ((!a && !b) || !bit(fixed, c)) continue;
                if (bit(v, c) != a) clash = true;
            }
            if (clash) continue;
            for (int c = 0; c + 1 < columns_; c += 2) {
                bool a = m_.intact(first + c), b = m_.intact(first + c + 1);
                if ((!a && !b) || bit(fixed, c)) continue;
                put(v, c, a);
                put(v, c + 1, !a);
                put(fixed, c, true);
                put(fixed, c + 1, true);
            }
            merged = true;
            repaired = true;
        }
        if (!merged) return false;
    }
    return false;
}

// The rows written for a vector depend on all of its patterns together:
// whether the test vector clocks, whether a holding vector comes first,
// which i/o pins are left open. A pattern joined to the vector was tried
// with the rows of its own entry, so the rows the vector will really have
// are simulated from power-up and each pattern is checked on them; those
// they do not expose leave the vector (and go back on the remaining list)
// and the rows of the rest are checked again. False when no pattern is left.
bool generator::confirm(found& f, std::vector<int>& split_off) {
    while (!f.patterns.empty()) {
        bool settled = simulate_rows(fill_rows(f.value, f.patterns, nullptr)) == 0;
        if (settled) {
            f.z_before.assign(static_cast<std::size_t>(np_), 0);
            f.z_after.assign(static_cast<std::size_t>(np_), 0);
            for (int i = 0; i < np_; ++i) {
                f.z_before[static_cast<std::size_t>(i)] = pins_before_[static_cast<std::size_t>(i)] == level_z;
                f.z_after[static_cast<std::size_t>(i)] = m_.pin(i).pin_value == level_z;
            }
            settled = simulate_rows(fill_rows(f.value, f.patterns, &f)) == 0;
        }
        std::vector<int> kept;
        for (int q : f.patterns) {
            if (settled && evaluate(patterns_[static_cast<std::size_t>(q)]) == exposed) kept.push_back(q);
            else split_off.push_back(q);
        }
        if (kept.size() == f.patterns.size()) return true;
        f.patterns = std::move(kept);
    }
    return false;
}

void generator::step() {
    if (++steps_ > 10) {
        status_.dot();
        steps_ = 0;
    }
}

// ---------------------------------------------------------------- iterations

int generator::run() {
    build_patterns();
    fault_counts start = f_.counts();
    detected_ = start.detected;
    undetected_ = start.undetected;
    if (patterns_.empty()) {
        continue_at_random();
        return 0;
    }

    std::vector<int> all(patterns_.size());
    for (std::size_t k = 0; k < all.size(); ++k) all[k] = static_cast<int>(k);
    load_remaining(all);

    const int limit = std::min<int>(s_.iterations, max_iterations);
    bool brute = false;
    bool have_repaired = false;
    columns_t repaired_values;
    long last_undetected = -1;
    int same_run = 0;
    int iteration = 0;
    std::vector<int> hits, hits2;
    status_.label("generation");
    for (iteration = 1; iteration <= limit && !remaining_.empty(); ++iteration) {
        columns_t bg = (iteration == 4 && have_repaired) ? repaired_values : background(iteration);
        std::vector<char> used(entries_.size(), 0);
        std::vector<int> stay;           // entries left on the remaining list
        std::vector<int> split_off;      // patterns of partly detected entries
        long undetected_before = undetected_;
        for (std::size_t k = 0; k < remaining_.size(); ++k) {
            int e = remaining_[k];
            if (used[static_cast<std::size_t>(e)]) continue;
            step();
            entry& en = entries_[static_cast<std::size_t>(e)];
            columns_t v = bg;
            for (int w = 0; w < words_; ++w) {
                std::size_t x = static_cast<std::size_t>(w);
                v[x] = (en.value[x] & en.care[x]) | (bg[x] & ~en.care[x]);
            }
            bool repaired = false;
            if (!try_entry(en.chain, en.care, v, brute, hits, repaired)) {
                // Patterns merged by their care sets alone may still mask one
                // another; after a failure together they are tried apart.
                if (en.chain.size() > 1) {
                    for (int q : en.chain) patterns_[static_cast<std::size_t>(q)].solo = true;
                    for (int q : en.chain) split_off.push_back(q);
                } else {
                    stay.push_back(e);
                }
                continue;
            }
            used[static_cast<std::size_t>(e)] = 1;
            found f = std::move(found_scratch_);
            f.value = v;
            f.patterns = hits;
            for (int q : en.chain)
                if (std::find(hits.begin(), hits.end(), q) == hits.end()) split_off.push_back(q);
            if (iteration == 3 && repaired && !have_repaired) {
                have_repaired = true;
                repaired_values = v;
            }
            // The patterns still remaining that the same values expose join
            // this vector.
            if (!s_.has(act_no_minimise)) {
                for (std::size_t j = k + 1; j < remaining_.size(); ++j) {
                    int e2 = remaining_[j];
                    if (used[static_cast<std::size_t>(e2)]) continue;
                    entry& other = entries_[static_cast<std::size_t>(e2)];
                    bool fits = true;
                    for (int q : other.chain) fits &= compatible(v, other.care, patterns_[static_cast<std::size_t>(q)]);
                    if (!fits) continue;
                    columns_t v2 = v;
                    bool r2 = false;
                    if (!try_entry(other.chain, other.care, v2, false, hits2, r2) || v2 != v) continue;
                    // The vector's own patterns must still be exposed with the
                    // joined ones: the values are the same, so they are.
                    used[static_cast<std::size_t>(e2)] = 1;
                    for (int q : other.chain) {
                        if (std::find(hits2.begin(), hits2.end(), q) != hits2.end()) f.patterns.push_back(q);
                        else split_off.push_back(q);
                    }
                }
            }
            if (!confirm(f, split_off)) continue;
            for (int q : f.patterns) f.faults += patterns_[static_cast<std::size_t>(q)].faults;
            detected_ += f.faults;
            undetected_ -= f.faults;
            found_.push_back(std::move(f));
        }
        // Entries that failed keep their place; split-off patterns go back
        // on the list, minimised again when anything was detected.
        std::vector<int> left;
        for (int e : stay)
            for (int q : entries_[static_cast<std::size_t>(e)].chain) left.push_back(q);
        for (int q : split_off) left.push_back(q);
        if (undetected_ != undetected_before || !split_off.empty()) {
            std::sort(left.begin(), left.end());
            load_remaining(left);
        } else {
            std::vector<entry> kept;
            std::vector<int> order;
            for (int e : stay) {
                kept.push_back(std::move(entries_[static_cast<std::size_t>(e)]));
                order.push_back(static_cast<int>(kept.size() - 1));
            }
            entries_ = std::move(kept);
            remaining_ = std::move(order);
        }
        step();
        if (io_.report) {
            if (iteration == 1)
                *io_.report << "___________________Generation Statistics_________________\n"
                            << " _Iteration_    _Detected_   _Undetected_   _Coverage_\n";
            long total = detected_ + undetected_;
            long q = total ? detected_ * 1000 / total : 0;
            *io_.report << passlib::format_text("      %2d            %3ld          %3ld ", iteration, detected_, undetected_)
                        << "         " << passlib::format_text("%3ld.%ld%%", q / 10, q % 10) << "\n";
        }
        same_run = undetected_ == last_undetected ? same_run + 1 : 1;
        last_undetected = undetected_;
        if (iteration > 15 && same_run > 3) brute = true;
    }
    const int iterations = iteration - 1;
    if (s_.has(act_sort)) sort_found();
    status_.end();
    make_vectors();
    int added = continue_at_random();
    if (io_.report && iterations > 0 && added > 0) {
        fault_counts c = f_.counts();
        long q = c.tenths();
        *io_.report << passlib::format_text("  random %5d     %3ld          %3ld ", added, c.detected, c.undetected)
                    << "         " << passlib::format_text("%3ld.%ld%%", q / 10, q % 10) << "\n";
    }
    return iterations;
}

// ---------------------------------------------------------------- random sequences

namespace {

// Vectors without a new fault before the random phase ends, the most it
// runs; the length of the first sequences tried from the last kept vector,
// the longest, and how many fail before the length doubles.
constexpr int random_patience = 8000;
constexpr int random_limit = 100000;
constexpr int sequence_first = 16;
constexpr int sequence_longest = 2048;
constexpr int sequence_tries = 8;

// A fixed-seed generator, the same on every platform (the same input must
// give the same vectors).
struct splitmix {
    uint64_t x = 0x5eed0f5eed0f5eedULL;
    uint64_t next() {
        uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
};

}  // namespace

// The patterns reach a fault through one vector after a preload; a fault
// that needs a register loaded by one vector and seen by a later one, or
// that shows only at another output, they may miss. So every fault left is
// fault-simulated over the whole sequence (the user's vectors, then the
// generated ones), and pseudo-random vectors continue the sequence: each
// vector that exposes a fault (by the marking rules or by fault
// simulation) is kept with the vectors before it since the last one kept,
// as the registers' state comes from them. A sequence that exposes nothing
// is dropped and the good and faulty parts go back to their state after
// the last kept vector, so that few vectors are kept for nothing; the
// sequences get longer as they keep failing (a state deep in a register
// chain takes many vectors to reach). The phase ends after random_patience
// vectors that expose nothing. Returns the number of vectors added.
int generator::continue_at_random() {
    if (f_.counts().undetected == 0) return 0;
    fault_simulator sim;
    if (!sim.start(m_, f_)) return 0;
    m_.power_up();
    for (const vector_list* list : {&user_, static_cast<const vector_list*>(&out_)})
        for (int v = 0; v < list->count(); ++v) {
            m_.simulate(list->row(v), list->number(v));
            if (sim.live() > 0) sim.step(list->row(v), list->number(v), f_);
        }
    if (sim.live() == 0) return 0;

    const int next = (out_.empty() ? user_.count() : out_.number(out_.count() - 1)) + 1;
    const int first_count = out_.count();
    vector_list pending(np_);
    test_model::state saved, kept;
    std::vector<uint8_t> row(static_cast<std::size_t>(np_)), contention(static_cast<std::size_t>(np_));
    splitmix rng;
    int idle = 0, length = sequence_first, failed = 0;
    m_.save_state(kept);
    sim.save();
    for (int total = 0; idle < random_patience && total < random_limit && sim.live() > 0; ++total) {
        if (pending.count() == length) {
            pending.clear();
            m_.restore_state(kept);
            sim.restore();
            if (++failed == sequence_tries && length < sequence_longest) {
                length *= 2;
                failed = 0;
            }
        }
        // Half the sequences of a part with registers begin with a preload
        // of random levels: a state the sequence so far may never reach
        // again (a register that holds itself) is reached this way.
        if (pending.empty() && registered_ && (rng.next() & 1)) {
            fill_rows(empty(), {}, nullptr);
            std::copy(rows_.begin(), rows_.begin() + np_, row.begin());
            for (int i = 0; i < np_; ++i) {
                const model_pin& p = m_.pin(i);
                if ((p.type & t_reg) && p.fb_first >= 0) row[static_cast<std::size_t>(i)] = pack((rng.next() & 1) ? c_1 : c_0, c_x);
            }
            const int number = next + (out_.count() - first_count);
            if (m_.simulate(row.data(), number)) {
                m_.restore_state(kept);
                continue;
            }
            sim.step(row.data(), number, f_);
            std::copy(row.begin(), row.end(), pending.append(number));
            continue;
        }
        for (int i = 0; i < np_; ++i) {
            const uint16_t type = m_.pin(i).type;
            const uint64_t r = rng.next();
            uint8_t a = c_x;
            if (type & (t_clk | t_clk_inp)) {
                static const uint8_t clocks[] = {c_0, c_1, c_1, c_c, c_k};
                a = clocks[r % 5];
            } else if (type & t_ena) {
                a = r % 5 == 0 ? c_1 : c_0;
            } else if (type & (t_inp | t_io)) {
                a = (r & 1) ? c_1 : c_0;
            }
            row[static_cast<std::size_t>(i)] = pack(a, c_x);
        }
        for (int i : preload_pins_) row[static_cast<std::size_t>(i)] = pack(c_1, c_x);
        // An i/o pin that drives is written with the level it shows (a
        // reader takes H and L as applied 1 and 0), so the vector is
        // simulated once to learn which pins drive and then for good.
        m_.save_state(saved);
        if (m_.simulate(row.data())) {
            m_.restore_state(saved);
            ++idle;
            continue;
        }
        // Before the driven pins are written with the levels they show: the
        // vector as drawn drives some against the part. What it would
        // expose, every output observed, is kept as evidence for the report
        // (a file cannot carry such a vector).
        bool against = false;
        for (int i = 0; i < np_; ++i) {
            const model_pin& p = m_.pin(i);
            uint8_t& b = contention[static_cast<std::size_t>(i)];
            b = row[static_cast<std::size_t>(i)];
            if (!(p.type & t_has_terms)) continue;
            if ((p.type & t_io) && p.pin_value != level_z && m_.level(applied(b)) != p.pin_value) against = true;
            b = pack(applied(b), p.pin_value == level_z ? c_z : p.pin_value ? c_h : c_l);
        }
        if (against) sim.probe(contention.data(), f_, reason_contention);
        // One floating now and then is left open and expected to float, so
        // that a fault which makes it drive shows.
        for (int i = 0; i < np_; ++i) {
            const model_pin& p = m_.pin(i);
            if (!(p.type & t_io)) continue;
            if (p.pin_value != level_z) row[static_cast<std::size_t>(i)] = pack(p.pin_value ? c_1 : c_0, c_x);
            else if (rng.next() % 4 == 0) row[static_cast<std::size_t>(i)] = pack(c_z, c_x);
        }
        m_.restore_state(saved);
        const int number = next + (out_.count() - first_count) + pending.count();
        if (m_.compute_expected(row.data(), number, false)) {
            m_.restore_state(saved);
            ++idle;
            continue;
        }
        // Expectations a file can carry: none on an i/o pin that is driven
        // from outside or shows another level than the one applied; a pin
        // left open that does not float after all cannot be written (read
        // back, H and L apply their level), and the vector is dropped.
        bool writable = true;
        for (int i = 0; i < np_; ++i) {
            if (!(m_.pin(i).type & t_io)) continue;
            uint8_t& b = row[static_cast<std::size_t>(i)];
            uint8_t e = expected(b), a = applied(b);
            if (a == c_z) writable &= e == c_z;
            else if (e == c_z || (e == c_h && a != c_1) || (e == c_l && a != c_0)) b = pack(a, c_x);
        }
        if (!writable) {
            m_.restore_state(saved);
            ++idle;
            continue;
        }
        const long marks = f_.marks();
        mark_vector(m_, row.data(), number, f_, nullptr);
        sim.step(row.data(), number, f_);
        std::copy(row.begin(), row.end(), pending.append(number));
        if (f_.marks() == marks) {
            ++idle;
            continue;
        }
        for (int v = 0; v < pending.count(); ++v) {
            const uint8_t* src = pending.row(v);
            std::copy(src, src + np_, out_.append(pending.number(v)));
        }
        pending.clear();
        idle = 0;
        length = sequence_first;
        failed = 0;
        m_.save_state(kept);
        sim.save();
    }
    return out_.count() - first_count;
}

void generator::sort_found() {
    std::vector<int> counts;
    for (const found& f : found_) counts.push_back(f.faults);
    std::vector<int> order = sort_order(counts);
    std::vector<int> values = counts;
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    for (std::size_t k = 0; k < values.size(); ++k) status_.dot();
    std::vector<found> sorted;
    for (int i : order) sorted.push_back(std::move(found_[static_cast<std::size_t>(i)]));
    found_ = std::move(sorted);
}

// ---------------------------------------------------------------- vectors

void generator::make_vectors() {
    // Rows of every found vector, in order; which row is a test vector and
    // which pins it observes.
    struct planned {
        std::vector<uint8_t> rows;
        int count = 0;
        std::vector<int> observed;
        int found_index = 0;
    };
    std::vector<planned> plan;
    for (std::size_t k = 0; k < found_.size(); ++k) {
        const found& f = found_[k];
        planned p;
        p.count = fill_rows(f.value, f.patterns, &f);
        p.rows.assign(rows_.begin(), rows_.begin() + static_cast<long>(p.count) * np_);
        for (int q : f.patterns) {
            int pin = patterns_[static_cast<std::size_t>(q)].pin;
            if (std::find(p.observed.begin(), p.observed.end(), pin) == p.observed.end()) p.observed.push_back(pin);
        }
        p.found_index = static_cast<int>(k);
        plan.push_back(std::move(p));
    }
    const int first_number = user_.count() + 1;
    const bool holding_expects = registered_ && s_.has(act_preload);

    // Expected values come from simulating the whole sequence as a user
    // will run it: power-up, the user's vectors, then these. Keeps only the
    // expectations each vector is made for; the pass marks the faults when
    // `mark` is set. Returns the plan entries whose test vector observes
    // nothing (they are dropped and the sequence simulated again).
    auto pass = [&](bool mark, std::vector<uint8_t>* store) {
        std::vector<int> empty_tests;
        m_.power_up();
        for (int v = 0; v < user_.count(); ++v) m_.simulate(user_.row(v), user_.number(v));
        int number = first_number;
        std::vector<uint8_t> row(static_cast<std::size_t>(np_));
        for (std::size_t k = 0; k < plan.size(); ++k) {
            const planned& p = plan[k];
            for (int r = 0; r < p.count; ++r, ++number) {
                std::copy(p.rows.begin() + static_cast<long>(r) * np_, p.rows.begin() + static_cast<long>(r + 1) * np_, row.begin());
                m_.compute_expected(row.data(), number, mark);
                bool test = r == p.count - 1;
                bool holding = !test && registered_ && r == 1;
                bool any = false;
                for (int i = 0; i < np_; ++i) {
                    const model_pin& pin = m_.pin(i);
                    bool keep = false;
                    if (test) keep = std::find(p.observed.begin(), p.observed.end(), i) != p.observed.end();
                    else if (holding) keep = holding_expects && (pin.type & t_reg);
                    uint8_t e = expected(row[static_cast<std::size_t>(i)]);
                    if (!keep) e = c_x;
                    if (e != c_x && test) any = true;
                    row[static_cast<std::size_t>(i)] = pack(applied(row[static_cast<std::size_t>(i)]), e);
                }
                if (test && !any) empty_tests.push_back(static_cast<int>(k));
                if (mark) mark_vector(m_, row.data(), number, f_, nullptr);
                if (store) store->insert(store->end(), row.begin(), row.end());
            }
        }
        return empty_tests;
    };
    for (;;) {
        std::vector<int> drop = pass(false, nullptr);
        if (drop.empty()) break;
        for (auto d = drop.rbegin(); d != drop.rend(); ++d) plan.erase(plan.begin() + *d);
    }
    std::vector<uint8_t> rows;
    pass(true, &rows);
    int number = first_number;
    std::size_t at = 0;
    for (const planned& p : plan) {
        if (io_.patterns) {
            const found& f = found_[static_cast<std::size_t>(p.found_index)];
            int test_number = number + p.count - 1;
            for (int q : f.patterns) {
                const pattern& pt = patterns_[static_cast<std::size_t>(q)];
                *io_.patterns << passlib::format_text("pattern %d, vector %d\n", q + 1, test_number);
                for (int c = 0; c < columns_; ++c) *io_.patterns << (bit(pt.care, c) ? (bit(pt.value, c) ? '1' : '0') : '-');
                *io_.patterns << "\n";
                for (int i = 0; i < np_; ++i)
                    *io_.patterns << value_char(applied(rows[at + static_cast<std::size_t>((p.count - 1) * np_ + i)]));
                *io_.patterns << "\n";
            }
        }
        for (int r = 0; r < p.count; ++r, ++number) {
            uint8_t* dst = out_.append(number);
            std::copy(rows.begin() + static_cast<long>(at), rows.begin() + static_cast<long>(at + np_), dst);
            at += static_cast<std::size_t>(np_);
        }
    }
}

}  // namespace

std::vector<int> sort_order(const std::vector<int>& counts) {
    std::vector<int> list(counts.size());
    for (std::size_t k = 0; k < list.size(); ++k) list[k] = static_cast<int>(k);
    std::vector<int> values = counts;
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    auto count_of = [&](int i) { return counts[static_cast<std::size_t>(i)]; };
    for (int value : values) {
        std::vector<std::vector<int>> blocks;
        std::vector<int> rest;
        for (std::size_t k = 0; k < list.size();) {
            if (count_of(list[k]) != value) {
                rest.push_back(list[k++]);
                continue;
            }
            std::vector<int> block;
            while (k < list.size() && count_of(list[k]) == value) block.push_back(list[k++]);
            blocks.push_back(std::move(block));
        }
        // Moving each block to the front in turn leaves the last one first.
        std::vector<int> next;
        for (auto b = blocks.rbegin(); b != blocks.rend(); ++b) next.insert(next.end(), b->begin(), b->end());
        next.insert(next.end(), rest.begin(), rest.end());
        list = std::move(next);
    }
    return list;
}

int generate(test_model& model, fault_table& faults, const settings& s, const vector_list& user,
             vector_list& generated, status_line& status, const generation_io& io) {
    if (!s.has(act_generate)) return 0;
    generator g(model, faults, s, user, generated, status, io);
    const int iterations = g.run();
    explain_undetected(model, faults);
    return iterations;
}

}  // namespace vecgrade
