/*
 * Draws a random design from a device description as products of signals, then blows the fuses
 * that encode it, so that a model built from the fuses can be compared with the equations.
 * make_design must return true before the design is used. The evaluator then takes applied vectors
 * one at a time, in sequence, because registers and previous clock levels carry over between them.
 * It holds the design by reference and reads the device through the design's pointer, so both must
 * outlive it. The last helpers draw vectors, put one fault into a fuse map and run a vector list
 * on a model of that map.
 */
#include "design_maker.h"

#include <algorithm>

#include "vecgrade/grading.h"
#include "vecgrade/test_model.h"
#include "vecgrade/vectors.h"

namespace vgtest {

using passlib::pin_kind;

namespace {

// Uniform in 0 to n - 1; n must be at least 1, since an empty range is undefined for the
// distribution.
int pick(std::mt19937& rng, int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

// Draws 1 to max_literals signals, dropping repeats instead of drawing again, so the product may
// come out shorter: with one allowed signal it has one literal whatever n was. It is empty only
// when nothing is allowed, and an empty product is constantly true.
product random_product(std::mt19937& rng, const std::vector<int>& allowed, int max_literals) {
    product p;
    if (allowed.empty()) return p;
    int n = 1 + pick(rng, max_literals);
    for (int k = 0; k < n; ++k) {
        int s = allowed[static_cast<std::size_t>(pick(rng, static_cast<int>(allowed.size())))];
        bool dup = false;
        // Compares the signal and ignores polarity, so a product cannot hold both a signal and its
        // complement, which would make it constantly false.
        for (const literal& l : p) dup |= l.signal == s;
        if (!dup) p.push_back({s, pick(rng, 2) == 0});
    }
    return p;
}

}  // namespace

// Works in passes: collect signals, read output forms, choose inputs and an evaluation order, draw
// the terms, then encode them. The order matters because register feedback replaces signals before
// any term refers to one. On false, `d` is left partly filled and only `why` is meaningful.
bool make_design(const passlib::device_description& dev, std::mt19937& rng, design& d, std::string& why,
                 bool feedback) {
    d = design{};
    d.device = &dev;
    d.columns = dev.arrays.front().row_length;
    // An intact line ANDs every signal with its own complement, so any line not written later
    // stays LOW.
    d.fuses.assign(static_cast<std::size_t>(dev.fuse_count), 1);
    const int np = dev.pin_count;
    d.pin_kind.resize(static_cast<std::size_t>(np));
    // Pin index to index in d.signals, or -1 for a pin without an input path.
    std::vector<int> io_signal(static_cast<std::size_t>(np), -1);

    // Signals: every pin with an input path (inputs, clock/inputs, i/o).
    for (int i = 0; i < np; ++i) {
        const passlib::pin_description& p = dev.pins[static_cast<std::size_t>(i)];
        d.pin_kind[static_cast<std::size_t>(i)] = static_cast<int>(p.pin_kind);
        if (p.pin_kind == pin_kind::feedback_select || p.pin_kind == pin_kind::checked) {
            why = "pin kind F or N";
            return false;
        }
        if (p.pin_kind == pin_kind::clock || p.pin_kind == pin_kind::clock_2 || p.pin_kind == pin_kind::clock_input)
            d.clock_pins.push_back(i);
        if (p.pin_kind == pin_kind::enable) d.enable_pins.push_back(i);
        if (p.has_input && p.pin_kind != pin_kind::feedback_select) {
            if (p.input_path.storage.storage_kind != passlib::storage_kind::none) {
                why = "registered input";
                return false;
            }
            io_signal[static_cast<std::size_t>(i)] = static_cast<int>(d.signals.size());
            d.signals.push_back({i, -1, p.input_path.true_column, p.input_path.complement_column});
            d.input_pins.push_back(i);
        }
    }

    // Outputs and their registers' feedback signals.
    for (int i = 0; i < np; ++i) {
        const passlib::pin_description& p = dev.pins[static_cast<std::size_t>(i)];
        if (!p.has_output) continue;
        const passlib::output_path& out = p.output_path;
        output_design o;
        o.pin = i;
        if (out.terms.letter != passlib::term_letter::t) { why = "term reference not T"; return false; }
        o.first_fuse = out.terms.fuse;
        switch (out.term_group.kind) {
        case passlib::term_group_kind::single:
            o.rows = o.first_rows = out.term_group.term_count;
            break;
        case passlib::term_group_kind::xor_sums:
            o.xor_sums = true;
            o.first_rows = out.term_group.term_count;
            // The second group's rows directly follow the first's: groups of 2 and 2 give rows =
            // 4, with rows 2 and 3 in the second sum.
            o.rows = o.first_rows + static_cast<int>(out.term_group.second_term_count);
            break;
        default: why = "term group other than N or X"; return false;
        }
        switch (out.inversion.kind) {
        case passlib::inversion_kind::none: break;
        case passlib::inversion_kind::inverted: o.inverted = true; break;
        case passlib::inversion_kind::fuse: {
            // A polarity fuse: sense I inverts when it is intact, N when blown.
            if (out.inversion.fuse < 0 || out.inversion.fuse >= dev.fuse_count) { why = "polarity fuse"; return false; }
            bool intact = pick(rng, 2) == 0;
            d.fuses[static_cast<std::size_t>(out.inversion.fuse)] = intact;
            // Sense 0 with an intact fuse gives true == true, inverted; sense 0 blown gives false
            // == true, not inverted. Any other sense swaps the two.
            o.inverted = intact == (out.inversion.sense == 0);
            break;
        }
        default: why = "inversion other than N, Y or P"; return false;
        }
        switch (out.enable.kind) {
        case passlib::enable_kind::always: break;
        case passlib::enable_kind::term:
            if (out.enable.active_low) { why = "active-low enable term"; return false; }
            o.enable = output_design::by_term;
            o.enable_fuse = out.enable.term.fuse;
            break;
        case passlib::enable_kind::pin:
            if (!out.enable.active_low) { why = "active-high enable pin"; return false; }
            o.enable = output_design::by_pin;
            // Pin numbers in the description count from 1, indices here from 0.
            o.enable_pin = static_cast<int>(out.enable.value) - 1;
            break;
        default: why = "enable form"; return false;
        }
        const passlib::storage& st = out.storage;
        bool registered = st.storage_kind == passlib::storage_kind::registered;
        if (st.storage_kind == passlib::storage_kind::fuse_register) {
            // The select fuse: sense R registers when it is intact, N when blown.
            if (st.select_fuse < 0 || st.select_fuse >= dev.fuse_count) { why = "select fuse"; return false; }
            bool intact = pick(rng, 2) == 0;
            d.fuses[static_cast<std::size_t>(st.select_fuse)] = intact;
            registered = intact == (st.select_sense == 0);
        }
        // A select fuse that came out combinational skips this block and also passes the storage
        // check in the else branch, so such an output is treated like one with no storage.
        if (registered) {
            if (st.reg.type != passlib::register_type::d && st.reg.type != passlib::register_type::e) {
                why = "register type";
                return false;
            }
            o.polarity_before = st.reg.type == passlib::register_type::e;
            if (st.reg.preload.kind != passlib::preload_kind::none) { why = "preload"; return false; }
            o.registered = true;
            // A clock pin of 0 becomes -1, and step() leaves such a register unclocked.
            o.clock_pin = st.reg.pins[4] - 1;
            d.registered_device = true;
            int fb = st.reg.pins[3];
            if (fb >= 1) {
                const passlib::pin_description& f = dev.pin(fb);
                if (fb - 1 < np) {
                    // The register feeds back through a package pin's columns:
                    // that pin's signal becomes the register's feedback.
                    int s = io_signal[static_cast<std::size_t>(fb - 1)];
                    // Overwriting in place keeps signal indices valid. With pin = -1 the entry no
                    // longer counts as an output pin, so any output may read it, while the package
                    // pin stays in input_pins and is still driven by vectors.
                    if (s >= 0) d.signals[static_cast<std::size_t>(s)] = {-1, i, f.input_path.true_column, f.input_path.complement_column};
                } else {
                    // A feedback node may share its columns with the pin:
                    // the register then takes the pin's place in the array.
                    bool shared = false;
                    for (signal_source& s : d.signals)
                        if (s.col_true == f.input_path.true_column) {
                            s = {-1, i, f.input_path.true_column, f.input_path.complement_column};
                            shared = true;
                        }
                    if (!shared) d.signals.push_back({-1, i, f.input_path.true_column, f.input_path.complement_column});
                }
            }
        } else if (st.storage_kind != passlib::storage_kind::none &&
                   st.storage_kind != passlib::storage_kind::fuse_register) {
            why = "storage kind";
            return false;
        }
        d.outputs.push_back(o);
    }

    // Which i/o pins stay inputs (their enable is never on), and an order in
    // which combinational outputs may read the ones before them.
    std::vector<int> comb;
    for (int k = 0; k < static_cast<int>(d.outputs.size()); ++k)
        if (!d.outputs[static_cast<std::size_t>(k)].registered) comb.push_back(k);
    // Each combinational output may read only those placed before it, so a random order varies the
    // chains while ruling out combinational loops.
    std::shuffle(comb.begin(), comb.end(), rng);
    std::vector<char> is_input(static_cast<std::size_t>(np), 0);
    for (int k : comb) {
        output_design& o = d.outputs[static_cast<std::size_t>(k)];
        bool io = d.pin_kind[static_cast<std::size_t>(o.pin)] == static_cast<int>(pin_kind::bidirectional);
        // About one in four of these i/o pins gives up its output. Its enable line is left intact,
        // hence LOW, and its signal can then be read by every output like an input.
        if (io && o.enable == output_design::by_term && pick(rng, 4) == 0) {
            o.enable_mode = 1;
            is_input[static_cast<std::size_t>(o.pin)] = 1;
        }
    }
    std::vector<int> base;  // signals readable by anything: inputs, feedback, i/o pins kept as inputs
    for (int s = 0; s < static_cast<int>(d.signals.size()); ++s) {
        const signal_source& src = d.signals[static_cast<std::size_t>(s)];
        // A pin that may be driven by its output is held back here, since its value is known only
        // once that output has been evaluated.
        bool output_pin = src.pin >= 0 && dev.pins[static_cast<std::size_t>(src.pin)].has_output &&
                          !is_input[static_cast<std::size_t>(src.pin)];
        if (!output_pin) base.push_back(s);
    }
    // Draws the sums and the enable for one output. Mode 1 can only have been set above for
    // combinational outputs, so registered ones get mode 0 or 2 here.
    auto fill = [&](output_design& o, const std::vector<int>& allowed) {
        auto terms = [&](int rows) {
            std::vector<product> ps;
            // From no products up to all rows: 7 rows give 0 to 7. With none, the sum is
            // constantly 0.
            int n = pick(rng, rows + 1);
            for (int k = 0; k < n; ++k) ps.push_back(random_product(rng, allowed, 4));
            return ps;
        };
        if (o.enable_mode == 1) return;  // an input: no terms at all
        o.first = terms(o.first_rows);
        if (o.xor_sums) o.second = terms(o.rows - o.first_rows);
        if (o.enable == output_design::by_term) {
            o.enable_mode = pick(rng, 3) == 0 ? 0 : 2;
            if (o.enable_mode == 2) o.enable_product = random_product(rng, allowed, 2);
        }
    };
    std::vector<int> readable = base;
    for (int k : comb) {
        output_design& o = d.outputs[static_cast<std::size_t>(k)];
        // Filled before its own signal is added, so an output cannot read itself.
        fill(o, readable);
        d.order.push_back(k);
        int s = io_signal[static_cast<std::size_t>(o.pin)];
        // The pin comparison rejects columns taken over by a register's feedback, which are
        // already in base; so are pins kept as inputs.
        if (feedback && s >= 0 && o.enable_mode != 1 && d.signals[static_cast<std::size_t>(s)].pin == o.pin)
            readable.push_back(s);
    }
    // Registers may read every signal, their own feedback included, because their data is sampled
    // before the edge and so closes no combinational loop.
    std::vector<int> all(d.signals.size());
    for (std::size_t s = 0; s < all.size(); ++s) all[s] = static_cast<int>(s);
    for (output_design& o : d.outputs)
        if (o.registered) fill(o, all);

    // Outputs sharing their product lines (a sum and its complement) share
    // the design's terms.
    for (std::size_t k = 0; k < d.outputs.size(); ++k)
        for (std::size_t j = 0; j < k; ++j)
            if (d.outputs[j].first_fuse == d.outputs[k].first_fuse && d.outputs[j].rows == d.outputs[k].rows) {
                // Without this copy, encoding the later output would overwrite the lines of the
                // earlier one, and the equations would no longer match the fuses.
                d.outputs[k].first = d.outputs[j].first;
                d.outputs[k].second = d.outputs[j].second;
                break;
            }

    // The fuse map: every product line the design uses, enable lines, and
    // unused lines left intact (always LOW).
    auto encode = [&](long first, const product* p) {
        if (first < 0 || first + d.columns > dev.fuse_count) return false;
        if (!p) return true;  // stays all intact
        // Blow the whole line, then restore one fuse per literal: for columns 4 and 5, the plain
        // signal keeps first + 4 and its complement first + 5.
        for (int c = 0; c < d.columns; ++c) d.fuses[static_cast<std::size_t>(first + c)] = 0;
        for (const literal& l : *p) {
            const signal_source& s = d.signals[static_cast<std::size_t>(l.signal)];
            d.fuses[static_cast<std::size_t>(first + (l.positive ? s.col_true : s.col_comp))] = 1;
        }
        return true;
    };
    for (const output_design& o : d.outputs) {
        for (int r = 0; r < o.rows; ++r) {
            const product* p = nullptr;
            if (r < o.first_rows && r < static_cast<int>(o.first.size())) p = &o.first[static_cast<std::size_t>(r)];
            // Index into the second sum: with first_rows = 2, row 3 is its product 1. Without an
            // XOR, rows equals first_rows and this stays negative.
            int r2 = r - o.first_rows;
            if (r2 >= 0 && r2 < static_cast<int>(o.second.size())) p = &o.second[static_cast<std::size_t>(r2)];
            if (!encode(o.first_fuse + static_cast<long>(r) * d.columns, p)) { why = "term outside the map"; return false; }
        }
        if (o.enable == output_design::by_term) {
            static const product none;
            long f = o.enable_fuse;
            // Mode 1 writes nothing, so the line stays LOW and the output is never enabled.
            if (o.enable_mode == 0) encode(f, &none);
            else if (o.enable_mode == 2) encode(f, &o.enable_product);
        }
    }
    return true;
}

// Registers and previous clock levels start at 0, so a plain 1 on a clock pin in the first vector
// already counts as a rising edge.
reference::reference(const design& d)
    : d_(d), q_(d.pin_kind.size(), 0), clock_prev_(d.pin_kind.size(), 0) {}

uint8_t reference::signal_value(int s, const std::vector<uint8_t>& levels, const std::vector<uint8_t>& pins) const {
    const signal_source& src = d_.signals[static_cast<std::size_t>(s)];
    if (src.register_of >= 0) return q_[static_cast<std::size_t>(src.register_of)] ^ 1;  // the true line carries /Q
    uint8_t v = pins[static_cast<std::size_t>(src.pin)];
    // 3 marks a pin that no output drives, which then reads the applied level.
    return v == 3 ? levels[static_cast<std::size_t>(src.pin)] : v;
}

// True when every literal matches; an empty product passes the loop and is true, in line with a
// fully blown fuse line.
bool reference::product_value(const product& p, const std::vector<uint8_t>& levels,
                              const std::vector<uint8_t>& pins) const {
    for (const literal& l : p)
        if ((signal_value(l.signal, levels, pins) == 1) != l.positive) return false;
    return true;
}

// ORs each group of products, an empty group giving 0; the second group counts only for an XOR
// output.
uint8_t reference::sum(const output_design& o, const std::vector<uint8_t>& levels, const std::vector<uint8_t>& pins) const {
    uint8_t a = 0, b = 0;
    for (const product& p : o.first) a |= product_value(p, levels, pins);
    for (const product& p : o.second) b |= product_value(p, levels, pins);
    return o.xor_sums ? a ^ b : a;
}

// Pin values before or after a clock: i/o pins read back what they show,
// or what is applied when they float; outputs in their chained order.
std::vector<uint8_t> reference::combinational(const std::vector<uint8_t>& levels) {
    std::vector<uint8_t> pins(levels.size(), 3);
    for (std::size_t i = 0; i < pins.size(); ++i)
        if (!d_.device->pins[i].has_output) pins[i] = levels[i];
    // Enable pins are active low and read from the applied levels. A term enable sees the pins
    // computed so far, which the evaluation order makes sufficient for combinational outputs.
    auto enabled = [&](const output_design& o) {
        switch (o.enable) {
        case output_design::always: return true;
        case output_design::by_pin: return levels[static_cast<std::size_t>(o.enable_pin)] == 0;
        case output_design::by_term:
            return o.enable_mode == 0 || (o.enable_mode == 2 && product_value(o.enable_product, levels, pins));
        }
        return true;
    };
    for (int k : d_.order) {
        const output_design& o = d_.outputs[static_cast<std::size_t>(k)];
        // Stored at once so that later outputs in the order read this value; a disabled output
        // leaves its pin at 3.
        if (enabled(o)) pins[static_cast<std::size_t>(o.pin)] = sum(o, levels, pins) ^ (o.inverted ? 1 : 0);
    }
    // Registered pins last: nothing reads them back but through their
    // register, and their enables may read any pin.
    for (const output_design& o : d_.outputs) {
        if (!o.registered) continue;
        // With the polarity at the D input the pin shows /Q whatever the polarity is; otherwise
        // only an inverted output does.
        uint8_t after = o.polarity_before || o.inverted ? 1 : 0;
        if (enabled(o)) pins[static_cast<std::size_t>(o.pin)] = q_[static_cast<std::size_t>(o.pin)] ^ after;
    }
    return pins;
}

// Settles the pins at the levels before the edge, loads the clocked registers from that state,
// then settles again with the same levels. Each call updates the register state and previous clock
// levels, so vectors must come in order.
std::vector<uint8_t> reference::step(const std::vector<uint8_t>& applied, int dont_care, int hi_z) {
    std::vector<uint8_t> levels(applied.size());
    for (std::size_t i = 0; i < applied.size(); ++i) {
        switch (applied[i]) {
        // A pulse code stands at its level before the edge: C at 0 and K at 1.
        case vecgrade::c_0: case vecgrade::c_c: case vecgrade::c_p: levels[i] = 0; break;
        case vecgrade::c_1: case vecgrade::c_k: levels[i] = 1; break;
        case vecgrade::c_z: levels[i] = static_cast<uint8_t>(hi_z); break;
        default: levels[i] = static_cast<uint8_t>(dont_care);
        }
    }
    std::vector<uint8_t> pre = combinational(levels);
    std::vector<uint8_t> edge(applied.size(), 0);
    for (int c : d_.clock_pins) {
        uint8_t a = applied[static_cast<std::size_t>(c)];
        // C and K clock on every vector, a plain 1 only after a low level. Since C leaves 0 behind
        // and K leaves 1, a 1 following C is an edge and a 1 following K is not.
        edge[static_cast<std::size_t>(c)] =
            a == vecgrade::c_c || a == vecgrade::c_k || (a == vecgrade::c_1 && clock_prev_[static_cast<std::size_t>(c)] == 0);
        clock_prev_[static_cast<std::size_t>(c)] = levels[static_cast<std::size_t>(c)];
    }
    bool clocked = false;
    // New values go into a copy because sum() reads q_ for feedback; updating in place would let
    // later registers see values already clocked.
    std::vector<uint8_t> next = q_;
    for (const output_design& o : d_.outputs) {
        if (!o.registered || o.clock_pin < 0 || !edge[static_cast<std::size_t>(o.clock_pin)]) continue;
        // Complements the data so that it cancels the /Q at the pin: a sum of 1 loads 0 and the
        // pin shows 1. When inverted, the sum loads unchanged and the pin shows its complement.
        uint8_t before = o.polarity_before && !o.inverted ? 1 : 0;
        next[static_cast<std::size_t>(o.pin)] = sum(o, levels, pre) ^ before;
        clocked = true;
    }
    if (!clocked) return pre;
    q_ = next;
    return combinational(levels);
}

// Clocks and enables are written after the inputs because a clock/input pin is in both lists and
// must end up with a clock code.
std::vector<uint8_t> random_vector(const design& d, std::mt19937& rng, bool with_x) {
    std::vector<uint8_t> v(d.pin_kind.size(), vecgrade::c_x);
    for (int i : d.input_pins) v[static_cast<std::size_t>(i)] = static_cast<uint8_t>((with_x && pick(rng, 8) == 0) ? int{vecgrade::c_x} : pick(rng, 2));
    // 1 is listed twice, giving it two chances in five, so plain rising edges and held high levels
    // turn up more often.
    static const uint8_t clocks[] = {vecgrade::c_0, vecgrade::c_1, vecgrade::c_1, vecgrade::c_c, vecgrade::c_k};
    for (int i : d.clock_pins) v[static_cast<std::size_t>(i)] = clocks[pick(rng, 5)];
    for (int i : d.enable_pins) v[static_cast<std::size_t>(i)] = pick(rng, 5) == 0 ? vecgrade::c_1 : vecgrade::c_0;
    return v;
}

// Works on a copy. For a stuck at 0, `fuse` must belong to a line starting at a multiple of
// `columns`: with 32 columns, fuse 70 makes 64 to 95 intact.
std::vector<uint8_t> with_fault(const std::vector<uint8_t>& fuses, int fuse, bool stuck_at_1, int columns) {
    std::vector<uint8_t> faulty = fuses;
    if (stuck_at_1) {
        faulty[static_cast<std::size_t>(fuse)] = 0;
    } else {
        const int first = fuse - fuse % columns;
        for (int c = 0; c < columns; ++c) faulty[static_cast<std::size_t>(first + c)] = 1;
    }
    return faulty;
}

// Stops at the first vector that gives the fault away. `built` tells a refused map from one that
// ran without a difference, since both return false; an empty list also returns false, with
// `built` true.
bool vectors_expose(const passlib::device_description& device, const std::vector<uint8_t>& fuses,
                    const vecgrade::vector_list& vectors, bool& built) {
    vecgrade::test_model bad;
    built = bad.build(device, fuses.data());
    if (!built) return false;
    bad.power_up();
    // simulate() must run first, as the comparison reads the state it leaves in the model; that
    // state also carries on to the next vector.
    for (int v = 0; v < vectors.count(); ++v)
        if (bad.simulate(vectors.row(v)) || vecgrade::compare_vector(bad, vectors.row(v), v + 1, nullptr)) return true;
    return false;
}

}  // namespace vgtest
