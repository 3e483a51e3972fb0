// The charts of the 82S100 and 82S153 read back as equations and compared
// with jedutil's, pin by pin.
#pragma once

#include "listing_run.h"
#include "jedutil_view.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

// Pins of the chart's columns, in the order the chart prints them.
struct fpla_pins {
    std::vector<int> and_columns;  // one per input pair column
    std::vector<int> or_columns;   // one per output column
    std::string polarity_line;     // start of the polarity line
};

// 82S100: I15..I0 (I0-I7 at pins 9-2, I8-I15 at 27-20); F7..F0 at pins 10,
// 11, 12, 13, 15, 16, 17, 18.
inline const fpla_pins pins_82s100{{20, 21, 22, 23, 24, 25, 26, 27, 2, 3, 4, 5, 6, 7, 8, 9},
                            {10, 11, 12, 13, 15, 16, 17, 18},
                            " POLARITY"};
// 82S153: I7..I0 at pins 8..1, then B9..B0 at pins 19..11, 9; outputs B9..B0.
inline const fpla_pins pins_82s153{{8, 7, 6, 5, 4, 3, 2, 1, 19, 18, 17, 16, 15, 14, 13, 12, 11, 9},
                            {19, 18, 17, 16, 15, 14, 13, 12, 11, 9},
                            "     POLARITY"};

// The chart's equations in jedutil's terms: for each output pin, the terms
// (without contradictions, and without terms that name no input, which
// jedutil leaves out) and the polarity.
struct chart_equations {
    std::map<int, std::set<std::set<std::string>>> terms;
    std::map<int, bool> active_low;
    std::map<int, std::string> enable;  // 82S153: "vcc", "off" or the term
};

inline chart_equations equations_of(const std::string& chart, const fpla_pins& pins, int term_rows) {
    chart_equations e;
    std::vector<chart_row> rows = chart_rows(chart);
    for (int r = 0; r < term_rows; ++r) {
        const chart_row& row = rows.at(static_cast<std::size_t>(r));
        std::set<std::string> term;
        bool contradiction = false;
        for (std::size_t k = 0; k < row.and_part.size(); ++k) {
            char c = row.and_part[k];
            std::string pin = std::to_string(pins.and_columns.at(k));
            if (c == 'H') term.insert(pin);
            if (c == 'L') term.insert("/" + pin);
            if (c == 'O') contradiction = true;
        }
        if (contradiction || term.empty()) continue;
        for (std::size_t k = 0; k < row.or_part.size(); ++k)
            if (row.or_part[k] == 'A') e.terms[pins.or_columns.at(k)].insert(term);
    }
    for (std::size_t r = static_cast<std::size_t>(term_rows); r < rows.size(); ++r) {
        // direction rows D0..D9 of the 82S153: row k enables B_k
        const chart_row& row = rows[r];
        int b = std::stoi(row.label.substr(1));
        int pin = pins.or_columns.at(pins.or_columns.size() - 1 - static_cast<std::size_t>(b));
        std::string text;
        bool off = false;
        for (std::size_t k = 0; k < row.and_part.size(); ++k) {
            char c = row.and_part[k];
            std::string p = std::to_string(pins.and_columns.at(k));
            if (c == 'O') off = true;
            if (c == 'H') text += " " + p;
            if (c == 'L') text += " /" + p;
        }
        e.enable[pin] = off ? "off" : text.empty() ? "vcc" : text;
    }
    std::size_t at = chart.find("\n" + pins.polarity_line);
    std::string line = chart.substr(at + 1, chart.find('\n', at + 1) - at - 1);
    std::string levels;
    for (char c : line.substr(line.find(')') + 1))
        if (c == 'H' || c == 'L') levels.push_back(c);
    for (std::size_t k = 0; k < levels.size(); ++k) e.active_low[pins.or_columns.at(k)] = levels[k] == 'L';
    return e;
}

inline std::set<std::set<std::string>> as_set(const std::vector<std::set<std::string>>& terms) {
    return {terms.begin(), terms.end()};
}

inline std::string enable_text(const jedutil_output& o) {
    if (o.enable.size() == 1 && o.enable[0].empty()) return "vcc";
    std::string text;
    if (o.enable.size() == 1) {
        // jedutil lists a term's literals in pin order; compare as a set
        for (const std::string& l : o.enable[0]) text += " " + l;
    }
    return text;
}

inline std::string sorted_words(const std::string& text) {
    std::istringstream in(text);
    std::set<std::string> words;
    std::string w;
    while (in >> w) words.insert(w);
    std::string out;
    for (const auto& x : words) out += " " + x;
    return out;
}

inline void expect_chart_matches_jedutil(const std::string& jed_path, const char* part, const char* jedutil_device,
                                  const fpla_pins& pins, int term_rows) {
    std::ifstream in(jed_path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    listing_run r = run_listing(text, part);
    EXPECT_EQ(r.err, "") << jed_path;
    ASSERT_EQ(r.failure, "") << jed_path;
    chart_equations chart = equations_of(r.chart, pins, term_rows);
    jedutil_view view = run_jedutil(jed_path, jedutil_device);
    ASSERT_TRUE(view.ran) << view.text;
    for (int pin : pins.or_columns) {
        bool shown = view.outputs.count(pin) > 0;
        if (chart.enable.count(pin) && chart.enable[pin] == "off") {
            EXPECT_FALSE(shown) << "pin " << pin << " is never enabled in the chart";
            continue;
        }
        ASSERT_TRUE(shown) << "pin " << pin << "\n" << view.text;
        const jedutil_output& o = view.outputs[pin];
        EXPECT_EQ(chart.active_low[pin], o.active_low) << "pin " << pin;
        EXPECT_EQ(chart.terms[pin], as_set(o.terms)) << "pin " << pin;
        if (chart.enable.count(pin)) {
            EXPECT_EQ(sorted_words(chart.enable[pin]), sorted_words(enable_text(o))) << pin;
        }
    }
}

