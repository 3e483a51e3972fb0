/*
 * Turns a fuse list and a device description into equations, and reads the equations that jedutil
 * prints for a fuse file, so that the two can be compared as text. Both ways fill a map keyed by
 * pin number, pin number with ".oe", "ar" or "sp". model_reader builds its strings from the fuses
 * while normal_rhs rewrites jedutil's text, and both sort through normal_term and normal_group.
 * Their notation must therefore stay the same on both sides, or differences reports mismatches
 * that are only spelling. A fuse value of 0 means intact throughout.
 */
#include "fuse_reader.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "device_test_support.h"

using namespace passlib;

namespace devtest {

namespace {

std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r\n");
    // A string of blanks has no first character to keep, so it returns before the position is
    // used.
    if (a == std::string::npos) return "";
    const auto b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Keeps empty pieces, so n separators give n + 1 pieces and "a*b*" ends with an empty one; callers
// skip those they don't want. The separator must not be empty, or start would never advance.
std::vector<std::string> split(const std::string& s, const std::string& by) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const auto at = s.find(by, start);
        out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + by.size();
    }
}

std::string join(const std::vector<std::string>& parts, const std::string& by) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? by : "") + parts[i];
    return out;
}

// One literal: pin, register feedback or not, complemented or not.
struct literal {
    // For register feedback this is the number of the output pin that owns the register, not of
    // the feedback node.
    int pin = 0;
    bool rf = false;
    bool neg = false;
    // Stays false in a default literal, which is how cols_ marks a column that no signal drives.
    bool valid = false;
    // Pin 3 complemented reads "/p3", and the true feedback of pin 14 reads "rf14".
    std::string text() const { return (neg ? "/" : "") + std::string(rf ? "rf" : "p") + std::to_string(pin); }
};

// A term in normal form: its literals sorted, "&"-joined.
std::string normal_term(std::vector<std::string> literals) {
    std::sort(literals.begin(), literals.end());
    return join(literals, "&");
}

// Sorting makes the order of the rows irrelevant: "p3" and "p1&p2" give "p1&p2 + p3" either way
// round. Equal terms are kept, so a repeated row still counts.
std::string normal_group(std::vector<std::string> terms) {
    std::sort(terms.begin(), terms.end());
    return join(terms, " + ");
}

// Works out the equations of one device from its fuses. It holds references to the description and
// the fuse list, so both must outlive it.
class model_reader {
public:
    model_reader(const device_description& d, const fuse_list& f, jedutil_style style) : d_(d), f_(f), style_(style) {}

    equations run() {
        // term looks signals up in cols_, so the columns must be assigned before the first output
        // is read.
        columns();
        equations eq;
        // Equations are made for numbers up to pin_count. Nodes beyond that are reached through
        // the registers that name them.
        for (int n = 1; n <= d_.pin_count; ++n) {
            const pin_description& p = d_.pin(n);
            if (!p.has_output) continue;
            output(n, p, eq);
        }
        return eq;
    }

private:
    // A fuse number outside the list, such as -1, counts as not intact, so callers need no range
    // check of their own.
    bool intact(long fuse) const { return fuse >= 0 && fuse < static_cast<long>(f_.size()) && f_[static_cast<std::size_t>(fuse)] == 0; }

    bool selected(const storage& s) const {
        switch (s.storage_kind) {
        case storage_kind::none: return false;
        case storage_kind::registered: return true;
        // With sense 0 an intact fuse selects the register; with any other sense a blown one does.
        default: return intact(s.select_fuse) == (s.select_sense == 0);
        }
    }

    bool inverted(const inversion& v) const {
        switch (v.kind) {
        case inversion_kind::inverted: return true;
        // The same rule as in selected: sense 0 inverts when the fuse is intact, any other sense
        // when it is blown.
        case inversion_kind::fuse: return intact(v.fuse) == (v.sense == 0);
        default: return false;
        }
    }

    // A negative column means the signal has no such line and is ignored. The vector grows as
    // needed, with gaps left as invalid literals, and a later call for the same column replaces
    // the earlier signal.
    void set_column(int c, literal l) {
        if (c < 0) return;
        if (static_cast<std::size_t>(c) >= cols_.size()) cols_.resize(static_cast<std::size_t>(c) + 1);
        cols_[static_cast<std::size_t>(c)] = l;
    }

