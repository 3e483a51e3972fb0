/*
 * Turns the .out text of a finished run into a readable listing, for each device a pin drawing, a
 * feature table, the equations and a fuse plot. The reader walks the text once, front to back, and
 * builds module records, in which a reference number is an index into the module's symbol table.
 * Each device's part name is then used to load its description, and a view binding record, symbol
 * and description together is handed to functions that each return one piece of text. Fuse numbers
 * tie these pieces together: the description says which fuse does what, the record says whether it
 * is intact. The text is complete before the listing file is opened, so a malformed input leaves
 * an earlier listing as it was.
 */
#include "volm/listing.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "passlib/pass_framework.h"
#include "passlib/signature_fuses.h"

namespace volm {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t page_width = 80;
constexpr char intact_mark = '-';
constexpr char blown_mark = 'x';

// The result is cut at 255 characters, so long texts such as wrapped equations are joined with +
// instead. Arguments go through C varargs: a std::string has to be passed as c_str().
std::string format(const char* f, auto... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, f, args...);
    return buffer;
}

// ------------------------------------------------------------ the .out file

struct symbol_entry {
    // The first digit of the symbol's record. 3 is a device and has a part name, 1 and 2 carry a
    // number and an owning device, and for other values just the name is kept.
    int kind = 0;
    std::string name;
    std::string part;  // kind 3
    int number = 0;    // kinds 1 and 2
    // Index of the owning device's symbol in the same module's symbol table, the same numbering as
    // device_record::ref.
    unsigned device = 0;
};

// One equation of a C block. The target is an index into the symbol table, not a pin number;
// device_view::number_of_ref makes the step from one to the other.
struct equation_text {
    bool enable = false;
    bool registered = false;
    unsigned target = 0;
    std::string value;  // the right side as the .out writes it
};

// Everything the .out says about one device, gathered from separate blocks. has_fuses becomes true
// when a J block is read, and device_listing uses it to tell a device with nothing placed from one
// whose fuses are all blown.
struct device_record {
    unsigned ref = 0;
    std::vector<equation_text> equations;  // the reduced equations of the C block
    bool has_fuses = false;
    // May be shorter than the device's fuse count, since it grows just as far as the last R record
    // reaches. Read it through device_view::blown, which handles the numbers beyond its end.
    std::vector<bool> intact;  // the J block, by fuse number
    int rows_used = 0, rows_total = 0;
    struct usage {
        int pin = 0, available = 0, used = 0;
    };
    std::vector<usage> terms;  // the U block
    bool security = false;     // "G1;" in the X block
};

struct module_record {
    std::optional<std::string> title;
    std::vector<symbol_entry> symbols;
    std::vector<device_record> devices;  // in the order of the file
    // Finds the record for a reference or appends a new one, so the C, J, U and X blocks of one
    // device meet in the same record whatever their order. The reference returned points into the
    // vector and may dangle after the next new device; the reader uses it for a single block.
    device_record& device(unsigned ref) {
        for (device_record& d : devices)
            if (d.ref == ref) return d;
        devices.push_back(device_record{});
        devices.back().ref = ref;
        return devices.back();
    }
};

// A recursive-descent reader with one position, i_, that moves forward. It keeps a reference to
// the text, not a copy, so the string must outlive the reader; the records it returns hold their
// own copies.
class out_reader {
public:
    explicit out_reader(const std::string& text) : t_(text) {}

    std::vector<module_record> modules() {
        std::vector<module_record> list;
        skip_white();
        // The header: "P" pass set ";" "V" release ";".
        until(';');
        until(';');
        for (;;) {
            skip_white();
            if (at_end()) return list;
            if (peek() != 'M') fail("a module");
            ++i_;
            list.push_back(module());
        }
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw listing_error("the .out file is not one ARRAYGEN wrote (" + what + " expected at byte " +
                            std::to_string(i_) + ")");
    }
    // Together with peek, which gives a zero character at the end, this lets the parsing code test
    // the next character without a bounds check of its own.
    bool at_end() const { return i_ >= t_.size(); }
    char peek() const { return at_end() ? '\0' : t_[i_]; }
    void skip_white() {
        while (!at_end() && std::isspace(static_cast<unsigned char>(t_[i_]))) ++i_;
    }
    // Returns the text before the next `end` and steps past that character. When there is none it
    // throws with the position still at the start of the search, which is the byte the message
    // names.
    std::string until(char end) {
        std::size_t at = t_.find(end, i_);
        if (at == std::string::npos) fail(std::string("'") + end + "'");
        std::string s = t_.substr(i_, at - i_);
        i_ = at + 1;
        return s;
    }
    // Takes as many hexadecimal digits as follow, so "1A;" gives 26 and stops at the semicolon.
    // The text needs a non-hexadecimal character after a number, or the next letters A to F would
    // be read as part of it.
    unsigned hex() {
        std::size_t start = i_;
        while (!at_end() && std::isxdigit(static_cast<unsigned char>(t_[i_]))) ++i_;
        if (i_ == start) fail("a number");
        return static_cast<unsigned>(std::stoul(t_.substr(start, i_ - start), nullptr, 16));
    }
    // A counted text: D, its length in hexadecimal, a quote, the text.
    std::string counted() {
        if (peek() != 'D') fail("a text");
        ++i_;
        unsigned n = hex();
        if (peek() != '"') fail("a text");
        ++i_;
        // substr would quietly return a shorter text when the count runs past the end, so the
        // length is checked first.
        if (i_ + n > t_.size()) fail("a text");
        std::string s = t_.substr(i_, n);
        i_ += n;
        return s;
    }

