// Every GAL-assembler design of the shared corpus (corpus/galasm) through
// volm. Where the author published the JEDEC file the assembler wrote, ours
// must have its fuse count, its mode fuses (SYN, AC0 of the GAL16V8 and
// GAL20V8), its signature fuses, and, read by jedutil, program the same
// function output by output: the pin's level from the inputs and the
// feedback, and its enable, on every combination of the pins the two
// readings use. The function, not the fuses, is compared: the chain may
// give an output the other polarity with the complemented sum.
//
// The registered GAL16V8 designs whose registered cells are none of the
// library's registered-mode descriptions (_R4: 14-17, _R6: 13-18, _R: all)
// are refused by PARSE; they are listed with the message they must get.
#include "../jedlist/jedutil_view.h"
#include "chain_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <random>
#include <regex>
#include <set>

namespace {

const fs::path corpus = fs::path(VOLM_SHARED_DIR) / "corpus" / "galasm";

// Sources the chain refuses, with the part of the message that says why
// (none since the library holds every registered-mode mix).
const std::map<std::string, std::string> refused = {};

// Published files whose signature is not the source's: checked against the
// source only.
const std::map<std::string, std::string> other_signature = {
    {"YulienPohl__GAL16V8__examples__PLD2x1__PLD2x1", "the published file carries 'PAL', the source 'PLD2x1'"},
};

struct part_fuses {
    const char* part;
    int fuses;
    int signature;   // first of the 64 signature fuses
    int syn, ac0;    // the mode fuses, -1 where the part has none
};
const part_fuses part_table[] = {
    {"GAL16V8", 2194, 2056, 2192, 2193},
    {"GAL20V8", 2706, 2568, 2704, 2705},
    {"GAL22V10", 5892, 5828, -1, -1},
};

using translator_test::jedec_fuses_of;

// The author's file with its checksums cleared (some assemblers wrote them
// wider than 16 bits, which jedutil refuses); the fuses stay as they are.
fs::path readable_copy(const fs::path& jed, const fs::path& folder) {
    std::string text = slurp(jed);
    std::size_t etx = text.find('\x03');
    if (etx != std::string::npos) text = text.substr(0, etx + 1) + "0000\n";
    text = std::regex_replace(text, std::regex(R"(\*C[0-9a-fA-F]+)"), "*");
    fs::path copy = folder / "author.jed";
    std::ofstream(copy, std::ios::binary) << text;
    return copy;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The pin of a literal; 0 for the registers' enable pin (OE).
int pin_of(const std::string& literal) {
    std::string w = literal[0] == '/' ? literal.substr(1) : literal;
    return is_digit(w[0]) ? std::stoi(w) : 0;
}

// A pin's level, registered or not, as the reading's product terms give it.
struct output_function {
    const jedutil_view& view;
    bool feedback_is_pin;  // the GAL16V8/20V8 feed a register back as the pin's level; the 22V10 as /Q

    bool literal(const std::string& l, const std::map<int, bool>& level) const {
        bool bar = l[0] == '/';
        std::string w = bar ? l.substr(1) : l;
        // The registers' enable pin, which jedutil names OE: enabled while low.
        if (w == "OE") return !level.at(0) != bar;
        if (!is_digit(w[0])) return bar;
        bool feedback = w.back() == 'f';
        int pin = std::stoi(w);
        bool v = level.at(pin);
        if (feedback && !feedback_is_pin) {
            auto o = view.outputs.find(pin);
            bool low = o != view.outputs.end() && o->second.active_low;
            v = low ? v : !v;
        }
        return v != bar;
    }
    bool sum(const std::vector<std::set<std::string>>& terms, const std::map<int, bool>& level) const {
        for (const auto& t : terms) {
            bool all = true;
            for (const std::string& l : t) all = all && literal(l, level);
            if (all) return true;
        }
        return false;
    }
    bool enabled(int pin, const std::map<int, bool>& level) const {
        auto o = view.outputs.find(pin);
        if (o == view.outputs.end()) return false;
        return !o->second.has_enable || sum(o->second.enable, level);
    }
    bool value(int pin, const std::map<int, bool>& level) const {
        const jedutil_output& o = view.outputs.at(pin);
        return sum(o.terms, level) != o.active_low;
    }
};

void add_pins(const jedutil_view& v, int pin, std::set<int>& pins) {
    auto o = v.outputs.find(pin);
    if (o == v.outputs.end()) return;
    for (const auto* sums : {&o->second.terms, &o->second.enable})
        for (const auto& t : *sums)
            for (const std::string& l : t) pins.insert(pin_of(l));
}

// "" when the two readings program the same function, else what differs.
std::string compare_functions(const jedutil_view& ours, const jedutil_view& theirs, bool feedback_is_pin) {
    output_function a{ours, feedback_is_pin}, b{theirs, feedback_is_pin};
    std::set<int> outputs;
    for (const auto& [pin, o] : ours.outputs) outputs.insert(pin);
    for (const auto& [pin, o] : theirs.outputs) outputs.insert(pin);
    std::mt19937 rng(3);
    auto no_terms = [](const jedutil_view& v, int pin) {
        auto o = v.outputs.find(pin);
        return o == v.outputs.end() || o->second.terms.empty();
    };
    for (int pin : outputs) {
        // A cell the source leaves unused (NC) has no terms in either file:
        // whether an assembler leaves it a register or an input is no part
        // of the design's function.
        if (no_terms(ours, pin) && no_terms(theirs, pin)) continue;
        std::set<int> pins;
        add_pins(ours, pin, pins);
        add_pins(theirs, pin, pins);
        for (int p : std::set<int>(pins)) add_pins(ours, p, pins), add_pins(theirs, p, pins);  // feedback polarity
        std::vector<int> vars(pins.begin(), pins.end());
        const bool exhaustive = vars.size() <= 18;
        const std::size_t rounds = exhaustive ? std::size_t{1} << vars.size() : 200000;
        bool ever_driven = false;
        for (std::size_t n = 0; n < rounds; ++n) {
            std::map<int, bool> level;
            for (std::size_t i = 0; i < vars.size(); ++i) level[vars[i]] = exhaustive ? (n >> i) & 1 : rng() & 1;
            bool ea = a.enabled(pin, level), eb = b.enabled(pin, level);
            if (ea != eb) return "pin " + std::to_string(pin) + ": the enable differs";
            if (!ea) continue;
            ever_driven = true;
            if (a.value(pin, level) != b.value(pin, level)) return "pin " + std::to_string(pin) + ": the level differs";
        }
        if (ever_driven && ours.outputs.at(pin).registered != theirs.outputs.at(pin).registered)
            return "pin " + std::to_string(pin) + ": registered in one file only";
    }
    return "";
}

// The author's JEDEC file of each source, from SOURCES.tsv ("yes: NAME.jed").
std::map<std::string, std::string> published_jed() {
    std::map<std::string, std::string> jed;
    std::istringstream in(slurp(corpus / "SOURCES.tsv"));
    std::smatch m;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, m, std::regex(R"(^(\S+)\t[^\t]*\t[^\t]*\t[^\t]*\t[^\t]*\tyes: (\S+\.jed))"))) jed[m[1]] = m[2];
    return jed;
}

