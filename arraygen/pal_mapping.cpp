// Places the reduced equations of a PAL or FPLA device on its fuse map:
// input attributes, the equation headers (section 1: polarity, register
// and enable decisions), then the equations (section 2: every product term
// on a product line of the output's term group).
#include <memory>

#include "arraygen/equation.h"
#include "arraygen/fuse_map.h"
#include "arraygen/term_sharing.h"
#include "passlib/token_stream.h"

namespace arraygen {

using passlib::feature;
using passlib::pin_kind;

namespace {

constexpr uint8_t output_header_ok = 1;
constexpr uint8_t enable_header_ok = 2;

const symbol* symbol_of_pin(const device_map& m, int p) {
    for (const symbol& s : m.symbols.entries)
        if ((s.kind == 1 || s.kind == 2) && s.device_ref == m.device_symbol && static_cast<int>(s.pin_number) == p)
            return &s;
    return nullptr;
}

bool is_output_kind(pin_kind k) {
    return k == pin_kind::output || k == pin_kind::bidirectional || k == pin_kind::feedback_select;
}

// ------------------------------------------------------------ input attributes

}  // namespace

void apply_input_attributes(device_map& m) {
    const passlib::device_description& d = m.dev;
    for (const symbol& s : m.symbols.entries) {
        if ((s.kind != 1 && s.kind != 2) || s.device_ref != m.device_symbol) continue;
        int p = static_cast<int>(s.pin_number);
        if (p < 1 || p > m.records()) continue;
        const passlib::pin_description& pd = m.pin(p);
        pin_kind k = pd.pin_kind;
        if ((k == pin_kind::input || k == pin_kind::bidirectional || k == pin_kind::feedback_select ||
             k == pin_kind::clock_input) &&
            pd.input_path.storage.storage_kind == passlib::storage_kind::fuse_register) {
            const passlib::storage& st = pd.input_path.storage;
            // Sense N: intact selects the plain input; sense R: intact
            // selects the register.
            uint8_t plain = st.select_sense == 1 ? intact : blown;
            uint8_t other = plain == intact ? blown : intact;
            m.set(st.select_fuse, plain);
            unsigned a = s.input_storage();
            if (a == 1) {
                m.set(st.select_fuse, other);
                if (st.reg.type == passlib::register_type::l) logical(m_latch_but_register, s.name);
            } else if (a == 3) {
                m.set(st.select_fuse, other);
                if (st.reg.type != passlib::register_type::l) logical(m_register_but_latch, s.name);
            }
        }
        if (k == pin_kind::feedback_select) {
            unsigned mode = s.feedback_mode();
            static const uint16_t flag_of[] = {0, pf_feed_first, pf_feed_second, pf_feed_third};
            static const int error_of[] = {0, m_feed_or, m_feed_reg, m_feed_pin};
            if (mode >= 1 && mode <= 3) {
                int32_t fuse = pd.fuse_triple[mode - 1];
                m.pin_flags[static_cast<std::size_t>(p)] |= flag_of[mode];
                if (fuse == -1) logical(error_of[mode], s.name);
                else m.set(fuse, intact);
            }
        }
        if (d.has_feature(feature::attribute_fuses)) {
            const auto& v = d.values_of(feature::attribute_fuses);
            if (p >= v[0] && p < v[0] + v[2]) {
                int record = static_cast<int>(v[1]) + (p - static_cast<int>(v[0]));
                unsigned a = s.register_attribute();
                if (a != 1 && a != 2) intermediate(454);
                if (record < 1 || record > m.records() || !m.pin(record).has_output) internal(428);
                m.set(m.pin(record).output_path.terms.fuse, a == 1 ? intact : blown);
            }
        }
    }
}

namespace {

// ------------------------------------------------------------ section 1

polarity_mode mode_of(const passlib::inversion& inv) {
    switch (inv.kind) {
    case passlib::inversion_kind::none: return polarity_mode::positive_only;
    case passlib::inversion_kind::inverted: return polarity_mode::complemented_only;
    case passlib::inversion_kind::fuse:
        return inv.sense == 0 ? polarity_mode::fuse_for_complemented : polarity_mode::fuse_for_positive;
    case passlib::inversion_kind::kind_e: return polarity_mode::four_fuse_selector;
    case passlib::inversion_kind::kind_t: return polarity_mode::either_free;
    }
    internal(407);
}

uint16_t group_flag(passlib::term_group_kind g) {
    switch (g) {
    case passlib::term_group_kind::single: return pf_group_n;
    case passlib::term_group_kind::xor_sums: return pf_group_x;
    case passlib::term_group_kind::selected: return pf_group_s;
    case passlib::term_group_kind::fuse_xor: return pf_group_p;
    case passlib::term_group_kind::fuse_pairs: return 0;
    }
    return 0;
}

// The register-type fuse of an output, through the pin ranges of feature
// bits 24 and 25: (first pin, pin count, first fuse, fuses per pin).
int64_t register_type_fuse(const device_map& m, int p) {
    for (feature f : {feature::register_type_fuses, feature::register_type_fuses_b}) {
        if (!m.dev.has_feature(f)) continue;
        const auto& v = m.dev.values_of(f);
        if (p >= v[0] && p < v[0] + v[1]) return v[2] + static_cast<int64_t>(p - v[0]) * v[3];
    }
    return -1;
}

void header_polarity(device_map& m, int p, polarity_mode mode, bool complemented, const passlib::inversion& inv,
                     const std::string& name, bool output) {
    if (output) {
        if (mode == polarity_mode::four_fuse_selector)
            for (int i = 0; i < 4; ++i) m.set(inv.fuse + i, blown);
        if (mode == polarity_mode::fuse_for_complemented || mode == polarity_mode::fuse_for_positive)
            m.set(inv.fuse, blown);
    }
    (void)p;
    if (complemented) {
        switch (mode) {
        case polarity_mode::either_free:
        case polarity_mode::complemented_only:
        case polarity_mode::fuse_for_positive: break;
        case polarity_mode::four_fuse_selector: m.set(inv.fuse, intact); break;
        case polarity_mode::positive_only: logical(m_cant_invert, name); break;
        case polarity_mode::fuse_for_complemented: m.set(inv.fuse, intact); break;
        }
    } else {
        switch (mode) {
        case polarity_mode::four_fuse_selector: m.set(inv.fuse + 1, intact); break;
        case polarity_mode::positive_only:
        case polarity_mode::fuse_for_complemented:
        case polarity_mode::either_free: break;
        case polarity_mode::complemented_only: logical(m_cant_invert, name); break;
        case polarity_mode::fuse_for_positive: m.set(inv.fuse, intact); break;
        }
    }
}

void output_register(device_map& m, int p, const equation& eq, const std::string& name) {
    const passlib::output_path& op = m.pin(p).output_path;
    const passlib::storage& st = op.storage;
    uint16_t& flags = m.pin_flags[static_cast<std::size_t>(p)];
    // A pin refused as registered has no register to read back: its
    // literals read the pin, so the design's one error is said once.
    if (eq.registered && st.storage_kind != passlib::storage_kind::none) flags |= pf_registered;
    switch (st.storage_kind) {
    case passlib::storage_kind::none:
        if (eq.registered) logical(m_not_registered, name);
        break;
    case passlib::storage_kind::registered:
        if (!eq.registered) logical(m_is_registered, name);
        break;
    case passlib::storage_kind::fuse_register:
    case passlib::storage_kind::fuse_latch: {
        uint8_t plain = st.select_sense == 1 ? intact : blown;
        uint8_t want = eq.registered ? (plain == intact ? blown : intact) : plain;
        if (m.dev.has_feature(feature::shared_register_select) && m.decided(st.select_fuse) && m.get(st.select_fuse) != want)
            logical(m_register_group, name);
        m.set(st.select_fuse, want);
        break;
    }
    case passlib::storage_kind::kind_e:
        if (eq.registered) {
            m.set(st.select_fuse + 2, m.get(st.select_fuse));
            m.set(st.select_fuse + 3, m.get(st.select_fuse + 1));
            m.set(st.select_fuse, blown);
            m.set(st.select_fuse + 1, blown);
        }
        break;
    case passlib::storage_kind::kind_s:
    case passlib::storage_kind::kind_t: break;
    }
    bool fuse_selected = st.storage_kind == passlib::storage_kind::fuse_register ||
                         st.storage_kind == passlib::storage_kind::kind_e ||
                         st.storage_kind == passlib::storage_kind::fuse_latch ||
                         st.storage_kind == passlib::storage_kind::kind_t;
    if (m.dev.has_feature(feature::register_pin_enable) && fuse_selected && eq.registered) {
        passlib::enable& en = m.enables[static_cast<std::size_t>(p)];
        en.kind = passlib::enable_kind::pin;
        en.letter = 'E';
        en.value = m.dev.values_of(feature::register_pin_enable)[0];
        en.active_low = m.dev.values_of(feature::register_pin_enable)[1] != 0 ? 1 : 0;
    }
    if (m.dev.has_feature(feature::register_type_fuses)) {
        const symbol* s = symbol_of_pin(m, p);
        unsigned a = s ? s->register_attribute() : 0;
        if (a == 1 || a == 3) {
            int64_t fuse = register_type_fuse(m, p);
            if (fuse >= 0) m.set(fuse, a == 1 ? intact : blown);
        } else if (a == 2 || a == 4) {
            logical(m_register_type, name);
        }
    }
}

void read_header(device_map& m, const equation& eq) {
    int p = m.pin_of_symbol(eq.target, 440);
    const std::string& name = m.name_of(eq.target);
    const passlib::pin_description& pd = m.pin(p);
    uint16_t& flags = m.pin_flags[static_cast<std::size_t>(p)];
    if (!eq.enable && (flags & pf_output)) intermediate(427);
    if (eq.enable && (flags & pf_enable) && (m.header_ok[static_cast<std::size_t>(p)] & enable_header_ok))
        intermediate(429);
    if (!is_output_kind(pd.pin_kind)) {
        logical(m_not_output, name);
        return;
    }
    const passlib::output_path& op = pd.output_path;
    if (!eq.enable) {
        flags |= pf_output;
        if (eq.complemented) flags |= pf_complement;
        if (output_entry* e = m.output_of(p)) e->used = 1;
        flags |= group_flag(op.term_group.kind);
        polarity_mode mode = mode_of(op.inversion);
        m.modes[static_cast<std::size_t>(p)] = mode;
        header_polarity(m, p, mode, eq.complemented, op.inversion, name, true);
        output_register(m, p, eq, name);
        m.header_ok[static_cast<std::size_t>(p)] |= output_header_ok;
        return;
    }
    flags |= pf_enable;
    if (eq.complemented) flags |= pf_enable_complement;
    if (m.dev.has_feature(feature::fixed_enables)) {
        logical(m_enable_not_allowed, name);
        return;
    }
    m.header_ok[static_cast<std::size_t>(p)] |= enable_header_ok;
    if (m.dev.has_feature(feature::register_pin_enable)) return;
    const passlib::enable& en = m.enables[static_cast<std::size_t>(p)];
    if (en.kind == passlib::enable_kind::always) {
        m.header_ok[static_cast<std::size_t>(p)] &= static_cast<uint8_t>(~enable_header_ok);
        logical(m_cant_enable, name);
        return;
    }
    polarity_mode mode = en.active_low ? polarity_mode::complemented_only : polarity_mode::positive_only;
    header_polarity(m, p, mode, eq.complemented, op.inversion, name, false);
}

// ------------------------------------------------------------ section 2

// Where the lines of one sum go and how many it may use.
struct cursor {
    int64_t start = 0;     // fuse where the next line starts (PAL)
    int allowed = 0;
    int placed = 0;
    int extra = 0;
    bool shared = false;   // FPLA: lines allocated in the first array
    int or_column = 0;
    bool enable_line = false;
    int row_length = 0;    // of the array the first line lies in
};

class equation_mapper {
public:
    equation_mapper(device_map& m, const equation& eq, int p)
        : m_(m), eq_(eq), p_(p), name_(m.name_of(eq.target)) {}

