// Random designs on every PAL and GAL part that jedutil reads, through the
// whole chain (`volm`), judged by an evaluator of the fuse map that shares
// nothing with the passes: it takes the equations `jedutil -view` prints
// and gives their names meaning from the physical facts of the parts
// written below, then compares them with the source's equations on every
// combination of the inputs and register states each equation reads.
//
// The designs are PAL-assembler sources (through PAL2VOLM, which writes
// them for REDUCE's choice 0: no reduction) on the PAL parts and VOLM
// sources on every part: combinational and registered outputs of either
// polarity where the part offers it, enable terms, feedback from registered
// and combinational outputs, and i/o pins read as inputs with no equation.
// The device description only tells the generator what the part offers
// (which pins, how many terms); a wrong description is caught because
// jedutil reads the part from its own tables.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string_view>

#include "device_test_support.h"
#include "fuse_reader.h"

using namespace passlib;

namespace {

// ---------------------------------------------------------------------------
// Physical facts of the parts, as the evaluator reads jedutil's names.
//
// On every part jedutil writes an output's left side as the pin: `/o13 =`
// and `/rf14 :=` mean the pin shows (after the clock, for `:=`) the
// complement of the sum, `o12 =` and `rf16 :=` the sum itself. A term's
// `i<n>`/`o<n>` is the level of pin n. What a registered output's feedback
// line `rf<n>` carries depends on where the part's polarity gate sits:

enum class feedback_line {
    pin_level,      // the pin's level whatever its polarity
    register_q_bar  // the register's /Q: the pin level where the pin is active low, its complement where active high
};

struct family_fact {
    std::string_view prefix;  // of jedutil's part name; the first match wins
    feedback_line rf;
};

constexpr std::array<family_fact, 7> family_facts{{
    // Polarity fuse ahead of the register: the vendor's own assembler reads
    // the active-high registered rf16 of its PAL16RP4 pair on the true
    // column of the feedback pair.
    {"PAL16RP", feedback_line::pin_level},
    // GAL registered modes: the polarity XOR feeds D, the output buffer
    // and the feedback both carry /Q, which is the pin.
    {"GAL16V8", feedback_line::pin_level},
    {"GAL20V8", feedback_line::pin_level},
    // 22V10 macrocell: S0 picks Q or /Q for the pin after the register, the
    // array is fed from /Q.
    {"PAL22V10", feedback_line::register_q_bar},
    {"GAL22V10", feedback_line::register_q_bar},
    // Fixed R and X parts: every registered pin is active low (/Q), the
    // feedback is /Q.
    {"PAL", feedback_line::register_q_bar},
    // The maker's PAL18P8 has no registers.
    {"AMPAL", feedback_line::register_q_bar},
}};

feedback_line feedback_of(const std::string& jedutil_part) {
    for (const auto& f : family_facts)
        if (jedutil_part.rfind(f.prefix, 0) == 0) return f.rf;
    ADD_FAILURE() << "no physical facts for " << jedutil_part;
    return feedback_line::pin_level;
}

// ---------------------------------------------------------------------------
// The design, in pin levels.

struct literal {
    int pin;
    bool neg;  // on the signal as named in the source
};
using product = std::vector<literal>;
using sum = std::vector<product>;

enum class role { unused, input, combinational, registered };

struct output_eq {
    bool registered = false;
    bool active_low = false;  // the pin shows the complement of the (XOR of the) sums
    std::vector<sum> halves;  // one sum, or two joined by exclusive OR
    std::optional<sum> enable;
};

struct design {
    std::map<int, role> roles;
    std::map<int, bool> listed_low;  // PAL pin list "/NAME": the named signal is the complement of the pin
    std::map<int, output_eq> outputs;
    std::set<int> read;  // pins some equation reads
    std::string source, file_name;
};

// Variables of an evaluation: pin levels are the pin numbers, register
// states (the level the registered pin shows) 100 + pin, a register the
// design does not clock 200 + pin.
constexpr int state_base = 100, foreign_register_base = 200;

int source_var(const design& g, int pin) {
    auto r = g.roles.find(pin);
    return r != g.roles.end() && r->second == role::registered ? state_base + pin : pin;
}

bool eval_source_sum(const design& g, const sum& s, const std::function<bool(int)>& value) {
    for (const auto& p : s) {
        bool all = true;
        for (const auto& l : p) {
            const bool named = value(source_var(g, l.pin)) != (g.listed_low.count(l.pin) && g.listed_low.at(l.pin));
            all = all && (named != l.neg);
        }
        if (all) return true;
    }
    return false;
}

void source_vars(const design& g, const sum& s, std::set<int>& vars) {
    for (const auto& p : s)
        for (const auto& l : p) vars.insert(source_var(g, l.pin));
}

// Every assignment of `vars`; `check` returns false to stop.
void for_each_assignment(const std::set<int>& vars, const std::function<bool(const std::function<bool(int)>&)>& check) {
    const std::vector<int> v(vars.begin(), vars.end());
    for (unsigned long x = 0; x < (1ul << v.size()); ++x) {
        auto value = [&](int var) {
            for (std::size_t i = 0; i < v.size(); ++i)
                if (v[i] == var) return ((x >> i) & 1u) != 0;
            return false;
        };
        if (!check(value)) return;
    }
}

bool constant(const design& g, const sum& s) {
    std::set<int> vars;
    source_vars(g, s, vars);
    std::set<bool> seen;
    for_each_assignment(vars, [&](const auto& value) {
        seen.insert(eval_source_sum(g, s, value));
        return seen.size() < 2;
    });
    return seen.size() < 2;
}

// ---------------------------------------------------------------------------
// The generator.

struct generator {
    const device_description& d;
    std::mt19937& random;
    bool pal_source;
    std::set<int> read{};  // pins the equations read

