/*
 * Renders packed pin bytes as text by splitting each into its applied and expected code and
 * mapping those to characters or value strings. The JEDEC writer sends its text through a summing
 * sink and merges the two codes into one character per pin; the other two writers keep them apart.
 * The JEDEC and generic writers number user and generated vectors in one run and print N for
 * untyped pins. The include writer takes generated vectors only and picks its columns by symbol
 * name and pin type.
 */
#include "vecgrade/vector_files.h"

#include <ostream>
#include <vector>

#include "vecgrade/messages.h"

namespace vecgrade {

namespace {

constexpr char stx = 0x02;
constexpr char etx = 0x03;

// Writes JEDEC text with CR LF line ends and keeps the transmission sum of
// every byte written.
class jedec_out {
public:
    explicit jedec_out(std::ostream& o) : o_(o) {}
    void put(char c) {
        // Both bytes of the expanded line end go through raw, so the sum matches what is in the
        // stream, not the text passed in.
        if (c == '\n') {
            raw('\r');
            raw('\n');
        } else {
            raw(c);
        }
    }
    void text(const std::string& t) {
        for (char c : t) put(c);
    }
    uint16_t sum() const { return sum_; }

private:
    void raw(char c) {
        o_.put(c);
        // The sum wraps modulo 65536. The unsigned cast makes a byte such as 0xE9 add 233 even
        // where char is signed.
        sum_ = static_cast<uint16_t>(sum_ + static_cast<unsigned char>(c));
    }
    std::ostream& o_;
    uint16_t sum_ = 0;
};

// The range test has to come first: a vector list may be wider than the model, and pin() must not
// be asked for a pin beyond it.
bool typed(const test_model& m, int pin) { return pin < m.pins() && m.pin(pin).type != 0; }

}  // namespace

// Merges the codes by switching on the expected one and checking that the applied one agrees or is
// neutral (X or Z). On a conflict the expected value wins: expected H with applied 0 gives 'H' and
// sets dependent. The flag is never cleared here, so one variable can collect the result over many
// pins.
char jedec_vector_char(uint8_t e, uint8_t a, bool& dependent) {
    auto pick = [&](bool ok, char c) {
        if (ok) return c;
        dependent = true;
        return value_char(e);
    };
    switch (e) {
    case c_0: return pick(a == c_0 || a == c_x || a == c_z, '0');
    case c_1: return pick(a == c_1 || a == c_x || a == c_z, '1');
    // With nothing expected, the applied code alone decides the character, which is how clocks and
    // other drive codes reach the file.
    case c_x:
        switch (a) {
        case c_0: return '0';
        case c_1: return '1';
        case c_x: case c_z: return 'X';
        case c_c: return 'C';
        case c_p: return 'P';
        case c_k: return 'K';
        default: return pick(false, 'X');
        }
    case c_z: return pick(a == c_x || a == c_z, 'Z');
    case c_h: return pick(a == c_1 || a == c_x || a == c_z, 'H');
    case c_l: return pick(a == c_0 || a == c_x || a == c_z, 'L');
    default: return pick(false, 'X');
    }
}

bool write_jedec(std::ostream& o, const passlib::device_description& device, const uint8_t* fuses,
                 const test_model& model, const std::string& design_text, const vector_list& user,
                 const vector_list& generated, const std::string& date) {
    jedec_out j(o);
    j.put(stx);
    j.text(std::string("VECGRADE Version ") + version_text + "  Generated on: " + date + "\n");
    j.text(design_text);
    j.text("*\n");
    j.text(passlib::format_text("QP%d* QF%d*\n", static_cast<int>(device.pin_count), static_cast<int>(device.fuse_count)));
    long last = 0;
    for (const passlib::fuse_array& a : device.arrays) {
        j.text(passlib::format_text("L%04d \n", static_cast<int>(a.first_fuse)));
        // A row length of zero or less becomes 1, since the loop below advances by it and would
        // otherwise never end.
        long row = a.row_length > 0 ? a.row_length : 1;
        for (long first = a.first_fuse; first <= a.last_fuse; first += row) {
            for (long f = first; f < first + row && f <= a.last_fuse; ++f)
                j.put(f < device.fuse_count && fuses[f] ? '0' : '1');
            // The asterisk closes the L field after its final row, which may be short: for fuses 0
            // to 63 in rows of 32, the row at 32 gets it because 64 > 63.
            if (first + row > a.last_fuse) j.put('*');
            j.put('\n');
        }
        last = std::max<long>(last, a.last_fuse);
    }
    // Fuse f is bit f % 8 of byte f / 8, and the bytes are added modulo 65536. The count runs from
    // fuse 0 to the highest fuse of the arrays; fuses at or past fuse_count count as intact
    // without reading the map. Ten intact fuses give 0xFF + 0x03, written as C0102.
    uint16_t checksum = 0;
    for (long byte = 0; byte * 8 <= last; ++byte) {
        unsigned value = 0;
        for (int b = 0; b < 8; ++b) {
            long f = byte * 8 + b;
            if (f <= last && !(f < device.fuse_count && fuses[f])) value |= 1u << b;
        }
        checksum = static_cast<uint16_t>(checksum + value);
    }
    j.text(passlib::format_text("C%04X*\n", checksum));
    bool dependent = false;
    // The count runs on from the user's list into the generated one; the sequence numbers stored
    // in the lists are not used.
    int number = 0;
    for (const vector_list* list : {&user, &generated})
        for (int v = 0; v < list->count(); ++v) {
            j.text(passlib::format_text("V%04d ", ++number));
            const uint8_t* row = list->row(v);
            for (int p = 0; p < list->pins(); ++p)
                j.put(typed(model, p) ? jedec_vector_char(expected(row[p]), applied(row[p]), dependent) : 'N');
            j.text("*\n");
        }
    j.put(etx);
    // The sum covers everything from STX through ETX, so it is taken after ETX is put, and its
    // digits go straight to the stream to stay out of it.
    uint16_t sum = j.sum();
    o << passlib::format_text("%04X", sum) << "\r\n";
    return dependent;
}

void write_generic(std::ostream& o, const test_model& model, const vector_list& user, const vector_list& generated) {
    o << passlib::format_text("* %02d\n", user.pins());
    int number = 0;
    for (const vector_list* list : {&user, &generated})
        for (int v = 0; v < list->count(); ++v) {
            const uint8_t* row = list->row(v);
            o << passlib::format_text("%04d ", ++number);
            for (int p = 0; p < list->pins(); ++p) o << (typed(model, p) ? value_char(applied(row[p])) : 'N');
            o << ' ';
            for (int p = 0; p < list->pins(); ++p) o << (typed(model, p) ? value_char(expected(row[p])) : 'N');
            o << '\n';
        }
}

const char* volm_value_text(uint8_t code) {
    switch (code) {
    case c_0: return "0";
    case c_1: return "1";
    case c_x: return ".X.";
    case c_z: return ".Z.";
    case c_c: return ".C.";
    case c_p: return ".P.";
    case c_k: return ".K.";
    // H and L lose their distinction from 1 and 0 here.
    case c_h: return "1";
    case c_l: return "0";
    default: return "?confusion_in_VECGRADE?";
    }
}

namespace {

// One line of the include file: lists joined by ",", wrapped before an
// element that would reach column 70.
class include_line {
public:
    explicit include_line(std::ostream& o) : o_(o) {}
    void list(const std::vector<std::string>& items) {
        // The loop writes the opening bracket along with the first item, so an empty list needs
        // its own to come out as "[]".
        if (items.empty()) o_ << '[';
        bool first = true;
        for (const std::string& item : items) {
            int n = static_cast<int>(item.size());
            // The column carries over from list to arrow to list, so one object serves exactly one
            // output line. At column 60 an item of 9 characters still fits, while one of 10 moves
            // to a new line indented by 3.
            if (column_ + n >= 70) {
                o_ << "\n   ";
                column_ = 3;
            }
            o_ << (first ? '[' : ',') << item;
            column_ += n + 1;
            first = false;
        }
        o_ << ']';
    }
    void arrow() {
        if (column_ >= 66) {
            o_ << "\n   ";
            column_ = 3;
        }
        o_ << " -> ";
        column_ += 4;
    }

private:
    std::ostream& o_;
    int column_ = 0;
};

}  // namespace

void write_volm_include(std::ostream& o, const test_model& model, const out_module& module, int device_symbol,
                        const std::string& design_name, const vector_list& generated, const std::string& date) {
    std::vector<int> inputs, registers, outputs;
    std::vector<std::string> names(static_cast<std::size_t>(model.pins()));
    std::vector<char> named(static_cast<std::size_t>(model.pins()), 0);
    // The first matching symbol names a pin and later ones for it are ignored. Pins left without a
    // name appear in neither list.
    for (const symbol& s : module.symbols)
        if (s.kind == symbol::pin && s.device_index == device_symbol && s.pin_number >= 1 &&
            s.pin_number <= model.pins() && !named[static_cast<std::size_t>(s.pin_number - 1)]) {
            names[static_cast<std::size_t>(s.pin_number - 1)] = s.name;
            named[static_cast<std::size_t>(s.pin_number - 1)] = 1;
        }
    for (int i = 0; i < model.pins(); ++i) {
        if (!named[static_cast<std::size_t>(i)]) continue;
        uint16_t t = model.pin(i).type;
        uint16_t low = t & t_low_types;
        // An I/O pin goes into both inputs and outputs, and a registered output into both
        // registers and outputs, so such a pin has a column on each side of the arrow.
        if (low == t_inp || low == t_clk || low == t_clk_inp || low == t_ena || low == t_io) inputs.push_back(i);
        if ((low == t_out || low == t_out_prog) && (t & t_reg)) registers.push_back(i);
        if (low == t_out || low == t_out_prog || low == t_io) outputs.push_back(i);
    }
    o << "\"\n\" VECGRADE Version " << version_text << "\n\"   Generated on: " << date << "\n\"\n"
      << "test_vectors in " << design_name << "\n    (";
    std::vector<std::string> left, right;
    for (int i : inputs) left.push_back(names[static_cast<std::size_t>(i)]);
    for (int i : registers) left.push_back(names[static_cast<std::size_t>(i)]);
    for (int i : outputs) right.push_back(names[static_cast<std::size_t>(i)]);
    {
        include_line line(o);
        line.list(left);
        line.arrow();
        line.list(right);
        o << ")\n";
    }
    if (generated.empty()) o << "\" No vectors were generated.\n";
    for (int v = 0; v < generated.count(); ++v) {
        const uint8_t* row = generated.row(v);
        std::vector<std::string> a, e;
        // Values must follow the heading's order, inputs then registers, or they would land under
        // the wrong names. Rows are indexed by model pin, so the generated list must be at least
        // as wide as the highest pin listed.
        for (int i : inputs) a.push_back(volm_value_text(applied(row[i])));
        for (int i : registers) a.push_back(volm_value_text(applied(row[i])));
        for (int i : outputs) e.push_back(volm_value_text(expected(row[i])));
        include_line line(o);
        line.list(a);
        line.arrow();
        line.list(e);
        o << ";\n";
    }
    o << "\n";
}

}  // namespace vecgrade
