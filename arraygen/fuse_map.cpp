/*
 * Holds the fuse values of one device and turns a partly decided map into a finished one.
 * complete_map first settles the output cells pin by pin and then fills the arrays;
 * apply_fuse_statements can afterwards overwrite single fuses. The steps are tied together by
 * row_used: outside arrays of kind S and A, a row not marked there is rewritten as a whole by the
 * array pass, so code that decides a line must also mark its row.
 */
#include "arraygen/fuse_map.h"

namespace arraygen {

using passlib::feature;
using passlib::pin_kind;

namespace {

// The constructor and complete_map share this test, so the pins listed in outputs are of the same
// kinds that completion visits.
bool has_output_path(pin_kind k) {
    return k == pin_kind::output || k == pin_kind::bidirectional || k == pin_kind::feedback_select;
}

}  // namespace

device_map::device_map(const passlib::device_description& d, const arraygen_options& o, unsigned symbol,
                       const symbol_table& t)
    : dev(d), options(o), device_symbol(symbol), symbols(t) {
    fuses.assign(static_cast<std::size_t>(d.fuse_count > 0 ? d.fuse_count : 0), undecided);
    // Pin numbers start at 1, so each per-pin vector has one slot more than there are records, and
    // slot 0 stays unused.
    int n = records();
    pin_flags.assign(static_cast<std::size_t>(n + 1), 0);
    enables.resize(static_cast<std::size_t>(n + 1));
    modes.assign(static_cast<std::size_t>(n + 1), polarity_mode::positive_only);
    header_ok.assign(static_cast<std::size_t>(n + 1), 0);
    for (int p = 1; p <= n; ++p) {
        const passlib::pin_description& pd = d.pin(p);
        // complete_map looks up enables in this copy and not in the device description, so a
        // change made here for one pin takes effect there.
        if (pd.has_output) enables[static_cast<std::size_t>(p)] = pd.output_path.enable;
        if (has_output_path(pd.pin_kind))
            outputs.push_back({p, pd.output_path.term_group.available_terms(), 0});
    }
    for (const passlib::fuse_array& a : d.arrays) {
        row_used.emplace_back(static_cast<std::size_t>(a.rows > 0 ? a.rows : 0), 0);
        rows_allocated.push_back(0);
    }
    // The map registers itself as the sink for logical errors. The destructor sets the sink to
    // null and does not restore an earlier one, so two maps must not be alive at the same time.
    set_logical_sink(this);
}

device_map::~device_map() { set_logical_sink(nullptr); }

// Returns null for a pin without an entry. The pointer leads into the outputs vector, so it must
// not be kept across a change of that vector's size.
output_entry* device_map::output_of(int p) {
    for (output_entry& e : outputs)
        if (e.pin == p) return &e;
    return nullptr;
}

void device_map::set(int64_t fuse, uint8_t value) {
    // Testing before the cast matters: a negative number would otherwise turn into a huge index.
    if (fuse < 0 || fuse >= static_cast<int64_t>(fuses.size())) internal(428);
    fuses[static_cast<std::size_t>(fuse)] = value;
}

uint8_t device_map::get(int64_t fuse) const {
    if (fuse < 0 || fuse >= static_cast<int64_t>(fuses.size())) internal(428);
    return fuses[static_cast<std::size_t>(fuse)];
}

// Both bounds are inclusive and the first matching array wins. A fuse outside the arrays gives -1,
// which callers must test before they index with the result.
int device_map::array_of(int64_t fuse) const {
    for (std::size_t i = 0; i < dev.arrays.size(); ++i)
        if (fuse >= dev.arrays[i].first_fuse && fuse <= dev.arrays[i].last_fuse) return static_cast<int>(i);
    return -1;
}

// Accepts only the first fuse of a row. With first_fuse 1000 and row_length 44, fuse 1088 has
// offset 88 and gives row 2, while 1090 leaves a remainder and ends in error 424. The row must
// also fit inside the map, so a caller may go on to set row_length fuses from there.
device_map::row_ref device_map::row_at(int64_t fuse) const {
    int a = array_of(fuse);
    if (a < 0) internal(409);
    const passlib::fuse_array& fa = dev.arrays[static_cast<std::size_t>(a)];
    if (fa.row_length <= 0 || fa.rows <= 0) internal(424);
    int64_t offset = fuse - fa.first_fuse;
    if (offset % fa.row_length != 0 || offset / fa.row_length >= fa.rows) internal(424);
    if (fuse + fa.row_length > static_cast<int64_t>(fuses.size())) internal(424);
    return {a, static_cast<int>(offset / fa.row_length)};
}

// The result is within 1 to records() and can index the per-pin vectors directly. The symbol index
// itself is not checked here, and error is the number to report when the symbol is no pin of this
// device.
int device_map::pin_of_symbol(unsigned index, int error) const {
    const symbol& s = symbols.entries[index];
    if ((s.kind != 1 && s.kind != 2) || s.device_ref != device_symbol || s.pin_number < 1 ||
        static_cast<int>(s.pin_number) > records())
        intermediate(error);
    return static_cast<int>(s.pin_number);
}

// Counts the first array alone, the same one that rows_total reports, so that the two figures
// belong together.
int device_map::rows_used() const {
    if (row_used.empty()) return 0;
    int n = 0;
    for (uint8_t u : row_used[0]) n += u ? 1 : 0;
    return n;
}

int device_map::rows_total() const { return dev.arrays.empty() ? 0 : dev.arrays[0].rows; }

// Returns 1 or 2 for the kind of select that serves pin p, and 0 if there is none; enable_pin is
// written only when the result is not 0. The pairs feature holds first pin, pin count and enable
// pin: with 12, 4, 1, pin 15 gives 2 and enable pin 1, while pin 16 gives 0.
int enable_select_fuses(const device_map& m, int p, int& enable_pin) {
    const passlib::device_description& d = m.dev;
    if (d.has_feature(feature::enable_select_fuse) && p == d.values_of(feature::enable_select_fuse)[0]) {
        enable_pin = static_cast<int>(d.values_of(feature::enable_select_fuse)[1]);
        return 1;
    }
    if (d.has_feature(feature::enable_select_pairs)) {
        const auto& v = d.values_of(feature::enable_select_pairs);
        if (p >= v[0] && p < v[0] + v[1]) {
            enable_pin = static_cast<int>(v[2]);
            return 2;
        }
    }
    return 0;
}

// The values are first pin, pin count, first fuse and fuse step. With 12, 8, 2000, 2, pin 14 gives
// 2000 + 2 * 2 = 2004. A pin in neither range gives -1, which is no fuse number and must be tested
// for.
int64_t mode_fuse(const device_map& m, int p) {
    for (feature f : {feature::clock_mode_fuses, feature::clock_mode_fuses_b}) {
        if (!m.dev.has_feature(f)) continue;
        const auto& v = m.dev.values_of(f);
        if (p >= v[0] && p < v[0] + v[1]) return v[2] + static_cast<int64_t>(p - v[0]) * v[3];
    }
    return -1;
}

// ------------------------------------------------------------ completion

namespace {

// The lines of an output's term group: its term reference and every line
// after it up to its available terms.
template <typename F>
void for_each_line_of(device_map& m, int p, F f) {
    const passlib::output_path& op = m.pin(p).output_path;
    // A count below 1 still visits the term reference itself. A count that is too large ends
    // quietly at the edge of the array, so the walk does not run into a neighbouring one.
    int lines = op.term_group.available_terms();
    if (lines < 1) lines = 1;
    int64_t start = op.terms.fuse;
    int a = m.array_of(start);
    if (a < 0) return;
    int len = m.dev.arrays[static_cast<std::size_t>(a)].row_length;
    if (len <= 0) return;
    for (int i = 0; i < lines; ++i) {
        int64_t s = start + static_cast<int64_t>(i) * len;
        if (m.array_of(s) != a) return;
        f(s, len);
    }
}

// One decided fuse in the group is enough. A pin number outside the records gives false, so
// entries of a register descriptor can be passed in without a check.
bool term_decided(device_map& m, int p) {
    if (p < 1 || p > m.records() || !m.pin(p).has_output) return false;
    bool any = false;
    for_each_line_of(m, p, [&](int64_t s, int len) {
        for (int c = 0; c < len; ++c)
            if (m.decided(s + c)) any = true;
    });
    return any;
}

void blow_term(device_map& m, int p) {
    if (p < 1 || p > m.records() || !m.pin(p).has_output) return;
    for_each_line_of(m, p, [&](int64_t s, int len) {
        device_map::row_ref rr = m.row_at(s);
        for (int c = 0; c < len; ++c) m.set(s + c, blown);
        // The mark keeps the array pass away from this row; with unused_terms_intact that pass
        // could turn the blown fuses intact again.
        m.row_used[static_cast<std::size_t>(rr.array)][static_cast<std::size_t>(rr.row)] = 1;
    });
}

// Registers of storage kind S are clocked, preset and reset by product
// terms of their own; warn when the design leaves them unused.
void check_term_register(device_map& m, int p) {
    const passlib::storage& st = m.pin(p).output_path.storage;
    const passlib::register_descriptor& reg = st.reg;
    // Both answers are needed before blow_term runs, because the fuses it blows count as decided
    // too.
    bool reset = term_decided(m, reg.reset.pin);
    bool preset = term_decided(m, reg.preset.pin);
    if (m.pin_flags[static_cast<std::size_t>(p)] & pf_registered) {
        if (!reset && !preset) warning(401);
    } else if (!reset && !preset) {
        blow_term(m, reg.reset.pin);
        blow_term(m, reg.preset.pin);
        if (term_decided(m, reg.pins[4])) warning(402);
    }
}

// Reads the feature's values without asking whether the device has the feature, so callers test
// has_feature first.
bool in_range(const device_map& m, feature f, int p) {
    const auto& v = m.dev.values_of(f);
    return p >= v[0] && p < v[0] + v[1];
}

// The fuse that makes output cell p an input: (first pin, pin count,
// first fuse, fuse step) of feature bit 13.
int64_t input_cell_fuse(const device_map& m, int p) {
    // Gives a meaningful fuse only for a pin that in_range has accepted; the range is not tested
    // again here.
    const auto& v = m.dev.values_of(feature::input_cell_fuses);
    return v[2] + static_cast<int64_t>(p - v[0]) * v[3];
}

}  // namespace

// The pin pass has to come before the array pass, which recognises what is left to fill by
// undecided fuses and unmarked rows.
void complete_map(device_map& m) {
    const passlib::device_description& d = m.dev;
    if (d.has_feature(feature::always_blown_fuse)) m.set(d.values_of(feature::always_blown_fuse)[0], blown);
    for (int p = 1; p <= d.pin_count; ++p) {
        const passlib::pin_description& pd = m.pin(p);
        if (!has_output_path(pd.pin_kind)) continue;
        uint16_t flags = m.pin_flags[static_cast<std::size_t>(p)];
        const passlib::output_path& op = pd.output_path;
        const passlib::enable& en = m.enables[static_cast<std::size_t>(p)];
        if (!(flags & pf_output)) {
            if ((flags & pf_input) && d.has_feature(feature::fixed_enables) &&
                en.kind != passlib::enable_kind::always && en.kind != passlib::enable_kind::pin)
                m.set(en.term.fuse, blown);
            if (pd.pin_kind == pin_kind::feedback_select && (flags & pf_input) &&
                d.has_feature(feature::register_type_fuses)) {
                const symbol* s = nullptr;
                for (const symbol& e : m.symbols.entries)
                    if ((e.kind == 1 || e.kind == 2) && e.device_ref == m.device_symbol &&
                        static_cast<int>(e.pin_number) == p)
                        s = &e;
                // A pin without a symbol is treated like feedback mode 0, and if several symbols
                // match, the last one decides. A negative third entry means there is no fuse to
                // set.
                if ((!s || s->feedback_mode() == 0) && pd.fuse_triple[2] >= 0) m.set(pd.fuse_triple[2], intact);
            }
            // A cell the design names but does not drive becomes an input
            // where the part has a fuse for it, so its output does not fight
            // the signal; that holds too where minimising took every
            // literal of the pin out of the equations.
            bool declared = false;
            for (const symbol& e : m.symbols.entries)
                if ((e.kind == 1 || e.kind == 2) && e.device_ref == m.device_symbol && static_cast<int>(e.pin_number) == p)
                    declared = true;
            if ((declared || (flags & pf_input)) && d.has_feature(feature::input_cell_fuses) &&
                in_range(m, feature::input_cell_fuses, p))
                m.set(input_cell_fuse(m, p), blown);
            if (op.inversion.kind == passlib::inversion_kind::kind_e)
                for (int i = 0; i < 4; ++i) m.set(op.inversion.fuse + i, blown);
            if (op.inversion.kind == passlib::inversion_kind::fuse) m.set(op.inversion.fuse, intact);
            if (en.kind == passlib::enable_kind::fuse_term) m.set(en.fuse, intact);
            if (op.storage.storage_kind == passlib::storage_kind::fuse_register ||
                op.storage.storage_kind == passlib::storage_kind::fuse_latch) {
                // A cell the design reads but does not drive is an input: its
                // feedback must come from the pin, not from the register the
                // select fuse would otherwise choose (the output stays
                // disabled through its unused enable row).
                bool only_input = (flags & pf_input) && !(flags & (pf_output | pf_enable));
                uint8_t plain = op.storage.select_sense == 1 ? intact : blown;
                // The bypass feature comes first and blows the select fuse whatever its sense.
                // Where the select fuse is shared, a value already decided is kept, since a later
                // cell would otherwise change the mode of an earlier one.
                if (d.has_feature(feature::register_bypass) && in_range(m, feature::register_bypass, p) && only_input)
                    m.set(op.storage.select_fuse, blown);
                else if (only_input &&
                         (!d.has_feature(feature::shared_register_select) || !m.decided(op.storage.select_fuse)))
                    m.set(op.storage.select_fuse, plain);
                else if (!d.has_feature(feature::shared_register_select) || !m.decided(op.storage.select_fuse))
                    m.set(op.storage.select_fuse, intact);
            }
        } else {
            bool term_enable = en.kind == passlib::enable_kind::term ||
                               en.kind == passlib::enable_kind::fuse_term ||
                               en.kind == passlib::enable_kind::kind_a;
            // Enable-select fuses (feature bits 0 and 1) are no line: without
            // an enable equation they keep their array's completion value.
            int enable_pin = 0;
            if (term_enable && enable_select_fuses(m, p, enable_pin) == 0) {
                device_map::row_ref rr = m.row_at(en.term.fuse);
                auto& used = m.row_used[static_cast<std::size_t>(rr.array)][static_cast<std::size_t>(rr.row)];
                // Only an enable line that nothing has claimed is filled here. With every literal
                // blown a product term is always true, which keeps the output enabled. Marking the
                // row stops the array pass from filling it again.
                if (!used) {
                    int len = d.arrays[static_cast<std::size_t>(rr.array)].row_length;
                    uint8_t value = d.has_feature(feature::fixed_enables) ? intact : blown;
                    for (int c = 0; c < len; ++c) m.set(en.term.fuse + c, value);
                    used = 1;
                }
            }
            if (op.storage.storage_kind == passlib::storage_kind::kind_s) check_term_register(m, p);
        }
    }
    for (std::size_t i = 0; i < d.arrays.size(); ++i) {
        const passlib::fuse_array& a = d.arrays[i];
        char kind = a.array_kind;
        if (kind == 'S' || kind == 'A') {
            // These two kinds are filled fuse by fuse and not by row, so values set in the pin
            // pass survive even though no row was marked for them.
            for (int64_t f = a.first_fuse; f <= a.last_fuse && f < static_cast<int64_t>(m.fuses.size()); ++f)
                if (f >= 0 && m.fuses[static_cast<std::size_t>(f)] == undecided)
                    m.fuses[static_cast<std::size_t>(f)] = kind == 'S' ? intact : blown;
            continue;
        }
        if (a.row_length <= 0) continue;
        bool rest_intact = kind == 'I' && m.options.unused_terms_intact;
        for (int row = 0; row < a.rows; ++row) {
            if (m.row_used[i][static_cast<std::size_t>(row)]) continue;
            int64_t s = a.first_fuse + static_cast<int64_t>(row) * a.row_length;
            for (int c = 0; c < a.row_length; ++c) {
                int64_t f = s + c;
                if (f < 0 || f >= static_cast<int64_t>(m.fuses.size()) || f > a.last_fuse) break;
                m.fuses[static_cast<std::size_t>(f)] = (c < a.kept_fuses || rest_intact) ? intact : blown;
            }
        }
    }
}

// Stops at the "$" and leaves it for the caller. A later statement for the same fuse replaces an
// earlier one. row_used is not touched, so rows changed here do not alter the count of used terms.
void apply_fuse_statements(tm3_reader& r, device_map& m) {
    for (;;) {
        r.skip_white();
        if (r.current() == '$') return;
        if (r.current() == eof_char) intermediate(403);
        if (r.current() == 'G') {
            // The security fuse is no fuse of the map: the JEDEC file's G
            // field carries it.
            r.next();
            m.security = r.read_hex32() != 0;
            r.expect(';', 453);
            continue;
        }
        read_fuse_statement(r, m.dev.fuse_count, [&](uint32_t fuse, int bit) {
            // A number beyond the map is reported as a logical error and that fuse is skipped;
            // reading goes on, so further mistakes show up in the same run.
            if (fuse >= m.fuses.size()) {
                logical(m_fuse_range, static_cast<long>(fuse));
                return;
            }
            m.fuses[fuse] = bit ? blown : intact;
        });
    }
}

}  // namespace arraygen
