// The chain proof of every part: a design generated from the part's
// description drives every output with distinct product terms over the
// inputs and feedbacks (registers, enables and polarity as the part offers
// them); PARSE, RECAST, REDUCE and ARRAYGEN take it to a JEDEC file, and the
// equations jedutil reads from that file must equal the design's on every
// input combination. PROMs: the hex file's memory image must equal the
// design's truth table at every address.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <functional>
#include <random>
#include <regex>
#include <set>

#include "device_test_support.h"
#include "fuse_reader.h"

using namespace passlib;

namespace {

struct lit {
    int pin;
    bool neg;
};
using term = std::vector<lit>;
using sop = std::vector<term>;

std::string sop_text(const sop& s) {
    std::string out;
    for (std::size_t t = 0; t < s.size(); ++t) {
        if (t) out += " # ";
        for (std::size_t l = 0; l < s[t].size(); ++l)
            out += (l ? " & " : "") + std::string(s[t][l].neg ? "!" : "") + "S" + std::to_string(s[t][l].pin);
    }
    return out;
}

bool eval(const sop& s, const std::function<bool(int)>& value) {
    for (const auto& t : s) {
        bool all = true;
        for (const auto& l : t) all = all && (value(l.pin) != l.neg);
        if (all) return true;
    }
    return false;
}

// A jedutil right side in the fuse reader's normal form, back into terms:
// literal "rf<n>" is the /Q line of pin n's register.
struct jed_literal {
    int pin;
    bool neg, rf;
};
std::vector<std::vector<std::vector<jed_literal>>> parse_rhs(const std::string& rhs) {
    std::vector<std::vector<std::vector<jed_literal>>> groups;
    std::size_t start = 0;
    std::vector<std::string> group_texts;
    for (;;) {
        auto at = rhs.find(" :+: ", start);
        group_texts.push_back(rhs.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 5;
    }
    for (const auto& g : group_texts) {
        std::vector<std::vector<jed_literal>> terms;
        std::istringstream in(g);
        std::string t;
        while (in >> t) {
            if (t == "+") continue;
            std::vector<jed_literal> lits;
            std::istringstream tl(t);
            std::string l;
            while (std::getline(tl, l, '&')) {
                jed_literal j{0, false, false};
                std::size_t k = 0;
                if (l[k] == '/') j.neg = true, ++k;
                if (l.compare(k, 2, "rf") == 0) j.rf = true, k += 2;
                else ++k;  // "p"
                j.pin = std::atoi(l.c_str() + k);
                lits.push_back(j);
            }
            terms.push_back(lits);
        }
        groups.push_back(terms);
    }
    return groups;
}

class ChainProof : public devtest::scratch_test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        saved_path_ = path ? path : "/usr/bin:/bin";
        devtest::scratch_test::SetUp();
        setenv("PATH", (std::string(VOLM_BIN_DIR) + ":" + saved_path_).c_str(), 1);
    }
    // Runs the chain on `source` in a folder of its own; the log on failure.
    bool run_chain(const std::string& name, const std::string& source, const std::string& arraygen_options,
                   std::string& folder, std::string& log) {
        folder = dir(name);
        devtest::write_text(folder + "/d.vlm", source);
        const std::string bin = VOLM_BIN_DIR;
        const std::string command = "(cd '" + folder + "' && " + bin + "/parse -Id.vlm -Od.tm1 && " + bin +
                                    "/recast -Id.tm1 -Od.tm2 && " + bin + "/reduce -Id.tm2 -Od.tm3 && " + bin +
                                    "/arraygen -Id.tm3 -Od.out " + arraygen_options;
        FILE* pipe = popen((command + ") 2>&1").c_str(), "r");
        if (!pipe) return false;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) log += buffer;
        return pclose(pipe) == 0;
    }
    std::string saved_path_;
};

// Where a part's polarity fuse acts on a register. On the PAL16RP parts and
// in the registered mode of the GAL16V8 and GAL20V8 the polarity XOR feeds
// the D input, and the pin and the feedback line both carry /Q: the
// feedback is the pin whatever the polarity (the vendor-assembled PAL16RP4
// file reads an active-high register back on the true column). On the
// 22V10 the polarity acts after the register and on the R parts it is
// fixed: the feedback line carries /Q and the pin shows /Q only where the
// output is active low.
bool polarity_before_register(const std::string& part) {
    return part.rfind("GAL16V8_R", 0) == 0 || part.rfind("GAL20V8_R", 0) == 0 || part.rfind("P16RP", 0) == 0;
}