    // Reads one module after its "M": counted texts marked F, which are dropped, an optional
    // title, the symbol table, then the device records up to the closing "$". The order of these
    // parts is fixed, and an unexpected letter ends the reading with an error.
    module_record module() {
        module_record m;
        skip_white();
        while (peek() == 'F') {
            ++i_;
            skip_white();
            counted();
            skip_white();
        }
        if (peek() == 'D') {
            m.title = counted();
            skip_white();
        }
        // A module may end right after its title. It then has no symbols and no devices, which is
        // why listing_text checks for an empty symbol table before it prints a module name.
        if (peek() == '$') {
            ++i_;
            return m;
        }
        if (peek() != 'S') fail("the symbol table");
        ++i_;
        until(';');
        for (;;) {
            skip_white();
            if (peek() == '$') {
                ++i_;
                break;
            }
            // The position in this vector is the number by which equations and device records
            // refer to a symbol, so no entry may be dropped or reordered here.
            m.symbols.push_back(symbol(until(';')));
        }
        for (;;) {
            skip_white();
            char letter = peek();
            if (letter == '$') {
                ++i_;
                return m;
            }
            if (at_end()) fail("the end of the module");
            ++i_;
            if (peek() != 'P') fail("a device reference");
            ++i_;
            unsigned ref = hex();
            switch (letter) {
            case 'C': c_block(m.device(ref)); break;
            case 'J': j_block(m.device(ref)); break;
            case 'U': u_block(m.device(ref)); break;
            case 'X': x_block(m.device(ref)); break;
            case 'T': t_block(); break;
            // These blocks are passed over without a look inside, up to the first "$", and leave
            // no device record behind.
            case 'A':
            case 'B': until('$'); break;
            default: fail("a record");
            }
        }
    }

    // Splits one symbol record. With kind 1, the text "1 C P2 x CLK" gives number 12 (C in
    // hexadecimal), device 2 (the letter before the digits is dropped) and name CLK; the
    // attributes field is read just to get past it.
    static symbol_entry symbol(const std::string& text) {
        symbol_entry s;
        s.kind = text.empty() ? 0 : text[0] - '0';
        std::string rest = text.substr(1);
        std::istringstream fields(rest);
        if (s.kind == 3) {
            fields >> s.part >> s.name;
        } else if (s.kind == 1 || s.kind == 2) {
            std::string number, device, attributes;
            fields >> number >> device >> attributes >> s.name;
            s.number = static_cast<int>(std::stoul(number, nullptr, 16));
            s.device = static_cast<unsigned>(std::stoul(device.substr(1), nullptr, 16));
        } else {
            s.name = rest;
        }
        return s;
    }

    // The equations after the "#" of a C block: [W]P<ref> "=" or ":" the
    // right side ";".
    void c_block(device_record& d) {
        until('#');
        for (;;) {
            skip_white();
            if (peek() == '$') {
                ++i_;
                return;
            }
            equation_text e;
            if (peek() == 'W') {
                e.enable = true;
                ++i_;
            }
            if (peek() != 'P') fail("an equation target");
            ++i_;
            e.target = hex();
            skip_white();
            if (peek() != '=' && peek() != ':') fail("'=' or ':'");
            e.registered = peek() == ':';
            ++i_;
            // The right side stays in the file's notation here. volm_text puts names in place of
            // references later, when the symbol table and the device are both at hand.
            e.value = until(';');
            d.equations.push_back(std::move(e));
        }
    }

    // " rows-used,rows-total;" then "R" first,count ":" 16 fuses, the first
    // fuse in the most significant bit, 1 intact; fuses of no R record are
    // blown.
    void j_block(device_record& d) {
        skip_white();
        d.rows_used = static_cast<int>(hex());
        if (peek() != ',') fail("','");
        ++i_;
        d.rows_total = static_cast<int>(hex());
        until(';');
        d.has_fuses = true;
        for (;;) {
            skip_white();
            if (peek() == '$') {
                ++i_;
                return;
            }
            if (peek() != 'R') fail("an R record");
            ++i_;
            unsigned first = hex();
            ++i_;  // ','
            unsigned count = hex();
            if (peek() != ':') fail("':'");
            ++i_;
            unsigned word = hex();
            until(';');
            // Grows the vector and never shrinks it, so R records may come in any order. Fuses in
            // the gaps between records are filled with false, which means blown.
            if (d.intact.size() < first + count) d.intact.resize(first + count, false);
            // With first 0, count 16 and word 8001 in hexadecimal, fuses 0 and 15 become intact
            // and the fourteen between them blown. The limit of 16 keeps 15 - k from wrapping
            // round, as k is unsigned.
            for (unsigned k = 0; k < count && k < 16; ++k) d.intact[first + k] = (word >> (15 - k)) & 1u;
        }
    }

