// The test model of one programmed PAL-type device: which product terms feed
// which pins, how outputs are inverted, enabled, registered and fed back
// into the AND array, how clocks, resets, presets, latches and preloads act.
// Built once per device from its description and fuse array; one vector at
// a time is simulated against it. Everything the simulation touches is a
// plain array sized at build time: simulating a vector allocates nothing.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "passlib/device_file.h"
#include "vecgrade/vectors.h"

namespace vecgrade {

// Pin type flags.
enum pin_type : uint16_t {
    t_inp = 0x0001,
    t_out = 0x0002,
    t_io = 0x0004,
    t_clk = 0x0008,
    t_clk_inp = 0x0010,
    t_ena = 0x0020,
    t_out_prog = 0x0040,    // output whose pin is not read back
    t_reg = 0x0100,
    t_ireg = 0x0200,        // registered or latched input
    t_xor = 0x0400,
    t_pin_preload = 0x0800,
    t_term_enable = 0x1000,
    t_pin_enable = 0x2000,
    t_invert_before = 0x4000,
    t_invert_after = 0x8000,
};
constexpr uint16_t t_has_terms = t_out | t_io | t_out_prog;
constexpr uint16_t t_low_types = 0x00ff;

// What happened to a pin in the current vector.
enum pin_function : uint16_t {
    f_preset = 0x01,
    f_reset = 0x02,
    f_preload = 0x04,
    f_clocked = 0x08,
    f_reset_would_change = 0x10,
    f_preset_would_change = 0x20,
};

// Global flags of the model.
enum model_flag : uint16_t {
    m_async_reset = 0x01,
    m_async_preset = 0x02,
    m_sync_reset = 0x04,
    m_sync_preset = 0x08,
    m_ext_preload = 0x10,
    m_input_latches = 0x20,
};

constexpr uint8_t level_z = 3;
constexpr int settle_rounds = 20;
constexpr int16_t status_high = 1;
constexpr int16_t status_low = 0;  // LOW through two or more columns; ~c: only through column c

// A term's status from its mask and one word of column values: HIGH when
// no intact fuse meets a LOW column, ~c when only column c does.
inline int16_t word_status(uint64_t mask, uint64_t columns) {
    static_assert(status_high == 1 && status_low == 0);
    const uint64_t zeros = mask & ~columns;
    // Arithmetic rather than branches or compares (the compiler turns
    // selects and compares on `zeros` into a jump): which case a term is in
    // changes from vector to vector. x | -x has its top bit set exactly
    // when x is not 0. status_high is 1 and status_low 0, so the three
    // cases combine with an OR.
    const uint64_t rest = zeros & (zeros - 1);
    const int any = static_cast<int>((zeros | (0 - zeros)) >> 63);
    const int many = static_cast<int>((rest | (0 - rest)) >> 63);
    const int one = any & (many ^ 1);
    // The top bit keeps the count from ever seeing 0, which the compiler
    // guards with a jump; it only matters when `one` is 0.
    const int low = std::countr_zero(zeros | (uint64_t{1} << 63));
    return static_cast<int16_t>((any ^ 1) | (-one & ~low));
}

struct model_pin {
    uint16_t type = 0;
    uint16_t functions = 0;
    int term_begin = 0;      // first term id of the pin's list
    int term_count = 0;
    int xor_split = 0;       // with t_xor: terms before this index form the first group
    int enable_term = -1;    // term id of the enable term (t_term_enable)
    int enable_pin = -1;     // pin index of the enable pin (t_pin_enable)
    int clock_pin = -1;      // index of the pin clocking this register or latch
    int preload_pin = -1;    // index of the pin triggering an external preload
    uint8_t or_value = 0;
    uint8_t reg_value = 0;
    uint8_t pin_value = 0;
    int col_true = -1, col_comp = -1;   // columns the pin's level drives
    int fb_first = -1, fb_second = -1;  // register feedback columns
    // Clock pins: edges and preload pulses of the current vector; enable
    // pins: enabled (applied 0) and low-or-K.
    uint8_t edges = 0, pulses = 0, enabled = 0, low_or_k = 0;
};

class test_model : passlib::counted {
public:
    // Builds the model; returns false when the device cannot be modelled.
    // `fuses` (1 = intact) must outlive the model.
    bool build(const passlib::device_description& device, const uint8_t* fuses);

