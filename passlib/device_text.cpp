// Writing a loaded description back in the file syntax, and comparing two
// loaded descriptions field by field.
#include <sstream>

#include "passlib/device_file.h"

namespace passlib {

namespace {

// These tables are indexed by the numeric enum value, so their letters must keep the order of the
// enums. A new enum value needs its letter at the same position, or the text names another kind.
const char pin_letters[] = "?IOPCGVEXKBNF";   // by pin code
const char storage_letters[] = "NYPESLT";     // by storage code
const char register_letters[] = "DRJTE?LUFV"; // by register code
const char mode_letters[] = "SAE";            // preset / reset mode
const char preload_letters[] = "NTE";
const char term_letters[] = "TFO";
const char group_letters[] = "NXSPC";
const char inversion_letters[] = "NYPET";

// The code is used as an index without a test, so it must lie inside the table.
char letter_of(const char* table, int code) { return table[code]; }

// Every item writes its own leading blank, so records can be joined without separators. The record
// has no fixed length: each kind letter decides which items follow it.
void write_storage(std::ostream& o, const storage& st) {
    const int kind = static_cast<int>(st.storage_kind);
    o << ' ' << letter_of(storage_letters, kind);
    if (st.storage_kind == storage_kind::none) return;
    const register_descriptor& r = st.reg;
    o << ' ' << letter_of(register_letters, static_cast<int>(r.type));
    for (int16_t pin : r.pins) o << ' ' << pin;
    o << ' ' << r.preset.pin << ' ' << letter_of(mode_letters, static_cast<int>(r.preset.mode));
    o << ' ' << r.reset.pin << ' ' << letter_of(mode_letters, static_cast<int>(r.reset.mode));
    o << ' ' << letter_of(preload_letters, static_cast<int>(r.preload.kind));
    // A term preload needs a pin and a mode letter, an external one just the pin; any other kind
    // ends with its letter.
    if (r.preload.kind == preload_kind::term) o << ' ' << r.preload.pin << ' ' << (r.preload.mode ? 'A' : 'S');
    if (r.preload.kind == preload_kind::external) o << ' ' << r.preload.pin;
    // These kinds have no select fuse, and writing one would add two items to the record.
    if (st.storage_kind == storage_kind::registered || st.storage_kind == storage_kind::kind_s) return;
    o << ' ' << st.select_fuse << ' ' << (st.select_sense ? 'N' : 'R');
}

void write_term(std::ostream& o, const term_reference& t) {
    o << ' ' << letter_of(term_letters, static_cast<int>(t.letter)) << ' ' << t.fuse;
}

void write_input(std::ostream& o, const input_path& in) {
    o << ' ' << in.true_column << ' ' << in.complement_column;
    write_storage(o, in.storage);
}

// The order is fixed: terms, inversion, term group, enable, storage. Each part begins with its
// letter and writes only the items that letter calls for, so moving a part or adding an item
// shifts all that follows.
void write_output(std::ostream& o, const output_path& out) {
    write_term(o, out.terms);
    const inversion& v = out.inversion;
    o << ' ' << letter_of(inversion_letters, static_cast<int>(v.kind));
    // Two kinds carry a fuse and its sense, one a fuse alone, and the rest are complete with the
    // letter.
    if (v.kind == inversion_kind::fuse || v.kind == inversion_kind::kind_t)
        o << ' ' << v.fuse << ' ' << (v.sense ? 'N' : 'I');
    else if (v.kind == inversion_kind::kind_e)
        o << ' ' << v.fuse;
    const term_group& g = out.term_group;
    o << ' ' << letter_of(group_letters, static_cast<int>(g.kind));
    switch (g.kind) {
    case term_group_kind::single: o << ' ' << g.term_count; break;
    case term_group_kind::xor_sums: o << ' ' << g.term_count << ' ' << g.second_term_count; break;
    case term_group_kind::selected:
        o << ' ' << g.term_count << ' ' << g.value_1 << ' ' << g.value_2 << ' ' << g.value_3;
        break;
    case term_group_kind::fuse_xor:
        o << ' ' << g.selector_fuse << ' ' << g.term_count << ' ' << g.second_term_count;
        break;
    // The third value comes before the first two here, unlike in the selected group, which writes
    // them in order.
    case term_group_kind::fuse_pairs:
        o << ' ' << g.term_count << ' ' << g.value_3 << ' ' << g.value_1 << ' ' << g.value_2;
        break;
    }
    const enable& e = out.enable;
    const char n_or_i = e.active_low ? 'I' : 'N';
    o << ' ' << e.letter;
    // Chosen by letter, not by enable kind, since the letter sets the layout: a fuse precedes the
    // polarity for F, P and A, Y has no fuse, and E and D put the polarity before a value. Other
    // letters stand alone.
    switch (e.letter) {
    case 'Y': o << ' ' << n_or_i; write_term(o, e.term); break;
    case 'F':
    case 'P':
    case 'A': o << ' ' << e.fuse << ' ' << n_or_i; write_term(o, e.term); break;
    case 'E':
    case 'D': o << ' ' << n_or_i << ' ' << e.value; break;
    default: break;
    }
    write_storage(o, out.storage);
}

}  // namespace

// Writes the counts ahead of the records they govern, one line per array and per pin, and the
// feature values last.
std::string device_text(const device_description& d) {
    std::ostringstream o;
    o << '\'' << d.part_name << "' "
      << (d.kind == 'F' ? "FPLA" : d.kind == 'R' ? "PROM" : "PAL") << '\n';
    o << d.fuse_count << "  \"fuses\n";
    o << d.arrays.size() << "  \"arrays\n";
    for (const fuse_array& a : d.arrays) {
        o << ' ' << a.first_fuse << ' ' << a.last_fuse << ' ' << a.rows << ' ' << a.row_length << ' '
          << a.array_kind;
        // Only these two array kinds have the extra item, so kept fuses set on another kind are
        // not written.
        if (a.array_kind == 'I' || a.array_kind == 'W') o << ' ' << a.kept_fuses;
        o << '\n';
    }
    o << d.features << "  \"features\n";
    o << d.pin_count << ' ' << d.node_count << ' ' << d.extra_columns << "  \"pins nodes extra\n";
    // Runs on from pins into nodes without restarting: with 24 pins, the next record is labelled
    // node 25.
    int n = 0;
    for (const pin_description& p : d.pins) {
        ++n;
        const int code = static_cast<int>(p.pin_kind);
        o << letter_of(pin_letters, code);
        if (p.has_input) write_input(o, p.input_path);
        // For these kinds the number stands between the input and output parts.
        if (p.pin_kind == pin_kind::clock_input || p.pin_kind == pin_kind::clock ||
            p.pin_kind == pin_kind::clock_2 || p.pin_kind == pin_kind::checked)
            o << ' ' << p.number;
        if (p.has_output) write_output(o, p.output_path);
        if (p.pin_kind == pin_kind::feedback_select)
            o << ' ' << p.fuse_triple[0] << ' ' << p.fuse_triple[1] << ' ' << p.fuse_triple[2] << " .";
        o << (n <= d.pin_count ? "  \"pin " : "  \"node ") << n << '\n';
    }
    // Values go out in ascending bit order. A set bit that has no values gets no line, as the
    // features number above already records it.
    for (int bit = 0; bit < device_feature_bits; ++bit) {
        if (!d.has_feature_bit(bit) || feature_value_count(bit) == 0) continue;
        o << "\"bit " << bit << '\n';
        for (int k = 0; k < feature_value_count(bit); ++k)
            o << ' ' << d.feature_values[static_cast<std::size_t>(bit)][static_cast<std::size_t>(k)];
        o << '\n';
    }
    return o.str();
}

// Order counts: the same arrays or pins in another sequence make the devices differ. Feature
// values are compared as a whole, including those of bits that are not set.
bool same_device(const device_description& a, const device_description& b) {
    return a.part_name == b.part_name && a.kind == b.kind && a.fuse_count == b.fuse_count &&
           a.arrays == b.arrays && a.features == b.features && a.feature_values == b.feature_values &&
           a.pin_count == b.pin_count && a.node_count == b.node_count &&
           a.extra_columns == b.extra_columns && a.pins == b.pins;
}

}  // namespace passlib
