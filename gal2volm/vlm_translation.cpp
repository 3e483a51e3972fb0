/*
 * Checks a gal_source against its part and writes it out as VOLM text. The class translation first
 * names the pins, then checks the equations; both steps report faults and fill maps that the text
 * is later built from. The text is built only when neither step found a fault, and its code leans
 * on that, looking up names without testing them again. translate_source joins the reader and the
 * translation through one report, whose count decides whether the translation starts and what the
 * caller gets back.
 */
#include "gal2volm/vlm_translation.h"

#include "pal2volm/pin_table.h"
#include "pal2volm/vlm_text.h"
#include "passlib/pass_framework.h"

#include <algorithm>
#include <map>

namespace gal2volm {

namespace {

// The GAL22V10's terms that are no pin: the name an equation gives them,
// what they are, and their node.
struct node_term {
    const char* name;
    const char* meaning;
    int node;
};
const node_term node_terms[] = {{"AR", "asynchronous reset", 35}, {"SP", "synchronous preset", 36}};

// The match is exact in case: 'ar' is not found and is treated as an ordinary name.
const node_term* find_node_term(const std::string& name) {
    for (const node_term& t : node_terms)
        if (name == t.name) return &t;
    return nullptr;
}

// The suffixes of the GAL20RA10 alone.
bool is_ra10_suffix(const std::string& upper) { return upper == "CLK" || upper == "ARST" || upper == "APRST"; }

constexpr std::size_t signature_bytes = 8;
constexpr std::size_t longest_volm_name = 31;

class translation {
public:
    // Dereferences source.part, so the part must be set; translate tests it first. The source and
    // the report are held by reference and must outlive the object.
    translation(const gal_source& source, const std::string& module_name, diagnostics& report)
        : source_(source), part_(*source.part), module_(module_name), report_(report) {}

    // Equations are not checked when a pin name is at fault, since each use of that name would
    // then be reported as undefined. In that case, and after a fault in an equation, vlm is left
    // as it was.
    bool run(std::string& vlm) {
        bool done = name_pins() && check_equations();
        if (done) vlm = text();
        return done && report_.count() == 0;
    }

private:
    struct pin_info {
        int pin = 0;
        bool active_low = false;
        std::string volm_name;
    };

    // Fills pins_ with the pins that equations may name. It needs a name for each pin of the part,
    // which read_source ensures when it reports nothing. Power pins and NC are left out of the
    // map, so a lookup that fails later covers them too.
    bool name_pins() {
        for (int p = 1; p <= part_.pins; ++p) {
            const pin_name& n = source_.pins[static_cast<std::size_t>(p - 1)];
            bool power = p == part_.ground_pin() || p == part_.supply_pin();
            const char* power_name = p == part_.ground_pin() ? "GND" : "VCC";
            if (power) {
                // On a 20-pin part this holds pin 10 to GND and pin 20 to VCC, neither with a '/'.
                if (n.name != power_name || n.active_low)
                    report_.error(n.at, power_pin_name,
                                  {std::to_string(p), part_.name, p == part_.ground_pin() ? "ground" : "the supply",
                                   power_name, (n.active_low ? "/" : "") + n.name});
                continue;
            }
            // Skipped before the test for duplicates, so NC may stand at several pins.
            if (n.name == "NC") continue;
            if (n.name == "GND" || n.name == "VCC") {
                int at = n.name == "GND" ? part_.ground_pin() : part_.supply_pin();
                report_.error(n.at, power_name_elsewhere, {n.name, std::to_string(at), part_.name, std::to_string(p)});
                continue;
            }
            // On a part without these terms AR and SP are ordinary pin names, which is why later
            // code asks pins_ before it takes a target for a term.
            if (const node_term* t = find_node_term(n.name); t && part_.reset_preset) {
                report_.error(n.at, reserved_pin_name, {n.name, t->meaning});
                continue;
            }
            if (auto it = pins_.find(n.name); it != pins_.end()) {
                report_.error(n.at, name_given_twice, {n.name, std::to_string(it->second.pin)});
                continue;
            }
            std::string volm = pal2volm::volm_name_of(n.name, p);
            // The pin number keeps long names with the same beginning apart: an overlong name at
            // pin 14 becomes _P14.
            if (volm.size() > longest_volm_name) volm = passlib::format_text("_P%d", p);
            pins_[n.name] = {p, n.active_low, volm};
        }
        return report_.count() == 0;
    }