    void run();

private:
    void place_sum(const node& n, cursor& c, int depth);
    void place_term(const node& n, cursor& c);
    void add_literals(const node& n, std::vector<uint8_t>& pattern, int row_length);
    void add_literal(const node& n, std::vector<uint8_t>& pattern, int row_length);
    void write_line(const std::vector<uint8_t>& pattern, cursor& c);
    bool pin_enable_checks();
    bool enable_select_checks();
    bool enable_mode_checks();
    bool clock_mode_checks();
    bool single_fuse_output();
    cursor output_cursor();
    int line_length(const cursor& c) const;

    device_map& m_;
    const equation& eq_;
    int p_;
    const std::string& name_;
    int or_nodes_ = 0;
};

bool is_op(const node& n, int code) { return n.kind == node::op && n.code == code; }

int equation_mapper::line_length(const cursor& c) const {
    if (c.shared) return m_.dev.arrays[0].row_length;
    if (c.row_length > 0) return c.row_length;
    int a = m_.array_of(c.start);
    if (a < 0) internal(409);
    return m_.dev.arrays[static_cast<std::size_t>(a)].row_length;
}

void equation_mapper::write_line(const std::vector<uint8_t>& pattern, cursor& c) {
    if (c.shared) {
        if (!place_shared_term(m_, 0, pattern, c.or_column)) ++c.extra;
        else ++c.placed;
        return;
    }
    if (c.placed >= c.allowed) {
        ++c.extra;
        return;
    }
    device_map::row_ref rr = m_.row_at(c.start);
    const passlib::fuse_array& a = m_.dev.arrays[static_cast<std::size_t>(rr.array)];
    if (a.array_kind == 'R') internal(425);
    int n = a.array_kind == 'W' ? a.kept_fuses : a.row_length;
    bool conflict = false;
    for (int i = 0; i < n; ++i) {
        int64_t f = c.start + i;
        if (c.enable_line && m_.dev.has_feature(feature::shared_enable_lines) && m_.decided(f) &&
            m_.get(f) != pattern[static_cast<std::size_t>(i)])
            conflict = true;
        m_.set(f, pattern[static_cast<std::size_t>(i)]);
    }
    if (conflict) logical(m_enable_programmed, name_);
    m_.row_used[static_cast<std::size_t>(rr.array)][static_cast<std::size_t>(rr.row)] = 1;
    ++c.placed;
    c.start += a.row_length;
}

// The columns a literal of pin q drives, after the rules for programmable
// pins and register feedback; -2 when the literal places nothing.
void equation_mapper::add_literal(const node& n, std::vector<uint8_t>& pattern, int row_length) {
    int q = m_.pin_of_symbol(n.index, 439);
    const std::string& qname = m_.name_of(n.index);
    const passlib::device_description& d = m_.dev;
    const passlib::pin_description& qd = m_.pin(q);
    uint16_t qflags = m_.pin_flags[static_cast<std::size_t>(q)];
    // The enabled pin read in its own enable term is read as any other
    // literal (its register's feedback, or its pin): leaving it out would
    // program another enable than the design's.
    if (eq_.enable && q == p_) m_.pin_flags[static_cast<std::size_t>(p_)] |= pf_enable;
    const passlib::input_path* path = nullptr;
    bool flip = false;
    bool feedback = false;
    switch (qd.pin_kind) {
    case pin_kind::input:
    case pin_kind::clock_input: path = &qd.input_path; break;
    case pin_kind::bidirectional:
    case pin_kind::feedback_select:
        if (qflags & pf_registered) {
            feedback = true;
        } else {
            path = &qd.input_path;
            // A programmable pin feeds back its pin level, which is the
            // design's signal whatever the output polarity. A pin of kind F
            // that feeds back its OR term (not its pin) sees the complement
            // of a complemented output equation.
            flip = qd.pin_kind == pin_kind::feedback_select && (qflags & pf_complement) &&
                   !(qflags & pf_feed_third) && !d.has_feature(feature::register_type_fuses);
        }
        break;
    case pin_kind::output:
        // A dedicated output is read back through its register: always
        // registered, with a fixed polarity or one chosen by a polarity
        // fuse (the register's feedback does not depend on that fuse, see
        // below). Selector polarities (E, T) are not read back.
        if (qd.output_path.storage.storage_kind == passlib::storage_kind::registered &&
            (qd.output_path.inversion.kind == passlib::inversion_kind::none ||
             qd.output_path.inversion.kind == passlib::inversion_kind::inverted ||
             qd.output_path.inversion.kind == passlib::inversion_kind::fuse)) {
            feedback = true;
        } else {
            logical(m_not_input, qname);
            return;
        }
        break;
    default: logical(m_not_input, qname); return;
    }
    if (feedback) {
        const passlib::register_descriptor& reg = qd.output_path.storage.reg;
        if (!d.has_feature(feature::own_column_feedback_b) && !d.has_feature(feature::own_column_feedback)) {
            // The feedback pin's true column carries the register's /Q; the
            // design's signal is the pin. The pin shows /Q when the path
            // from the register to the pin inverts: the output of a
            // complemented equation (an inverting output, or a polarity
            // fuse after the register set for the complement), and every
            // output of a register of type E, whose polarity acts before
            // the register and whose output buffer always inverts. Any
            // other pin shows Q and reads the complement column.
            flip = !((qflags & pf_complement) || reg.type == passlib::register_type::e);
            int fb = reg.pins[3];
            if (fb == -1) {
                logical(m_no_feedback, qname);
                return;
            }
            if (fb < 1 || fb > m_.records() || m_.pin(fb).pin_kind != pin_kind::input) internal(419);
            path = &m_.pin(fb).input_path;
        } else {
            if (!qd.has_input) internal(419);
            path = &qd.input_path;
        }
    }
    bool complement = n.complemented != flip;
    int column = complement ? path->complement_column : path->true_column;
    if (column == -1) {
        logical(complement ? m_no_inverted_input : m_no_positive_input, qname);
        return;
    }
    if (column < 0 || column >= row_length) internal(426);
    pattern[static_cast<std::size_t>(column)] = intact;
    m_.pin_flags[static_cast<std::size_t>(q)] |= pf_input;
}

void equation_mapper::add_literals(const node& n, std::vector<uint8_t>& pattern, int row_length) {
    switch (n.kind) {
    case node::reference: add_literal(n, pattern, row_length); return;
    case node::constant: {
        uint32_t v = constant_value(n);
        if (v == 0) std::fill(pattern.begin(), pattern.end(), intact);
        else if (v != 1) logical(m_illegal_constant, name_);
        return;
    }
    case node::dont_care: fatal(m_illegal_element, name_);
    case node::op: break;
    }
    if (n.code == passlib::op_and) {
        if (n.complemented) fatal(m_needs_reduction, name_);
        for (const node& o : n.operands) add_literals(o, pattern, row_length);
        return;
    }
    if (n.code == passlib::op_or) fatal(m_not_sop, name_);
    fatal(m_illegal_operator, name_);
}

void equation_mapper::place_term(const node& n, cursor& c) {
    int len = line_length(c);
    int width = c.shared ? m_.dev.arrays[0].kept_fuses : len;
    std::vector<uint8_t> pattern(static_cast<std::size_t>(width), blown);
    add_literals(n, pattern, width);
    write_line(pattern, c);
}

void equation_mapper::place_sum(const node& n, cursor& c, int depth) {
    if (is_op(n, passlib::op_or)) {
        if (n.complemented) fatal(m_needs_reduction, name_);
        if (!eq_.enable) or_nodes_ += static_cast<int>(n.operands.size()) - 1;
        for (const node& o : n.operands) place_sum(o, c, depth + 1);
        return;
    }
    if (n.kind == node::op && n.code != passlib::op_and) fatal(m_illegal_operator, name_);
    place_term(n, c);
}

bool equation_mapper::single_fuse_output() {
    const passlib::output_path& op = m_.pin(p_).output_path;
    int a = m_.array_of(op.terms.fuse);
    if (a < 0) return false;
    const passlib::fuse_array& fa = m_.dev.arrays[static_cast<std::size_t>(a)];
    if (fa.array_kind != 'S' && fa.array_kind != 'A') return false;
    const node& r = eq_.right;
    if (r.kind != node::constant) {
        logical(m_single_fuse_constant, name_);
        return true;
    }
    uint32_t v = constant_value(r);
    if (eq_.complemented && v <= 1) v ^= 1u;
    if (v > 1) {
        logical(m_single_fuse_illegal, name_);
        return true;
    }
    // The equation's value is the fuse's programmed value: 1 blown, 0 intact.
    m_.set(op.terms.fuse, v ? blown : intact);
    return true;
}

bool equation_mapper::pin_enable_checks() {
    const passlib::enable& en = m_.enables[static_cast<std::size_t>(p_)];
    const node& r = eq_.right;
    if (r.kind != node::reference) {
        logical(m_enable_right_pin, name_);
        return true;
    }
    int q = m_.pin_of_symbol(r.index, 439);
    if (q != en.value) {
        logical(m_not_enable_pin, m_.name_of(r.index));
        return true;
    }
    bool low = r.complemented != eq_.complemented;
    if (low != (en.active_low != 0)) logical(m_enable_polarity, m_.name_of(r.index));
    m_.pin_flags[static_cast<std::size_t>(q)] |= pf_input;
    return true;
}

// Feature bits 0 and 1: the enable of the pin is chosen by one fuse (bit 0)
// or a pair of fuses (bit 1) at its enable term reference: always enabled,
// written as the constant 1 (or !0), or enabled while the feature's enable
// pin is low, written as that pin complemented. The pin form makes the
// first fuse intact, the constant form blows it; the second fuse of a pair
// takes the other value. Pins of the range whose enables share the fuses
// are a group: all their enable equations must agree. The enable pin
// cannot at the same time be an output of the design. The equation places
// no line.
bool equation_mapper::enable_select_checks() {
    int enable_pin = 0;
    const int count = enable_select_fuses(m_, p_, enable_pin);
    if (count == 0) return false;
    const node& r = eq_.right;
    bool pin_form = false;
    int q = 0;
    if (r.kind == node::reference) {
        q = m_.pin_of_symbol(r.index, 439);
        if (q != enable_pin) {
            logical(m_enable_pin, name_);
            return true;
        }
        pin_form = true;
    } else if (r.kind == node::constant) {
        uint32_t v = constant_value(r);
        if (eq_.complemented && v <= 1) v ^= 1u;
        if (v != 1) {
            logical(m_enable_number, name_);
            return true;
        }
    }
    if (pin_form && r.complemented == eq_.complemented) {
        logical(m_enable_negative, name_);
        return true;
    }
    if (r.kind != node::reference && r.kind != node::constant) {
        logical(m_enable_form, name_);
        return true;
    }
    const int64_t first = m_.enables[static_cast<std::size_t>(p_)].term.fuse;
    const uint8_t values[2] = {pin_form ? intact : blown, pin_form ? blown : intact};
    for (int i = 0; i < count; ++i)
        if (m_.decided(first + i) && m_.get(first + i) != values[i]) {
            logical(m_enable_group, name_);
            return true;
        }
    if (pin_form) {
        m_.pin_flags[static_cast<std::size_t>(q)] |= pf_input;
        if (m_.pin_flags[static_cast<std::size_t>(q)] & pf_output) {
            logical(m_used_twice, m_.name_of(r.index));
            return true;
        }
    }
    for (int i = 0; i < count; ++i) m_.set(first + i, values[i]);
    return true;
}

namespace {

const mode_mark* mark_of(const device_map& m, int64_t fuse) {
    for (const mode_mark& k : m.mode_marks)
        if (k.fuse == fuse) return &k;
    return nullptr;
}

// Sets the mode fuse of output p (MODE 0 intact, MODE 1 blown); false, with
// the two messages, when an equation already set it to the other mode.
bool set_mode(device_map& m, int p, int64_t fuse, int mode, const std::string& name) {
    if (const mode_mark* k = mark_of(m, fuse)) {
        if (k->mode == mode) return true;
        if (mode == 0) {
            logical(m_mode1_enable, name);
            logical(m_mode1_set, static_cast<long>(k->pin));
        } else {
            logical(m_mode0_clock, static_cast<long>(p));
            logical(m_mode0_set, static_cast<long>(k->pin));
        }
        return false;
    }
    m.set(fuse, mode == 0 ? intact : blown);
    m.mode_marks.push_back({fuse, p, mode});
    return true;
}

}  // namespace

// Feature bits 23 and 29: the product term at an output's enable term
// reference is either its enable term (MODE 0) or the asynchronous clock
// of its register (MODE 1), chosen by the output's mode fuse. The first
// equation that uses the term sets the mode; an equation of the other kind
// is refused and places nothing.
bool equation_mapper::enable_mode_checks() {
    const int64_t fuse = mode_fuse(m_, p_);
    if (fuse < 0) return false;
    return !set_mode(m_, p_, fuse, 0, name_);
}

// The asynchronous clock equation of an output in the ranges of bits 23 and
// 29 is the equation of the pin record that its register names as clock
// term (the fifth register number).
bool equation_mapper::clock_mode_checks() {
    if (!m_.dev.has_feature(feature::clock_mode_fuses) && !m_.dev.has_feature(feature::clock_mode_fuses_b)) return false;
    for (int p = 1; p <= m_.records(); ++p) {
        if (p == p_) continue;
        const passlib::pin_description& pd = m_.pin(p);
        if (!pd.has_output || pd.output_path.storage.storage_kind == passlib::storage_kind::none) continue;
        if (pd.output_path.storage.reg.pins[4] != p_) continue;
        const int64_t fuse = mode_fuse(m_, p);
        if (fuse >= 0 && !set_mode(m_, p, fuse, 1, name_)) return true;
    }
    return false;
}

void equation_mapper::run() {
    const passlib::device_description& d = m_.dev;
    const passlib::output_path& op = m_.pin(p_).output_path;
    const passlib::term_group& g = op.term_group;
    bool fpla = d.kind == 'F' && !d.arrays.empty() && d.arrays[0].array_kind == 'I';
    cursor c;
    if (eq_.enable) {
        const passlib::enable& en = m_.enables[static_cast<std::size_t>(p_)];
        if (en.kind == passlib::enable_kind::pin) {
            pin_enable_checks();
            return;
        }
        if (enable_select_checks() || enable_mode_checks()) return;
        c.start = en.term.fuse;
        c.enable_line = true;
        c.allowed = en.term.letter == passlib::term_letter::o ? g.available_terms() : 1;
        if (en.kind == passlib::enable_kind::fuse_term) {
            const node& r = eq_.right;
            if (r.kind == node::constant && (constant_value(r) ^ (eq_.complemented ? 1u : 0u)) == 1u) {
                m_.set(en.fuse, blown);
                return;
            }
            m_.set(en.fuse, intact);
        }
    } else if (single_fuse_output() || clock_mode_checks()) {
        return;
    } else if (fpla) {
        const passlib::fuse_array& a = d.arrays[0];
        if (op.terms.fuse < a.kept_fuses || op.terms.fuse >= a.row_length) internal(424);
        if (a.first_fuse < 0 || static_cast<int64_t>(a.first_fuse) + static_cast<int64_t>(a.rows) * a.row_length >
                                    static_cast<int64_t>(m_.fuses.size()))
            internal(424);
        c.shared = true;
        c.or_column = op.terms.fuse;
        c.allowed = a.rows;
    } else {
        c.start = op.terms.fuse;
        c.allowed = g.term_count;
        if (g.kind == passlib::term_group_kind::selected) {
            int len = line_length(c);
            for (int i = 0; c.allowed > 0 && (m_.decided(g.value_1 + 2 * i) || m_.decided(g.value_1 + 2 * i + 1)); ++i) {
                c.start += len;
                --c.allowed;
            }
        }
    }

    if (!c.shared && c.allowed > 0) c.row_length = line_length(c);
    const node& top = eq_.right;
    bool xor_groups = g.kind == passlib::term_group_kind::xor_sums || g.kind == passlib::term_group_kind::fuse_xor;
    if (is_op(top, passlib::op_xor) && !top.complemented && top.operands.size() == 2) {
        if (eq_.enable || !xor_groups || fpla) {
            logical(m_no_xor, name_);
            return;
        }
        if (g.kind == passlib::term_group_kind::fuse_xor) {
            m_.set(g.selector_fuse, intact);
            m_.set(g.selector_fuse + 1, blown);
        }
        int len = line_length(c);
        int64_t second = op.terms.fuse + static_cast<int64_t>(g.term_count) * len;
        place_sum(top.operands[0], c, 0);
        cursor c2;
        c2.start = second;
        c2.allowed = g.second_term_count;
        c2.row_length = len;
        if (d.has_feature(feature::shared_second_sums)) {
            // Neighbouring outputs share their second sums: one of them only
            // may take it.
            for (std::size_t i = 0; i < m_.second_sum_start.size(); ++i)
                if (m_.second_sum_start[i] == second && m_.second_sum_owner[i] != p_) {
                    logical(m_used_twice, name_);
                    c2.allowed = 0;
                }
            m_.second_sum_start.push_back(static_cast<int32_t>(second));
            m_.second_sum_owner.push_back(p_);
        }
        place_sum(top.operands[1], c2, 0);
        // The two sums together hold all the equation's terms.
        ++or_nodes_;
        c.extra += c2.extra;
    } else {
        if (!eq_.enable && g.kind == passlib::term_group_kind::fuse_xor) {
            m_.set(g.selector_fuse, d.has_feature(feature::shared_second_sums) ? intact : blown);
            m_.set(g.selector_fuse + 1, intact);
            c.allowed += g.second_term_count;
        }
        place_sum(top, c, 0);
    }
    if (!eq_.enable)
        if (output_entry* e = m_.output_of(p_)) e->used += or_nodes_;
    if (c.extra > 0) {
        int number = c.shared ? m_fpla_terms : (eq_.enable ? m_enable_terms : m_too_many_terms);
        logical_count(number, c.extra, name_);
    }
}

}  // namespace

void map_c_block(tm3_reader& r, device_map& m) {
    r.next();  // past "C"
    unsigned count = static_cast<unsigned>(m.symbols.entries.size());
    if (r.read_reference(count) != m.device_symbol) intermediate(421);
    apply_input_attributes(m);
    std::vector<std::pair<unsigned, bool>> headers;
    for (;;) {
        r.skip_white();
        if (r.current() == '#') break;
        if (r.current() == '$' || r.current() == eof_char) intermediate(452);
        equation eq;
        read_equation(r, count, eq);
        read_header(m, eq);
        headers.emplace_back(eq.target, eq.enable);
    }
    r.next();  // past "#"
    for (;;) {
        r.skip_white();
        if (r.current() == '$') break;
        if (r.current() == eof_char) intermediate(403);
        equation eq;
        read_equation(r, count, eq);
        int p = m.pin_of_symbol(eq.target, 440);
        bool had_header = false;
        for (const auto& h : headers)
            if (m.symbols.entries[h.first].pin_number == static_cast<unsigned>(p) && h.second == eq.enable) had_header = true;
        if (!had_header) intermediate(426);
        uint8_t ok = m.header_ok[static_cast<std::size_t>(p)];
        if (!(ok & (eq.enable ? enable_header_ok : output_header_ok))) continue;
        equation_mapper(m, eq, p).run();
    }
}

}  // namespace arraygen