    void columns() {
        for (int n = 1; n <= d_.pin_count; ++n) {
            const pin_description& p = d_.pin(n);
            if (!p.has_input) continue;
            set_column(p.input_path.true_column, {n, false, false, true});
            set_column(p.input_path.complement_column, {n, false, true, true});
        }
        // Register feedback nodes, where their register is in use.
        for (int n = 1; n <= d_.pin_count; ++n) {
            const pin_description& p = d_.pin(n);
            if (!p.has_output || !selected(p.output_path.storage)) continue;
            // The fourth register pin names the node whose input path carries the feedback.
            const int node = p.output_path.storage.reg.pins[3];
            if (node < 1 || node > static_cast<int>(d_.pins.size())) continue;
            const pin_description& fb = d_.pin(node);
            // The literal takes the output's number n while the columns come from the node. As
            // this loop runs second, feedback replaces a pin signal that was given the same
            // column.
            set_column(fb.input_path.true_column, {n, true, false, true});
            set_column(fb.input_path.complement_column, {n, true, true, true});
        }
    }

    // The term of `kept` AND fuses from `first` as jedutil prints it: a
    // signal whose true and complement lines are both intact is left out of
    // the term, and a term left empty is not printed. `all_intact` tells
    // that every fuse was intact (jedutil's "never true").
    std::optional<std::string> term(long first, int kept, bool& all_intact) const {
        // Starts true and drops at the first blown fuse, so it also stays true when kept is 0.
        all_intact = true;
        std::map<std::string, int> seen;  // literal key -> 1 true, 2 complement
        std::map<std::string, literal> of;
        std::vector<std::string> unknown;
        for (int c = 0; c < kept; ++c) {
            // A blown fuse disconnects its column, so the signal has no part in the AND.
            if (!intact(first + c)) {
                all_intact = false;
                continue;
            }
            const literal l = static_cast<std::size_t>(c) < cols_.size() ? cols_[static_cast<std::size_t>(c)] : literal{};
            if (!l.valid) {
                // An intact fuse on a column without a signal is kept as "?" and its number.
                // normal_rhs never writes such a literal, so it shows up as a difference instead
                // of vanishing.
                unknown.push_back("?" + std::to_string(c));
                continue;
            }
            const std::string key = (l.rf ? "rf" : "p") + std::to_string(l.pin);
            // The two lines of a signal set different bits: 1 for true, 2 for complement, 3 when
            // both are intact.
            seen[key] |= l.neg ? 2 : 1;
            of[key] = l;
        }
        std::vector<std::string> lits = unknown;
        for (const auto& [key, mask] : seen) {
            // With p2, /p2 and p3 intact, the mask of p2 is 3 and the term becomes just "p3".
            if (mask == 3) continue;
            literal l = of[key];
            l.neg = mask == 2;
            lits.push_back(l.text());
        }
        // Empty covers two opposite cases: every fuse blown, which is true at all times, and
        // nothing but cancelled pairs, which is never true. output tells them apart for enable
        // terms.
        if (lits.empty()) return std::nullopt;
        return normal_term(lits);
    }

    // Both ends of the range are inclusive. A fuse in no array gives null, which callers must
    // check.
    const fuse_array* array_of(long fuse) const {
        for (const auto& a : d_.arrays)
            if (fuse >= a.first_fuse && fuse <= a.last_fuse) return &a;
        return nullptr;
    }

    std::string rows(long first, int count, const fuse_array& a) const {
        std::vector<std::string> terms;
        // In a 'P' array the whole row feeds the AND; in others only the first kept_fuses columns
        // do. The step from row to row is still the full row_length.
        const int kept = a.array_kind == 'P' ? a.row_length : a.kept_fuses;
        for (int r = 0; r < count; ++r) {
            bool all_intact = false;
            if (auto t = term(first + static_cast<long>(r) * a.row_length, kept, all_intact)) terms.push_back(*t);
        }
        return normal_group(terms);
    }