    bool is_output(int pin) const { return pin >= part_.first_output && pin <= part_.last_output; }

    std::string outputs_text() const {
        return std::to_string(part_.first_output) + " to " + std::to_string(part_.last_output);
    }

    void check_names(const equation& e) {
        for (const auto& product : e.sum)
            for (const literal& l : product) {
                if (l.name == "GND" || l.name == "VCC" || pins_.count(l.name)) continue;
                if (l.name == "NC") report_.error(l.at, no_connection_used);
                else report_.error(l.at, undefined_name, {l.name});
            }
    }

    // Sorts the equations into outputs and enables by pin and reports what the part cannot do.
    // Most faults skip just their equation, so one run can report several.
    bool check_equations() {
        std::map<std::string, int> node_line;
        for (const equation& e : source_.equations) {
            // Done before the target is looked at, so faults on both sides of an equation are
            // reported together.
            check_names(e);
            std::string suffix = e.suffix;
            passlib::upper_text(suffix);
            const node_term* term = find_node_term(e.target);
            // With a suffix the name is not taken for a term: 'AR.E' falls through to the pin
            // lookup and is reported as undefined if no pin is called AR.
            if (term && !pins_.count(e.target) && suffix.empty()) {
                if (!part_.reset_preset) {
                    report_.error(e.at, reset_preset_of_other_part, {e.target, term->meaning, part_.name});
                } else if (e.complemented) {
                    report_.error(e.at, reset_preset_negated, {term->meaning, e.target});
                } else if (auto it = node_line.find(e.target); it != node_line.end()) {
                    report_.error(e.at, reset_preset_twice, {term->meaning, std::to_string(it->second)});
                } else {
                    node_line[e.target] = e.at.line;
                }
                continue;
            }
            if (e.target == "NC") {
                report_.error(e.at, no_connection_used);
                continue;
            }
            auto found = pins_.find(e.target);
            if (found == pins_.end()) {
                report_.error(e.at, undefined_name, {e.target});
                continue;
            }
            const pin_info& pin = found->second;
            if (is_ra10_suffix(suffix)) {
                report_.error(e.suffix_at, suffix_of_other_part, {e.suffix, part_.name});
                continue;
            }
            if (!suffix.empty() && suffix != "R" && suffix != "T" && suffix != "E") {
                report_.error(e.suffix_at, unknown_suffix, {e.target, e.suffix});
                continue;
            }
            if (!is_output(pin.pin)) {
                report_.error(e.at, not_an_output, {e.target, std::to_string(pin.pin), part_.name, outputs_text()});
                continue;
            }
            if (suffix == "E") {
                // A negated enable is still recorded, so that a second one for the same pin is
                // reported as well.
                if (e.complemented) report_.error(e.at, enable_negated);
                if (auto it = enable_line_.find(pin.pin); it != enable_line_.end())
                    report_.error(e.at, enable_twice, {e.target, std::to_string(it->second)});
                else enable_line_[pin.pin] = e.at.line;
                continue;
            }
            if (auto it = equation_of_.find(pin.pin); it != equation_of_.end()) {
                report_.error(e.at, equation_twice, {e.target, std::to_string(it->second->at.line)});
                continue;
            }
            // The pointer leads into source_.equations, which must not grow or move while the
            // translation lives.
            equation_of_[pin.pin] = &e;
        }
        // Enables need their output's equation; on the GAL16V8 and GAL20V8
        // a register is enabled by its pin, never by a term.
        for (const equation& e : source_.equations) {
            // This needs a pass of its own because an enable may stand above the equation of its
            // output.
            std::string suffix = e.suffix;
            passlib::upper_text(suffix);
            auto found = pins_.find(e.target);
            // Enables whose target failed in the first pass are left out, so they are not reported
            // twice.
            if (suffix != "E" || found == pins_.end() || !is_output(found->second.pin)) continue;
            auto eq = equation_of_.find(found->second.pin);
            if (eq == equation_of_.end()) {
                report_.error(e.at, enable_without_equation, {e.target});
                continue;
            }
            std::string eq_suffix = eq->second->suffix;
            passlib::upper_text(eq_suffix);
            // The GAL22V10 has 0 as its enable pin, so there a registered output may have an
            // enable term.
            if (eq_suffix == "R" && part_.register_enable_pin)
                report_.error(e.at, enable_on_pin_enabled_register,
                              {e.target, std::to_string(found->second.pin), part_.name,
                               std::to_string(part_.register_enable_pin), e.target});
        }
        return report_.count() == 0;
    }

