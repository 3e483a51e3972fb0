/*
 * Searches two programmed parts for a case in which their pins differ and reports the first one it
 * meets. Both searches take the free levels as the bits of a pattern, count through the patterns
 * or draw them from a seeded generator, and put the same pattern to both sides. One runs two
 * VECGRADE models before a clock and, with registers present, after it; the other evaluates the
 * cubes of two read designs directly. A verdict starts as not the same, so an early return needs
 * only to give its reason.
 */
#include "jed2volm/function_compare.h"

#include <random>

#include "jed2volm/fuse_reading.h"
#include "vecgrade/test_model.h"
#include "vecgrade/vectors.h"

namespace jed2volm {

namespace {

// Ten inputs and four registers make 14 bits and 16384 exhaustive cases; with eight registers the
// 18 bits pass the limit and 20000 patterns are drawn.
constexpr int exhaustive_bits = 16;
constexpr long random_cases = 20000;

bool is_clock(const vecgrade::model_pin& p) { return p.type & (vecgrade::t_clk | vecgrade::t_clk_inp); }

std::string levels_text(const std::vector<uint8_t>& v) {
    std::string s;
    for (uint8_t x : v) s += x == vecgrade::level_z ? 'Z' : static_cast<char>('0' + x);
    return s;
}

}  // namespace

// Two maps count as the same when simulate() returns the same result and the shown levels agree in
// each phase of each case.
function_verdict compare_function(const passlib::device_description& da, const std::vector<uint8_t>& fa,
                                  const passlib::device_description& db, const std::vector<uint8_t>& fb,
                                  uint32_t seed) {
    function_verdict v;
    vecgrade::test_model ma, mb;
    if (!ma.build(da, fa.data()) || !mb.build(db, fb.data())) {
        v.difference = "a part VECGRADE does not model";
        return v;
    }
    if (ma.pins() != mb.pins()) {
        v.difference = "the parts have different pin counts";
        return v;
    }
    const int np = ma.pins();
    bool registers = false;
    std::vector<int> regs, inputs, clocks;
    for (int i = 0; i < np; ++i) {
        bool ra = ma.pin(i).type & vecgrade::t_reg, rb = mb.pin(i).type & vecgrade::t_reg;
        // One state vector, indexed by regs, loads both models, so a register must sit at the same
        // pin in both.
        if (ra != rb) {
            v.difference = "pin " + std::to_string(i + 1) + " is registered in one map only";
            return v;
        }
        if (ra) regs.push_back(i);
        registers = registers || ra;
    }
    for (int i = 0; i < np; ++i) {
        const auto &pa = ma.pin(i), &pb = mb.pin(i);
        // A pin that clocks either map is kept out of the pattern and driven by the phases below.
        // Without registers there is no clock phase, and such a pin can vary as an input.
        if (registers && (is_clock(pa) || is_clock(pb))) clocks.push_back(i);
        else if ((pa.type | pb.type) & vecgrade::t_low_types) inputs.push_back(i);
    }
    const int bits = static_cast<int>(inputs.size() + regs.size());
    v.exhaustive = bits <= exhaustive_bits;
    const long total = v.exhaustive ? 1L << bits : random_cases;
    std::mt19937 random(seed);
    std::vector<uint8_t> vector(static_cast<std::size_t>(np));
    std::vector<uint8_t> state(regs.size());
    auto shown = [&](const vecgrade::test_model& m) {
        // Pins without terms stay Z, so a difference in levels can come only from a pin that has
        // terms in at least one map.
        std::vector<uint8_t> out(static_cast<std::size_t>(np), vecgrade::level_z);
        for (int i = 0; i < np; ++i)
            if (m.pin(i).type & vecgrade::t_has_terms) out[static_cast<std::size_t>(i)] = m.pin(i).pin_value;
        return out;
    };
    auto start = [&](vecgrade::test_model& m) {
        m.power_up();
        for (std::size_t r = 0; r < regs.size(); ++r) {
            vecgrade::model_pin& p = m.pin(regs[r]);
            // The state holds pin levels, so a pin with an inversion after its register needs the
            // complement stored: level 1 loads 0 there, and 1 in a part without the inversion.
            uint8_t inverted = (p.type & vecgrade::t_invert_after) ? 1 : 0;
            p.reg_value = static_cast<uint8_t>(state[r] ^ inverted);
        }
    };
    for (long n = 0; n < total; ++n) {
        uint64_t pattern = v.exhaustive ? static_cast<uint64_t>(n) : (static_cast<uint64_t>(random()) << 32) | random();
        for (int i = 0; i < np; ++i) vector[static_cast<std::size_t>(i)] = vecgrade::pack(vecgrade::c_x, vecgrade::c_x);
        // Input k takes bit k and the registers take the bits above: with three inputs and two
        // registers, pattern 13 (01101) sets inputs 0 and 2 high and register 0 to 1.
        for (std::size_t k = 0; k < inputs.size(); ++k)
            vector[static_cast<std::size_t>(inputs[k])] = vecgrade::pack((pattern >> k) & 1 ? vecgrade::c_1 : vecgrade::c_0, vecgrade::c_x);
        for (std::size_t r = 0; r < regs.size(); ++r) state[r] = (pattern >> (inputs.size() + r)) & 1;
        for (int c : clocks) vector[static_cast<std::size_t>(c)] = vecgrade::pack(vecgrade::c_0, vecgrade::c_x);
        start(ma);
        start(mb);
        // The models are not started again between the phases: the clock acts on the state phase 0
        // left.
        for (int phase = 0; phase < (registers ? 2 : 1); ++phase) {
            if (phase == 1)
                for (int c : clocks) vector[static_cast<std::size_t>(c)] = vecgrade::pack(vecgrade::c_c, vecgrade::c_x);
            int sa = ma.simulate(vector.data()), sb = mb.simulate(vector.data());
            std::vector<uint8_t> oa = shown(ma), ob = shown(mb);
            if (sa != sb || oa != ob) {
                std::string in;
                for (int i = 0; i < np; ++i) in += vecgrade::value_char(vecgrade::applied(vector[static_cast<std::size_t>(i)]));
                v.difference = std::string(phase ? "after a clock" : "before the clock") + ", pins " + in +
                               ", registers " + levels_text(state) + ": " + levels_text(oa) + " against " + levels_text(ob);
                v.cases = n + 1;
                return v;
            }
        }
    }
    v.cases = total;
    v.same = true;
    return v;
}

// Needs no model: the cubes of both designs are evaluated on one shared string of levels, which is
// why the pin counts must agree.
function_verdict compare_read_function(const read_design& a, const read_design& b, uint32_t seed) {
    function_verdict v;
    if (a.pins != b.pins) {
        v.difference = "the parts have different pin counts";
        return v;
    }
    std::vector<int> inputs;
    // A pin that only one design reads must vary too, or a difference it causes would be missed. A
    // pin neither reads stays '0'.
    for (int p = 1; p <= a.pins; ++p)
        if (pin_is_read(a, p) || pin_is_read(b, p)) inputs.push_back(p);
    const int bits = static_cast<int>(inputs.size());
    v.exhaustive = bits <= exhaustive_bits;
    const long total = v.exhaustive ? 1L << bits : random_cases;
    std::mt19937 random(seed);
    std::string levels(static_cast<std::size_t>(a.pins), '0');
    auto holds = [&](const cube& c) {
        for (std::size_t i = 0; i < c.size(); ++i)
            if (c[i] != '-' && c[i] != levels[i]) return false;
        return true;
    };
    auto value = [&](const read_design& d, int pin) -> char {
        for (const read_output& o : d.outputs) {
            if (o.pin != pin) continue;
            if (o.enable == enable_form::never || (o.enable == enable_form::term && !holds(o.enable_term))) return 'Z';
            // An empty sum leaves s false: the pin shows 0, or 1 where the output is negated.
            bool s = false;
            for (const cube& c : o.sum) s = s || holds(c);
            return (s != o.negated) ? '1' : '0';
        }
        // A pin that is no output of this design compares as a disabled one.
        return 'Z';
    };
    for (long n = 0; n < total; ++n) {
        uint64_t pattern = v.exhaustive ? static_cast<uint64_t>(n) : (static_cast<uint64_t>(random()) << 32) | random();
        for (std::size_t k = 0; k < inputs.size(); ++k)
            levels[static_cast<std::size_t>(inputs[k] - 1)] = (pattern >> k) & 1 ? '1' : '0';
        for (int p = 1; p <= a.pins; ++p) {
            char x = value(a, p), y = value(b, p);
            if (x != y) {
                v.difference = "pin " + std::to_string(p) + " shows " + x + " against " + y + " at levels " + levels;
                // n counts from 0; the failing case is included.
                v.cases = n + 1;
                return v;
            }
        }
    }
    v.cases = total;
    v.same = true;
    return v;
}

}  // namespace jed2volm