// The level of jedutil's register feedback literal "rf<pin>" given the
// pin's level and whether jedutil shows the output active low.
bool feedback_level(const std::string& part, bool pin_level, bool shown_active_low) {
    return polarity_before_register(part) || shown_active_low ? pin_level : !pin_level;
}

// Design of one PAL or FPLA part.
struct design {
    std::map<int, sop> outputs;   // pin -> sum written for the pin (or for its complement)
    std::map<int, bool> written_inverted, registered;
    std::map<int, sop> enables;
    std::map<int, int> twins;  // pin -> the pin whose product lines it shares
    std::string source;
};

design make_design(const device_description& d, std::mt19937& random) {
    design g;
    std::vector<int> inputs;   // dedicated inputs
    std::vector<int> feedback; // outputs that can be read back
    for (int n = 1; n <= d.pin_count; ++n) {
        const pin_description& p = d.pin(n);
        if (p.has_input && !p.has_output) inputs.push_back(n);
    }
    std::vector<int> outs;
    for (int n = 1; n <= d.pin_count; ++n)
        if (d.pin(n).has_output) outs.push_back(n);
    // Registers: always for Y, every second for a fuse-selected register.
    for (std::size_t i = 0; i < outs.size(); ++i) {
        const pin_description& p = d.pin(outs[i]);
        const storage_kind k = p.output_path.storage.storage_kind;
        g.registered[outs[i]] = k == storage_kind::registered || (k == storage_kind::fuse_register && i % 2 == 0);
        // A registered pin of kind O is read back through its register,
        // with a fixed polarity or one chosen by a polarity fuse.
        const inversion_kind inv = p.output_path.inversion.kind;
        if (p.has_input || (g.registered[outs[i]] && (inv == inversion_kind::none || inv == inversion_kind::inverted ||
                                                      inv == inversion_kind::fuse)))
            feedback.push_back(outs[i]);
    }
    // Outputs that share the product lines of an earlier one (the C1
    // parts' complementary pair) get no equation of their own.
    std::set<int> rows_taken;
    std::vector<int> own;
    for (int n : outs) {
        const pin_description& p = d.pin(n);
        const int key = d.kind == 'F' ? -1 - static_cast<int>(own.size()) : p.output_path.terms.fuse;
        if (rows_taken.insert(key).second) own.push_back(n);
        else g.twins[n] = own.back();
    }
    outs = own;
    std::size_t next_input = 0;
    for (std::size_t i = 0; i < outs.size(); ++i) {
        const int n = outs[i];
        const output_path& o = d.pin(n).output_path;
        const int terms = std::min<int>(3, o.term_group.term_count);
        sop s;
        for (int t = 0; t < terms; ++t) {
            term tm;
            const int a = inputs[next_input++ % inputs.size()];
            tm.push_back({a, random() % 2 == 0});
            // The second literal: another input, or a feedback (not the
            // pin's own unless it is registered).
            int b = inputs[next_input++ % inputs.size()];
            if (!feedback.empty() && t == 1) {
                const int f = feedback[random() % feedback.size()];
                if (f != n || g.registered[n]) b = f;
            }
            if (b != a) tm.push_back({b, random() % 2 == 0});
            s.push_back(tm);
        }
        g.outputs[n] = s;
        g.written_inverted[n] = o.inversion.kind == inversion_kind::inverted ||
                                (o.inversion.kind == inversion_kind::fuse && i % 3 == 1);
        if (o.enable.kind == enable_kind::term && o.enable.letter == 'Y' && i % 2 == 1)
            g.enables[n] = sop{term{{inputs[(i + 1) % inputs.size()], false}, {inputs[(i + 3) % inputs.size()], true}}};
    }
    std::string src = "module proof;\ntitle 'generated proof design for " + d.part_name + "';\n\nU1 device '" +
                      d.part_name + "';\n\n";
    for (int n = 1; n <= d.pin_count; ++n)
        if (d.pin(n).has_input || d.pin(n).has_output) src += "S" + std::to_string(n) + " pin " + std::to_string(n) + ";\n";
    src += "\nequations\n";
    for (const auto& [n, s] : g.outputs) {
        src += std::string("    ") + (g.written_inverted[n] ? "!" : "") + "S" + std::to_string(n) +
               (g.registered[n] ? " := " : " = ") + sop_text(s) + ";\n";
        if (g.enables.count(n)) src += "    enable S" + std::to_string(n) + " = " + sop_text(g.enables[n]) + ";\n";
    }
    src += "end proof;\n";
    g.source = src;
    return g;
}

