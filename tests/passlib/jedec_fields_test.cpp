// The shared JEDEC field reader under the rules where the programs differ:
// the same bytes read with each rule on and off.
#include "passlib/jedec_fields.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using passlib::jedec_event;

struct reading {
    std::string fuses;   // '0' intact, '1' blown, '?' untouched
    std::string events;  // one letter per event, the character after it where there is one
    std::vector<std::string> vectors;
    passlib::jedec_file file;
};

reading read(const std::string& text, const passlib::jedec_rules& rules, std::size_t fuse_count = 4,
             bool with_vectors = true) {
    reading r;
    std::vector<uint8_t> fuses(fuse_count, 9);
    passlib::jedec_handlers h;
    h.event = [&](jedec_event e, int c) {
        static const char letters[] = "EUDOBSQM";
        r.events += letters[static_cast<int>(e)];
        if (c != 0) r.events += static_cast<char>(c);
    };
    if (with_vectors) h.vector = [&](std::string_view cells) { r.vectors.emplace_back(cells); };
    std::istringstream in(text);
    r.file = passlib::read_jedec_fields(in, fuses, rules, h);
    for (uint8_t f : fuses) r.fuses += f == passlib::jedec_intact ? '0' : f == passlib::jedec_blown ? '1' : '?';
    return r;
}

passlib::jedec_rules with(bool passlib::jedec_rules::*rule, bool value) {
    passlib::jedec_rules rules;
    rules.*rule = value;
    return rules;
}

// Each case: the text, the rule, and the fuses and events with the rule off
// and on. Every other rule keeps its default.
TEST(JedecFields, EachRuleChangesTheReading) {
    using R = passlib::jedec_rules;
    struct {
        const char* name;
        std::string text;
        bool R::*rule;
        const char* fuses_off;
        std::string events_off;
        const char* fuses_on;
        std::string events_on;
    } cases[] = {
        // A CR separates and ends the fuse number, or is dropped and the
        // number reads on.
        {"CR", "*L0\r1 1*\x03", &R::text_file_characters, "11??", "M", "?1??", "M"},
        {"Ctrl-Z", "*L0 1*\x1a*L1 1*\x03", &R::text_file_characters, "11??", "U\x1aM", "1???", "EM"},
        {"VT", "*L0 1\v1*\x03", &R::vertical_tab_separates, "111?", "O\vM", "11??", "M"},
        {"lower case", "*l0 0*\x03", &R::lower_case_fields, "????", "UlM", "0???", "M"},
        // Past the ETX: a field like any other, or nothing more is read.
        {"ETX", "*L0 1*\x03*L1 1*", &R::etx_ends_fields, "11??", "M", "1???", "M"},
        {"odd L value", "*F0*L0 x*\x03", &R::odd_value_blown, "0000", "Ox", "1000", "Ox"},
        {"odd F value", "*F*\x03", &R::odd_value_blown, "0000", "", "1111", ""},
        {"cut F", "*F", &R::cut_default_applies, "????", "EM", "1111", "E"},
    };
    for (const auto& c : cases) {
        reading off = read(c.text, with(c.rule, false));
        reading on = read(c.text, with(c.rule, true));
        EXPECT_EQ(off.fuses, c.fuses_off) << c.name;
        EXPECT_EQ(off.events, c.events_off) << c.name;
        EXPECT_EQ(on.fuses, c.fuses_on) << c.name;
        EXPECT_EQ(on.events, c.events_on) << c.name;
    }
}

TEST(JedecFields, EventsOfTheFieldsAndTheWholeFile) {
    const passlib::jedec_rules rules;
    reading qf = read("*QF5*\x03", rules);
    EXPECT_EQ(qf.file.declared_fuses, 5);
    EXPECT_EQ(qf.events, "QM");
    reading long_qf = read("*QF4 x*L0 0000*\x03", rules);
    EXPECT_EQ(long_qf.file.declared_fuses, 4);
    EXPECT_EQ(long_qf.events, "S");
    EXPECT_EQ(long_qf.fuses, "0000");
    EXPECT_EQ(read("*L0 0*F1*\x03", rules).events, "D");
    reading beyond = read("*L3 00*\x03", rules);
    EXPECT_EQ(beyond.fuses, "???0");
    EXPECT_EQ(beyond.events, "B");
    EXPECT_EQ(read("*L0 01", rules).events, "SEM");
    reading none = read("no star", rules);
    EXPECT_EQ(none.file.design_text, "no star");
    EXPECT_EQ(none.file.declared_fuses, -1);
    EXPECT_EQ(none.events, "EM");
}

TEST(JedecFields, VectorCellsOnlyWithAHandler) {
    const passlib::jedec_rules rules;
    reading with_vectors = read("*V1 01 X*V2*F0*\x03", rules);
    EXPECT_EQ(with_vectors.vectors, (std::vector<std::string>{"01 X", ""}));
    EXPECT_EQ(with_vectors.fuses, "0000");
    reading without = read("*V1 01 X*V2*F0*\x03", rules, 4, false);
    EXPECT_TRUE(without.vectors.empty());
    EXPECT_EQ(without.fuses, "0000");
    EXPECT_EQ(without.events, "");
}

}  // namespace
