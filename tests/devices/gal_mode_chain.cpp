// The mode of a GAL16V8 or GAL20V8 chosen from the design, and the parts
// the chip markings name, through the whole chain (`volm`): the note PARSE
// gives, the mode fuses of the JEDEC file (SYN and AC0, as the data sheets
// give them) and the equations jedutil reads back, which must be the
// design's on every combination of their inputs.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "device_test_support.h"
#include "fuse_reader.h"

namespace {

// ---------------------------------------------------------------------------
// The parts: the output cells counted from the pin next to VCC, so that a
// design written over cells is the same design on either part (cells 3
// and 4 are the middle pair, 0 and 7 the outer pins, 2-5 the registers of
// _R4 and 1-6 those of _R6 on both).

struct gal_part {
    std::string name;
    int cells[8];
    long fuses, syn, ac0, ac1;  // fuse count, SYN, AC0, AC1 of cell 0
    int oe_pin;
};

const gal_part gal16v8{"GAL16V8", {19, 18, 17, 16, 15, 14, 13, 12}, 2194, 2192, 2193, 2120, 11};
const gal_part gal20v8{"GAL20V8", {22, 21, 20, 19, 18, 17, 16, 15}, 2706, 2704, 2705, 2632, 13};

// The mode fuses the data sheets give: SYN, AC0.
struct mode_fuses {
    const char* mode;
    int syn, ac0;
};
constexpr mode_fuses mode_table[] = {{"_S", 1, 0},  {"_C", 1, 1},   {"_R", 0, 1},
                                     {"_R6", 0, 1}, {"_R4", 0, 1}, {"_RM80", 0, 1}};

// ---------------------------------------------------------------------------
// A design over inputs A-D (pins 2-5), the clock (pin 1) and cells "c0".."c7".

struct output_spec {
    int cell;
    std::string name;
    bool registered, low;  // low: the pin shows the complement of the sum
    std::string sum;       // VOLM products over names: "A & !B # C"
    std::string enable;    // empty: none
};

struct mode_case {
    std::string what;
    std::vector<output_spec> outputs;
    std::map<std::string, int> read_cells;  // cells read as inputs, not driven
    std::string mode;     // "_S" ..., empty where no mode fits
    std::string message;  // "{part}" and "{c<k>}" stand for the part and the pin of cell k
};

std::string filled(std::string text, const gal_part& p) {
    for (std::size_t at; (at = text.find("{part}")) != std::string::npos;) text.replace(at, 6, p.name);
    for (std::size_t at; (at = text.find("{oe}")) != std::string::npos;) text.replace(at, 4, std::to_string(p.oe_pin));
    for (int k = 0; k < 8; ++k)
        for (std::size_t at; (at = text.find("{c" + std::to_string(k) + "}")) != std::string::npos;)
            text.replace(at, 4, std::to_string(p.cells[k]));
    return text;
}

std::map<std::string, int> pin_names(const mode_case& c, const gal_part& p) {
    std::map<std::string, int> pins{{"CLK", 1}, {"A", 2}, {"B", 3}, {"C", 4}, {"D", 5}};
    for (const auto& o : c.outputs) pins[o.name] = p.cells[o.cell];
    for (const auto& [name, cell] : c.read_cells) pins[name] = p.cells[cell];
    return pins;
}

std::string volm_source(const mode_case& c, const gal_part& p) {
    std::string src = "module modes;\nU1 device '" + p.name + "';\n";
    for (const auto& [name, pin] : pin_names(c, p)) src += name + " pin " + std::to_string(pin) + ";\n";
    src += "equations\n";
    for (const auto& o : c.outputs) {
        src += "    " + std::string(o.low ? "!" : "") + o.name + (o.registered ? " := " : " = ") + o.sum + ";\n";
        if (!o.enable.empty()) src += "    enable " + o.name + " = " + o.enable + ";\n";
    }
    return src + "end modes;\n";
}

// Products of pin levels: pin and complement.
using products = std::vector<std::vector<std::pair<int, bool>>>;

products design_sum(const std::string& text, const std::map<std::string, int>& pins) {
    products out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t bar = text.find('#', at);
        std::string term = text.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
        std::vector<std::pair<int, bool>> lits;
        std::size_t from = 0;
        for (;;) {
            const std::size_t amp = term.find('&', from);
            std::string lit = term.substr(from, amp == std::string::npos ? std::string::npos : amp - from);
            lit.erase(0, lit.find_first_not_of(' '));
            lit.erase(lit.find_last_not_of(' ') + 1);
            const bool neg = lit[0] == '!';
            lits.emplace_back(pins.at(neg ? lit.substr(1) : lit), neg);
            if (amp == std::string::npos) break;
            from = amp + 1;
        }
        out.push_back(lits);
        if (bar == std::string::npos) return out;
        at = bar + 1;
    }
}