// Compares the design with jedutil's reading of the JEDEC file; returns the
// differences.
std::string compare(const std::string& part, const design& g, const devtest::equations& jed) {
    std::string diff;
    for (const auto& [n, first] : g.twins) {
        auto a = jed.find(std::to_string(n)), b = jed.find(std::to_string(first));
        if (a == jed.end() || b == jed.end() || a->second.substr(a->second.find('=')) != b->second.substr(b->second.find('=')))
            diff += "  output " + std::to_string(n) + " does not show the sum of output " + std::to_string(first) + "\n";
    }
    std::map<int, bool> jed_inverted;
    for (const auto& [key, value] : jed)
        if (key.find('.') == std::string::npos && !key.empty() && std::isdigit(static_cast<unsigned char>(key[0])))
            jed_inverted[std::atoi(key.c_str())] = value[0] == '/';
    for (const auto& [n, s] : g.outputs) {
        const std::string key = std::to_string(n);
        auto it = jed.find(key);
        if (it == jed.end()) {
            diff += "  output " + key + " missing\n";
            continue;
        }
        const std::string& value = it->second;
        const bool neg = value[0] == '/';
        const bool reg = value.find(":=") != std::string::npos;
        if (reg != g.registered.at(n)) diff += "  output " + key + ": registered differs\n";
        const auto groups = parse_rhs(value.substr(value.find('=') + 1));
        // Variables: every pin in either side.
        std::set<int> vars;
        for (const auto& t : s)
            for (const auto& l : t) vars.insert(l.pin);
        for (const auto& gr : groups)
            for (const auto& t : gr)
                for (const auto& l : t) vars.insert(l.pin);
        const std::vector<int> v(vars.begin(), vars.end());
        for (unsigned x = 0; x < (1u << v.size()); ++x) {
            auto value_of = [&](int pin) {
                for (std::size_t i = 0; i < v.size(); ++i)
                    if (v[i] == pin) return ((x >> i) & 1u) != 0;
                return false;
            };
            const bool ours = eval(s, value_of) != g.written_inverted.at(n);
            bool sum = false;
            for (std::size_t gi = 0; gi < groups.size(); ++gi) {
                bool any = false;
                for (const auto& t : groups[gi]) {
                    bool all = true;
                    for (const auto& l : t) {
                        bool level = value_of(l.pin);
                        if (l.rf) level = feedback_level(part, level, jed_inverted[l.pin]);
                        all = all && (level != l.neg);
                    }
                    any = any || all;
                }
                sum = gi == 0 ? any : (sum != any);
            }
            const bool theirs = sum != neg;
            if (ours != theirs) {
                diff += "  output " + key + " differs at input " + std::to_string(x) + " (jedutil " + value + ")\n";
                break;
            }
        }
        if (g.enables.count(n)) {
            auto e = jed.find(key + ".oe");
            const std::string want = "=";
            if (e == jed.end()) {
                diff += "  enable of " + key + " missing\n";
                continue;
            }
            const auto eg = parse_rhs(e->second);
            const sop& es = g.enables.at(n);
            std::set<int> ev;
            for (const auto& t : es)
                for (const auto& l : t) ev.insert(l.pin);
            for (const auto& t : eg[0])
                for (const auto& l : t) ev.insert(l.pin);
            const std::vector<int> w(ev.begin(), ev.end());
            for (unsigned x = 0; x < (1u << w.size()); ++x) {
                auto value_of = [&](int pin) {
                    for (std::size_t i = 0; i < w.size(); ++i)
                        if (w[i] == pin) return ((x >> i) & 1u) != 0;
                    return false;
                };
                bool theirs = false;
                for (const auto& t : eg[0]) {
                    bool all = true;
                    for (const auto& l : t) all = all && (value_of(l.pin) != l.neg);
                    theirs = theirs || all;
                }
                if (theirs != eval(es, value_of)) {
                    diff += "  enable of " + key + " differs (jedutil " + e->second + ")\n";
                    break;
                }
            }
        } else {
            auto e = jed.find(key + ".oe");
            if (e != jed.end() && e->second != "vcc" && e->second != "OE")
                diff += "  output " + key + " enabled by " + e->second + " without an enable equation\n";
        }
    }
    return diff;
}

std::string jedutil_name(const std::string& part) {
    if (part == "P20C1") return "";  // jedutil reads it as two sums
    if (part == "P18P8") return "AMPAL18P8";  // jedutil knows it by its maker's name
    if (part[0] == 'P' && std::isdigit(static_cast<unsigned char>(part[1]))) return "PAL" + part.substr(1);
    if (part[0] == 'F') return part.substr(1);
    return part.substr(0, part.find('_'));  // GAL16V8_R -> GAL16V8
}

