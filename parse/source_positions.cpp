/*
 * Writes where symbols, equation targets and test vectors stand in the source as a line-based
 * text, and reads that text back into records that can be searched. positions_text() and
 * read_positions() share the format and must be changed together: a version line, a file line,
 * then for each module a "module" line followed by its entries. Fields are separated by blanks,
 * and an entry belongs to the last "module" line before it. The lookups scan in stored order and
 * return the first match or null.
 */
#include "parse/source_positions.h"

#include <map>
#include <sstream>

namespace parse {

namespace {

// These words go into the file, and read_positions() compares against "device", "pin" and "node"
// to know which fields follow.
const char* kind_word(symbol::kind k) {
    switch (k) {
    case symbol::kind::device: return "device";
    case symbol::kind::pin: return "pin";
    case symbol::kind::node: return "node";
    case symbol::kind::constant: return "constant";
    case symbol::kind::alias: return "alias";
    }
    return "constant";
}

std::string place(position p) { return std::to_string(p.line) + ":" + std::to_string(p.column); }

// Collects the signals of a target from the outside in and from left to right, so a set of two
// signals yields two "target" lines. The pointers refer into r and last no longer than it does.
void target_signals(const rnode& r, std::vector<const rnode*>& out) {
    if (r.k == rnode::kind::signal) out.push_back(&r);
    for (const rnode& i : r.items) target_signals(i, out);
}

bool read_place(const std::string& text, source_place& p) {
    std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    try {
        p.line = std::stoi(text.substr(0, colon));
        p.column = std::stoi(text.substr(colon + 1));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace

std::string positions_text(const std::string& file, const std::vector<module_design>& modules) {
    std::string out = "volm-positions 1\nfile " + file + "\n";
    for (const module_design& m : modules) {
        out += "module " + m.name + "\n";
        for (const symbol& s : m.symbols) {
            out += std::string("declare ") + kind_word(s.k) + " " + s.name + " " + place(s.where) + " " +
                   std::to_string(s.table_index);
            if (s.k == symbol::kind::device) out += " " + s.part;
            // A pin or node without a device ends after its table index; the reader copes with the
            // two absent fields.
            if ((s.k == symbol::kind::pin || s.k == symbol::kind::node) && s.device >= 0)
                out += " " + m.symbols[static_cast<std::size_t>(s.device)].name + " " + std::to_string(s.number);
            out += "\n";
        }
        for (const equation_design& e : m.equations) {
            std::vector<const rnode*> signals;
            target_signals(e.target, signals);
            // "enable" takes precedence, so an enable equation is written that way whichever
            // assignment it used.
            const char* kind = e.enable ? "enable" : e.registered ? "reg" : "comb";
            for (const rnode* s : signals)
                out += "target " + m.symbols[static_cast<std::size_t>(s->symbol)].name + " " + place(s->where) + " " +
                       kind + "\n";
        }
        // Numbers run from 1 through all blocks of a device in the module: blocks of 3 and 2
        // vectors give 1 to 5. Comment items use up no number.
        std::map<int, int> counted;  // vectors so far per device
        for (const vector_design& v : m.vectors) {
            const std::string& device = m.symbols[static_cast<std::size_t>(v.device)].name;
            for (const vector_design::item& item : v.items) {
                if (item.comment >= 0) continue;
                out += "vector " + device + " " + std::to_string(++counted[v.device]) + " " + place(item.where) + "\n";
            }
        }
    }
    return out;
}

const declared_symbol* module_positions::symbol(const std::string& name) const {
    for (const declared_symbol& s : symbols)
        if (s.name == name) return &s;
    return nullptr;
}

// The number is the one positions_text() wrote, counted from 1 for each device.
const vector_place* module_positions::vector(const std::string& device, int number) const {
    for (const vector_place& v : vectors)
        if (v.device == device && v.number == number) return &v;
    return nullptr;
}

const declared_symbol* source_positions::symbol(const std::string& name) const {
    for (const module_positions& m : modules)
        if (const declared_symbol* s = m.symbol(name)) return s;
    return nullptr;
}

// Numbering restarts in every module, so if two modules share a device name the earlier module
// answers.
const vector_place* source_positions::vector(const std::string& device, int number) const {
    for (const module_positions& m : modules)
        if (const vector_place* v = m.vector(device, number)) return v;
    return nullptr;
}

std::optional<source_positions> read_positions(std::istream& in) {
    std::string line;
    if (!std::getline(in, line) || line != "volm-positions 1") return std::nullopt;
    source_positions p;
    while (std::getline(in, line)) {
        // Taken before the line is split into fields, so a file name may contain blanks.
        if (line.rfind("file ", 0) == 0) {
            p.file = line.substr(5);
            continue;
        }
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "module") {
            p.modules.emplace_back();
            fields >> p.modules.back().name;
            continue;
        }
        if (p.modules.empty()) continue;
        module_positions& m = p.modules.back();
        std::string at;
        if (kind == "declare") {
            declared_symbol s;
            fields >> s.kind >> s.name >> at >> s.entry;
            // An entry that cannot be read is skipped and the rest of the file is still used.
            if (!fields || !read_place(at, s.at)) continue;
            // The stream is not checked after this point, so an entry without these last fields is
            // kept.
            if (s.kind == "device") fields >> s.part;
            else if (s.kind == "pin" || s.kind == "node") fields >> s.device >> s.number;
            m.symbols.push_back(s);
        } else if (kind == "target") {
            equation_target t;
            fields >> t.name >> at >> t.kind;
            if (fields && read_place(at, t.at)) m.targets.push_back(t);
        } else if (kind == "vector") {
            vector_place v;
            fields >> v.device >> v.number >> at;
            if (fields && read_place(at, v.at)) m.vectors.push_back(v);
        }
    }
    return p;
}

}  // namespace parse
