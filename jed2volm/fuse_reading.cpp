/*
 * Turns the text of a JEDEC file into cubes over pin levels. read_fuses first settles the device,
 * from the given name or from part_named_in and the declared fuse count, then loads the fuse map,
 * lets a GAL's own mode fuses replace the device, and in that case loads the map again. read_fpla
 * or read_pal then maps array columns to pins and reads the product lines through term_reader,
 * which also writes the design's notes. The order matters: the device decides the size of the map
 * and the length of each cube, so both must stand before a line is read.
 */
#include "jed2volm/fuse_reading.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "jed2volm/messages.h"
#include "passlib/pass_framework.h"
#include "vecgrade/jedec_reader.h"
#include "vecgrade/test_model.h"

namespace jed2volm {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Loads `name` without a word on the error stream: the search prints a
// warning for every library that lacks the name, and most words of a
// header name no part.
std::unique_ptr<passlib::device_description> quiet_load(const std::string& name) {
    // The library writes to this stream until set_err is called again, which must happen before
    // the stream goes out of scope. A failed load is therefore caught here and becomes a null
    // result.
    std::ostringstream sink;
    passlib::set_err(&sink);
    std::unique_ptr<passlib::device_description> d;
    try {
        d = passlib::load_device(name);
    } catch (const passlib::pass_error&) {
        d.reset();
    }
    passlib::set_err(nullptr);
    return d;
}

// The longest leading part of a word that names a PAL, GAL or FPLA of the
// library: "20L8B" is the 20L8, "g16v8ma" the G16V8.
std::string part_of_word(const std::string& word) {
    if (std::none_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); })) return {};
    if (!std::isalpha(static_cast<unsigned char>(word.back())) && word.size() > 12) return {};
    // Each prefix is tried against the library, the longest first: "20L8B" tries "20l8b", then
    // "20l8". A word under four characters never enters the loop, and n stops at 3, so the
    // unsigned count cannot wrap.
    for (std::size_t n = std::min<std::size_t>(word.size(), 12); n >= 4; --n) {
        std::string prefix = lower(word.substr(0, n));
        if (!std::isalnum(static_cast<unsigned char>(prefix.back()))) continue;
        auto d = quiet_load(prefix);
        // A PROM does not end the search; a shorter prefix may still name a part.
        if (d && d->kind != 'R') return prefix;
    }
    return {};
}

// Cuts the line into words of letters, digits and underscores and returns the first part found:
// "PAL16L8/A" gives "pal16l8" from its first word, before the "A" is looked at.
std::string part_in_line(const std::string& line) {
    std::string word;
    auto flush = [&]() -> std::string {
        std::string found = word.empty() ? std::string() : part_of_word(word);
        word.clear();
        return found;
    };
    // The added blank ends a word that runs to the end of the line.
    for (char c : line + " ") {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            word += c;
        } else if (std::string found = flush(); !found.empty()) {
            return found;
        }
    }
    return {};
}

// The mode fuses of the GAL16V8 and GAL20V8: SYN and AC0 choose simple,
// complex or registered mode; in registered mode the AC1 fuse of a cell
// (intact) makes it registered.
struct gal_family {
    const char* prefix;    // description names: prefix + "_C", "_S", "_R" ...
    int syn, ac0;
    int ac1_first;         // AC1 of the last output pin; the fuses run down the pins
    int first_output;      // lowest output pin
};
constexpr gal_family gal_families[] = {
    {"GAL16V8", 2192, 2193, 2120, 12},
    {"GAL20V8", 2704, 2705, 2632, 15},
};