TEST_F(ChainProof, EveryPartThatJedutilKnowsGoesThroughTheChain) {
    if (!devtest::have_jedutil()) GTEST_SKIP() << "jedutil (Debian mame-tools) is not installed";
    std::set<std::string> known;
    {
        FILE* pipe = popen("jedutil -viewlist", "r");
        char b[128];
        while (pipe && std::fgets(b, sizeof b, pipe)) {
            std::string s(b);
            s.erase(s.find_last_not_of(" \r\n") + 1);
            known.insert(s);
        }
        if (pipe) pclose(pipe);
    }
    std::mt19937 random(99);
    int proven = 0;
    std::set<std::string> names;
    for (const auto& file : devtest::dev_files(VOLM_PARTS_DIR)) {
        auto d = devtest::load_text(devtest::read_text(file));
        const std::string device = jedutil_name(d->part_name);
        if (d->kind == 'R' || !known.count(device)) continue;
        const design g = make_design(*d, random);
        std::string folder, log;
        if (!run_chain(d->part_name, g.source, "", folder, log)) {
            ADD_FAILURE() << d->part_name << ": the chain failed\n" << log << "\n" << g.source;
            continue;
        }
        bool ok = false;
        auto jed = devtest::jedutil_equations(folder + "/u1.jed", device, ok);
        if (!ok) {
            ADD_FAILURE() << d->part_name << ": jedutil refused u1.jed\n" << log;
            continue;
        }
        const std::string diff = compare(d->part_name, g, jed);
        EXPECT_EQ(diff, "") << d->part_name << "\n" << g.source;
        proven += diff.empty();
        if (diff.empty()) names.insert(d->part_name);
    }
    EXPECT_GE(proven, 49);  // every part jedutil knows, as of this library
    for (const char* must : {"P16L8", "P16R4", "P16RP8", "P20X10", "P22V10", "GAL22V10", "F82S100", "F82S153",
                             "GAL16V8_R4", "GAL16V8_C", "GAL16V8_S", "GAL20V8_R6", "GAL20V8_S", "P10P8", "P12P6",
                             "P14P4", "P16P2", "P18P8", "P6L16", "P8L14"})
        EXPECT_TRUE(names.count(must)) << must << " was not proven";
}

// A four-bit counter with a clear on the registered outputs of every part
// whose registers feed back: the next state jedutil reads from the JEDEC
// file must be the count plus one (or 0 while CLR is high) from every
// state. Bits 0 and 2 are written complemented and bits 1 and 3 positive,
// so that parts with polarity fuses program both settings.
TEST_F(ChainProof, CountersOnRegistersWithFixedAndProgrammablePolarity) {
    if (!devtest::have_jedutil()) GTEST_SKIP() << "jedutil (Debian mame-tools) is not installed";
    for (const char* part : {"P16R4", "P20R8", "P16RP4", "P16RP6", "P16RP8", "GAL16V8_R", "GAL16V8_R6", "GAL16V8_R4",
                             "GAL20V8_R", "GAL20V8_R6", "GAL20V8_R4", "P22V10", "GAL22V10"}) {
        auto d = load_device(std::string(VOLM_PARTS_DIR) + "`" + part);
        std::vector<int> q;
        int clear = 0;
        for (int n = 1; n <= d->pin_count; ++n) {
            const pin_description& p = d->pin(n);
            if (p.pin_kind == pin_kind::input && !clear) clear = n;
            if (p.has_output && p.output_path.storage.storage_kind != storage_kind::none && q.size() < 4) q.push_back(n);
        }
        ASSERT_EQ(q.size(), 4u) << part;
        ASSERT_NE(clear, 0) << part;
        const bool programmable = d->pin(q[0]).output_path.inversion.kind == inversion_kind::fuse;
        auto name = [&](int k) { return "Q" + std::to_string(k); };
        std::string src = std::string("module cnt;\ntitle 'counter';\n\nU1 device '") + part + "';\n\nCLR pin " +
                          std::to_string(clear) + ";\n";
        for (int k = 0; k < 4; ++k) src += name(k) + " pin " + std::to_string(q[static_cast<std::size_t>(k)]) + ";\n";
        src += "\nequations\n"
               "    Q0 := !(Q0 # CLR);\n"
               "    Q1 := (Q1 $ Q0) & !CLR;\n"
               "    Q2 := !(!(Q2 $ (Q1 & Q0)) # CLR);\n"
               "    Q3 := (Q3 $ (Q2 & Q1 & Q0)) & !CLR;\n"
               "end cnt;\n";
        std::string folder, log;
        ASSERT_TRUE(run_chain(std::string("cnt_") + part, src, "", folder, log)) << part << "\n" << log << src;
        bool ok = false;
        auto jed = devtest::jedutil_equations(folder + "/u1.jed", jedutil_name(part), ok);
        ASSERT_TRUE(ok) << part << ": jedutil refused u1.jed";
        std::map<int, bool> shown_low;
        for (int k = 0; k < 4; ++k) {
            auto it = jed.find(std::to_string(q[static_cast<std::size_t>(k)]));
            ASSERT_NE(it, jed.end()) << part << " " << name(k);
            ASSERT_NE(it->second.find(":="), std::string::npos) << part << " " << name(k) << " is not registered";
            shown_low[q[static_cast<std::size_t>(k)]] = it->second[0] == '/';
        }
        if (programmable) {
            EXPECT_TRUE(shown_low[q[0]] && !shown_low[q[1]] && shown_low[q[2]] && !shown_low[q[3]])
                << part << ": the polarity fuses do not follow the written forms";
        }
        for (int state = 0; state < 16; ++state) {
            for (int clr = 0; clr < 2; ++clr) {
                auto level = [&](int pin) {
                    if (pin == clear) return clr != 0;
                    for (int k = 0; k < 4; ++k)
                        if (q[static_cast<std::size_t>(k)] == pin) return ((state >> k) & 1) != 0;
                    return false;  // an input the design does not use
                };
                const int expected = clr ? 0 : (state + 1) & 15;
                int next = 0;
                for (int k = 0; k < 4; ++k) {
                    const std::string& value = jed.at(std::to_string(q[static_cast<std::size_t>(k)]));
                    const auto groups = parse_rhs(value.substr(value.find('=') + 1));
                    bool sum = false;
                    for (const auto& t : groups[0]) {
                        bool all = true;
                        for (const auto& l : t) {
                            bool v = level(l.pin);
                            if (l.rf) v = feedback_level(part, v, shown_low[l.pin]);
                            all = all && (v != l.neg);
                        }
                        sum = sum || all;
                    }
                    if (sum != (value[0] == '/')) next |= 1 << k;
                }
                EXPECT_EQ(next, expected) << part << ": from state " << state << " with CLR " << clr << "\n"
                                          << devtest::read_text(folder + "/u1.jed");
                if (next != expected) break;
            }
        }
    }
}

