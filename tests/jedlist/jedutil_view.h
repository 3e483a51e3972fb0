// Reads what `jedutil -view` (Debian mame-tools) prints: per output pin its
// polarity, whether it is registered, its product terms and its enable.
// Literals are kept as pin numbers with "/" for a complement ("/9", "13"),
// so the names jedutil gives a pin (i9, o9) do not matter; register
// feedback (rf9) is marked with an "f" after the number ("/9f"), because it
// carries the register's complement, which is the pin level only when the
// output inverts.
#pragma once

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

struct jedutil_output {
    bool active_low = false;
    bool registered = false;
    std::vector<std::set<std::string>> terms;  // sum of products
    bool has_xor = false;
    std::vector<std::set<std::string>> xor_terms;  // the sum after ":+:"
    bool has_enable = false;
    std::vector<std::set<std::string>> enable;  // "vcc" is one empty term
};

struct jedutil_view {
    bool ran = false;
    std::string text;
    std::map<int, jedutil_output> outputs;  // by pin
};

inline std::string jedutil_literal(const std::string& word) {
    std::string w = word;
    bool bar = !w.empty() && w[0] == '/';
    if (bar) w = w.substr(1);
    std::size_t digits = w.find_first_of("0123456789");
    if (digits == std::string::npos) return word;  // vcc, gnd, OE ...
    return (bar ? "/" : "") + w.substr(digits) + (w.rfind("rf", 0) == 0 ? "f" : "");
}

// "a & b +" style right-hand sides, over one or more lines.
inline std::vector<std::set<std::string>> jedutil_sum(const std::string& rhs) {
    std::vector<std::set<std::string>> terms;
    std::istringstream words(rhs);
    std::set<std::string> term;
    bool any = false;
    std::string w;
    while (words >> w) {
        if (w == "+") {
            terms.push_back(term);
            term.clear();
            any = false;
        } else if (w != "&") {
            if (w != "vcc") term.insert(jedutil_literal(w));
            any = true;
        }
    }
    if (any) terms.push_back(term);
    return terms;
}

inline jedutil_view run_jedutil(const std::string& jed_path, const std::string& device) {
    jedutil_view v;
    std::string cmd = "jedutil -view '" + jed_path + "' " + device + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return v;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) v.text += buf;
    v.ran = pclose(p) == 0 && v.text.find("Equations:") != std::string::npos;
    if (!v.ran) return v;
    std::istringstream in(v.text.substr(v.text.find("Equations:")));
    std::string line, lhs, rhs;
    auto finish = [&] {
        if (lhs.empty()) return;
        bool bar = lhs[0] == '/';
        std::string name = bar ? lhs.substr(1) : lhs;
        std::size_t dot = name.find(".oe");
        int pin = std::stoi(name.substr(name.find_first_of("0123456789")));
        jedutil_output& o = v.outputs[pin];
        if (dot != std::string::npos) {
            o.has_enable = true;
            o.enable = jedutil_sum(rhs);
        } else {
            o.active_low = bar;
            std::size_t x = rhs.find(":+:");
            o.has_xor = x != std::string::npos;
            o.terms = jedutil_sum(rhs.substr(0, x));
            if (o.has_xor) o.xor_terms = jedutil_sum(rhs.substr(x + 3));
        }
        lhs.clear();
        rhs.clear();
    };
    std::getline(in, line);  // "Equations:"
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::size_t eq = line.find(" = ");
        std::size_t reg = line.find(" := ");
        if (line[0] != ' ' && (eq != std::string::npos || reg != std::string::npos)) {
            finish();
            std::size_t at = reg != std::string::npos && (eq == std::string::npos || reg < eq) ? reg : eq;
            lhs = line.substr(0, at);
            rhs = line.substr(at + (at == reg ? 4 : 3));
            if (at == reg) v.outputs[std::stoi(lhs.substr(lhs.find_first_of("0123456789")))].registered = true;
        } else {
            rhs += " " + line;
        }
    }
    finish();
    return v;
}

inline bool have_jedutil() { return std::system("command -v jedutil >/dev/null 2>&1") == 0; }