// Gives the name of the description for the mode the fuses program. It fails when SYN and AC0 are
// both intact, or when registered mode has no registered cell. A fuse number past the map counts
// as blown.
std::string gal_mode_part(const gal_family& g, const std::vector<uint8_t>& fuses) {
    auto intact = [&](int f) { return f < static_cast<int>(fuses.size()) && fuses[static_cast<std::size_t>(f)] != 0; };
    bool syn = intact(g.syn), ac0 = intact(g.ac0);
    std::string name = g.prefix;
    if (!syn && ac0) return name + "_S";
    if (!syn && !ac0) return name + "_C";
    if (syn && ac0) fail(msg::gal_mode_invalid, name, "and AC0 both intact");
    unsigned mask = 0;
    // The fuses run against the pins: for the GAL16V8, k = 0 reads fuse 2127 for pin 12 and k = 7
    // reads fuse 2120 for pin 19.
    for (int k = 0; k < 8; ++k)
        if (intact(g.ac1_first + (7 - k))) mask |= 1u << k;  // bit k: pin first_output + k
    if (mask == 0) fail(msg::gal_mode_no_register, name);
    if (mask == 0xff) return name + "_R";
    // Bits 2 to 5 are the four middle cells, pins 14 to 17 of the GAL16V8; 0x7e below adds one
    // cell on each side.
    if (mask == 0x3c) return name + "_R4";
    if (mask == 0x7e) return name + "_R6";
    char hex[8];
    // Another mix is named by its mask: registers at pins 12 and 19 alone give 0x81 and
    // GAL16V8_RM81. The suffix needs five characters and the ending null, which fit in hex.
    std::snprintf(hex, sizeof hex, "_RM%02X", mask);
    return name + hex;
}

// Gives the number after the first QF that opens a field, or -1 when there is none. A field opens
// after a '*' and white space, so a QF in the header before the first '*' is not taken.
long declared_fuse_count(const std::string& text) {
    std::size_t star = text.find('*');
    while (star != std::string::npos) {
        std::size_t p = star + 1;
        while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
        if (text.compare(p, 2, "QF") == 0) return std::strtol(text.c_str() + p + 2, nullptr, 10);
        // p is already past the star just handled, so the search moves on; in an empty field it
        // finds the closing star at p itself.
        star = text.find('*', p);
    }
    return -1;
}

// What one column of the AND array carries: a pin at a level.
struct column_literal {
    int pin = 0;      // 0: no signal drives the column
    char level = '1';
};

// Reads the product lines of one design with a fixed map of columns. It holds a reference to the
// design, reading its fuses and adding to its notes, so the design must outlive it and have its
// fuse map loaded.
class term_reader {
public:
    term_reader(read_design& d, std::vector<column_literal> columns)
        : d_(d), columns_(std::move(columns)) {}

    // The product of a line of `width` fuses from `first`; false (no cube)
    // when a pin and its complement are both intact, noted when the line
    // is not an unused one (all intact).
    bool product(long first, int width, const std::string& where, cube& out) {
        // An intact fuse puts its column's literal into the product. If columns 0 and 1 carry pin
        // 1 high and low, fuse 1 alone intact gives '0' for pin 1 and '-' for the others. A line
        // with no intact fuse gives only '-', a product that is always true. The caller must keep
        // the line within the fuse map.
        out.assign(static_cast<std::size_t>(d_.pins), '-');
        bool all = true, contradictory = false;
        // Keeps the first reason found; later ones on the same line are not noted.
        std::string why;
        for (int c = 0; c < width; ++c) {
            if (!d_.fuses[static_cast<std::size_t>(first + c)]) {
                all = false;
                continue;
            }
            const column_literal& lit = c < static_cast<int>(columns_.size()) ? columns_[static_cast<std::size_t>(c)]
                                                                                : column_literal{};
            if (lit.pin == 0) {
                if (why.empty()) why = "column " + std::to_string(c) + ", which no pin drives, is intact";
                contradictory = true;
                continue;
            }
            char& slot = out[static_cast<std::size_t>(lit.pin - 1)];
            if (slot != '-' && slot != lit.level) {
                if (why.empty()) why = "pin " + std::to_string(lit.pin) + " and its complement are both intact";
                contradictory = true;
            }
            slot = lit.level;
        }
        // Tested before the contradiction, because a wholly intact line normally contradicts
        // itself too and would otherwise fill the notes with unused lines.
        if (all) return false;
        if (contradictory) {
            d_.notes.push_back(where + ", product line at fuse " + std::to_string(first) + ": " + why +
                               "; the line is always false and no term of the sum");
            return false;
        }
        return true;
    }

private:
    read_design& d_;
    std::vector<column_literal> columns_;
};

