/*
 * Turns the output equations of a PROM device into memory contents and prints them as records.
 * start_prom must run first, because the other functions index the planes and divide by the width
 * it sets. map_prom_block then has the evaluator compute each equation for all addresses together
 * and stores the result as one whole plane. Fuse statements have to follow the mapping, since
 * mapping replaces planes and clears unreachable words, which would wipe out single bits set
 * earlier. prom_j_block finally reads the planes back in fuse order.
 */
#include "arraygen/prom_map.h"

#include "arraygen/equation.h"
#include "arraygen/out_blocks.h"
#include "passlib/token_stream.h"

namespace arraygen {

using passlib::pin_kind;

void prom_memory::set_bit(int address, int data_bit, int value) {
    uint32_t& mask = planes[static_cast<std::size_t>(data_bit)][static_cast<std::size_t>(address / 32)];
    uint32_t b = 1u << (address % 32);
    mask = value ? (mask | b) : (mask & ~b);
}

unsigned prom_memory::word(int address) const {
    unsigned v = 0;
    // Going from the highest data bit down, each step shifts earlier bits left, so bits 3 to 0 of
    // 1, 0, 1, 0 give 10.
    for (int b = width - 1; b >= 0; --b) v = (v << 1) | static_cast<unsigned>(bit(address, b));
    return v;
}

void start_prom(device_map& m, prom_memory& mem) {
    const passlib::device_description& d = m.dev;
    if (d.arrays.empty()) internal(434);
    mem.words = d.arrays[0].rows;
    mem.width = d.arrays[0].row_length;
    if (mem.width > 16 || mem.width < 1 || mem.words < 0) internal(434);
    if (mem.width > 8 && (m.options.output_type == 82 || m.options.output_type == 83)) command_line(m_wide_prom);
    // Rounds up to whole blocks: 33 words need 2 blocks, so addresses() becomes 64 and can exceed
    // words.
    mem.blocks = (mem.words + 31) / 32;
    mem.planes.assign(static_cast<std::size_t>(mem.width),
                      std::vector<uint32_t>(static_cast<std::size_t>(mem.blocks), 0xffffffffu));
}

namespace {

using mask = std::vector<uint32_t>;

class evaluator {
public:
    evaluator(device_map& m, const prom_memory& mem) : m_(m), blocks_(static_cast<std::size_t>(mem.blocks)) {}

    // Walks the expression tree recursively; bit a of the result is the value of the node at
    // address a. The complement flag is applied last, to the finished value of a reference,
    // constant or operator alike.
    mask eval(const node& n) {
        mask v;
        switch (n.kind) {
        case node::reference: v = pin_mask(n.index); break;
        case node::constant:
            if (n.value > 1) internal(442);
            v.assign(blocks_, n.value ? 0xffffffffu : 0u);
            break;
        case node::dont_care: internal(442);
        case node::op: v = combine(n); break;
        }
        if (n.complemented)
            for (uint32_t& w : v) w = ~w;
        return v;
    }

private:
    // Folds the operands from left to right, so a single operand passes through unchanged. With
    // more than two operands, xnor is applied pairwise: for a, b, c the two negations cancel and
    // the result equals a ^ b ^ c.
    mask combine(const node& n) {
        int code = n.code;
        if (code != passlib::op_or && code != passlib::op_and && code != passlib::op_xor && code != passlib::op_xnor)
            internal(439);
        if (n.operands.empty()) internal(439);
        mask acc = eval(n.operands[0]);
        for (std::size_t i = 1; i < n.operands.size(); ++i) {
            mask b = eval(n.operands[i]);
            for (std::size_t k = 0; k < blocks_; ++k) {
                if (code == passlib::op_or) acc[k] |= b[k];
                else if (code == passlib::op_and) acc[k] &= b[k];
                else if (code == passlib::op_xor) acc[k] ^= b[k];
                else acc[k] = ~(acc[k] ^ b[k]);
            }
        }
        return acc;
    }

    // 1 at every address a with (a div w) odd.
    mask pin_mask(unsigned index) {
        // The pin's true_column serves as its address weight w. With w = 1 each mask is
        // 0xaaaaaaaa, with w = 2 it is 0xcccccccc, and with w = 32 block 0 is all zeros and block
        // 1 all ones.
        int p = m_.pin_of_symbol(index, 439);
        long w = 1;
        if (m_.pin(p).pin_kind != pin_kind::input) logical(m_prom_not_input, m_.name_of(index));
        else w = m_.pin(p).input_path.true_column;
        if (w < 1) internal(440);
        mask v(blocks_, 0);
        for (std::size_t k = 0; k < blocks_; ++k) {
            uint32_t word = 0;
            for (int b = 0; b < 32; ++b) {
                long a = static_cast<long>(k) * 32 + b;
                if ((a / w) % 2 == 1) word |= 1u << b;
            }
            v[k] = word;
        }
        return v;
    }