    int pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

    // A design drives at least one output.
    design make() {
        for (;;) {
            design g = draw();
            if (!g.outputs.empty()) return g;
        }
    }

    design draw() {
        design g;
        std::vector<int> dedicated, outs;
        for (int n = 1; n <= d.pin_count; ++n) {
            const pin_description& p = d.pin(n);
            if (p.has_output) outs.push_back(n);
            else if (p.has_input) dedicated.push_back(n);
        }
        // Outputs that share the product lines of an earlier one (the C1
        // parts' complementary pair) are left to the first of the pair.
        std::set<long> lines;
        std::set<int> twins;
        for (int n : outs)
            if (!lines.insert(d.pin(n).output_path.terms.fuse).second) twins.insert(n);
        std::vector<int> readable = dedicated;
        for (int n : outs) {
            if (twins.count(n)) continue;
            const pin_description& p = d.pin(n);
            const storage_kind k = p.output_path.storage.storage_kind;
            std::vector<role> choices{role::unused};
            if (k == storage_kind::none || k == storage_kind::fuse_register) choices.insert(choices.end(), 3, role::combinational);
            if (k == storage_kind::registered || k == storage_kind::fuse_register) choices.insert(choices.end(), 3, role::registered);
            if (p.has_input && k != storage_kind::registered) choices.insert(choices.end(), 2, role::input);
            const role r = choices[static_cast<std::size_t>(pick(static_cast<int>(choices.size())))];
            g.roles[n] = r;
            if (r == role::input || r == role::registered || (r == role::combinational && p.has_input)) readable.push_back(n);
        }
        for (int n = 1; n <= d.pin_count; ++n)
            g.listed_low[n] = pal_source && (d.pin(n).has_input || d.pin(n).has_output) && pick(4) == 0;
        for (const auto& [n, r] : g.roles) {
            if (r != role::combinational && r != role::registered) continue;
            const output_path& o = d.pin(n).output_path;
            output_eq e;
            e.registered = r == role::registered;
            e.active_low = o.inversion.kind == inversion_kind::inverted ||
                           (o.inversion.kind == inversion_kind::fuse && pick(2) == 0);
            std::vector<int> pool;
            for (int m : readable)
                if (m != n || e.registered) pool.push_back(m);
            if (pool.empty()) continue;
            const bool two_sums = o.term_group.kind == term_group_kind::xor_sums;
            if (two_sums && pick(3) != 0) {
                e.halves.push_back(make_sum(g, pool, o.term_group.term_count));
                e.halves.push_back(make_sum(g, pool, static_cast<int>(o.term_group.second_term_count)));
            } else {
                e.halves.push_back(make_sum(g, pool, o.term_group.term_count));
            }
            if (o.enable.kind == enable_kind::term && pick(2) == 0) e.enable = make_sum(g, pool, 1);
            g.outputs[n] = e;
        }
        g.read = read;
        read.clear();
        g.source = pal_source ? pal_text(g) : volm_text(g);
        g.file_name = pal_source ? "d.pal" : "d.vlm";
        return g;
    }