    void set_levels(int dont_care, int hi_z) {
        dont_care_ = static_cast<uint8_t>(dont_care);
        hi_z_ = static_cast<uint8_t>(hi_z);
        fill_levels();
    }
    int dont_care_level() const { return dont_care_; }
    int hi_z_level() const { return hi_z_; }
    // The description the model was built from (it must outlive the model).
    const passlib::device_description* device() const { return device_; }
    // Debug letter X: information while simulating.
    void set_trace(std::ostream* trace) { trace_ = trace; }
    bool tracing() const { return trace_ != nullptr; }

    void power_up();
    // Simulates one vector (pin bytes, applied codes in the low nibble);
    // returns non-zero when the model did not settle.
    int simulate(const uint8_t* vector, int number = 0);
    // Simulates and writes the expected code of every pin with terms:
    // 1 gives H, 0 gives L, Z gives Z. Not settling writes "Internal error:
    // CS101" and leaves the vector as it is; returns the simulation result.
    int compute_expected(uint8_t* vector, int number = 0, bool report_failure = true);

    // ---- structure
    int pins() const { return static_cast<int>(pins_.size()); }
    int columns() const { return columns_; }
    int fault_slots() const { return fault_slots_; }
    long fuse_count() const { return fuse_count_; }
    uint16_t flags() const { return flags_; }
    const model_pin& pin(int i) const { return pins_[static_cast<std::size_t>(i)]; }
    // The pins with terms, and those with registers or latches (output or
    // input), in pin order.
    const std::vector<int>& term_pin_list() const { return term_pins_; }
    const std::vector<int>& register_pin_list() const { return register_pins_; }
    model_pin& pin(int i) { return pins_[static_cast<std::size_t>(i)]; }
    int terms() const { return static_cast<int>(term_first_.size()); }
    int term_first(int t) const { return term_first_[static_cast<std::size_t>(t)]; }
    // The status of term t as the model last evaluated it (its pin's
    // phase: a register's terms as they stood before the clock). On
    // one-word parts the terms of pins are not stored per term: the model
    // keeps the column word each phase saw and a bit per term, HIGH or
    // not, and the status is worked out here when asked for.
    int16_t term_status(int t) const {
        const std::size_t k = static_cast<std::size_t>(t);
        const uint8_t seen = term_seen_[k];
        if (seen == seen_stored) return status_[k];
        if (!((seen_valid_ >> seen) & 1u)) return status_low;
        return word_status(term_mask_[k], seen_columns_[seen]);
    }
    // Which of the terms begin..end-1 of one pin (at most 64) were HIGH:
    // bit k for term begin + k.
    uint64_t high_terms(int begin, int end) const {
        const int n = end - begin;
        if (n <= 0) return 0;
        const uint64_t keep = n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
        if (words_ == 1 && term_seen_[static_cast<std::size_t>(begin)] != seen_stored) {
            // A pin's terms are not stored: their bits, from two words.
            const std::size_t w = static_cast<std::size_t>(begin >> 6);
            const int off = begin & 63;
            uint64_t bits = high_[w] >> off;
            if (off) bits |= high_[w + 1] << (64 - off);
            return bits & keep;
        }
        uint64_t bits = 0;
        for (int k = 0; k < n && k < 64; ++k) bits |= uint64_t{term_high(begin + k)} << k;
        return bits;
    }
    // Whether term t was HIGH (term_status(t) == status_high).
    bool term_high(int t) const {
        const std::size_t k = static_cast<std::size_t>(t);
        if (term_seen_[k] == seen_stored) return status_[k] == status_high;
        return (high_[k >> 6] >> (k & 63)) & 1u;
    }
    int reset_term() const { return reset_term_; }
    int preset_term() const { return preset_term_; }
    int column_pin(int c) const { return column_pin_[static_cast<std::size_t>(c)]; }
    const uint8_t* fuses() const { return fuses_; }
    bool intact(long fuse) const { return fuse >= 0 && fuse < fuse_count_ && fuses_[fuse] != 0; }
    // The first fuses of terms dropped or not selected while building:
    // their faults do not exist.
    const std::vector<int>& cleared_terms() const { return cleared_terms_; }