    // Adds the equation, the enable and the register controls of one output. The pin's entries are
    // written after the sum and the enable are both known, so an early return leaves the pin out
    // of the map altogether.
    void output(int n, const pin_description& p, equations& eq) {
        const output_path& o = p.output_path;
        std::string sum;
        if (d_.kind == 'F') {
            const fuse_array& a = d_.arrays[0];
            std::vector<std::string> terms;
            for (int r = 0; r < a.rows; ++r) {
                const long row = a.first_fuse + static_cast<long>(r) * a.row_length;
                bool all_intact = false;
                // Here all outputs share the rows, and terms.fuse is an offset within a row, not
                // an absolute fuse. With first_fuse 0, row_length 32 and offset 26, row 2 is
                // tested at fuse 90; if it is intact, the row's AND part joins this output's sum.
                if (!intact(row + o.terms.fuse)) continue;
                if (auto t = term(row, a.kept_fuses, all_intact)) terms.push_back(*t);
            }
            sum = normal_group(terms);
        } else {
            const fuse_array* a = array_of(o.terms.fuse);
            if (!a) return;
            const term_group& g = o.term_group;
            if (g.kind == term_group_kind::xor_sums) {
                std::vector<std::string> groups;
                // The rows of the second sum follow directly on those of the first. With the first
                // at fuse 64, two terms and rows of 32, the second starts at 128. The order of the
                // two sums is kept, not sorted.
                for (const std::string& part : {rows(o.terms.fuse, g.term_count, *a),
                                                rows(o.terms.fuse + static_cast<long>(g.term_count) * a->row_length,
                                                     g.second_term_count, *a)})
                    if (!part.empty()) groups.push_back(part);
                // A sum without terms was not added, so a single remaining one stands without the
                // operator.
                sum = join(groups, " :+: ");
            } else {
                sum = rows(o.terms.fuse, g.term_count, *a);
            }
        }
        std::string oe;
        const enable& e = o.enable;
        if (e.kind == enable_kind::always) {
            oe = "vcc";
        } else if (e.kind == enable_kind::pin) {
            // An enable pin is written as plain "OE" whatever its number, the same word that
            // normal_rhs passes through unchanged.
            oe = "OE";
        } else {
            const fuse_array* a = array_of(e.term.fuse);
            if (!a) return;
            bool all_intact = false;
            const int kept = a->array_kind == 'P' ? a->row_length : a->kept_fuses;
            auto t = term(e.term.fuse, kept, all_intact);
            bool blown = true, contradiction = false;
            // Every kept fuse blown means an AND without inputs, so the output is enabled at all
            // times.
            for (int c = 0; c < kept; ++c) blown = blown && !intact(e.term.fuse + c);
            // Takes columns in pairs, 0 with 1 and 2 with 3, as the two lines of one signal. A
            // pair with both fuses intact can never be true.
            for (int c = 0; c + 1 < kept; c += 2)
                contradiction = contradiction || (intact(e.term.fuse + c) && intact(e.term.fuse + c + 1));
            if (style_ == jedutil_style::enable_as_term ||
                (style_ == jedutil_style::registered_enable_as_term && selected(o.storage))) {
                // In these styles a never-true enable still gets an entry: whatever literals
                // remain, or an empty string if the pairs cancel completely.
                oe = blown ? "vcc" : t ? *t : "";
            } else {
                if (contradiction) return;  // never enabled: jedutil leaves the output out
                oe = t ? *t : "vcc";
            }
        }
        const std::string key = std::to_string(n);
        // The value starts with the inversion and the operator. An inverted, registered pin 14
        // with two terms gives "/:=p1&p2 + p3" under the key "14".
        eq[key] = std::string(inverted(o.inversion) ? "/" : "") + (selected(o.storage) ? ":=" : "=") + sum;
        eq[key + ".oe"] = oe;
        // Preset and reset terms of the register.
        const register_descriptor& r = o.storage.reg;
        if (o.storage.storage_kind != storage_kind::none) {
            // Each control names a pin or node whose own term is the reset or preset. The keys
            // "ar" and "sp" belong to the whole device, so a later output overwrites what an
            // earlier one stored. This depends on the output having a register, not on the
            // register being selected.
            for (const auto& [ctl, name] : {std::pair{r.reset, "ar"}, std::pair{r.preset, "sp"}}) {
                if (ctl.pin < 1 || ctl.pin > static_cast<int>(d_.pins.size())) continue;
                const pin_description& t = d_.pin(ctl.pin);
                const fuse_array* a = array_of(t.output_path.terms.fuse);
                if (!a) continue;
                bool all_intact = false;
                if (auto text = term(t.output_path.terms.fuse, a->row_length, all_intact)) eq[name] = *text;
            }
        }
    }

    const device_description& d_;
    const fuse_list& f_;
    jedutil_style style_;
    // Indexed by the column within a row, so one table serves the rows of every array.
    std::vector<literal> cols_;
};

