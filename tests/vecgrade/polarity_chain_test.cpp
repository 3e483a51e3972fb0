// Registered outputs behind a polarity fuse (the RP parts), through the
// whole chain: a state machine whose registers feed back, written once with
// every other bit in its complemented form and once the other way round, so
// that every polarity fuse is programmed both ways. The design's own test
// vectors come from its equations evaluated here (register state carried
// across clock edges); VECGRADE grades them against its model of the
// programmed part without a failing vector, and the vectors it generates
// pass when fed back into the design.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "passlib/device_file.h"
#include "passlib/pass_framework.h"
#include "vecgrade/jedec_reader.h"
#include "vecgrade/test_model.h"
#include "vecgrade_test_support.h"

namespace {

using vgtest::contains;

// Signals of the state machine: the inputs and every output by name.
using levels = std::map<std::string, bool>;

struct output_eq {
    std::string name;
    int pin;
    bool registered;
    std::string positive, complemented;  // the same function in two written forms
    std::function<bool(const levels&)> f;  // next state (registered) or value (combinatorial)
};

struct machine {
    const char* part;
    std::vector<output_eq> outputs;
};

bool v(const levels& l, const char* n) { return l.at(n); }

// A four-bit counter with an enable and a synchronous clear on the
// registers 14-17 of a P16RP4, with a combinatorial i/o output reading the
// registers back.
machine rp4_counter() {
    machine m{"P16RP4", {}};
    m.outputs = {
        {"Q0", 17, true, "(Q0 $ EN) & !CLR", "!(!(Q0 $ EN) # CLR)",
         [](const levels& l) { return (v(l, "Q0") != v(l, "EN")) && !v(l, "CLR"); }},
        {"Q1", 16, true, "(Q1 $ (Q0 & EN)) & !CLR", "!(!(Q1 $ (Q0 & EN)) # CLR)",
         [](const levels& l) { return (v(l, "Q1") != (v(l, "Q0") && v(l, "EN"))) && !v(l, "CLR"); }},
        {"Q2", 15, true, "(Q2 $ (Q1 & Q0 & EN)) & !CLR", "!(!(Q2 $ (Q1 & Q0 & EN)) # CLR)",
         [](const levels& l) {
             return (v(l, "Q2") != (v(l, "Q1") && v(l, "Q0") && v(l, "EN"))) && !v(l, "CLR");
         }},
        {"Q3", 14, true, "(Q3 $ (Q2 & Q1 & Q0 & EN)) & !CLR", "!(!(Q3 $ (Q2 & Q1 & Q0 & EN)) # CLR)",
         [](const levels& l) {
             return (v(l, "Q3") != (v(l, "Q2") && v(l, "Q1") && v(l, "Q0") && v(l, "EN"))) && !v(l, "CLR");
         }},
        {"Y", 12, false, "Q3 & !Q0 # D & Q1", "!((!Q3 # Q0) & (!D # !Q1))",
         [](const levels& l) { return (v(l, "Q3") && !v(l, "Q0")) || (v(l, "D") && v(l, "Q1")); }},
    };
    return m;
}

// The same counter on a P16RP8 and four more registers that shift and mix
// the count.
machine rp8_machine() {
    machine m = rp4_counter();
    m.part = "P16RP8";
    m.outputs.pop_back();
    const int pins[] = {19, 18, 17, 16};
    for (int k = 0; k < 4; ++k) m.outputs[static_cast<std::size_t>(k)].pin = pins[k];
    m.outputs.push_back({"R0", 15, true, "D $ Q3", "!(D & Q3 # !D & !Q3)",
                         [](const levels& l) { return v(l, "D") != v(l, "Q3"); }});
    m.outputs.push_back({"R1", 14, true, "R0 & !CLR", "!(!R0 # CLR)",
                         [](const levels& l) { return v(l, "R0") && !v(l, "CLR"); }});
    m.outputs.push_back({"R2", 13, true, "R1 # R0 & EN", "!(!R1 & !R0 # !R1 & !EN)",
                         [](const levels& l) { return v(l, "R1") || (v(l, "R0") && v(l, "EN")); }});
    m.outputs.push_back({"R3", 12, true, "R2 $ R1", "!(R2 & R1 # !R2 & !R1)",
                         [](const levels& l) { return v(l, "R2") != v(l, "R1"); }});
    return m;
}

const char* const inputs[] = {"CLK", "OE", "CLR", "EN", "D"};
const int input_pins[] = {1, 11, 2, 3, 4};

// The design's test vectors from its equations: three clocked clears with
// EN and D low first (the registers power up in a state the design does
// not know, so the first two expect nothing; from the third on every
// register is 0), then random clocks (C, or a level that rises from 0),
// clears, enables and the output enable now and then high.
std::string vectors_from_equations(const machine& m, int count, unsigned seed) {
    std::mt19937 rng(seed);
    levels state;
    for (const output_eq& o : m.outputs)
        if (o.registered) state[o.name] = false;
    std::string text = "test_vectors ([CLK, OE, CLR, EN, D] -> [";
    for (std::size_t k = 0; k < m.outputs.size(); ++k) text += (k ? ", " : "") + m.outputs[k].name;
    text += "])\n";
    int clock_level = 0;
    for (int n = 0; n < count; ++n) {
        std::string clk;
        bool edge = false;
        int r = static_cast<int>(rng() % 6);
        const bool start = n < 3;
        if (start || r < 3) {
            clk = ".C.";
            edge = true;
            clock_level = 0;
        } else {
            int level = r == 3 ? 0 : 1;
            edge = level == 1 && clock_level == 0;
            clock_level = level;
            clk = std::to_string(level);
        }
        bool oe = !start && rng() % 7 == 0;
        bool clr = start || rng() % 9 == 0;
        bool en = !start && rng() % 4 != 0, d = !start && rng() % 2 == 1;
        levels in = state;
        in["CLR"] = clr;
        in["EN"] = en;
        in["D"] = d;
        if (edge) {
            levels next = state;
            for (const output_eq& o : m.outputs)
                if (o.registered) next[o.name] = o.f(in);
            state = next;
            for (const auto& [name, value] : state) in[name] = value;
        }
        text += "    [" + clk + ", " + (oe ? "1" : "0") + ", " + (clr ? "1" : "0") + ", " + (en ? "1" : "0") + ", " +
                (d ? "1" : "0") + "] -> [";
        for (std::size_t k = 0; k < m.outputs.size(); ++k) {
            const output_eq& o = m.outputs[k];
            std::string value;
            if (n < 2) value = ".X.";
            else if (o.registered) value = oe ? ".Z." : (state[o.name] ? "1" : "0");
            else value = o.f(in) ? "1" : "0";  // enabled by its (empty) enable term
            text += (k ? ", " : "") + value;
        }
        text += "];\n";
    }
    return text;
}

std::string design_text(const machine& m, bool even_complemented, const std::string& vectors) {
    std::string s = std::string("module rp;\ntitle 'polarity';\n\nU1 device '") + m.part + "';\n\n";
    for (std::size_t k = 0; k < std::size(inputs); ++k)
        s += std::string(inputs[k]) + " pin " + std::to_string(input_pins[k]) + ";\n";
    for (const output_eq& o : m.outputs) s += o.name + " pin " + std::to_string(o.pin) + ";\n";
    s += "\nequations\n";
    for (std::size_t k = 0; k < m.outputs.size(); ++k) {
        const output_eq& o = m.outputs[k];
        bool complemented = (k % 2 == 0) == even_complemented;
        s += "    " + o.name + (o.registered ? " := " : " = ") + (complemented ? o.complemented : o.positive) + ";\n";
    }
    return s + "\n" + vectors + "end rp;\n";
}

#if defined(VECGRADE_CHAIN)
int shell(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string volm(const std::string& design, const std::string& out, const std::string& extra, int& code) {
    std::string log = out + ".log";
    code = shell("env -u VOLMDEV '" + vgtest::library_dir() + "/volm' '" + design + "' -o '" + out + "' " + extra +
                 " > '" + log + "' 2>&1 < /dev/null");
    return vgtest::read_file(log);
}

int number_after(const std::string& text, const std::string& label) {
    std::size_t at = text.find(label);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
}

// Which outputs the model of the programmed part inverts between their sum
// and their pin (before or after the register), read from the JEDEC file
// ARRAYGEN wrote.
std::vector<bool> inverted_outputs(const machine& m, const std::string& jed) {
    auto device = vgtest::library_device(m.part);
    std::vector<bool> inverted;
    if (!device) return inverted;
    std::vector<uint8_t> fuses(static_cast<std::size_t>(device->fuse_count), 0);
    vecgrade::vector_list none(device->pin_count);
    std::ifstream in(jed, std::ios::binary);
    std::ostringstream sink;
    passlib::set_err(&sink);
    vecgrade::read_jedec(in, fuses.data(), device->fuse_count, none);
    passlib::set_err(nullptr);
    vecgrade::test_model model;
    if (!model.build(*device, fuses.data())) return inverted;
    for (const output_eq& o : m.outputs) {
        uint16_t type = model.pin(o.pin - 1).type;
        inverted.push_back(((type & vecgrade::t_invert_after) != 0) != ((type & vecgrade::t_invert_before) != 0));
    }
    return inverted;
}
#endif

TEST(PolarityChain, RegistersBehindAPolarityFuseFollowTheirEquations) {
#if !defined(VECGRADE_CHAIN)
    GTEST_SKIP() << "the chain is not part of this build";
#else
    for (const machine& m : {rp4_counter(), rp8_machine()}) {
        std::vector<std::vector<bool>> polarities;
        for (bool even_complemented : {true, false}) {
            SCOPED_TRACE(std::string(m.part) + (even_complemented ? " even bits complemented" : " odd bits complemented"));
            vgtest::temp_dir dir;
            const int count = 80;
            const std::string vectors = vectors_from_equations(m, count, even_complemented ? 7u : 8u);
            const std::string source = design_text(m, even_complemented, vectors);
            std::ofstream(dir.file("rp.vlm"), std::ios::binary) << source;

            int code = 0;
            std::string log = volm(dir.file("rp.vlm"), dir.file("first"), "-g", code);
            ASSERT_EQ(code, 0) << log << source;
            EXPECT_FALSE(contains(log, "fails")) << log << source;
            std::string report = vgtest::read_file(dir.file("first/rp.rpt"));
            EXPECT_EQ(number_after(report, "Seed vectors:"), count) << report;
            const int generated = number_after(report, "Generated vectors:");
            EXPECT_GT(generated, 0) << report;
            polarities.push_back(inverted_outputs(m, dir.file("first/rp.jed")));

            // The generated vectors, fed back after the design's own, pass.
            std::string include = vgtest::read_file(dir.file("first/rp.inc"));
            ASSERT_TRUE(contains(include, "test_vectors in U1")) << log;
            std::size_t end = source.rfind("end ");
            std::ofstream(dir.file("again.vlm"), std::ios::binary)
                << source.substr(0, end) << include << source.substr(end);
            log = volm(dir.file("again.vlm"), dir.file("again"), "", code);
            ASSERT_EQ(code, 0) << log;
            EXPECT_FALSE(contains(log, "fails")) << log << include;
            std::string again = vgtest::read_file(dir.file("again/again.rpt"));
            EXPECT_EQ(number_after(again, "Seed vectors:"), count + generated) << again;
        }
        // Each output was programmed in both polarities, and each run held
        // both.
        ASSERT_EQ(polarities.size(), 2u);
        ASSERT_EQ(polarities[0].size(), m.outputs.size()) << m.part << " is not in the library or not modelled";
        ASSERT_EQ(polarities[1].size(), m.outputs.size());
        for (std::size_t k = 0; k < m.outputs.size(); ++k) {
            EXPECT_NE(polarities[0][k], polarities[1][k]) << m.part << " " << m.outputs[k].name;
            if (k > 0) {
                EXPECT_NE(polarities[0][k], polarities[0][k - 1]) << m.part << " " << m.outputs[k].name;
            }
        }
    }
#endif
}

}  // namespace
