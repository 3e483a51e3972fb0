#include "parse/gal_modes.h"

#include <cctype>
#include <cstdio>

#include "parse/messages.h"
#include "passlib/pass_framework.h"

namespace parse {

namespace {

// Chip markings: a maker's prefix, the architecture, then letters for the
// grade, process and power (GAL16V8D, ATF16V8BQL, PALCE16V8H); speed and
// package follow a dash (-15LP). "G16V8" is jedutil's spelling; its
// letters are the library's mode aliases (g16v8r ...), so it takes none.
struct maker_prefix {
    const char* text;
    bool takes_letters;
};
constexpr maker_prefix makers[] = {{"PALCE", true}, {"GAL", true}, {"ATF", true}, {"G", false}};

struct architecture {
    const char* text;
    const char* description;  // the library's description, or the family whose mode is chosen
    bool has_modes;
};
constexpr architecture architectures[] = {
    {"16V8", "GAL16V8", true},
    {"20V8", "GAL20V8", true},
    {"22V10", "GAL22V10", false},
};

constexpr const char* mode_suffixes[] = {"_R", "_R6", "_R4", "_C", "_S"};

// Registered mode with the fewest registers first: the cells left
// combinatorial keep their enable terms and can be read as inputs.
constexpr const char* registered_modes[] = {"_R4", "_R6", "_R"};
// Simple mode first: it is what the design gets unless it needs more.
constexpr const char* combinatorial_modes[] = {"_S", "_C"};

std::string upper(const std::string& s) {
    std::string u = s;
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

bool all_letters(const std::string& s) {
    for (char c : s)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    return true;
}

// Why a mode cannot take the design: what the design does with a pin and
// what the mode makes of that pin.
struct conflict {
    std::string use;   // "Q5 (pin 13) is registered"
    std::string cell;  // "pin 13 is combinatorial"
    std::string mode;  // "_R4"
    std::string text() const { return use + ", and " + cell + " in " + mode; }
};

std::optional<conflict> first_conflict(const device_info& d, const std::string& mode,
                                       const std::map<int, pin_use>& uses) {
    for (const auto& [pin, u] : uses) {
        if (pin < 1 || pin > static_cast<int>(d.cells.size())) continue;
        const pin_cell& c = d.cells[static_cast<std::size_t>(pin - 1)];
        const std::string p = std::to_string(pin);
        const std::string who = u.name + " (pin " + p + ")";
        const bool driven = u.registered || u.combinatorial || u.enabled;
        const bool output = c.k == pin_cell::kind::output || c.k == pin_cell::kind::io;
        if (driven) {
            // A pin that is no output in any mode is the later passes' to report.
            if (!output) continue;
            if (u.registered && !c.registered) return conflict{who + " is registered", "pin " + p + " is combinatorial", mode};
            if (u.combinatorial && c.registered) return conflict{who + " is combinatorial", "pin " + p + " is registered", mode};
            if (u.enabled && c.en == pin_cell::enable::pin)
                return conflict{who + " has an enable equation",
                                "pin " + p + " is enabled by pin " + std::to_string(c.enable_pin), mode};
            if (u.enabled && c.en == pin_cell::enable::always)
                return conflict{who + " has an enable equation", "pin " + p + " is always enabled", mode};
            if (u.read && !c.feedback) return conflict{who + " is driven and read back", "pin " + p + " has no feedback", mode};
            continue;
        }
        if (!u.read) continue;
        switch (c.k) {
        case pin_cell::kind::input: break;
        case pin_cell::kind::io:
        case pin_cell::kind::output:
            if (c.k == pin_cell::kind::io && !c.registered) break;
            return conflict{who + " is read as an input",
                            "pin " + p + (c.registered ? " is a register" : " is an output without feedback"), mode};
        case pin_cell::kind::clock: return conflict{who + " is read in an equation", "pin " + p + " is the clock", mode};
        case pin_cell::kind::output_enable:
            return conflict{who + " is read in an equation", "pin " + p + " enables the registers", mode};
        case pin_cell::kind::other: break;
        }
    }
    return std::nullopt;
}

// "A, and B in _R4 and _R6; C, and D in _R": the conflicts of every mode
// tried, one statement for modes that fail alike.
std::string conflicts_text(const std::vector<conflict>& all) {
    std::string out;
    for (std::size_t i = 0; i < all.size();) {
        std::size_t end = i + 1;
        while (end < all.size() && all[end].use == all[i].use && all[end].cell == all[i].cell) ++end;
        if (i > 0) out += "; ";
        out += all[i].use + ", and " + all[i].cell + " in ";
        for (std::size_t k = i; k < end; ++k) out += (k == i ? "" : k + 1 == end ? " and " : ", ") + all[k].mode;
        i = end;
    }
    return out;
}

}  // namespace

part_resolution resolve_part_name(const std::string& written) {
    const std::string name = upper(written);
    std::string base = name, mode;
    if (std::size_t under = name.find('_'); under != std::string::npos) {
        base = name.substr(0, under);
        mode = name.substr(under);
    }
    base = base.substr(0, base.find('-'));
    for (const maker_prefix& maker : makers) {
        if (base.rfind(maker.text, 0) != 0) continue;
        const std::string rest = base.substr(std::string(maker.text).size());
        for (const architecture& a : architectures) {
            if (rest.rfind(a.text, 0) != 0) continue;
            const std::string letters = rest.substr(std::string(a.text).size());
            if (!all_letters(letters) || letters.size() > 4 || (!maker.takes_letters && !letters.empty())) continue;
            if (mode.empty()) return a.has_modes ? part_resolution{"", a.description} : part_resolution{a.description, ""};
            if (!a.has_modes) continue;
            for (const char* m : mode_suffixes)
                if (mode == m) return {a.description + mode, ""};
            if (mode.size() == 5 && mode.compare(0, 3, "_RM") == 0 && std::isxdigit(static_cast<unsigned char>(mode[3])) &&
                std::isxdigit(static_cast<unsigned char>(mode[4])))
                return {a.description + mode, ""};
        }
    }
    return {written, ""};
}

mode_choice choose_gal_mode(const std::string& device, const std::string& written, const std::string& family,
                            const std::map<int, pin_use>& uses, const device_provider& load) {
    const pin_use* first_register = nullptr;
    for (const auto& [pin, u] : uses)
        if (u.registered && (!first_register || u.first_equation < first_register->first_equation)) first_register = &u;
    std::vector<std::string> modes;
    if (first_register) {
        modes.assign(std::begin(registered_modes), std::end(registered_modes));
        // Then the description of just the design's registered cells (the
        // library's _RM mixes: bit k is the cell of pin lowest + k).
        const int lowest = family == "GAL20V8" ? 15 : 12;
        unsigned mask = 0;
        for (const auto& [pin, u] : uses)
            if (u.registered && pin >= lowest && pin < lowest + 8) mask |= 1u << (pin - lowest);
        if (mask != 0xFF && mask != 0x7E && mask != 0x3C) {
            char tag[8];
            std::snprintf(tag, sizeof tag, "_RM%02X", mask);
            modes.push_back(tag);
        }
    } else {
        modes.assign(std::begin(combinatorial_modes), std::end(combinatorial_modes));
    }

    mode_choice choice;
    std::vector<conflict> conflicts;
    for (const std::string& mode : modes) {
        const device_info d = load(family + mode);
        std::optional<conflict> c = first_conflict(d, mode, uses);
        if (c) {
            conflicts.push_back(*c);
            continue;
        }
        choice.fits = true;
        choice.description = family + mode;
        std::string why;
        if (first_register) {
            why = first_register->name + " is registered";
            if (!conflicts.empty()) why += "; not " + conflicts.back().mode + ": " + conflicts.back().text();
        } else if (!conflicts.empty()) {
            why = conflicts.back().text();
        } else {
            why = "no output is registered or has an enable equation";
        }
        const bool registered = first_register != nullptr;
        choice.note = {device, written, registered ? "registered" : conflicts.empty() ? "simple" : "complex", mode, why};
        return choice;
    }
    choice.error = {device, written, first_register ? "registered " : "", conflicts_text(conflicts)};
    return choice;
}

std::optional<std::pair<int, std::vector<std::string>>> twin_22v10_note(const std::string& device,
                                                                        const std::string& written,
                                                                        const device_info& info,
                                                                        const device_provider& load) {
    const bool pal = info.part_name == "P22V10";
    if (!pal && info.part_name != "GAL22V10") return std::nullopt;
    device_info other;
    try {
        other = load(pal ? "GAL22V10" : "P22V10");
    } catch (const passlib::pass_error&) {
        return std::nullopt;  // a library without the other part has nothing to point to
    }
    return std::make_pair(pal ? m_pal22v10_named : m_gal22v10_named,
                          std::vector<std::string>{device, written, std::to_string(info.fuse_count),
                                                   std::to_string(other.fuse_count)});
}

}  // namespace parse