    // Each record is three hexadecimal numbers set apart by blanks: "13 8 3;" means pin 19 with 8
    // product terms available and 3 used. The order of these records becomes the order of the
    // Outputs table and of the equations.
    void u_block(device_record& d) {
        for (;;) {
            skip_white();
            if (peek() == '$') {
                ++i_;
                return;
            }
            device_record::usage u;
            u.pin = static_cast<int>(hex());
            skip_white();
            u.available = static_cast<int>(hex());
            skip_white();
            u.used = static_cast<int>(hex());
            until(';');
            d.terms.push_back(u);
        }
    }

    void x_block(device_record& d) {
        for (;;) {
            skip_white();
            if (peek() == '$') {
                ++i_;
                return;
            }
            std::string statement = until(';');
            // Statements that begin with another letter are dropped. If several G statements come,
            // the last one decides.
            if (!statement.empty() && statement[0] == 'G') d.security = statement != "G0";
        }
    }

    void t_block() {
        for (;;) {
            skip_white();
            if (peek() == '$') {
                ++i_;
                return;
            }
            // A counted text has to be skipped by its length, because it may itself contain ";" or
            // "$", which would end the statement or the block too early.
            if (peek() == 'D') counted();
            else until(';');
        }
    }

    const std::string& t_;
    std::size_t i_ = 0;
};

// ------------------------------------------------------------ one device

struct device_view {
    const module_record& m;
    const device_record& rec;
    const symbol_entry& symbol;
    const passlib::device_description& dev;

    // The design's name of pin or node n of this device; empty when it has none.
    std::string name_of(int n) const {
        for (const symbol_entry& s : m.symbols)
            if ((s.kind == 1 || s.kind == 2) && s.device == rec.ref && s.number == n) return s.name;
        return {};
    }
    std::string name_of_ref(unsigned ref) const {
        return ref < m.symbols.size() ? m.symbols[ref].name : "?" + std::to_string(ref);
    }
    // The pin or node number behind a symbol reference. It is 0 for a reference outside the table
    // and for symbols that carry no number.
    int number_of_ref(unsigned ref) const { return ref < m.symbols.size() ? m.symbols[ref].number : 0; }
    // Fuses that no R record reached count as blown, and so does a negative fuse number. Every
    // judgement about fuses here goes through this test, which is why a short `intact` vector does
    // no harm.
    bool blown(int32_t fuse) const {
        return fuse < 0 || static_cast<std::size_t>(fuse) >= rec.intact.size() || !rec.intact[static_cast<std::size_t>(fuse)];
    }
    char mark(int32_t fuse) const { return blown(fuse) ? blown_mark : intact_mark; }
    std::string shown(int n) const {
        std::string name = name_of(n);
        return name.empty() ? (n > dev.pin_count ? "node " : "pin ") + std::to_string(n) : name;
    }
};

std::string rule(char c) { return std::string(page_width, c) + "\n"; }

// Shortens a text to `width` characters with "~" as the last one: ABCDEFGHIJKL cut to 10 becomes
// ABCDEFGHI~. The width must be at least 1 unless the text is empty, because width - 1 is
// unsigned.
std::string cut(const std::string& s, std::size_t width) {
    return s.size() <= width ? s : s.substr(0, width - 1) + "~";
}

// What stands at a pin in the drawing when the design gives it no name.
std::string pin_caption(const device_view& v, int n) {
    std::string name = v.name_of(n);
    if (!name.empty()) return name;
    switch (v.dev.pin(n).pin_kind) {
    case passlib::pin_kind::ground: return "GND";
    case passlib::pin_kind::supply: return "VCC";
    case passlib::pin_kind::not_connected: return "NC";
    default: return "";
    }
}

// Draws the package with pin 1 at the top left, numbers going down the left side and back up the
// right. With 20 pins the first row shows 1 and 20, the last 10 and 11. The name column is as wide
// as the longest caption, but at most 24 characters.
std::string drawing(const device_view& v) {
    int pins = v.dev.pin_count;
    int half = pins / 2;
    std::size_t width = 0;
    for (int n = 1; n <= pins; ++n) width = std::max(width, pin_caption(v, n).size());
    width = std::min<std::size_t>(width, 24);
    std::string label = cut(v.symbol.name, 10);
    std::string out;
    // The outline starts where the pins' "|" stand: two blanks, the name,
    // a blank, two digits, a blank.
    std::string pad(width + 6, ' ');
    out += pad + "+----\\/----+\n";
    for (int row = 0; row < half; ++row) {
        int left = row + 1, right = pins - row;
        // The two middle rows hold the design's name for the device and the part name; for 20 pins
        // these are rows 4 and 5, counted from 0. Both are cut to 10 characters, the inside width
        // of the outline, so the padding below cannot go negative.
        std::string inner = row == half / 2 - 1 ? label : row == half / 2 ? cut(v.dev.part_name, 10) : "";
        inner = std::string((10 - inner.size()) / 2, ' ') + inner;
        inner += std::string(10 - inner.size(), ' ');
        out += format("  %*s %2d |%s| %-2d %s", static_cast<int>(width), cut(pin_caption(v, left), width).c_str(), left,
                      inner.c_str(), right, cut(pin_caption(v, right), width).c_str());
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out += "\n";
    }
    out += pad + "+----------+\n";
    return out;
}