    // One to three products of one to three literals, not a constant.
    sum make_sum(const design& g, const std::vector<int>& pool, int most_terms) {
        for (;;) {
            sum s;
            const int terms = 1 + pick(std::min(3, std::max(1, most_terms)));
            for (int t = 0; t < terms; ++t) {
                product p;
                const int literals = 1 + pick(std::min<int>(3, static_cast<int>(pool.size())));
                std::set<int> used;
                while (static_cast<int>(p.size()) < literals) {
                    const int pin = pool[static_cast<std::size_t>(pick(static_cast<int>(pool.size())))];
                    if (used.insert(pin).second) p.push_back({pin, pick(2) == 0});
                }
                s.push_back(p);
            }
            if (constant(g, s)) continue;
            for (const auto& p : s)
                for (const auto& l : p) read.insert(l.pin);
            return s;
        }
    }

    std::string pin_name(int n) const {
        std::string name = std::to_string(n);
        name.insert(name.begin(), 'S');
        return name;
    }

    std::string sum_text(const sum& s, const char* or_op, const char* and_op, const char* not_op) const {
        std::string out;
        for (std::size_t t = 0; t < s.size(); ++t) {
            if (t) out += or_op;
            for (std::size_t l = 0; l < s[t].size(); ++l)
                out += (l ? and_op : "") + std::string(s[t][l].neg ? not_op : "") + pin_name(s[t][l].pin);
        }
        return out;
    }

    std::string right_side(const output_eq& e, const char* or_op, const char* and_op, const char* not_op,
                           const char* xor_op) const {
        if (e.halves.size() == 1) return sum_text(e.halves[0], or_op, and_op, not_op);
        return "(" + sum_text(e.halves[0], or_op, and_op, not_op) + ")" + xor_op + "(" +
               sum_text(e.halves[1], or_op, and_op, not_op) + ")";
    }

    std::string pal_text(const design& g) const {
        std::string src = "PAL" + d.part_name.substr(1) + "\nRANDOM\nCHAIN PROOF\nTEST\n";
        for (int n = 1; n <= d.pin_count; ++n) {
            const pin_description& p = d.pin(n);
            if (p.pin_kind == pin_kind::ground) src += "GND";
            else if (p.pin_kind == pin_kind::supply) src += "VCC";
            else if (p.pin_kind == pin_kind::clock) src += "CLK";
            else if (p.pin_kind == pin_kind::enable) src += "OE";
            else if (!p.has_input && !p.has_output) src += "NC";
            else src += (g.listed_low.at(n) ? "/" : "") + pin_name(n);
            src += n == d.pin_count / 2 || n == d.pin_count ? "\n" : " ";
        }
        for (const auto& [n, e] : g.outputs) {
            if (e.enable) src += "IF (" + sum_text(*e.enable, " + ", " * ", "/") + ") ";
            // The named signal is the pin, or its complement when listed "/NAME".
            const bool slash = e.active_low != g.listed_low.at(n);
            src += std::string(slash ? "/" : "") + pin_name(n) + (e.registered ? " := " : " = ") +
                   right_side(e, " + ", " * ", "/", " :+: ") + "\n";
        }
        return src;
    }

    std::string volm_text(const design& g) const {
        std::string src = "module proof;\ntitle 'random chain proof';\n\nU1 device '" + d.part_name + "';\n\n";
        for (int n = 1; n <= d.pin_count; ++n)
            if (d.pin(n).has_input || d.pin(n).has_output) src += pin_name(n) + " pin " + std::to_string(n) + ";\n";
        src += "\nequations\n";
        for (const auto& [n, e] : g.outputs) {
            src += std::string("    ") + (e.active_low ? "!" : "") + pin_name(n) + (e.registered ? " := " : " = ") +
                   right_side(e, " # ", " & ", "!", " $ ") + ";\n";
            if (e.enable) src += "    enable " + pin_name(n) + " = " + sum_text(*e.enable, " # ", " & ", "!") + ";\n";
        }
        return src + "end proof;\n";
    }
};

// ---------------------------------------------------------------------------
// jedutil's equations, read as written.

struct jed_literal {
    int pin = 0;
    bool neg = false, feedback = false;  // feedback: rf<pin>
};
using jed_product = std::vector<jed_literal>;
using jed_sum = std::vector<jed_product>;

struct jed_output {
    bool registered = false, slash = false;
    std::vector<jed_sum> halves;
    std::string enable = "vcc";  // "vcc", "OE", "" (never) or a sum
};

struct jed_reading {
    std::map<int, jed_output> outputs;
    std::vector<std::pair<std::string, std::string>> controls;  // reset and preset terms
    std::string text;
};

std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(" \t\r\n"));
    s.erase(s.find_last_not_of(" \t\r\n") + 1);
    return s;
}

