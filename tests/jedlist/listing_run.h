// Runs JEDLIST's reader and print program in-process, and reads its charts.
#pragma once

#include "jedlist/jedec_reader.h"
#include "jedlist/part_table.h"
#include "jedlist/print_program.h"
#include "passlib/pass_framework.h"

#include <sstream>
#include <string>
#include <vector>

struct listing_run {
    std::string chart;    // the listing
    std::string err;      // warnings and diagnostics
    std::string failure;  // the text of an error that ended the run
};

inline listing_run run_listing(const std::string& jedec, const char* part_name,
                               const std::string& input_name = "test.jed") {
    listing_run r;
    std::ostringstream err, chart;
    passlib::set_err(&err);
    try {
        const jedlist::part_program* part = jedlist::find_part(part_name);
        if (!part) throw std::runtime_error(std::string("no part ") + part_name);
        std::istringstream in(jedec);
        jedlist::fuse_map map = jedlist::read_jedec(in, part->highest_fuse);
        jedlist::run_print_program(*part, map, input_name, chart);
    } catch (const passlib::pass_error& e) {
        r.failure = e.text();
    }
    passlib::set_err(nullptr);
    r.chart = chart.str();
    r.err = err.str();
    return r;
}

// A JEDEC file of `count` fuses, all `value`, then the given fuses set.
inline std::string jedec_file(int count, char value, const std::vector<std::pair<int, char>>& set = {}) {
    std::string fuses(static_cast<std::size_t>(count), value);
    for (auto [f, v] : set) fuses[static_cast<std::size_t>(f)] = v;
    std::string text = "\x02*\nQF" + std::to_string(count) + "*\n";
    for (int at = 0; at < count; at += 40)
        text += "L" + std::to_string(at) + " " + fuses.substr(static_cast<std::size_t>(at), 40) + "*\n";
    return text + "\x03" "0000";
}

// One row of a chart below the heading's rule line: its label and its fuse
// characters, split at the first bar.
struct chart_row {
    std::string label;
    std::string and_part, or_part;  // fuse characters only, no blanks or bars
};

inline std::vector<chart_row> chart_rows(const std::string& chart) {
    std::vector<chart_row> rows;
    std::istringstream in(chart);
    std::string line;
    bool after_rule = false;
    while (std::getline(in, line)) {
        if (!after_rule) {
            after_rule = line.rfind("-----", 0) == 0;
            continue;
        }
        std::istringstream words(line);
        chart_row row;
        if (!(words >> row.label)) continue;
        std::string rest = line.substr(line.find(row.label) + row.label.size());
        bool in_or = false;
        for (char c : rest) {
            if (c == '|') {
                in_or = true;
                continue;
            }
            if (c == ' ') continue;
            (in_or ? row.or_part : row.and_part).push_back(c);
        }
        rows.push_back(row);
    }
    return rows;
}