    // ------------------------------------------------------------ text

    // A product in VOLM: GND and VCC folded, so a product with a false
    // literal is "FALSE" and one of true literals only is "TRUE".
    std::string product_text(const std::vector<literal>& product, bool& is_false) const {
        std::vector<std::string> words;
        is_false = false;
        for (const literal& l : product) {
            if (l.name == "GND" || l.name == "VCC") {
                // True for GND and '/VCC', which make the product false. '/GND' and VCC are true
                // and simply drop out, so 'A * VCC' becomes just A.
                if ((l.name == "GND") != l.complemented) is_false = true;
                continue;
            }
            // at() would throw for an unknown name; check_names has already turned those away.
            const pin_info& p = pins_.at(l.name);
            // The two inversions cancel out: with '/OE' in the pin rows, OE in an equation is
            // written '!OE' and '/OE' is written 'OE'.
            words.push_back((l.complemented != p.active_low ? "!" : "") + p.volm_name);
        }
        if (is_false) return "FALSE";
        return words.empty() ? "TRUE" : pal2volm::join(words, " & ");
    }

    // A sum in VOLM, its products one to a line; false products are left
    // out (a sum of none is FALSE).
    std::string sum_text(const equation& e, const char* separator) const {
        std::vector<std::string> products;
        for (const auto& product : e.sum) {
            bool is_false = false;
            std::string t = product_text(product, is_false);
            if (!is_false) products.push_back(t);
        }
        // Only false products are folded: 'GND + A' gives 'A', while 'VCC + A' stays 'TRUE # A'.
        return products.empty() ? "FALSE" : pal2volm::join(products, separator);
    }

    std::string signature_statement() {
        std::string signature = source_.signature;
        if (signature.empty()) return "";
        if (signature.size() > signature_bytes) {
            // Cut before quoting, so the eight bytes are counted in the text as the source has it:
            // 'ABCDEFGHIJ' becomes 'ABCDEFGH', with a warning.
            std::string cut = signature.substr(0, signature_bytes);
            report_.warning(source_.signature_at, signature_cut, {signature, cut});
            signature = cut;
        }
        return "signature '" + pal2volm::quoted_text(signature) + "';\n";
    }

    // U1, or the first of U2, U3 ... that names no pin.
    std::string device_name() const {
        // The loop ends because pins_ is finite: with pins called U1 and U2 the device becomes U3.
        for (int n = 1;; ++n) {
            std::string name = "U" + std::to_string(n);
            bool taken = false;
            for (const auto& [source_name, pin] : pins_) taken = taken || pin.volm_name == name;
            if (!taken) return name;
        }
    }