    device_map& m_;
    std::size_t blocks_;
};

}  // namespace

void map_prom_block(tm3_reader& r, device_map& m, prom_memory& mem) {
    r.next();  // past "C"
    unsigned count = static_cast<unsigned>(m.symbols.entries.size());
    if (r.read_reference(count) != m.device_symbol) intermediate(421);
    // The equations before "#" are parsed only to move the reader past them; their results are
    // dropped.
    for (;;) {
        r.skip_white();
        if (r.current() == '#') break;
        if (r.current() == '$' || r.current() == eof_char) intermediate(452);
        equation skipped;
        read_equation(r, count, skipped);
    }
    r.next();
    for (;;) {
        r.skip_white();
        if (r.current() == '$') break;
        if (r.current() == eof_char) intermediate(403);
        equation eq;
        read_equation(r, count, eq);
        const std::string& name = m.name_of(eq.target);
        // After a refused equation the loop goes on, so that further errors in the block are
        // reported in the same run.
        if (eq.enable) {
            logical(m_cant_enable, name);
            continue;
        }
        int p = m.pin_of_symbol(eq.target, 440);
        const passlib::pin_description& pd = m.pin(p);
        if (pd.pin_kind != pin_kind::output) {
            logical(m_not_output, name);
            continue;
        }
        const passlib::output_path& op = pd.output_path;
        if (op.terms.letter != passlib::term_letter::o) internal(435);
        int data_bit = op.terms.fuse;
        if (data_bit >= mem.width) internal(436);
        if (op.inversion.kind != passlib::inversion_kind::none && op.inversion.kind != passlib::inversion_kind::inverted)
            internal(437);
        if (op.storage.storage_kind != passlib::storage_kind::none) internal(438);
        // A plane can hold any function of the address, however many product terms it has, so the
        // output is entered as fully used.
        if (output_entry* e = m.output_of(p)) e->used = e->available;
        // An inverting output and a complemented equation cancel each other; the mask is flipped
        // only when exactly one of them holds.
        bool invert = (op.inversion.kind == passlib::inversion_kind::inverted) != eq.complemented;
        if (eq.registered) logical(m_not_registered, name);
        // Once an error is flagged, later equations are still read and checked, but no more planes
        // are computed.
        if (m.logical_error) continue;
        // A reference that is not an address input is reported inside the
        // evaluation and read with weight 1; its mask is still the data bit.
        evaluator ev(m, mem);
        mask v = ev.eval(eq.right);
        if (invert)
            for (uint32_t& w : v) w = ~w;
        // Replaces the entire plane, so a later equation for the same data bit wins. A data bit
        // without an equation keeps the ones from start_prom, apart from the words cleared below.
        mem.planes[static_cast<std::size_t>(data_bit)] = v;
    }
    // Words the address pins cannot reach are cleared.
    long reach = 1;
    for (int p = 1; p <= m.records(); ++p)
        if (m.pin(p).pin_kind == pin_kind::input) reach += m.pin(p).input_path.true_column;
    for (int a = 0; a < mem.addresses(); ++a)
        if (a >= reach)
            for (int b = 0; b < mem.width; ++b) mem.set_bit(a, b, 0);
}

void apply_prom_statements(tm3_reader& r, device_map& m, prom_memory& mem) {
    for (;;) {
        r.skip_white();
        if (r.current() == '$') return;
        if (r.current() == eof_char) intermediate(403);
        read_fuse_statement(r, m.dev.fuse_count, [&](uint32_t fuse, int bit) {
            long word = static_cast<long>(fuse / static_cast<uint32_t>(mem.width));
            // The limit is the rounded-up address count, not words. Returning from the lambda
            // skips just this one fuse.
            if (word >= mem.addresses()) {
                logical(m_fuse_range, static_cast<long>(fuse));
                return;
            }
            // Fuses run through a word from its most significant bit down. At width 8, fuse 10 is
            // word 1 and bit 7 - 2 = 5.
            int data_bit = mem.width - 1 - static_cast<int>(fuse % static_cast<uint32_t>(mem.width));
            mem.set_bit(static_cast<int>(word), data_bit, bit);
        });
    }
}

std::string prom_j_block(const device_map& m, const prom_memory& mem) {
    std::string text = passlib::format_text("JP%x %x,%x;\n\n", m.device_symbol, static_cast<unsigned>(mem.words),
                                            static_cast<unsigned>(mem.words));
    // Counts the padded words of the last block too. The lambda below uses the same fuse numbering
    // as apply_prom_statements, and the two must stay in step.
    int64_t bits = static_cast<int64_t>(mem.addresses()) * mem.width;
    text += r_records(bits, [&](int64_t n) {
        int a = static_cast<int>(n / mem.width);
        int b = mem.width - 1 - static_cast<int>(n % mem.width);
        return mem.bit(a, b);
    });
    text += "$";
    return text;
}

}  // namespace arraygen