// Intel hex (83, and 88 for words wider than 8 bits) into a byte image.
std::vector<int> hex_image(const std::string& text) {
    std::vector<int> bytes;
    long segment = 0;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 11 || line[0] != ':') continue;
        auto byte = [&](std::size_t i) { return std::stoi(line.substr(1 + 2 * i, 2), nullptr, 16); };
        const int count = byte(0), type = byte(3);
        const long offset = byte(1) * 256 + byte(2);
        if (type == 2) segment = (byte(4) * 256 + byte(5)) * 16L;
        if (type != 0) continue;
        for (int i = 0; i < count; ++i) {
            const long at = segment + offset + i;
            if (static_cast<long>(bytes.size()) <= at) bytes.resize(static_cast<std::size_t>(at) + 1, -1);
            bytes[static_cast<std::size_t>(at)] = byte(4 + static_cast<std::size_t>(i));
        }
    }
    return bytes;
}

TEST_F(ChainProof, EveryPromImageIsTheDesignsTruthTable) {
    std::mt19937 random(5);
    int proven = 0;
    for (const auto& file : devtest::dev_files(VOLM_PARTS_DIR)) {
        auto d = devtest::load_text(devtest::read_text(file));
        if (d->kind != 'R') continue;
        std::vector<std::pair<int, int>> address;  // pin, weight
        std::map<int, int> bit_of;                 // data pin -> bit
        for (int n = 1; n <= d->pin_count; ++n) {
            const pin_description& p = d->pin(n);
            if (p.has_input) address.emplace_back(n, p.input_path.true_column);
            if (p.has_output) bit_of[n] = p.output_path.terms.fuse;
        }
        // Each data bit: a sum of two terms over the address pins.
        std::map<int, sop> eq;
        std::string src = "module proof;\ntitle 'prom proof';\n\nU1 device '" + d->part_name + "';\n\n";
        for (const auto& [n, w] : address) src += "S" + std::to_string(n) + " pin " + std::to_string(n) + ";\n";
        for (const auto& [n, b] : bit_of) src += "S" + std::to_string(n) + " pin " + std::to_string(n) + ";\n";
        src += "\nequations\n";
        for (const auto& [n, b] : bit_of) {
            sop s;
            for (int t = 0; t < 2; ++t) {
                term tm;
                for (int l = 0; l < 2; ++l) tm.push_back({address[random() % address.size()].first, random() % 2 == 0});
                s.push_back(tm);
            }
            eq[n] = s;
            src += "    S" + std::to_string(n) + " = " + sop_text(s) + ";\n";
        }
        src += "end proof;\n";
        const int width = d->arrays[0].row_length, words = d->arrays[0].rows;
        std::string folder, log;
        if (!run_chain(d->part_name, src, width > 8 ? "-D88" : "-D83", folder, log)) {
            ADD_FAILURE() << d->part_name << ": the chain failed\n" << log << "\n" << src;
            continue;
        }
        const std::string hex = devtest::read_text(folder + (width > 8 ? "/u1.p88" : "/u1.p83"));
        const std::vector<int> image = hex_image(hex);
        const int step = width > 8 ? 2 : 1;
        ASSERT_GE(image.size(), static_cast<std::size_t>(words * step)) << d->part_name << "\n" << log;
        int wrong = 0;
        for (int a = 0; a < words && wrong < 3; ++a) {
            const int word = width > 8 ? image[static_cast<std::size_t>(2 * a)] | image[static_cast<std::size_t>(2 * a + 1)] << 8
                                       : image[static_cast<std::size_t>(a)];
            int expected = 0;
            for (const auto& [n, b] : bit_of) {
                auto value_of = [&](int pin) {
                    for (const auto& [p, w] : address)
                        if (p == pin) return (a & w) != 0;
                    return false;
                };
                if (eval(eq[n], value_of)) expected |= 1 << b;
            }
            if (word != expected) {
                ++wrong;
                ADD_FAILURE() << d->part_name << " address " << a << ": hex " << word << ", design " << expected;
            }
        }
        proven += wrong == 0;
    }
    EXPECT_GE(proven, 10);
}