// The right side of a reduced equation in VOLM's operators.
std::string volm_text(const device_view& v, const std::string& value) {
    std::string s;
    for (std::size_t i = 0; i < value.size();) {
        char c = value[i];
        auto hex_run = [&](std::size_t from) {
            std::size_t j = from;
            while (j < value.size() && std::isxdigit(static_cast<unsigned char>(value[j]))) ++j;
            return j;
        };
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == 'P') {
            std::size_t j = hex_run(i + 1);
            s += v.name_of_ref(static_cast<unsigned>(std::stoul(value.substr(i + 1, j - i - 1), nullptr, 16)));
            i = j;
        } else if (c == 'N') {
            std::size_t j = hex_run(i + 1);
            s += std::to_string(std::stoul(value.substr(i + 1, j - i - 1), nullptr, 16));
            i = j;
        } else if (c == 'X') {
            s += ".X.";
            i = hex_run(i + 1);
        } else if (c == 'Q') {
            std::size_t j = hex_run(i + 1);
            std::string code = value.substr(i + 1, j - i - 1);
            s += code == "58" ? " $ " : code == "61" ? " !$ " : " ? ";
            i = j;
        } else if (c == '&') {
            s += " & ";
            ++i;
        } else if (c == '|') {
            s += " # ";
            ++i;
        } else {
            s += c;
            ++i;
        }
    }
    return s;
}

// Whether the parentheses opened at `open` close at the end of `s`.
bool encloses(const std::string& s, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < s.size(); ++i) {
        if (s[i] == '(') ++depth;
        // The depth first returns to zero at the partner of the opening parenthesis. For "(A) &
        // (B)" that is the third character, not the last, so the outer pair must not be stripped.
        if (s[i] == ')' && --depth == 0) return i + 1 == s.size();
    }
    return false;
}

// An equation as the pin sees it: "!Y = ..." where the sum drives the pin
// through an inversion.
std::string placed_equation(const device_view& v, const equation_text& e) {
    std::string value = volm_text(v, e.value);
    bool complement = false;
    if (value.size() > 2 && value[0] == '!' && value[1] == '(' && encloses(value, 1)) {
        complement = true;
        // Drops "!(" in front and ")" at the end, three characters in all: "!(A & B)" has 8
        // characters and leaves the 5 of "A & B".
        value = value.substr(2, value.size() - 3);
    } else if (!value.empty() && value[0] == '(' && encloses(value, 0)) {
        value = value.substr(1, value.size() - 2);
    }
    std::string target = v.name_of_ref(e.target);
    if (e.enable) return "enable " + target + " = " + value + ";";
    return (complement ? "!" : "") + target + (e.registered ? " := " : " = ") + value + ";";
}