// jedutil's right side in the fuse reader's form ("p2&/rf14 + p3"). On the
// GAL16V8/20V8 both p<n> and rf<n> are the level of pin n: the registered
// modes' polarity XOR feeds the register, and the pin and the feedback
// both carry /Q.
products jedutil_sum(const std::string& text) {
    products out;
    std::istringstream in(text);
    std::string term;
    while (in >> term) {
        if (term == "+") continue;
        std::vector<std::pair<int, bool>> lits;
        std::istringstream t(term);
        for (std::string lit; std::getline(t, lit, '&');) {
            const bool neg = lit[0] == '/';
            std::size_t k = neg ? 1 : 0;
            while (k < lit.size() && std::isalpha(static_cast<unsigned char>(lit[k]))) ++k;
            lits.emplace_back(std::atoi(lit.c_str() + k), neg);
        }
        out.push_back(lits);
    }
    return out;
}

bool eval(const products& s, const std::function<bool(int)>& level) {
    for (const auto& t : s) {
        bool all = true;
        for (const auto& [pin, neg] : t) all = all && level(pin) != neg;
        if (all) return true;
    }
    return false;
}

// Whether the two sums (each complemented where asked) agree on every
// combination of the pins they read.
bool same_function(const products& a, bool not_a, const products& b, bool not_b) {
    std::set<int> pins;
    for (const auto* s : {&a, &b})
        for (const auto& t : *s)
            for (const auto& l : t) pins.insert(l.first);
    const std::vector<int> v(pins.begin(), pins.end());
    for (unsigned long x = 0; x < (1ul << v.size()); ++x) {
        auto level = [&](int pin) {
            for (std::size_t i = 0; i < v.size(); ++i)
                if (v[i] == pin) return ((x >> i) & 1u) != 0;
            return false;
        };
        if ((eval(a, level) != not_a) != (eval(b, level) != not_b)) return false;
    }
    return true;
}

// The differences between the design and jedutil's reading of its file.
std::string compare(const mode_case& c, const gal_part& p, const devtest::equations& jed) {
    const auto pins = pin_names(c, p);
    std::string diff;
    for (const auto& o : c.outputs) {
        const std::string key = std::to_string(p.cells[o.cell]);
        auto it = jed.find(key);
        if (it == jed.end()) {
            diff += o.name + ": jedutil shows no output on pin " + key + "\n";
            continue;
        }
        const std::string& value = it->second;
        const bool slash = value[0] == '/';
        if ((value.find(":=") != std::string::npos) != o.registered) diff += o.name + ": registered differs\n";
        if (!same_function(design_sum(o.sum, pins), o.low, jedutil_sum(value.substr(value.find('=') + 1)), slash))
            diff += o.name + ": jedutil reads " + value + "\n";
        auto oe = jed.find(key + ".oe");
        const std::string enable = oe == jed.end() ? "(none)" : oe->second;
        if (o.enable.empty()) {
            if (enable != "vcc" && !(o.registered && enable == "OE")) diff += o.name + ": enabled by " + enable + "\n";
        } else if (oe == jed.end() || !same_function(design_sum(o.enable, pins), false, jedutil_sum(enable), false)) {
            diff += o.name + ": enable reads " + enable + "\n";
        }
    }
    // A cell read as an input is never driven (jedutil leaves out an output
    // whose enable is never true, and a simple-mode input cell).
    for (const auto& [name, cell] : c.read_cells)
        if (jed.count(std::to_string(p.cells[cell]))) diff += name + ": read as an input, but jedutil shows an output\n";
    return diff;
}

char fuse_at(const devtest::fuse_list& fuses, long n) {
    return n < static_cast<long>(fuses.size()) ? static_cast<char>('0' + fuses[static_cast<std::size_t>(n)]) : '?';
}

// ---------------------------------------------------------------------------