// Kinds that read alike share a letter, such as the two clock kinds; a kind not listed becomes X.
char kind_letter(passlib::pin_kind k) {
    using passlib::pin_kind;
    switch (k) {
    case pin_kind::input: return 'I';
    case pin_kind::output: return 'O';
    case pin_kind::bidirectional: case pin_kind::feedback_select: return 'P';
    case pin_kind::clock: case pin_kind::clock_2: return 'C';
    case pin_kind::clock_input: return 'B';
    case pin_kind::enable: return 'E';
    case pin_kind::ground: return 'G';
    case pin_kind::supply: return 'V';
    default: return 'X';
    }
}

// A cube without literals sets no condition on the pins and so always holds; as an enable term it
// means the output is always on.
bool is_all_free(const cube& c) { return std::all_of(c.begin(), c.end(), [](char x) { return x == '-'; }); }

// Reads a part through its VECGRADE model. The column map must be complete before term_reader is
// made, since the reader keeps its own copy.
void read_pal(read_design& d) {
    vecgrade::test_model model;
    if (!model.build(*d.device, d.fuses.data())) fail(msg::not_modelled, d.part);
    std::vector<column_literal> columns(static_cast<std::size_t>(model.columns()));
    for (int i = 0; i < model.pins(); ++i) {
        const vecgrade::model_pin& p = model.pin(i);
        // Registered pins wait for the loop below, as their feedback depends on the register's
        // polarity. A column that neither loop sets keeps pin 0, and an intact fuse there makes
        // its line false.
        if (p.col_true >= 0 && !(p.type & vecgrade::t_reg)) {
            columns[static_cast<std::size_t>(p.col_true)] = {i + 1, '1'};
            columns[static_cast<std::size_t>(p.col_comp)] = {i + 1, '0'};
        }
    }
    // A register's feedback line /Q is the pin's level where the pin shows
    // /Q, its complement where it shows Q.
    for (int i = 0; i < model.pins(); ++i) {
        const vecgrade::model_pin& p = model.pin(i);
        if (!(p.type & vecgrade::t_reg) || p.fb_first < 0) continue;
        bool shows_inverse = p.type & vecgrade::t_invert_after;
        columns[static_cast<std::size_t>(p.fb_first)] = {i + 1, shows_inverse ? '1' : '0'};
        columns[static_cast<std::size_t>(p.fb_second)] = {i + 1, shows_inverse ? '0' : '1'};
    }
    term_reader terms(d, columns);
    const int width = model.columns();
    // Reads the lines from `from` up to but not including `to`. Lines that are always false are
    // dropped, which leaves an OR unchanged; if none remains, the sum is empty and never true.
    auto read_sum = [&](int from, int to, const std::string& where, cube_sum& sum) {
        for (int t = from; t < to; ++t) {
            cube c;
            if (terms.product(model.term_first(t), width, where, c)) sum.push_back(c);
        }
    };
    for (int i = 0; i < model.pins(); ++i) {
        const vecgrade::model_pin& p = model.pin(i);
        if (!(p.type & vecgrade::t_has_terms)) continue;
        read_output o;
        o.pin = i + 1;
        std::string where = "pin " + std::to_string(o.pin);
        o.registered = p.type & vecgrade::t_reg;
        // Two inversions cancel: either one alone makes the pin the complement of the sum, both or
        // neither leave it true.
        o.negated = static_cast<bool>(p.type & vecgrade::t_invert_after) != static_cast<bool>(p.type & vecgrade::t_invert_before);
        o.has_xor = p.type & vecgrade::t_xor;
        // xor_split counts the lines of the first sum: with 8 lines and a split of 2, the first
        // two go to sum and the other six to second.
        read_sum(p.term_begin, p.term_begin + p.xor_split, where, o.sum);
        read_sum(p.term_begin + p.xor_split, p.term_begin + p.term_count, where, o.second);
        if (p.type & vecgrade::t_term_enable) {
            cube e;
            // A false enable line means that the pin never drives, and one without literals that
            // it always does; only the cases between need a cube.
            if (!terms.product(model.term_first(p.enable_term), width, where + " enable", e)) o.enable = enable_form::never;
            else if (is_all_free(e)) o.enable = enable_form::always;
            else {
                o.enable = enable_form::term;
                o.enable_term = e;
            }
        } else if (p.type & vecgrade::t_pin_enable) {
            o.enable = enable_form::pin;
            // The model counts pins from 0, the design from 1.
            o.enable_pin = p.enable_pin + 1;
        }
        d.outputs.push_back(std::move(o));
    }
    // The reset and preset terms and the nodes that name them.
    for (const passlib::pin_description& pd : d.device->pins) {
        // Outputs without storage have no control nodes to give. The others all write to the same
        // two control terms, so the last one read decides node and mode.
        if (!pd.has_output || pd.output_path.storage.storage_kind == passlib::storage_kind::none) continue;
        const passlib::register_descriptor& r = pd.output_path.storage.reg;
        if (r.reset.pin > 0) {
            d.reset.node = r.reset.pin;
            d.reset.synchronous = r.reset.mode == passlib::control_mode::synchronous;
        }
        if (r.preset.pin > 0) {
            d.preset.node = r.preset.pin;
            d.preset.synchronous = r.preset.mode == passlib::control_mode::synchronous;
        }
    }
    // A negative number means that there is no such line, and the sum stays empty.
    if (model.reset_term() >= 0) read_sum(model.reset_term(), model.reset_term() + 1, "reset term", d.reset.sum);
    if (model.preset_term() >= 0) read_sum(model.preset_term(), model.preset_term() + 1, "preset term", d.preset.sum);
}