// Wraps an equation after its " # " at the page width.
std::string wrapped(const std::string& text, std::size_t indent) {
    std::string out, line(indent, ' ');
    std::size_t start = 0;
    const std::string cont(indent + 4, ' ');
    while (start < text.size()) {
        std::size_t next = text.find(" # ", start);
        std::string piece = next == std::string::npos ? text.substr(start) : text.substr(start, next + 3 - start);
        start = next == std::string::npos ? text.size() : next + 3;
        // The second condition keeps a first piece that is too long by itself from leaving a blank
        // line before it. Such a piece is written whole on its line, past the page width, since
        // breaks come just after " # ".
        if (line.size() + piece.size() > page_width && line.find_first_not_of(' ') != std::string::npos) {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            out += line + "\n";
            line = cont;
        }
        line += piece;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return out + line + "\n";
}

// Returns the first equation for a pin or node number, either its output enable or its logic as
// `enable` asks, or null when there is none. Despite its name the argument is a pin number, not a
// symbol reference. The pointer leads into d.equations and lives as long as that record.
const equation_text* equation_of(const device_record& d, int pin_ref_number, const device_view& v, bool enable) {
    for (const equation_text& e : d.equations)
        if (e.enable == enable && v.number_of_ref(e.target) == pin_ref_number) return &e;
    return nullptr;
}

// Empty for an inversion kind with no fuse of its own to show, so that features can join this text
// and the register select text with a blank only when both are there.
std::string polarity_fuse_text(const device_view& v, const passlib::output_path& o) {
    const passlib::inversion& inv = o.inversion;
    if (inv.kind == passlib::inversion_kind::fuse || inv.kind == passlib::inversion_kind::kind_e ||
        inv.kind == passlib::inversion_kind::kind_t)
        return format("pol %d %c", inv.fuse, v.mark(inv.fuse));
    return "";
}

std::string select_fuse_text(const device_view& v, const passlib::output_path& o) {
    switch (o.storage.storage_kind) {
    case passlib::storage_kind::fuse_register:
    case passlib::storage_kind::kind_e:
    case passlib::storage_kind::fuse_latch:
    case passlib::storage_kind::kind_t:
        return format("reg %d %c", o.storage.select_fuse, v.mark(o.storage.select_fuse));
    default: return "";
    }
}

// The first fuse of every product row an output owns, with its role.
std::map<int32_t, std::string> row_roles(const device_view& v) {
    std::map<int32_t, std::string> roles;
    if (v.dev.arrays.empty()) return roles;
    int32_t step = v.dev.arrays.front().row_length;
    for (int n = 1; n <= v.dev.pin_count + v.dev.node_count; ++n) {
        const passlib::pin_description& p = v.dev.pin(n);
        if (!p.has_output || v.dev.kind != 'P') continue;
        const passlib::output_path& o = p.output_path;
        std::string who = n > v.dev.pin_count ? "node " + std::to_string(n) : std::to_string(n);
        // The terms of an output are taken as consecutive rows: with a row length of 32 and a
        // first term at fuse 64, term 3 is filed under 64 + 2 * 32 = 128. and_array_plot looks a
        // row up by this same first fuse.
        if (o.terms.letter == passlib::term_letter::t)
            for (int k = 0; k < o.term_group.available_terms(); ++k)
                roles[o.terms.fuse + k * step] = who + " term " + std::to_string(k + 1);
        // Written after the terms, so where the enable shares a row with one of the pin's terms,
        // the enable role replaces the term's.
        if (o.enable.kind == passlib::enable_kind::term || o.enable.kind == passlib::enable_kind::fuse_term ||
            o.enable.kind == passlib::enable_kind::kind_a)
            if (o.enable.term.letter == passlib::term_letter::t) roles[o.enable.term.fuse] = who + " enable";
    }
    return roles;
}

// Says what controls the output driver: nothing, a pin, or a product term. Without an enable
// equation the fuses of the term's row are read to tell a constant from a real term. It needs at
// least one array in the description, for the row length.
std::string enable_text(const device_view& v, int n, bool has_enable_equation) {
    const passlib::enable& en = v.dev.pin(n).output_path.enable;
    switch (en.kind) {
    case passlib::enable_kind::always: return "always";
    case passlib::enable_kind::pin: {
        std::string name = v.name_of(en.value);
        return "pin " + std::to_string(en.value) + (name.empty() ? "" : " " + name);
    }
    default: break;
    }
    if (has_enable_equation) return "term";
    // No enable equation: the row as ARRAYGEN completed it.
    int32_t row = en.term.fuse;
    int32_t length = v.dev.arrays.front().row_length;
    bool all_blown = true, all_intact = true;
    // Each fuse clears one of the two flags: a blown one rules out all_intact, an intact one
    // all_blown. An AND row with all fuses blown has no input left and is always true, hence
    // "always"; with all intact it holds signals together with their complements and is never
    // true, hence "off".
    for (int32_t f = row; f < row + length; ++f) (v.blown(f) ? all_intact : all_blown) = false;
    return all_blown ? "always" : all_intact ? "off" : "term";
}

// GAL16V8 and GAL20V8: the mode their SYN and AC0 fuses select.
std::string gal_mode(const device_view& v) {
    int32_t syn = 0;
    if (v.dev.pin_count == 20 && v.dev.fuse_count == 2194) syn = 2192;
    else if (v.dev.pin_count == 24 && v.dev.fuse_count == 2706) syn = 2704;
    else return "";
    // A blown fuse reads as 1. SYN blown with AC0 intact is simple mode, both blown is complex,
    // AC0 alone blown is registered. For other devices the function has already returned an empty
    // text, which single_fuses_role uses as its test for these GALs.
    bool s = v.blown(syn), a = v.blown(syn + 1);
    const char* mode = s && !a ? "simple" : s && a ? "complex" : !s && a ? "registered" : "not valid";
    return format("GAL mode: %s (SYN fuse %d %c, AC0 fuse %d %c)\n", mode, syn, v.mark(syn), syn + 1, v.mark(syn + 1));
}

std::string signature_text(const device_view& v) {
    std::optional<int32_t> first = passlib::signature_first_fuse(v.dev);
    if (!first) return "";
    std::string hex, text;
    for (int k = 0; k < passlib::signature_bytes; ++k) {
        unsigned byte = 0;
        // The first fuse of a byte is its most significant bit and a blown fuse is 1: if the
        // second and eighth of eight fuses are blown, the byte is 41 in hexadecimal, the letter A.
        for (int b = 0; b < 8; ++b) byte = byte << 1 | (v.blown(*first + 8 * k + b) ? 1u : 0u);
        hex += format("%02X", byte);
        text += byte >= 32 && byte < 127 ? static_cast<char>(byte) : byte == 0 ? '\0' : '.';
    }
    // Zero bytes at the end are the padding of a short text.
    while (!text.empty() && text.back() == '\0') text.pop_back();
    // Has to come after the padding is stripped, or the padding would show as dots. It also has to
    // come before c_str() below, which would end the text at the first zero byte: bytes 41 00 42
    // 00 give "A.B".
    std::replace(text.begin(), text.end(), '\0', '.');
    return format("Signature: 0x%s '%s' (fuses %d-%d)\n", hex.c_str(), text.c_str(), *first,
                  *first + passlib::signature_fuse_count - 1);
}

std::string features(const device_view& v) {
    std::string out = gal_mode(v) + signature_text(v);
    out += std::string("Security fuse: ") + (v.rec.security ? "blown after programming (G1)" : "intact (no G field)") + "\n";
    out += format("\nOutputs (pol: polarity fuse, reg: register select fuse; %c intact, %c blown)\n", intact_mark,
                  blown_mark);
    out += format("  %-4s %-10s %-13s %-5s %-11s %-6s %s\n", "pin", "name", "kind", "pol.", "enable", "terms",
                  "fuses");
    for (const device_record::usage& u : v.rec.terms) {
        // Numbers outside the description's pins and nodes are passed over before dev.pin is asked
        // about them.
        if (u.pin < 1 || u.pin > v.dev.pin_count + v.dev.node_count) continue;
        const passlib::output_path& o = v.dev.pin(u.pin).output_path;
        const equation_text* e = equation_of(v.rec, u.pin, v, false);
        const equation_text* en = equation_of(v.rec, u.pin, v, true);
        std::string kind = e ? (e->registered ? "registered" : "combinatorial") : "unused";
        std::string polarity = "-";
        if (e) {
            std::string value = volm_text(v, e->value);
            // The same test as in placed_equation, so "low" stands in the table just where the
            // equation below is written with "!" before its target. A change to one needs the same
            // change to the other.
            polarity = value.size() > 1 && value[0] == '!' && value[1] == '(' && encloses(value, 1) ? "low" : "high";
        }
        std::string fuses = polarity_fuse_text(v, o);
        std::string select = select_fuse_text(v, o);
        if (!select.empty()) fuses += (fuses.empty() ? "" : " ") + select;
        std::string enable = v.dev.kind == 'P' && (e || en) ? enable_text(v, u.pin, en != nullptr) : "-";
        out += format("  %-4d %-10s %-13s %-5s %-11s %-6s %s", u.pin, cut(v.shown(u.pin), 10).c_str(), kind.c_str(),
                      polarity.c_str(), cut(enable, 11).c_str(), format("%d/%d", u.used, u.available).c_str(),
                      fuses.c_str());
        while (out.back() == ' ') out.pop_back();
        out += "\n";
    }
    return out;
}

// Follows the order of the U block and passes over pins without an equation. A pin with both a
// logic and an enable equation gets them under one heading, in the order of the C block.
std::string equations(const device_view& v) {
    std::string out = "Equations as placed (after minimisation; ! NOT, & AND, # OR, $ XOR)\n";
    for (const device_record::usage& u : v.rec.terms) {
        std::vector<const equation_text*> mine;
        for (const equation_text& e : v.rec.equations)
            if (v.number_of_ref(e.target) == u.pin) mine.push_back(&e);
        if (mine.empty()) continue;
        out += format("  %s (%s %d): %d of %d product terms\n", v.shown(u.pin).c_str(),
                      u.pin > v.dev.pin_count ? "node" : "pin", u.pin, u.used, u.available);
        for (const equation_text* e : mine) out += wrapped(placed_equation(v, *e), 4);
    }
    return out;
}

// The columns of the AND array: which signal each line carries.
std::string column_key(const device_view& v, const passlib::fuse_array& a) {
    // Keyed by column number, so the legend comes out in column order although pins are visited by
    // number. Where two pins claim the same column, the later one's name stays.
    std::map<int, std::string> columns;
    for (int n = 1; n <= v.dev.pin_count + v.dev.node_count; ++n) {
        const passlib::pin_description& p = v.dev.pin(n);
        if (!p.has_input) continue;
        std::string name = v.name_of(n);
        if (name.empty()) name = (n > v.dev.pin_count ? "node" : "pin") + std::to_string(n);
        // A register's feedback node reads the register of its output.
        for (int o = 1; o <= v.dev.pin_count; ++o) {
            const passlib::pin_description& q = v.dev.pin(o);
            // Just nodes above the pin count are candidates. The fourth entry of the register's
            // pins is compared with the node, and on a match the node takes its output's name with
            // ".fb", so feedback of an output Q0 reads Q0.fb.
            if (n > v.dev.pin_count && q.has_output && q.output_path.storage.storage_kind != passlib::storage_kind::none &&
                q.output_path.storage.reg.pins[3] == n) {
                std::string owner = v.name_of(o);
                name = (owner.empty() ? "pin" + std::to_string(o) : owner) + ".fb";
            }
        }
        if (p.input_path.true_column >= 0 && p.input_path.true_column < a.row_length)
            columns[p.input_path.true_column] = name;
        if (p.input_path.complement_column >= 0 && p.input_path.complement_column < a.row_length)
            columns[p.input_path.complement_column] = "!" + name;
    }
    std::string out = "  columns:";
    for (const auto& [c, name] : columns) {
        std::string item = format(" %d:%s", c, name.c_str());
        // The length of the current last line. Before the first line break rfind gives npos, and
        // the unsigned arithmetic wraps so that the result is simply out.size(), which is right
        // for the first line as well.
        if (out.size() - out.rfind('\n') - 1 + item.size() > page_width) out += "\n           ";
        out += item;
    }
    return out + "\n";
}

std::string and_array_plot(const device_view& v, const passlib::fuse_array& a, const std::map<int32_t, std::string>& roles) {
    // The FPLA kinds keep only their first fuses for the AND part.
    int length = a.array_kind == 'I' || a.array_kind == 'W' ? a.kept_fuses : a.row_length;
    const int group = 4;
    auto columns_line = [&](int digit) {
        // Eight blanks match the "  %5d " that begins each row below: two blanks, five digits and
        // one blank. If one changes, the other must too, or the column numbers no longer stand
        // over their fuses.
        std::string s = "        ";
        for (int c = 0; c < length; ++c) {
            if (c && c % group == 0) s += ' ';
            int d = digit == 1 ? c / 10 : c % 10;
            // The heading is two lines, tens above units, with the tens left blank for columns 0
            // to 9; column 23 shows as 2 over 3.
            s += digit == 1 && c < 10 ? ' ' : static_cast<char>('0' + d);
        }
        return s + "\n";
    };
    std::string out = columns_line(1) + columns_line(0);
    for (int r = 0; r < a.rows; ++r) {
        // Steps by the full row length even when fewer columns are plotted, so the printed number
        // remains the real fuse number and matches the key in `roles`.
        int32_t first = a.first_fuse + r * a.row_length;
        std::string line = format("  %5d ", first);
        for (int c = 0; c < length; ++c) {
            if (c && c % group == 0) line += ' ';
            line += v.mark(first + c);
        }
        auto role = roles.find(first);
        if (role != roles.end()) line += "  " + role->second;
        out += line + "\n";
    }
    return out;
}

// Prints up to 32 fuses on a line in groups of 8. last_fuse is inclusive, and the last line is
// shorter when the range is not a multiple of 32.
std::string single_fuses_plot(const device_view& v, const passlib::fuse_array& a) {
    std::string out;
    for (int32_t start = a.first_fuse; start <= a.last_fuse; start += 32) {
        std::string line = format("  %5d ", start);
        for (int32_t f = start; f <= a.last_fuse && f < start + 32; ++f) {
            if (f > start && (f - start) % 8 == 0) line += ' ';
            line += v.mark(f);
        }
        out += line + "\n";
    }
    return out;
}

// What a single-fuse array is for, where the description or the signature
// layout says so.
std::string single_fuses_role(const device_view& v, const passlib::fuse_array& a) {
    std::optional<int32_t> signature = passlib::signature_first_fuse(v.dev);
    if (signature && a.first_fuse == *signature && a.last_fuse == *signature + passlib::signature_fuse_count - 1)
        return ": signature";
    // Turn the description round, from pin to fuse into fuse to pin, so that each fuse of the
    // array can be asked what it belongs to.
    std::map<int32_t, int> polarity_of, select_of;
    for (int n = 1; n <= v.dev.pin_count + v.dev.node_count; ++n) {
        const passlib::pin_description& p = v.dev.pin(n);
        if (!p.has_output) continue;
        if (p.output_path.inversion.kind != passlib::inversion_kind::none &&
            p.output_path.inversion.kind != passlib::inversion_kind::inverted)
            polarity_of[p.output_path.inversion.fuse] = n;
        if (p.output_path.storage.storage_kind != passlib::storage_kind::none &&
            p.output_path.storage.storage_kind != passlib::storage_kind::registered)
            select_of[p.output_path.storage.select_fuse] = n;
    }
    std::string pins;
    bool all_polarity = true, all_either = true;
    for (int32_t f = a.first_fuse; f <= a.last_fuse; ++f) {
        bool pol = polarity_of.count(f) > 0, sel = select_of.count(f) > 0;
        all_polarity = all_polarity && pol;
        all_either = all_either && (pol || sel);
        if (pol) pins += " " + std::to_string(polarity_of[f]);
    }
    // Tested before all_either, which is true whenever this is; the other way round the plain
    // polarity arrays would get the more general caption.
    if (all_polarity) return ": polarity of pins" + pins;
    if (all_either) return ": polarity and register select (see Outputs)";
    if (!gal_mode(v).empty() && a.first_fuse == a.last_fuse) {
        int32_t syn = v.dev.fuse_count - 2;
        if (a.first_fuse == syn) return ": SYN";
        if (a.first_fuse == syn + 1) return ": AC0";
    }
    return "";
}

std::string fuse_plot(const device_view& v) {
    std::string out = format("Fuse plot (%c intact: JEDEC 0, %c blown: JEDEC 1)\n", intact_mark, blown_mark);
    out += "  Each line begins with the number of its first fuse.\n";
    std::map<int32_t, std::string> roles = row_roles(v);
    for (const passlib::fuse_array& a : v.dev.arrays) {
        if (a.rows > 0) {
            out += format("\n  AND array, fuses %d-%d: %d rows of %d; rows used %d of %d\n", a.first_fuse, a.last_fuse,
                          a.rows, a.row_length, v.rec.rows_used, v.rec.rows_total);
            out += column_key(v, a);
            out += and_array_plot(v, a, roles);
        } else {
            out += format("\n  single fuses %d-%d%s\n", a.first_fuse, a.last_fuse, single_fuses_role(v, a).c_str());
            out += single_fuses_plot(v, a);
        }
    }
    return out;
}

// Puts together one device's section. The drawing comes first because it needs no fuse data; a
// PROM (kind R) or a device without a J block then ends early with a sentence in place of the
// tables. `rec.ref` must be a valid index into the symbols, which listing_text has checked.
std::string device_listing(const module_record& m, const device_record& rec, const passlib::device_description& dev) {
    const symbol_entry& s = m.symbols.at(rec.ref);
    device_view v{m, rec, s, dev};
    std::string out = rule('-');
    std::string written = passlib::lower_case(s.part) == passlib::lower_case(dev.part_name) ? ""
                                                                                             : " (written '" + s.part + "')";
    out += format("Device %s: %s%s, %d pins, %d fuses\n", s.name.c_str(), dev.part_name.c_str(), written.c_str(),
                  dev.pin_count, dev.fuse_count);
    out += rule('-') + "\n" + drawing(v) + "\n";
    if (dev.kind == 'R') return out + "A PROM: its memory image is in the PROM file, not shown here.\n\n";
    if (!rec.has_fuses) return out + "ARRAYGEN placed nothing on this device.\n\n";
    out += features(v) + "\n" + equations(v) + "\n" + fuse_plot(v) + "\n";
    return out;
}

}  // namespace