    std::string text() {
        std::string title;
        const int last_title_line = std::max(source_.part_line, source_.signature_at.line);
        // The title takes the part line and the signature line whole, comments included. Lines
        // count from 1, hence the index l - 1.
        for (int l = source_.part_line; l <= last_title_line; ++l)
            title += pal2volm::quoted_text(source_.lines[static_cast<std::size_t>(l - 1)]) + "\n";
        std::string t = pal2volm::module_line(module_) + pal2volm::title_text(title, "GAL2VOLM") +
                        passlib::format_text("%s device '%s';\n", device_name().c_str(), part_.name) +
                        signature_statement();
        // Inputs, then outputs with an equation, each in pin order.
        std::vector<pal2volm::pin_group> groups(2);
        for (int p = 1; p <= part_.pins; ++p) {
            const pin_name& n = source_.pins[static_cast<std::size_t>(p - 1)];
            auto it = pins_.find(n.name);
            // Power pins and NC are not in pins_ and get no declaration.
            if (it == pins_.end() || it->second.pin != p) continue;
            // An output pin without an equation is declared among the inputs, as it can only be
            // read.
            pal2volm::pin_group& g = groups[equation_of_.count(p) ? 1 : 0];
            g.names.push_back(it->second.volm_name);
            g.pins.push_back(p);
        }
        t += pal2volm::declarations(groups);
        for (const node_term& n : node_terms)
            for (const equation& e : source_.equations)
                if (e.target == n.name && !pins_.count(e.target)) {
                    // A node is declared only if an equation sets it, and once.
                    t += passlib::format_text("\t%s\n\t\tnode  %d;\n\n", n.name, n.node);
                    break;
                }
        t += "equations\n";
        for (const equation& e : source_.equations) {
            std::string suffix = e.suffix;
            passlib::upper_text(suffix);
            auto found = pins_.find(e.target);
            // After the checks only AR and SP can be missing from pins_, so the target is written
            // by its own name.
            if (found == pins_.end()) {
                t += "\n\t" + e.target + " = " + sum_text(e, "\n\t\t# ") + " ;\n";
                continue;
            }
            const pin_info& pin = found->second;
            if (suffix == "E") {
                t += pal2volm::enable_line(pin.volm_name, {sum_text(e, " # ")});
                continue;
            }
            // Same rule as for operands: for a pin given as '/Q', 'Q = A' becomes '!Q = A' and '/Q
            // = A' becomes 'Q = A'.
            std::string lhs = (e.complemented != pin.active_low ? "!" : "") + pin.volm_name;
            t += "\n\t" + lhs + (suffix == "R" ? " := " : " = ") + sum_text(e, "\n\t\t# ") + " ;\n";
            // A tristate output without an enable is always driven, but it
            // is a tristate output: the part gives it an enable term.
            if (suffix == "T" && !enable_line_.count(pin.pin)) t += pal2volm::enable_line(pin.volm_name, {"TRUE"});
        }
        return t + pal2volm::end_line(module_);
    }

    const gal_source& source_;
    const gal_part& part_;
    std::string module_;
    diagnostics& report_;
    std::map<std::string, pin_info> pins_;          // by source name
    std::map<int, const equation*> equation_of_;    // by pin
    std::map<int, int> enable_line_;                // by pin
};

}  // namespace

// Gives false without a message if the source has no part, and also if the report already holds
// faults from the reader.
bool translate(const gal_source& source, const std::string& module_name, diagnostics& report, std::string& vlm) {
    if (!source.part) return false;
    return translation(source, module_name, report).run(vlm);
}

int translate_source(std::istream& in, const std::string& file_name, const std::string& module_name, std::string& vlm) {
    gal_source source;
    // The report is built on lines that are still empty; read_source fills them before it reports
    // anything.
    diagnostics report(file_name, source.lines);
    read_source(in, source, report);
    if (report.count() == 0) translate(source, module_name, report, vlm);
    // The result of translate can be ignored above because its failures show in this count; at 0,
    // vlm holds the finished text.
    return report.count();
}

}  // namespace gal2volm