class GalModes : public devtest::scratch_test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        const std::string saved = path ? path : "/usr/bin:/bin";
        devtest::scratch_test::SetUp();
        setenv("PATH", (std::string(VOLM_BIN_DIR) + ":" + saved).c_str(), 1);
    }
    // Runs volm on `source` in a folder of its own; the JEDEC file's path,
    // empty when none was written.
    std::string run_volm(const std::string& name, const std::string& source, std::string& log, int& status) {
        const std::string folder = dir(name);
        devtest::write_text(folder + "/d.vlm", source);
        FILE* pipe = popen(("cd '" + folder + "' && '" + VOLM_BIN_DIR + "/volm' d.vlm -o out 2>&1").c_str(), "r");
        if (!pipe) return "";
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) log += buffer;
        status = pclose(pipe);
        return std::filesystem::exists(folder + "/out/d.jed") ? folder + "/out/d.jed" : "";
    }
};

// Whether `log` holds `line` as a line of its own (a note) or as the text
// of an error ("file:line:column: error: TEXT").
bool has_line(const std::string& log, const std::string& line) {
    const std::string error = ": error: " + line;
    std::istringstream in(log);
    for (std::string l; std::getline(in, l);)
        if (l == line || (l.size() > error.size() && l.compare(l.size() - error.size(), error.size(), error) == 0))
            return true;
    return false;
}

TEST_F(GalModes, EachDesignGetsTheModeItNeedsAndProgramsItsEquations) {
    if (!devtest::have_jedutil()) GTEST_SKIP() << "jedutil (Debian mame-tools) is not installed";
    const std::vector<mode_case> cases = {
        {"combinational only, an i/o cell read as an input",
         {{0, "X", false, false, "A & B # !C", ""},
          {3, "M", false, true, "A & !B # !A & B", ""},
          {6, "F", false, false, "X & D # I", ""}},
         {{"I", 1}},
         "_S",
         "Note: U1 {part} in simple mode (_S): no output is registered or has an enable equation"},
        {"an enable equation",
         {{3, "T", false, false, "A & B", "C"}, {0, "U", false, true, "A", ""}},
         {},
         "_C",
         "Note: U1 {part} in complex mode (_C): T (pin {c3}) has an enable equation, and pin {c3} is always "
         "enabled in _S"},
        {"a middle cell read back",
         {{4, "M", false, false, "A # B", ""}, {1, "N", false, false, "M & C", ""}},
         {},
         "_C",
         "Note: U1 {part} in complex mode (_C): M (pin {c4}) is driven and read back, and pin {c4} has no feedback "
         "in _S"},
        {"registered, with a combinatorial output enabled by a term",
         {{2, "Q0", true, false, "!Q0 & A", ""},
          {3, "Q1", true, true, "Q1 & !Q0 # !Q1 & Q0", ""},
          {0, "Z", false, false, "Q0 & Q1", "B"}},
         {},
         "_R4",
         "Note: U1 {part} in registered mode (_R4): Q0 is registered"},
        {"mixed: a register that only _R6 has and a combinatorial output",
         {{1, "R1", true, false, "A & !R2", ""}, {4, "R2", true, false, "B # R1", ""}, {7, "Y", false, false, "R1 & C", ""}},
         {},
         "_R6",
         "Note: U1 {part} in registered mode (_R6): R1 is registered; not _R4: R1 (pin {c1}) is registered, and "
         "pin {c1} is combinatorial in _R4"},
        {"registers on the outer cells",
         {{0, "Q0", true, false, "A", ""}, {7, "Q7", true, true, "Q0 & B", ""}},
         {},
         "_R",
         "Note: U1 {part} in registered mode (_R): Q0 is registered; not _R6: Q7 (pin {c7}) is registered, and "
         "pin {c7} is combinatorial in _R6"},
        {"a register on an outer cell and a combinatorial output: the mix of just that register",
         {{0, "Q", true, false, "A", ""}, {7, "Y", false, false, "B", ""}},
         {},
         "_RM80",
         "Note: U1 {part} in registered mode (_RM80): Q is registered; not _R: Y (pin {c7}) is combinatorial, and "
         "pin {c7} is registered in _R"},
        {"a conflict: an enable equation on a register",
         {{0, "Q", true, false, "A", "B"}, {7, "Y", false, false, "B", ""}},
         {},
         "",
         "U1 {part} fits no registered mode: Q (pin {c0}) is registered, and pin {c0} is combinatorial in _R4 and "
         "_R6; Y (pin {c7}) is combinatorial, and pin {c7} is registered in _R; Q (pin {c0}) has an enable "
         "equation, and pin {c0} is enabled by pin {oe} in _RM80"},
        {"a conflict: an enable equation and an outer cell read back",
         {{0, "S", false, false, "A", ""}, {2, "T", false, false, "S & B", "C"}},
         {},
         "",
         "U1 {part} fits no mode: T (pin {c2}) has an enable equation, and pin {c2} is always enabled in _S; S (pin "
         "{c0}) is driven and read back, and pin {c0} has no feedback in _C"},
    };
    int n = 0;
    for (const gal_part& part : {gal16v8, gal20v8}) {
        for (const mode_case& c : cases) {
            SCOPED_TRACE(part.name + ": " + c.what);
            const std::string source = volm_source(c, part);
            std::string log;
            int status = -1;
            const std::string jed = run_volm("case" + std::to_string(n++), source, log, status);
            EXPECT_TRUE(has_line(log, filled(c.message, part))) << filled(c.message, part) << "\n" << log;
            if (c.mode.empty()) {
                EXPECT_NE(status, 0);
                EXPECT_EQ(jed, "");
                continue;
            }
            ASSERT_EQ(status, 0) << log << source;
            ASSERT_NE(jed, "") << log;
            const devtest::fuse_list fuses = devtest::read_jedec(jed, part.fuses);
            ASSERT_EQ(static_cast<long>(fuses.size()), part.fuses);
            for (const mode_fuses& m : mode_table) {
                if (c.mode != m.mode) continue;
                EXPECT_EQ(fuse_at(fuses, part.syn), '0' + m.syn) << "SYN";
                EXPECT_EQ(fuse_at(fuses, part.ac0), '0' + m.ac0) << "AC0";
            }
            bool ok = false;
            const devtest::equations read = devtest::jedutil_equations(jed, part.name, ok);
            ASSERT_TRUE(ok) << "jedutil refused " << jed;
            EXPECT_EQ(compare(c, part, read), "") << source;
        }
    }
}