// Reads the whole .out before writing any text, then lists each module's devices in file order.
// `load` supplies the description for a part name, so the caller decides where descriptions come
// from. Throws listing_error when the text is malformed or a device record points at something
// that is not a device.
std::string listing_text(const std::string& out, const std::string& design, const description_loader& load) {
    std::vector<module_record> modules = out_reader(out).modules();
    std::string text = rule('=');
    text += "VOLM listing of " + design + "\n";
    text += rule('=');
    for (const module_record& m : modules) {
        if (!m.symbols.empty()) text += "\nModule " + m.symbols.front().name + "\n";
        if (m.title) {
            std::istringstream lines(*m.title);
            std::string line;
            while (std::getline(lines, line)) text += "  " + cut(line, page_width - 2) + "\n";
        }
        text += "\n";
        for (const device_record& d : m.devices) {
            if (d.ref >= m.symbols.size() || m.symbols[d.ref].kind != 3) throw listing_error("a device record names no device");
            std::unique_ptr<passlib::device_description> dev = load(m.symbols[d.ref].part);
            text += device_listing(m, d, *dev);
            // The description is given back once its section exists as plain text, which holds no
            // reference to it.
            passlib::release_device(dev);
        }
    }
    return text;
}

// Returns an empty string on success and otherwise the message to show. It changes the working
// folder of the whole process while the listing is built, so nothing else that relies on relative
// paths may run at the same time.
std::string write_listing(const std::string& out_path, const std::string& listing_path, const std::string& design,
                          const std::string& run_dir) {
    std::ifstream in(out_path, std::ios::binary);
    if (!in) return "cannot read '" + out_path + "'";
    std::ostringstream text;
    text << in.rdbuf();
    std::error_code ec;
    // Made absolute before the folder changes, so that a relative listing path means the caller's
    // folder and not run_dir. The .out is opened above, ahead of the change, for the same reason.
    fs::path target = fs::absolute(listing_path, ec);
    fs::path here = fs::current_path(ec);
    std::string listing;
    try {
        // The passes found the descriptions from the folder they ran in
        // (the device search has relative entries): so does the listing,
        // to describe the parts ARRAYGEN placed the fuses on.
        fs::current_path(run_dir, ec);
        listing = listing_text(text.str(), design,
                               [](const std::string& part) { return passlib::load_device(part, passlib::device_form::full); });
        fs::current_path(here, ec);
    } catch (const listing_error& e) {
        // Both handlers go back to the caller's folder before they return their message, as the
        // normal path does.
        fs::current_path(here, ec);
        return e.what();
    } catch (const passlib::pass_error& e) {
        fs::current_path(here, ec);
        // The text of a pass error may have line breaks and blanks around it; they are trimmed so
        // the result reads as a single message like the others returned here.
        std::string t = e.text();
        while (!t.empty() && (t.front() == '\n' || t.front() == ' ')) t.erase(0, 1);
        while (!t.empty() && (t.back() == '\n' || t.back() == ' ')) t.pop_back();
        return t;
    }
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    file << listing;
    // Closing writes out what is still buffered, so the test comes after it: a disk that fills up
    // at the last moment is then reported too.
    file.close();
    if (!file) return "cannot write '" + target.string() + "'";
    return "";
}

}  // namespace volm