// The fuse tables of docs/devices.md for the parts jedutil does not read:
// per output its first term fuse and terms, per input its two columns.
struct fuse_table {
    std::map<int, std::pair<long, int>> outputs;  // pin -> first fuse, terms
    std::map<int, std::pair<int, int>> inputs;    // pin -> true, complement column
};

std::map<std::string, fuse_table> doc_tables() {
    std::map<std::string, fuse_table> out;
    std::istringstream in(devtest::read_text(VOLM_DEVICES_DOC));
    std::string line, header;
    while (std::getline(in, line)) {
        if (line.rfind("| part | output pin |", 0) == 0 || line.rfind("| part | input pin |", 0) == 0) header = line;
        if (line.rfind("| P", 0) != 0 || header.empty()) continue;
        std::vector<std::string> cells;
        std::istringstream cl(line);
        std::string cell;
        while (std::getline(cl, cell, '|')) {
            cell.erase(0, cell.find_first_not_of(' '));
            cell.erase(cell.find_last_not_of(' ') + 1);
            if (!cell.empty()) cells.push_back(cell);
        }
        if (cells.size() < 4) continue;
        if (header.find("output pin") != std::string::npos)
            out[cells[0]].outputs[std::stoi(cells[1])] = {std::stol(cells[2]), std::stoi(cells[3])};
        else
            out[cells[0]].inputs[std::stoi(cells[1])] = {std::stoi(cells[2]), std::stoi(cells[3])};
    }
    return out;
}