// Rewrites a right-hand side printed by jedutil in the notation of model_reader. "/i2 & rf3 + o1"
// becomes "/p2&rf3 + p1": spaces go, the prefix rf stays, any other letters become p, and literals
// and terms are sorted.
std::string normal_rhs(const std::string& rhs) {
    const std::string r = trim(rhs);
    if (r == "vcc" || r == "OE" || r == "gnd") return r;
    std::vector<std::string> groups;
    // The XOR operator contains a plus sign, so it must be split off before the terms are.
    for (const auto& group : split(r, ":+:")) {
        std::vector<std::string> terms;
        for (const auto& t : split(group, "+")) {
            if (trim(t).empty()) continue;
            std::vector<std::string> lits;
            for (const auto& l : split(t, "&")) {
                std::string s = trim(l);
                bool neg = !s.empty() && s[0] == '/';
                if (neg) s.erase(0, 1);
                std::size_t k = 0;
                while (k < s.size() && std::isalpha(static_cast<unsigned char>(s[k]))) ++k;
                const std::string prefix = s.substr(0, k);
                lits.push_back((neg ? "/" : "") + std::string(prefix == "rf" ? "rf" : "p") + s.substr(k));
            }
            lits.erase(std::unique(lits.begin(), lits.end()), lits.end());
            terms.push_back(normal_term(lits));
        }
        groups.push_back(normal_group(terms));
    }
    return join(groups, " :+: ");
}

}  // namespace

fuse_list read_jedec(const std::string& path, long fuse_count) {
    const std::string text = read_text(path);
    const auto stx = text.find('\x02');
    const auto etx = text.find('\x03');
    // The body lies between the STX and ETX characters. If either is absent, the text is taken
    // from its beginning or to its end.
    const std::string body = text.substr(stx == std::string::npos ? 0 : stx + 1,
                                         etx == std::string::npos ? std::string::npos : etx - (stx == std::string::npos ? 0 : stx + 1));
    // The caller's count holds until a QF field replaces it.
    long qf = fuse_count;
    char fill = 0;
    // L fields are collected first and applied after the loop, so QF and F take effect wherever
    // they stand in the file.
    std::vector<std::pair<long, std::string>> lines;
    for (const auto& field : split(body, "*")) {
        const std::string f = trim(field);
        if (f.rfind("QF", 0) == 0) qf = std::atol(f.c_str() + 2);
        else if (f.size() == 2 && f[0] == 'F') fill = static_cast<char>(f[1] - '0');
        else if (!f.empty() && f[0] == 'L') {
            std::size_t k = 1;
            while (k < f.size() && std::isdigit(static_cast<unsigned char>(f[k]))) ++k;
            std::string bits;
            // Spaces and line ends between the bits are dropped. "L00032 0110" gives address 32
            // and four bits, which set fuses 33 and 34.
            for (std::size_t i = k; i < f.size(); ++i)
                if (f[i] == '0' || f[i] == '1') bits.push_back(f[i]);
            lines.emplace_back(std::atol(f.substr(1, k - 1).c_str()), bits);
        }
    }
    if (qf <= 0) return {};
    fuse_list fuses(static_cast<std::size_t>(qf), fill);
    // Later fields overwrite earlier ones at the same address, and bits at or beyond qf are
    // ignored.
    for (const auto& [at, bits] : lines)
        for (std::size_t i = 0; i < bits.size() && at + static_cast<long>(i) < qf; ++i)
            fuses[static_cast<std::size_t>(at) + i] = static_cast<char>(bits[i] - '0');
    return fuses;
}

void write_jedec(const std::string& path, const fuse_list& fuses) {
    std::string body = "\x02*\r\nQF" + std::to_string(fuses.size()) + "*\r\nF0*\r\n";
    unsigned sum = 0;
    for (std::size_t a = 0; a < fuses.size(); a += 32) {
        char head[16];
        std::snprintf(head, sizeof head, "L%05zu ", a);
        body += head;
        // The fuse values must be 0 or 1, since they are added to the character '0'. The last line
        // is shorter when the count is not a multiple of 32.
        for (std::size_t i = a; i < std::min(fuses.size(), a + 32); ++i) body += static_cast<char>('0' + fuses[i]);
        body += "*\r\n";
    }
    // The fuse checksum packs eight fuses to a byte, the first in the lowest bit, and adds the
    // bytes. Fuses 0 and 9 set give 1 + 2, written as C0003.
    for (std::size_t i = 0; i < fuses.size(); ++i)
        if (fuses[i]) sum += 1u << (i % 8);
    char tail[32];
    std::snprintf(tail, sizeof tail, "C%04X*\r\n\x03", sum & 0xFFFFu);
    body += tail;
    unsigned transmission = 0;
    // The transmission sum covers every byte from STX to ETX inclusive, so it must be taken after
    // the tail is appended and before its own four digits are.
    for (unsigned char c : body) transmission += c;
    std::snprintf(tail, sizeof tail, "%04X", transmission & 0xFFFFu);
    write_text(path, body + tail);
}

