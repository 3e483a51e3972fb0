#include "vecgrade/undetected.h"

#include <algorithm>
#include <vector>

namespace vecgrade {

namespace {

// A literal of a term: a signal (index into the signals searched, -1 for a
// column nothing drives, which stays 0) and which column of its pair.
struct literal {
    int signal;
    bool complement;
};

// Bit lane L of signal j (j < 6) is bit j of L: 64 cases at a time.
constexpr uint64_t lane_patterns[6] = {0xAAAAAAAAAAAAAAAAULL, 0xCCCCCCCCCCCCCCCCULL, 0xF0F0F0F0F0F0F0F0ULL,
                                       0xFF00FF00FF00FF00ULL, 0xFFFF0000FFFF0000ULL, 0xFFFFFFFF00000000ULL};

uint64_t term_value(const std::vector<literal>& literals, const uint64_t* x) {
    uint64_t w = ~uint64_t{0};
    for (const literal& l : literals) w &= l.signal < 0 ? 0 : (l.complement ? ~x[l.signal] : x[l.signal]);
    return w;
}

}  // namespace

bool proved_redundant(const test_model& m, int fuse, bool sa1) {
    const int columns = m.columns();
    int term = -1;
    for (int t = 0; t < m.terms() && term < 0; ++t)
        if (fuse >= m.term_first(t) && fuse < m.term_first(t) + columns) term = t;
    if (term < 0) return false;

    // The terms whose OR the fault can change: the term's group of its
    // pin's sum, or the enable, reset or preset term alone.
    std::vector<int> group;
    for (int i = 0; i < m.pins() && group.empty(); ++i) {
        const model_pin& p = m.pin(i);
        if (!(p.type & t_has_terms)) continue;
        if (term == p.enable_term && (p.type & t_term_enable)) {
            group.push_back(term);
        } else if (term >= p.term_begin && term < p.term_begin + p.term_count) {
            const int split = p.term_begin + ((p.type & t_xor) ? p.xor_split : p.term_count);
            const int begin = term < split ? p.term_begin : split;
            const int end = term < split ? split : p.term_begin + p.term_count;
            for (int t = begin; t < end; ++t) group.push_back(t);
        }
    }
    if (group.empty() && (term == m.reset_term() || term == m.preset_term())) group.push_back(term);
    if (group.empty()) return false;

    // Column pairs something drives: an input or a pin read back, or a
    // register's feedback; each carries one signal and its complement. A
    // pair nothing drives stays 0 on both columns.
    constexpr int undriven = -2, unused = -1;
    std::vector<int> signal_of(static_cast<std::size_t>(columns / 2 + 1), undriven);
    auto drive = [&](int a, int b) {
        if (a < 0 && b < 0) return true;
        if (a < 0 || b < 0 || a / 2 != b / 2 || a == b) return false;
        signal_of[static_cast<std::size_t>(a / 2)] = unused;
        return true;
    };
    for (int i = 0; i < m.pins(); ++i) {
        const model_pin& p = m.pin(i);
        if (!drive(p.col_true, p.col_comp) || !drive(p.fb_first, p.fb_second)) return false;
    }

    int signals = 0;
    std::vector<std::vector<literal>> good(group.size());
    std::vector<literal> faulty;
    for (std::size_t k = 0; k < group.size(); ++k) {
        const int first = m.term_first(group[k]);
        for (int c = 0; c < columns; ++c) {
            if (!m.intact(first + c)) continue;
            int& s = signal_of[static_cast<std::size_t>(c / 2)];
            if (s == unused) s = signals++;
            const literal l{s == undriven ? -1 : s, (c & 1) != 0};
            good[k].push_back(l);
            if (group[k] == term && sa1 && first + c != fuse) faulty.push_back(l);
        }
    }
    if (signals > proof_signals) return false;

    const int low = std::min(signals, 6);
    const uint64_t lanes = low == 6 ? ~uint64_t{0} : (uint64_t{1} << (1 << low)) - 1;
    uint64_t x[proof_signals];
    std::copy(lane_patterns, lane_patterns + low, x);
    const long blocks = 1L << (signals - low);
    for (long b = 0; b < blocks; ++b) {
        for (int j = low; j < signals; ++j) x[j] = ((b >> (j - low)) & 1) ? ~uint64_t{0} : 0;
        uint64_t before = 0, after = sa1 ? term_value(faulty, x) : 0;
        for (std::size_t k = 0; k < group.size(); ++k) {
            const uint64_t w = term_value(good[k], x);
            before |= w;
            if (group[k] != term) after |= w;
        }
        if ((before ^ after) & lanes) return false;
    }
    return true;
}

void explain_undetected(const test_model& model, fault_table& faults) {
    if (faults.why0.size() != faults.sa0.size() || faults.why1.size() != faults.sa1.size()) return;
    const int columns = model.columns();
    int term_first = -1;
    bool term_redundant = false;
    for (int f = 0; f < faults.slots(); ++f) {
        const std::size_t k = static_cast<std::size_t>(f);
        if (faults.sa0[k] == 0) {
            // A term's stuck-at-0 is one fault, whichever fuse it is listed at.
            if (f - f % columns != term_first) {
                term_first = f - f % columns;
                term_redundant = proved_redundant(model, f, false);
            }
            faults.why0[k] = term_redundant ? reason_redundant
                             : faults.why0[k] == reason_contention ? reason_contention
                                                                   : reason_not_found;
        }
        if (faults.sa1[k] == 0)
            faults.why1[k] = proved_redundant(model, f, true) ? reason_redundant
                             : faults.why1[k] == reason_contention ? reason_contention
                                                                   : reason_not_found;
    }
}

}  // namespace vecgrade