// The vendor's conversions of PAL10H8 and PAL10L8 fuse maps to the
// GAL16V8: the same equations, written for 'GAL16V8', get the vendor's
// mode (simple, every cell an output) and the vendor's equations.
TEST_F(GalModes, ThePal10ConversionsOfTheVendorGetTheirModeAndFunction) {
    if (!devtest::have_jedutil()) GTEST_SKIP() << "jedutil (Debian mame-tools) is not installed";
    const std::string corpus = std::string(VOLM_SHARED_DIR) + "/corpus/vendor/gal16v8/";
    for (const char* name : {"pal10h8-to-gal16v8.jed", "pal10l8-to-gal16v8.jed"}) {
        SCOPED_TRACE(name);
        const std::string vendor = corpus + name;
        ASSERT_TRUE(std::filesystem::exists(vendor)) << vendor;
        bool ok = false;
        const devtest::equations theirs = devtest::jedutil_equations(vendor, "GAL16V8", ok);
        ASSERT_TRUE(ok) << "jedutil refused " << vendor;
        std::string src = "module vendor;\nU1 device 'GAL16V8';\n";
        for (int pin : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19})
            src += "S" + std::to_string(pin) + " pin " + std::to_string(pin) + ";\n";
        src += "equations\n";
        int outputs = 0;
        for (const auto& [key, value] : theirs) {
            if (key.find('.') != std::string::npos) {
                EXPECT_EQ(value, "vcc") << key;  // simple mode: always enabled
                continue;
            }
            ASSERT_EQ(value.find(":="), std::string::npos) << key;
            std::string sum;
            for (const auto& term : jedutil_sum(value.substr(value.find('=') + 1))) {
                sum += sum.empty() ? "" : " # ";
                for (std::size_t l = 0; l < term.size(); ++l)
                    sum += (l ? " & " : "") + std::string(term[l].second ? "!" : "") + "S" + std::to_string(term[l].first);
            }
            src += "    " + std::string(value[0] == '/' ? "!" : "") + "S" + key + " = " + sum + ";\n";
            ++outputs;
        }
        src += "end vendor;\n";
        EXPECT_EQ(outputs, 8);
        std::string log;
        int status = -1;
        const std::string jed = run_volm(std::string(name).substr(0, 7), src, log, status);
        ASSERT_EQ(status, 0) << log << src;
        EXPECT_TRUE(has_line(log, "Note: U1 GAL16V8 in simple mode (_S): no output is registered or has an enable equation"))
            << log;
        const devtest::equations ours = devtest::jedutil_equations(jed, "GAL16V8", ok);
        ASSERT_TRUE(ok) << "jedutil refused " << jed;
        EXPECT_EQ(devtest::differences(theirs, ours), "") << src;
        // The mode fuses: SYN, AC0 and the AC1 of every cell.
        const devtest::fuse_list ours_fuses = devtest::read_jedec(jed, 2194);
        const devtest::fuse_list vendor_fuses = devtest::read_jedec(vendor, 2194);
        for (long f : {2120L, 2121L, 2122L, 2123L, 2124L, 2125L, 2126L, 2127L, 2192L, 2193L})
            EXPECT_EQ(fuse_at(ours_fuses, f), fuse_at(vendor_fuses, f)) << "fuse " << f;
    }
}