std::vector<std::string> split_on(const std::string& s, const std::string& mark) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        auto next = s.find(mark, at);
        out.push_back(s.substr(at, next == std::string::npos ? std::string::npos : next - at));
        if (next == std::string::npos) return out;
        at = next + mark.size();
    }
}

jed_sum parse_sum(const std::string& text) {
    jed_sum s;
    for (const auto& t : split_on(text, "+")) {
        if (trimmed(t).empty()) continue;
        jed_product p;
        for (const auto& piece : split_on(t, "&")) {
            std::string l = trimmed(piece);
            jed_literal j;
            if (!l.empty() && l[0] == '/') j.neg = true, l.erase(0, 1);
            std::size_t k = 0;
            while (k < l.size() && std::isalpha(static_cast<unsigned char>(l[k]))) ++k;
            j.feedback = l.substr(0, k) == "rf";
            j.pin = std::atoi(l.c_str() + k);
            p.push_back(j);
        }
        s.push_back(p);
    }
    return s;
}

std::optional<jed_reading> read_with_jedutil(const std::string& jed, const std::string& part) {
    FILE* pipe = popen(("jedutil -view '" + jed + "' " + part + " 2>&1").c_str(), "r");
    if (!pipe) return std::nullopt;
    jed_reading r;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) r.text += buffer;
    if (pclose(pipe) != 0 || r.text.find("Equations:") == std::string::npos) return std::nullopt;
    // Equations: a left side at the line start, continuation lines indented.
    std::vector<std::pair<std::string, std::string>> eqs;
    std::istringstream in(r.text.substr(r.text.find("Equations:") + 10));
    std::string line;
    while (std::getline(in, line)) {
        const std::string t = trimmed(line);
        if (t.empty()) continue;
        const bool heading = line[0] != ' ' && line[0] != '\t';
        if (heading && t.back() == ':' && t.find('=') == std::string::npos) eqs.emplace_back(t, "");  // "Asynchronous Reset:"
        else if (heading && t.find('=') != std::string::npos) eqs.emplace_back(t.substr(0, t.find('=') + 1), t.substr(t.find('=') + 1));
        else if (!eqs.empty()) eqs.back().second += " " + t;
    }
    for (const auto& [lhs, rhs] : eqs) {
        if (lhs.back() == ':') {
            r.controls.emplace_back(lhs, trimmed(rhs));
            continue;
        }
        std::string name = lhs.substr(0, lhs.size() - 1);
        const bool registered = !name.empty() && name.back() == ':';
        if (registered) name.pop_back();
        name = trimmed(name);
        const bool slash = !name.empty() && name[0] == '/';
        if (slash) name.erase(0, 1);
        std::size_t k = 0;
        while (k < name.size() && std::isalpha(static_cast<unsigned char>(name[k]))) ++k;
        const int pin = std::atoi(name.c_str() + k);
        jed_output& o = r.outputs[pin];
        if (name.find(".oe") != std::string::npos) {
            o.enable = trimmed(rhs);
        } else {
            o.registered = registered;
            o.slash = slash;
            for (const auto& half : split_on(rhs, ":+:")) o.halves.push_back(parse_sum(half));
        }
    }
    return r;
}

// ---------------------------------------------------------------------------
// The judge.

struct judge {
    const design& g;
    const jed_reading& jed;
    feedback_line rf;

    int var_of(const jed_literal& l) const {
        auto r = g.roles.find(l.pin);
        const bool clocked = r != g.roles.end() && r->second == role::registered;
        if (l.feedback) return clocked ? state_base + l.pin : foreign_register_base + l.pin;
        return clocked ? state_base + l.pin : l.pin;
    }