TEST(Corpus, EveryGalDesignGoesThroughTheChainAndProgramsTheAuthorsFunction) {
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    const bool jedutil = have_jedutil();
    const auto jed_of = published_jed();
    std::vector<fs::path> sources;
    for (const auto& e : fs::directory_iterator(corpus)) {
        std::string ext = e.path().extension().string();
        if (ext == ".pld" || ext == ".gal" || ext == ".pal") sources.push_back(e.path());
    }
    std::sort(sources.begin(), sources.end());
    EXPECT_EQ(sources.size(), 24u);
    std::ostringstream table;
    int index = 0;
    for (const fs::path& source : sources) {
        const std::string stem = source.stem().string();
        chain_result r = run_volm(source, "corpus_" + std::to_string(++index));
        std::string verdict;
        if (auto it = refused.find(stem); it != refused.end()) {
            EXPECT_EQ(r.code, 1) << stem;
            EXPECT_NE(r.messages.find(it->second), std::string::npos) << stem << "\n" << r.messages;
            verdict = "refused by PARSE: " + it->second;
        } else {
            ASSERT_EQ(r.code, 0) << stem << "\n" << r.messages;
            fs::path ours = r.folder / (stem + ".jed");
            ASSERT_TRUE(fs::exists(ours)) << stem << "\n" << r.messages;
            verdict = "translated and compiled";
            auto jed = jed_of.find(source.filename().string());
            if (jed != jed_of.end()) {
                std::string part = slurp(source).substr(0, 8);
                const part_fuses* p = nullptr;
                for (const part_fuses& f : part_table)
                    if (part.rfind(f.part, 0) == 0) p = &f;
                ASSERT_NE(p, nullptr) << stem;
                std::string a = jedec_fuses_of(slurp(ours)), b = jedec_fuses_of(slurp(corpus / jed->second));
                ASSERT_EQ(a.size(), static_cast<std::size_t>(p->fuses)) << stem;
                ASSERT_EQ(b.size(), a.size()) << stem;
                if (!other_signature.count(stem))
                    EXPECT_EQ(a.substr(p->signature, 64), b.substr(p->signature, 64)) << stem << ": signature fuses";
                if (p->syn >= 0) {
                    EXPECT_EQ(a[p->syn], b[p->syn]) << stem << ": SYN";
                    EXPECT_EQ(a[p->ac0], b[p->ac0]) << stem << ": AC0";
                }
                verdict = other_signature.count(stem) ? "same mode fuses (" + other_signature.at(stem) + ")"
                                                      : "same mode and signature fuses";
                if (jedutil) {
                    jedutil_view va = run_jedutil(ours.string(), p->part);
                    jedutil_view vb = run_jedutil(readable_copy(corpus / jed->second, r.folder).string(), p->part);
                    ASSERT_TRUE(va.ran && vb.ran) << stem;
                    std::string difference = compare_functions(va, vb, std::string(p->part) != "GAL22V10");
                    EXPECT_EQ(difference, "") << stem;
                    verdict += difference.empty() ? ", same function" : ", " + difference;
                }
            }
        }
        table << "  " << stem << ": " << verdict << "\n";
    }
    std::cout << "GAL-assembler corpus:\n" << table.str();
}

}  // namespace