equations model_equations(const device_description& device, const fuse_list& fuses, jedutil_style style) {
    return model_reader(device, fuses, style).run();
}

// The shell gives a nonzero status when the program is missing, so this tells whether jedutil can
// be run at all.
bool have_jedutil() { return std::system("jedutil -viewlist > /dev/null 2>&1") == 0; }

equations jedutil_equations(const std::string& jed_path, const std::string& device, bool& ok) {
    // ok turns true only after jedutil has exited with 0 and printed its "Equations:" heading, so
    // a caller can tell a failed run from a device without equations.
    ok = false;
    equations eq;
    const std::string command = "jedutil -view '" + jed_path + "' " + device + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return eq;
    std::string text;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    if (pclose(pipe) != 0) return eq;
    const auto at = text.find("Equations:");
    if (at == std::string::npos) return eq;
    ok = true;
    // 10 is the length of "Equations:", so reading begins just after the heading.
    std::istringstream in(text.substr(at + 10));
    std::string line, key, rhs, section;
    // Stores the equation collected so far. The right-hand side is appended to the operator
    // already held under the key; for ".oe", "ar" and "sp" there is none, so the value starts
    // empty. Without a key it just clears the text.
    auto flush = [&] {
        if (!key.empty()) eq[key] = eq[key] + normal_rhs(rhs);
        key.clear();
        rhs.clear();
    };
    while (std::getline(in, line)) {
        const std::string t = trim(line);
        if (t.empty()) continue;
        if (t == "Asynchronous Reset:" || t == "Synchronous Preset:") {
            flush();
            section = t[0] == 'A' ? "ar" : "sp";
            // The heading itself becomes the key, and the lines below it gather as its term until
            // the next equation or heading.
            key = section;
            continue;
        }
        const auto eqpos = t.find('=');
        // A line that has an equals sign and does not begin with a space opens a new equation. Any
        // other line continues the current one, as when a long sum is wrapped.
        if (eqpos != std::string::npos && (line[0] != ' ')) {
            flush();
            std::string lhs = trim(t.substr(0, eqpos));
            // The search stops at the equals sign, so ":=" leaves its colon at the end of the left
            // side. "/o12 := i2" gives the key "12" and the value "/:=".
            const bool registered = !lhs.empty() && lhs.back() == ':';
            if (registered) lhs = trim(lhs.substr(0, lhs.size() - 1));
            const bool neg = !lhs.empty() && lhs[0] == '/';
            if (neg) lhs.erase(0, 1);
            std::size_t k = 0;
            while (k < lhs.size() && std::isalpha(static_cast<unsigned char>(lhs[k]))) ++k;
            // Dropping the leading letters turns "o12.oe" into "12.oe", the key that model_reader
            // uses. Enable entries get no operator there either.
            key = lhs.substr(k);
            if (key.find(".oe") == std::string::npos) eq[key] = std::string(neg ? "/" : "") + (registered ? ":=" : "=");
            rhs = t.substr(eqpos + 1);
        } else {
            rhs += " " + t;
        }
    }
    // No further line follows the last equation to store it, so it is stored here.
    flush();
    return eq;
}

// Returns an empty string when the maps agree. The argument order matters, because the first map
// is labelled as jedutil's and the second as ours.
std::string differences(const equations& expected, const equations& actual) {
    std::string out;
    for (const auto& [k, v] : expected) {
        auto it = actual.find(k);
        if (it == actual.end()) out += "  " + k + ": jedutil " + v + ", ours (none)\n";
        else if (it->second != v) out += "  " + k + ": jedutil " + v + ", ours " + it->second + "\n";
    }
    // The first loop has covered the keys of expected, so what remains are the keys that only
    // actual holds.
    for (const auto& [k, v] : actual)
        if (!expected.count(k)) out += "  " + k + ": jedutil (none), ours " + v + "\n";
    return out;
}

}  // namespace devtest