    // ---- state
    uint8_t column(int c) const { return static_cast<uint8_t>((andin_[static_cast<std::size_t>(c >> 6)] >> (c & 63)) & 1u); }
    void set_column(int c, uint8_t v) {
        if (c < 0) return;
        const int shift = c & 63;
        uint64_t& w = andin_[static_cast<std::size_t>(c >> 6)];
        w = (w & ~(uint64_t{1} << shift)) | (uint64_t{v} << shift);
    }
    // Level of a value code: X the don't-care value, Z the Hi-Z value.
    uint8_t level(uint8_t code) const { return levels_[code & 15]; }
    // The status of one term at the current column values.
    int16_t evaluate(int t) const;

    // The phases, for generation (which drives columns directly).
    // `outputs_later`: the vector clocks, and what the pins show before
    // the clock is not needed (see simulate).
    int settle(bool clocked_phase, bool outputs_later = false);
    void clocked_step();
    void or_evaluation(bool clocked_phase);
    void or_evaluation_flat(bool clocked_phase);
    int asynchronous_step();
    int output_stage();
    void write_feedback(model_pin& p) {
        set_column(p.fb_first, p.reg_value ^ 1);
        set_column(p.fb_second, p.reg_value);
    }
    void set_current(const uint8_t* vector) { current_ = vector; }

    void trace_andin(std::ostream& o) const;

    // What simulating a vector changes, so that a vector can be tried and
    // taken back. The arrays keep their size: saving into the same state
    // again allocates nothing.
    struct state {
        std::vector<model_pin> pins;
        std::vector<int16_t> status, scratch;
        std::vector<uint64_t> andin, high;
        uint64_t seen_columns[2] = {0, 0};
        uint8_t seen_valid = 0;
    };
    void save_state(state& s) const {
        s.pins = pins_;
        s.status = status_;
        s.scratch = scratch_;
        s.andin = andin_;
        s.high = high_;
        std::copy(seen_columns_, seen_columns_ + 2, s.seen_columns);
        s.seen_valid = seen_valid_;
    }
    void restore_state(const state& s) {
        std::copy(s.pins.begin(), s.pins.end(), pins_.begin());
        std::copy(s.status.begin(), s.status.end(), status_.begin());
        std::copy(s.scratch.begin(), s.scratch.end(), scratch_.begin());
        std::copy(s.andin.begin(), s.andin.end(), andin_.begin());
        std::copy(s.high.begin(), s.high.end(), high_.begin());
        std::copy(s.seen_columns, s.seen_columns + 2, seen_columns_);
        seen_valid_ = s.seen_valid;
    }

    // Column values as bit words (bit c of the set: column c).
    int words() const { return words_; }
    const uint64_t* andin_words() const { return andin_.data(); }
    // While set, each simulation copies the column values and the pin
    // values as they stand before the clocked phase (or at the end, when
    // the vector has no clock).
    void capture_before_clock(uint64_t* andin, uint8_t* pin_values) {
        capture_andin_ = andin;
        capture_pins_ = pin_values;
    }

private:
    bool refuse() { return false; }
    void fill_levels();
    int add_term(long first_fuse);
    void clear_term(long first_fuse) { cleared_terms_.push_back(static_cast<int>(first_fuse)); }
    bool fuse_selects(int32_t fuse, int sense) const;
    uint8_t applied_level(int pin_index) const;
    // The phases write columns through `Columns`: one local word when the
    // columns fit in one (stores to the pins' byte fields may alias the
    // column words, so writing them in place reloads and stores the word at
    // every write), the column words themselves otherwise.
    template <class Columns> void combinational_inputs(Columns& cols);
    template <class Columns> void clocked_step(Columns& cols);
    template <class Columns> int asynchronous_step(Columns& cols);
    template <class Columns> int output_stage(Columns& cols);
    void combinational_inputs();