    bool level(const jed_literal& l, const std::function<bool(int)>& value) const {
        bool v = value(var_of(l));
        if (l.feedback && rf == feedback_line::register_q_bar) {
            auto o = jed.outputs.find(l.pin);
            const bool active_high = o != jed.outputs.end() && !o->second.slash;
            v = v != active_high;  // /Q is the pin level only behind an inverting output
        }
        return v != l.neg;
    }

    bool eval(const jed_sum& s, const std::function<bool(int)>& value) const {
        for (const auto& p : s) {
            bool all = true;
            for (const auto& l : p) all = all && level(l, value);
            if (all) return true;
        }
        return false;
    }

    void vars(const jed_sum& s, std::set<int>& out) const {
        for (const auto& p : s)
            for (const auto& l : p) out.insert(var_of(l));
    }

    // An enable as a function: "vcc" always, "" never, a sum as read.
    std::optional<bool> fixed_enable(const std::string& e) const {
        if (e == "vcc") return true;
        if (e.empty()) return false;
        return std::nullopt;
    }

    bool never_true(const std::string& text) const {
        if (auto f = fixed_enable(text)) return !*f;
        const jed_sum s = parse_sum(text);
        std::set<int> v;
        vars(s, v);
        bool any = false;
        for_each_assignment(v, [&](const auto& value) {
            any = eval(s, value);
            return !any;
        });
        return !any;
    }

    std::string run() const {
        std::string diff;
        for (const auto& [n, e] : g.outputs) {
            const std::string pin = "pin " + std::to_string(n);
            auto it = jed.outputs.find(n);
            if (it == jed.outputs.end() || it->second.halves.empty()) {
                diff += pin + ": jedutil shows no output\n";
                continue;
            }
            const jed_output& j = it->second;
            if (j.registered != e.registered) diff += pin + ": registered " + (j.registered ? "in jedutil only\n" : "in the source only\n");
            for (const auto& l : [&] {
                     std::vector<jed_literal> all;
                     for (const auto& h : j.halves)
                         for (const auto& p : h) all.insert(all.end(), p.begin(), p.end());
                     return all;
                 }())
                if (var_of(l) >= foreign_register_base)
                    diff += pin + ": reads the register of pin " + std::to_string(l.pin) + ", which the design does not clock\n";
            std::set<int> v;
            for (const auto& h : e.halves) source_vars(g, h, v);
            for (const auto& h : j.halves) vars(h, v);
            for_each_assignment(v, [&](const auto& value) {
                bool ours = e.active_low, theirs = j.slash;
                for (const auto& h : e.halves) ours = ours != eval_source_sum(g, h, value);
                for (const auto& h : j.halves) theirs = theirs != eval(h, value);
                if (ours == theirs) return true;
                diff += pin + ": differs where";
                for (int x : v) {
                    diff += x >= state_base ? " Q" : " p";  // Q: a register's state
                    diff += std::to_string(x % state_base);
                    diff += value(x) ? "=1" : "=0";
                }
                diff += "\n";
                return false;
            });
            if (e.enable) {
                std::set<int> ev;
                source_vars(g, *e.enable, ev);
                const auto fixed = fixed_enable(j.enable);
                const jed_sum js = fixed ? jed_sum{} : parse_sum(j.enable);
                vars(js, ev);
                for_each_assignment(ev, [&](const auto& value) {
                    const bool theirs = fixed ? *fixed : eval(js, value);
                    if (theirs == eval_source_sum(g, *e.enable, value)) return true;
                    diff += pin + ": enable differs (jedutil " + j.enable + ")\n";
                    return false;
                });
            } else if (j.enable != "vcc" && !(e.registered && j.enable == "OE")) {
                diff += pin + ": enabled by '" + j.enable + "' without an enable equation\n";
            }
        }
        // A pin the design reads but does not drive must stay an input.
        for (const auto& [n, r] : g.roles) {
            if (r != role::input || !g.read.count(n)) continue;
            auto it = jed.outputs.find(n);
            if (it == jed.outputs.end()) continue;
            if (it->second.enable == "OE" || !never_true(it->second.enable))
                diff += "pin " + std::to_string(n) + ": read as an input but driven (enable '" + it->second.enable + "')\n";
        }
        for (const auto& [name, text] : jed.controls)
            if (!never_true(text)) diff += name + " " + text + " can be true, the design has none\n";
        return diff;
    }
};