// Reads an FPLA from its device description, without a model. A row of the first array holds the
// AND fuses and then the OR fuses of one shared term, and an output is the sum of the terms whose
// OR fuse is intact. A description of another shape ends in fail.
void read_fpla(read_design& d) {
    const passlib::device_description& dev = *d.device;
    if (dev.arrays.empty() || dev.arrays.front().array_kind != 'I') fail(msg::not_modelled, d.part);
    const passlib::fuse_array& main = dev.arrays.front();
    const int and_width = main.kept_fuses;
    std::vector<column_literal> columns(static_cast<std::size_t>(and_width));
    for (int i = 0; i < d.pins; ++i) {
        const passlib::pin_description& p = dev.pins[static_cast<std::size_t>(i)];
        if (!p.has_input) continue;
        int t = p.input_path.true_column, c = p.input_path.complement_column;
        // These numbers index the column map directly, so they are checked before use.
        if (t < 0 || t >= and_width || c < 0 || c >= and_width) fail(msg::not_modelled, d.part);
        columns[static_cast<std::size_t>(t)] = {i + 1, '1'};
        columns[static_cast<std::size_t>(c)] = {i + 1, '0'};
    }
    term_reader terms(d, columns);
    // term_reader does not check its range, so a line is measured against the fuse count before it
    // is read.
    auto fits = [&](long first, int width) { return first >= 0 && first + width <= dev.fuse_count; };
    // Every shared term once: a line no design gives is noted once, not per output.
    std::vector<int> valid(static_cast<std::size_t>(main.rows));
    std::vector<cube> products(static_cast<std::size_t>(main.rows));
    for (int r = 0; r < main.rows; ++r) {
        long first = main.first_fuse + static_cast<long>(r) * main.row_length;
        if (!fits(first, main.row_length)) fail(msg::not_modelled, d.part);
        valid[static_cast<std::size_t>(r)] = terms.product(first, and_width, "term " + std::to_string(r), products[static_cast<std::size_t>(r)]);
    }
    auto intact = [&](long f) { return f >= 0 && f < dev.fuse_count && d.fuses[static_cast<std::size_t>(f)] != 0; };
    for (int i = 0; i < d.pins; ++i) {
        const passlib::pin_description& p = dev.pins[static_cast<std::size_t>(i)];
        if (!p.has_output) continue;
        const passlib::output_path& out = p.output_path;
        if (out.terms.letter != passlib::term_letter::o) fail(msg::not_modelled, d.part);
        read_output o;
        o.pin = i + 1;
        int or_column = out.terms.fuse;
        // The OR column counts from the start of the row, so it must lie behind the AND fuses and
        // inside the row.
        if (or_column < and_width || or_column >= main.row_length) fail(msg::not_modelled, d.part);
        for (int r = 0; r < main.rows; ++r) {
            // With rows of 40 fuses starting at fuse 0, term 3 and OR column 35 give fuse 155.
            long f = main.first_fuse + static_cast<long>(r) * main.row_length + or_column;
            // A term that is always false is left out even where its OR fuse is intact.
            if (intact(f) && valid[static_cast<std::size_t>(r)]) o.sum.push_back(products[static_cast<std::size_t>(r)]);
        }
        // With a polarity fuse, sense tells which state complements the pin: 0 the intact fuse, 1
        // the blown one.
        const passlib::inversion& inv = out.inversion;
        if (inv.kind == passlib::inversion_kind::inverted) o.negated = true;
        else if (inv.kind == passlib::inversion_kind::fuse)
            o.negated = (intact(inv.fuse) && inv.sense == 0) || (!intact(inv.fuse) && inv.sense == 1);
        else if (inv.kind != passlib::inversion_kind::none) fail(msg::not_modelled, d.part);
        switch (out.enable.kind) {
        case passlib::enable_kind::always: break;
        case passlib::enable_kind::pin:
            o.enable = enable_form::pin;
            // Taken as it stands, where read_pal adds 1 to the model's index.
            o.enable_pin = out.enable.value;
            break;
        case passlib::enable_kind::term: {
            // An enable line is found by its own fuse number, not as a row of the shared terms.
            long first = out.enable.term.fuse;
            if (!fits(first, and_width)) fail(msg::not_modelled, d.part);
            cube e;
            if (!terms.product(first, and_width, "pin " + std::to_string(o.pin) + " enable", e)) o.enable = enable_form::never;
            else if (is_all_free(e)) o.enable = enable_form::always;
            else {
                o.enable = enable_form::term;
                o.enable_term = e;
            }
            break;
        }
        default: fail(msg::not_modelled, d.part);
        }
        d.outputs.push_back(std::move(o));
    }
}

}  // namespace