// Every name a user may write for these parts: the part the JEDEC file is
// for (by its fuse count and, for the GAL16V8/20V8, the mode the design
// gets) and PARSE's note.
TEST_F(GalModes, ChipMarkingsNameTheirParts) {
    struct name_case {
        std::string written;
        long fuses;
        std::string note;  // "" for none
    };
    const std::string simple16 = " in simple mode (_S): no output is registered or has an enable equation";
    const std::string pal = " is the PAL22V10, whose JEDEC file has 5828 fuses; GAL22V10 or ATF22V10B/C names the "
                            "GAL22V10 (5892 fuses, with the signature)";
    const std::string gal = " is the GAL22V10, whose JEDEC file has 5892 fuses with the signature; 22V10 or PAL22V10 "
                            "names the PAL22V10 (5828 fuses)";
    const std::vector<name_case> names = {
        {"GAL16V8", 2194, simple16}, {"gal16v8", 2194, simple16}, {"GAL16V8B", 2194, simple16},
        {"GAL16V8D-15LP", 2194, simple16}, {"ATF16V8B", 2194, simple16}, {"ATF16V8BQL", 2194, simple16},
        {"ATF16V8BQL-15PU", 2194, simple16}, {"PALCE16V8", 2194, simple16}, {"PALCE16V8H-25", 2194, simple16},
        {"GAL20V8", 2706, simple16}, {"GAL20V8B-15LP", 2706, simple16}, {"ATF20V8B", 2706, simple16},
        {"PALCE20V8H-15", 2706, simple16},
        // A mode written with the name stays that mode.
        {"GAL16V8_C", 2194, ""}, {"PALCE16V8_S", 2194, ""}, {"ATF20V8B_C", 2706, ""},
        {"22V10", 5828, pal}, {"PAL22V10", 5828, pal}, {"GAL22V10", 5892, gal}, {"GAL22V10D-15LP", 5892, gal},
        {"ATF22V10B", 5892, gal}, {"ATF22V10C", 5892, gal}, {"ATF22V10CQZ-20PU", 5892, gal},
        {"PALCE22V10", 5892, gal}, {"PALCE22V10H-25", 5892, gal},
    };
    int n = 0;
    for (const name_case& c : names) {
        SCOPED_TRACE(c.written);
        // Pins every one of these parts has as an input and an output.
        const std::string src = "module names;\nU1 device '" + c.written + "';\nA, B pin 2, 3;\nY pin 17;\nequations\n"
                                "    Y = A & !B;\nend names;\n";
        std::string log;
        int status = -1;
        const std::string jed = run_volm("name" + std::to_string(n++), src, log, status);
        ASSERT_EQ(status, 0) << log;
        const std::string header = devtest::read_text(jed);
        EXPECT_NE(header.find("QF" + std::to_string(c.fuses) + "*"), std::string::npos) << header.substr(0, 400);
        if (c.note.empty()) EXPECT_EQ(log.find("Note: U1"), std::string::npos) << log;
        else EXPECT_TRUE(has_line(log, "Note: U1 " + c.written + c.note)) << log;
    }
}

}  // namespace