TEST_F(ChainProof, PartsJedutilDoesNotReadMatchTheirFuseTables) {
    const auto tables = doc_tables();
    for (const char* part : {"P16H8", "P20H2", "P20C1"}) {
        auto t = tables.find(part);
        ASSERT_NE(t, tables.end()) << part << " has no fuse table in docs/devices.md";
        ASSERT_FALSE(t->second.outputs.empty());
        ASSERT_FALSE(t->second.inputs.empty());
        auto d = load_device(std::string(VOLM_PARTS_DIR) + "`" + part);
        const int row_length = d->arrays[0].row_length;
        for (const auto& [in_pin, columns] : t->second.inputs) {
            for (bool complement : {false, true}) {
                // Every output (one of a pair sharing its lines) gets the one literal.
                std::string src = std::string("module probe;\ntitle 'fuse probe';\n\nU1 device '") + part + "';\n\n";
                for (int n = 1; n <= d->pin_count; ++n)
                    if (d->pin(n).has_input || d->pin(n).has_output) src += "S" + std::to_string(n) + " pin " + std::to_string(n) + ";\n";
                src += "\nequations\n";
                std::set<long> first_fuses;
                std::vector<int> probed;
                for (const auto& [out_pin, rows] : t->second.outputs) {
                    if (out_pin == in_pin || !first_fuses.insert(rows.first).second) continue;
                    const bool inverted = d->pin(out_pin).output_path.inversion.kind == inversion_kind::inverted;
                    src += std::string("    ") + (inverted ? "!" : "") + "S" + std::to_string(out_pin) + " = " +
                           (complement ? "!" : "") + "S" + std::to_string(in_pin) + ";\n";
                    probed.push_back(out_pin);
                }
                src += "end probe;\n";
                std::string folder, log;
                const std::string name = std::string(part) + "_" + std::to_string(in_pin) + (complement ? "n" : "p");
                ASSERT_TRUE(run_chain(name, src, "", folder, log)) << log << src;
                const devtest::fuse_list fuses = devtest::read_jedec(folder + "/u1.jed", d->fuse_count);
                ASSERT_EQ(fuses.size(), static_cast<std::size_t>(d->fuse_count));
                for (int out_pin : probed) {
                    const auto [first, terms] = t->second.outputs.at(out_pin);
                    std::vector<long> intact;
                    for (long f = first; f < first + static_cast<long>(terms) * row_length; ++f)
                        if (fuses[static_cast<std::size_t>(f)] == 0) intact.push_back(f);
                    // The first line holds the literal; the unused lines keep
                    // every fuse intact.
                    const long expected = first + (complement ? columns.second : columns.first);
                    const long unused_fuses = static_cast<long>(terms - 1) * row_length;
                    EXPECT_EQ(static_cast<long>(intact.size()), unused_fuses + 1) << part << " pin " << out_pin << " input " << in_pin;
                    EXPECT_TRUE(std::find(intact.begin(), intact.end(), expected) != intact.end())
                        << part << " output " << out_pin << " input " << in_pin << (complement ? " complement" : " true")
                        << ": fuse " << expected << " not intact";
                    EXPECT_TRUE(intact.empty() || intact.front() == expected)
                        << part << " output " << out_pin << ": first intact fuse " << (intact.empty() ? -1 : intact.front());
                }
            }
        }
    }
}