    std::vector<model_pin> pins_;
    std::vector<int> term_first_;
    std::vector<uint64_t> term_mask_;    // words_ per term: the term's intact fuses by column
    std::vector<int16_t> status_;        // per term, those term_seen_ gives as stored
    std::vector<int16_t> scratch_;       // per term, the clocked phase's statuses of registered pins (traced)
    // Where the status of each term comes from: the column word of the
    // last phase before the clock (the terms of registers), that of the
    // last phase (other pins' terms and enable terms), or status_ (reset
    // and preset terms, and every term of parts wider than one word).
    static constexpr uint8_t seen_before_clock = 0, seen_last = 1, seen_stored = 2;
    std::vector<uint8_t> term_seen_;
    uint64_t seen_columns_[2] = {0, 0};
    uint8_t seen_valid_ = 0;             // bit k: seen_columns_[k] was set (before that every status is LOW)
    // One-word parts: bit t set when term t (not stored) is HIGH.
    std::vector<uint64_t> high_;
    // One-word parts whose pins' terms and enable terms are the terms
    // 0..flat_terms_-1: the phase before the clock evaluates them in one
    // run.
    int flat_terms_ = 0;
    int flat_words_ = 0;
    // Those parts: for each column, the terms (flat_words_ words, bit t of
    // the set: term t) with an intact fuse in it.
    std::vector<uint64_t> column_users_;
    // Those parts: each pin's OR groups as bits of high_ (a group lies in
    // word `word` and the next), and the terms of registers (whose bits
    // the phase after the clock keeps).
    struct flat_pin {
        int pin;
        int first_word, second_word;
        uint64_t first_low, first_high, second_low, second_high;  // the second group empty without XOR
        uint8_t invert;
    };
    std::vector<flat_pin> flat_pins_, flat_pins_after_clock_;
    std::vector<uint64_t> register_terms_, high_after_clock_;
    // One-word parts: each term pin's output stage decoded once (a pin
    // without a pin enable reads its own `enabled` under a zero mask, one
    // without an enable term bit 0 of high_ under a zero mask).
    struct output_pin {
        int pin, enable_pin, enable_word;
        uint64_t enable_bit;
        uint8_t registered, invert, pin_enable_mask, term_enable_mask, writes_columns;
    };
    std::vector<output_pin> output_pins_;
    bool outputs_write_columns_ = true;  // some term pin drives columns from what it shows
    bool asynchronous_ = true;           // asynchronous reset, preset or external preload
    // One-word parts whose registers are all D registers on a clock, with
    // no synchronous reset or preset, each feeding back its own columns:
    // the clocked step in one loop, the feedback written as bit pairs.
    struct register_pin { int pin, clock_pin; uint64_t one, zero; };
    bool plain_registers_ = false;
    uint64_t register_bits_ = 0;
    std::vector<register_pin> register_pairs_;
    // The term pins the phase after the clock evaluates without a trace:
    // those without a register, and registers with an enable term.
    std::vector<int> after_clock_pins_;
    std::vector<uint64_t> andin_;        // column values, one bit per column
    std::vector<int> column_pin_;        // pin index driving each column, pins() when none
    std::vector<int> cleared_terms_;
    struct plain_input { int pin, col_true, col_comp; };
    std::vector<plain_input> plain_inputs_;
    std::vector<int> other_pins_, feedback_pins_, term_pins_, register_pins_;
    // Clock pins and enable pins that are nothing else (and, for clocks,
    // no latch gate), taken out of other_pins_.
    std::vector<int> clock_pins_, enable_pins_;
    // One-word parts whose plain inputs and feedback-only registers each
    // write columns no other of them writes: the columns as bits, so that
    // the start of a vector clears them at once and ORs each pin's in.
    struct column_pair { int pin; uint64_t one, zero; };  // the bits set when the level is 1, when it is 0
    bool word_pairs_ = false;
    uint64_t plain_bits_ = 0, feedback_bits_ = 0;
    std::vector<column_pair> plain_pairs_, feedback_pairs_;
    const uint8_t* fuses_ = nullptr;
    const passlib::device_description* device_ = nullptr;
    const uint8_t* current_ = nullptr;
    std::ostream* trace_ = nullptr;
    uint64_t* capture_andin_ = nullptr;
    uint8_t* capture_pins_ = nullptr;
    long fuse_count_ = 0;
    int columns_ = 0;
    int words_ = 1;
    int fault_slots_ = 0;
    int reset_term_ = -1, preset_term_ = -1;
    int latch_gate_ = -1;
    bool latches_open_ = false;
    int events_ = 0;
    uint16_t flags_ = 0;
    uint8_t dont_care_ = 0, hi_z_ = 0;
    // The level of each value code, looked up once per pin and vector.
    uint8_t levels_[16] = {0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
};

}  // namespace vecgrade