std::string jedutil_part(const std::string& part) {
    if (part == "P18P8") return "AMPAL18P8";  // jedutil knows it by its maker's name
    if (part[0] == 'P') return "PAL" + part.substr(1);
    return part.substr(0, part.find('_'));  // GAL16V8_R4 -> GAL16V8
}

// The scratch folder empties PATH; the chain and jedutil need it back, with
// the programs under test first.
class RandomChainProof : public devtest::scratch_test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        const std::string saved = path ? path : "/usr/bin:/bin";
        devtest::scratch_test::SetUp();
        setenv("PATH", (std::string(VOLM_BIN_DIR) + ":" + saved).c_str(), 1);
    }
};

TEST_F(RandomChainProof, RandomDesignsOnEveryPalAndGalPartProgramTheirSource) {
    if (!devtest::have_jedutil()) GTEST_SKIP() << "jedutil (Debian mame-tools) is not installed";
    std::set<std::string> known;
    {
        FILE* pipe = popen("jedutil -viewlist", "r");
        char b[128];
        while (pipe && std::fgets(b, sizeof b, pipe)) known.insert(trimmed(b));
        if (pipe) pclose(pipe);
    }
    const std::string bin = VOLM_BIN_DIR;
    std::set<std::string> proven;
    int part_number = 0;
    for (const auto& file : devtest::dev_files(VOLM_PARTS_DIR)) {
        auto d = devtest::load_text(devtest::read_text(file));
        const std::string device = jedutil_part(d->part_name);
        // P20C1: jedutil reads its one sum as two (docs/devices.md).
        if (d->kind != 'P' || d->part_name == "P20C1" || !known.count(device)) continue;
        ++part_number;
        bool all_right = true;
        // Two PAL-assembler designs and one VOLM design per PAL part, three
        // VOLM designs per GAL mode (PAL2VOLM knows no GAL).
        for (int k = 0; k < 3; ++k) {
            std::mt19937 random(static_cast<unsigned>(1000 * part_number + k));
            const bool pal = d->part_name[0] == 'P' && k < 2;
            const design g = generator{*d, random, pal}.make();
            const std::string folder = dir(d->part_name + "_" + std::to_string(k));
            devtest::write_text(folder + "/" + g.file_name, g.source);
            std::string log;
            FILE* pipe = popen(("cd '" + folder + "' && '" + bin + "/volm' " + g.file_name + " -o out 2>&1").c_str(), "r");
            ASSERT_NE(pipe, nullptr);
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, pipe)) log += buffer;
            const int status = pclose(pipe);
            std::string jed;
            if (std::filesystem::exists(folder + "/out"))
                for (const auto& e : std::filesystem::directory_iterator(folder + "/out"))
                    if (e.path().extension() == ".jed") jed = e.path().string();
            if (status != 0 || jed.empty()) {
                ADD_FAILURE() << d->part_name << " design " << k << ": the chain failed\n" << log << "\n" << g.source;
                all_right = false;
                continue;
            }
            const auto reading = read_with_jedutil(jed, device);
            if (!reading) {
                ADD_FAILURE() << d->part_name << " design " << k << ": jedutil refused " << jed;
                all_right = false;
                continue;
            }
            const std::string diff = judge{g, *reading, feedback_of(device)}.run();
            EXPECT_EQ(diff, "") << d->part_name << " design " << k << "\n" << g.source << "\n" << reading->text;
            all_right = all_right && diff.empty();
        }
        if (all_right) proven.insert(d->part_name);
    }
    // The parts whose feedback and i/o cells were once programmed wrong, and a
    // part of each family, must have been exercised (not skipped by name).
    for (const char* must : {"P16L8", "P16R4", "P16RP4", "P16RP6", "P16RP8", "P20X10", "P22V10", "GAL22V10",
                             "GAL16V8_R4", "GAL16V8_C", "GAL16V8_S", "GAL20V8_R6", "GAL20V8_S", "P16C1", "P12H6",
                             "P10P8", "P12P6", "P14P4", "P16P2", "P18P8", "P6L16", "P8L14"})
        EXPECT_TRUE(proven.count(must)) << must << " was not proven";
}

}  // namespace