// volm on `file` (the design written into a folder of its own): the exit
// status and the run's messages.
int run_volm(const std::string& folder, const std::string& file, std::string& log) {
    FILE* pipe = popen(("cd '" + folder + "' && '" VOLM_BIN_DIR "/volm' " + file + " -o out 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) log += buffer;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The vendor's PAL8L14 source (corpus/vendor/pal8l14/pal8l14.pds) written
// as a VOLM design with a few vectors: volm grades the vectors and writes
// the vendor's JEDEC file fuse for fuse (one term per output, so the rows
// alone place the terms).
TEST_F(ChainProof, VendorPal8l14SourceProgramsTheVendorsFuses) {
    const std::string vendor = VOLM_SHARED_DIR "/corpus/vendor/pal8l14/pal8l14.jed";
    if (!std::filesystem::exists(vendor)) GTEST_SKIP() << "no shared corpus";
    const std::string folder = dir("pal8l14");
    devtest::write_text(folder + "/pal8l14.vlm", R"(module pal8l14;
title 'PAL8L14 Test 1';

U1 device 'PAL8L14';

O1, O2 pin 1, 2;
I3, I4, I5, I6, I7, I8, I9, I10 pin 3, 4, 5, 6, 7, 8, 9, 10;
O11 pin 11;
O13, O14, O15, O16, O17, O18 pin 13, 14, 15, 16, 17, 18;
O19, O20, O21, O22, O23 pin 19, 20, 21, 22, 23;

equations
    !O1 = I3;
    !O2 = I4;
    !O11 = I5;
    !O13 = I6;
    !O14 = I7;
    !O15 = I8;
    !O16 = I9;
    !O17 = I10;
    !O18 = !I3;
    !O19 = !I4 & !I9;
    !O20 = !I5;
    !O21 = !I6 & !I10;
    !O22 = !I7;
    !O23 = !I8;

test_vectors ([I3, I4, I5, I6, I7, I8, I9, I10] -> [O1, O2, O11, O17, O18, O19, O21, O23])
    [0, 0, 0, 0, 0, 0, 0, 0] -> [1, 1, 1, 1, 0, 0, 0, 0];
    [1, 1, 1, 1, 1, 1, 1, 1] -> [0, 0, 0, 0, 1, 1, 1, 1];
    [0, 1, 0, 1, 0, 1, 0, 1] -> [1, 0, 1, 0, 0, 1, 1, 1];
    [1, 0, 1, 0, 1, 0, 0, 0] -> [0, 1, 0, 1, 1, 0, 0, 0];
end pal8l14;
)");
    std::string log;
    ASSERT_EQ(run_volm(folder, "pal8l14.vlm", log), 0) << log;
    const devtest::fuse_list ours = devtest::read_jedec(folder + "/out/pal8l14.jed", 224);
    const devtest::fuse_list theirs = devtest::read_jedec(vendor, 224);
    ASSERT_EQ(theirs.size(), 224u);
    ASSERT_EQ(ours.size(), 224u) << log;
    for (std::size_t f = 0; f < ours.size(); ++f) EXPECT_EQ(ours[f], theirs[f]) << "fuse " << f;
}

// Test vectors on the parts with a polarity fuse per output and on the
// many-output parts: every output gets a sum over the inputs (both
// polarities where a fuse chooses it, an enable by an input on every
// second i/o with enable terms), and the vectors, with levels computed here
// from the equations, must pass VECGRADE's grading in volm. A vector that
// disagrees with the programmed part makes volm fail.
TEST_F(ChainProof, VectorsOnThePolarityAndManyOutputPartsPassGrading) {
    std::mt19937 random(31);
    for (const char* part : {"P10P8", "P12P6", "P14P4", "P16P2", "P18P8", "P6L16", "P8L14"}) {
        auto d = load_device(std::string(VOLM_PARTS_DIR) + "`" + part);
        std::vector<int> inputs, outs;
        for (int n = 1; n <= d->pin_count; ++n) {
            if (d->pin(n).has_output) outs.push_back(n);
            else if (d->pin(n).has_input) inputs.push_back(n);
        }
        std::map<int, sop> eq;
        std::map<int, bool> low;
        std::map<int, int> enable_pin;
        std::string src = std::string("module vec;\ntitle 'vectors';\n\nU1 device '") + part + "';\n\n";
        for (int n : inputs) src += "S" + std::to_string(n) + " pin " + std::to_string(n) + ";\n";
        for (int n : outs) src += "S" + std::to_string(n) + " pin " + std::to_string(n) + ";\n";
        src += "\nequations\n";
        for (std::size_t i = 0; i < outs.size(); ++i) {
            const int n = outs[i];
            const output_path& o = d->pin(n).output_path;
            sop s;
            for (int t = 0; t < std::min<int>(3, o.term_group.term_count); ++t) {
                term tm{{inputs[random() % inputs.size()], random() % 2 == 0}};
                const int b = inputs[random() % inputs.size()];
                if (b != tm[0].pin) tm.push_back({b, random() % 2 == 0});
                s.push_back(tm);
            }
            eq[n] = s;
            low[n] = o.inversion.kind == inversion_kind::inverted || (o.inversion.kind == inversion_kind::fuse && i % 2);
            src += std::string("    ") + (low[n] ? "!" : "") + "S" + std::to_string(n) + " = " + sop_text(s) + ";\n";
            if (o.enable.kind == enable_kind::term && i % 2) {
                enable_pin[n] = inputs[i % inputs.size()];
                src += "    enable S" + std::to_string(n) + " = S" + std::to_string(enable_pin[n]) + ";\n";
            }
        }
        src += "\ntest_vectors ([";
        for (std::size_t k = 0; k < inputs.size(); ++k) src += (k ? ", S" : "S") + std::to_string(inputs[k]);
        src += "] -> [";
        for (std::size_t k = 0; k < outs.size(); ++k) src += (k ? ", S" : "S") + std::to_string(outs[k]);
        src += "])\n";
        for (int v = 0; v < 24; ++v) {
            std::map<int, bool> level;
            for (int n : inputs) level[n] = random() % 2 == 0;
            auto value_of = [&](int pin) { return level.at(pin); };
            src += "    [";
            for (std::size_t k = 0; k < inputs.size(); ++k) src += (k ? ", " : "") + std::string(level[inputs[k]] ? "1" : "0");
            src += "] -> [";
            for (std::size_t k = 0; k < outs.size(); ++k) {
                const int n = outs[k];
                const bool enabled = !enable_pin.count(n) || level[enable_pin[n]];
                src += (k ? ", " : "") + std::string(!enabled ? ".Z." : eval(eq[n], value_of) != low[n] ? "1" : "0");
            }
            src += "];\n";
        }
        src += "end vec;\n";
        const std::string folder = dir(std::string("vec_") + part);
        devtest::write_text(folder + "/vec.vlm", src);
        std::string log;
        EXPECT_EQ(run_volm(folder, "vec.vlm", log), 0) << part << "\n" << log << src;
        const std::string report = devtest::read_text(folder + "/out/vec.rpt");
        EXPECT_TRUE(std::regex_search(report, std::regex("Seed vectors: +24\n"))) << part << "\n" << report;
    }
}

}  // namespace