// The first word that names a library part wins. A DD field that names none does not end the
// search: later DD fields and then the header lines are tried.
std::string part_named_in(const std::string& text) {
    // The device field first: it is there to name the part.
    for (std::size_t star = text.find('*'); star != std::string::npos; star = text.find('*', star + 1)) {
        std::size_t p = star + 1;
        while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
        if (text.compare(p, 2, "DD") != 0) continue;
        std::size_t end = text.find('*', p);
        // A field with no closing '*' runs to the end of the text.
        std::string found = part_in_line(text.substr(p + 2, end == std::string::npos ? std::string::npos : end - p - 2));
        if (!found.empty()) return found;
    }
    // In a text without a '*' everything counts as header.
    std::string header = text.substr(0, text.find('*'));
    std::istringstream lines(header);
    for (std::string line; std::getline(lines, line);) {
        std::string found = part_in_line(line);
        if (!found.empty()) return found;
    }
    return {};
}

read_design read_fuses(const std::string& jedec_text, const std::string& part) {
    read_design d;
    std::string name = part;
    if (name.empty()) {
        name = part_named_in(jedec_text);
        if (name.empty()) fail(msg::no_part);
    }
    d.device = passlib::load_device(name);
    // A header says "22V10" of a GAL as of a PAL; the fuse count (QF) tells
    // them apart where the GAL of that name has a count of its own.
    const long declared = declared_fuse_count(jedec_text);
    // Only a name found in the file is questioned; a part the caller gives is not exchanged here.
    if (part.empty() && declared >= 0 && declared != d.device->fuse_count && lower(name).rfind("gal", 0) != 0) {
        std::size_t digits = name.find_first_of("0123456789");
        // Both "pal22v10" and "22v10" give GAL22V10. The exchange happens only for the three names
        // below, and only if that GAL's fuse count equals the declared one.
        std::string gal = digits == std::string::npos ? std::string() : "GAL" + name.substr(digits);
        for (char& c : gal) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (gal == "GAL16V8" || gal == "GAL20V8" || gal == "GAL22V10") {
            auto other = passlib::load_device(gal);
            if (other->fuse_count == declared) d.device = std::move(other);
        }
    }
    if (d.device->kind == 'R') fail(msg::prom_part, d.device->part_name);
    // Runs again whenever the device changes. It resets the fuses and vectors to the current
    // device's size, so nothing of an earlier reading remains; a negative fuse count gives an
    // empty map.
    auto read_map = [&] {
        d.fuses.assign(static_cast<std::size_t>(std::max<int32_t>(d.device->fuse_count, 0)), 0);
        d.vectors.reset(d.device->pin_count);
        std::istringstream in(jedec_text);
        vecgrade::read_jedec(in, d.fuses.data(), d.device->fuse_count, d.vectors);
    };
    // The mode fuses can be looked up only in a loaded map, so this reading comes before the mode
    // is known.
    read_map();
    d.family = d.device->part_name;
    for (const gal_family& g : gal_families) {
        if (d.device->part_name.rfind(g.prefix, 0) != 0) continue;
        d.family = g.prefix;
        std::string mode = gal_mode_part(g, d.fuses);
        // A mode given in the name yields to the fuses: GAL16V8_C with the four middle cells
        // registered becomes GAL16V8_R4. The map is then read again, to the new description's fuse
        // and pin counts.
        if (lower(mode) != lower(d.device->part_name)) {
            d.device = passlib::load_device(mode);
            read_map();
        }
    }
    d.part = d.device->part_name;
    d.pins = d.device->pin_count;
    // A differing count is only reported; the reading goes on with the device chosen.
    if (declared >= 0 && declared != d.device->fuse_count)
        passlib::err() << text(msg::fuse_count_differs, std::to_string(declared), d.part + " " + std::to_string(d.device->fuse_count));
    for (int i = 0; i < d.pins; ++i) d.kind.push_back(kind_letter(d.device->pins[static_cast<std::size_t>(i)].pin_kind));
    // Both readers size their cubes by d.pins, which must be set by now.
    if (d.device->kind == 'F') read_fpla(d);
    else read_pal(d);
    return d;
}

// pin counts from 1 and must not exceed d.pins, as it indexes the cubes. A clock or enable pin
// counts only if a product also reads it.
bool pin_is_read(const read_design& d, int pin) {
    auto in = [&](const cube_sum& s) {
        return std::any_of(s.begin(), s.end(), [&](const cube& c) { return c[static_cast<std::size_t>(pin - 1)] != '-'; });
    };
    for (const read_output& o : d.outputs) {
        if (in(o.sum) || in(o.second)) return true;
        // The form is tested first, because enable_term is empty for the other forms and must not
        // be indexed then.
        if (o.enable == enable_form::term && o.enable_term[static_cast<std::size_t>(pin - 1)] != '-') return true;
    }
    return in(d.reset.sum) || in(d.preset.sum);
}

}  // namespace jed2volm
