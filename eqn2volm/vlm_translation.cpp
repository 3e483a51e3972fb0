/*
 * Checks an equation source against the part it names and writes it out as VOLM text.
 * translate_source reads the source, then translate makes one translation object whose run() finds
 * the part, loads its description and goes through assign_pins, check_equations and text in that
 * order. assign_pins fills names_, which the later steps search by lower-case name.
 * check_equations establishes what text relies on, so text looks names up without testing again.
 * The steps share one report, and its error count decides whether the next step may run.
 */
#include "eqn2volm/vlm_translation.h"

#include "pal2volm/device_table.h"
#include "pal2volm/pin_table.h"
#include "pal2volm/vlm_text.h"
#include "passlib/device_file.h"
#include "passlib/pass_framework.h"

#include <map>

namespace eqn2volm {

using passlib::enable_kind;

// Works on an upper-case copy, takes the prefix off and looks up the rest: "ampal18p8" becomes
// "AMPAL18P8", "PAL18P8", then "18P8".
std::string part_of(const std::string& chip_part) {
    std::string name = chip_part;
    passlib::upper_text(name);
    // The maker's prefix of an AMPAL18P8 names the same part as PAL18P8.
    if (name.rfind("AMPAL", 0) == 0) name = name.substr(2);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    if (name.rfind("PAL", 0) != 0) return "";
    name = name.substr(3);
    // The row's own name is returned, not the text given, so a marking that the lookup accepts
    // does not get into the device line.
    const pal2volm::device_row* row = pal2volm::find_marked_device(name);
    return row ? row->name : "";
}

namespace {

// Keeps references to the source and the report, so both must outlive it. One object serves one
// run, because names_ is not emptied.
class translation {
public:
    translation(const eqn_source& source, const std::string& module_name, diagnostics& report)
        : source_(source), module_(module_name), report_(report) {}

    bool run(std::string& vlm) {
        part_ = part_of(source_.part);
        row_ = part_.empty() ? nullptr : pal2volm::find_device(part_);
        if (!row_) {
            report_.error(source_.part_at, unknown_part, {source_.part});
            return false;
        }
        device_ = passlib::load_device("P" + part_);
        part_title_ = "PAL" + part_;
        // The && matters: check_equations needs a complete names_, and text needs both checks
        // passed. Faults in equations are thus reported only once the pin assignments have none.
        bool done = assign_pins() && check_equations();
        if (done) vlm = text();
        // Reached after failed checks too, since nothing between the load and this line returns.
        passlib::release_device(device_);
        return done && report_.count() == 0;
    }

private:
    struct pin_name {
        std::string volm_name;
        bool active_low = false;
        int pin = 0;
    };

    // A faulty assignment is reported and skipped, so the loop goes on to the faults of later
    // ones. Only an assignment that passes all three tests is entered in by_pin and names_.
    bool assign_pins() {
        std::map<int, const pin_assignment*> by_pin;
        for (const pin_assignment& a : source_.pins) {
            if (a.pin < 1 || a.pin > row_->pins) {
                report_.error(a.at, no_such_pin, {std::to_string(a.pin), part_title_, std::to_string(row_->pins)});
                continue;
            }
            // Names differing only in case are the same name: "Clk=1" and "CLK=2" clash.
            std::string key = passlib::lower_case(a.name);
            // The pin is tested before the name, so an assignment that repeats both gets only the
            // message about the pin.
            if (auto it = by_pin.find(a.pin); it != by_pin.end()) {
                report_.error(a.at, pin_named_twice, {std::to_string(a.pin), it->second->name});
                continue;
            }
            if (auto it = names_.find(key); it != names_.end()) {
                report_.error(a.at, name_given_twice, {a.name, std::to_string(it->second.pin)});
                continue;
            }
            by_pin[a.pin] = &a;
            names_[key] = {pal2volm::volm_name_of(a.name, a.pin), a.active_low, a.pin};
        }
        return report_.count() == 0;
    }

    const pin_name* find(const std::string& name) const {
        auto it = names_.find(passlib::lower_case(name));
        return it == names_.end() ? nullptr : &it->second;
    }

    // Gives the name as the source writes it, for messages and for walking the pins by number. An
    // empty result means that the pin has no name in this design.
    std::string source_name(int pin) const {
        for (const pin_assignment& a : source_.pins)
            if (a.pin == pin) return a.name;
        return "";
    }

    // Every name of a right side must be a pin of the design or a constant.
    void check_names(const expression& e) {
        // Names are the leaves; other kinds are searched through their operands, so each undefined
        // name is reported at its own place.
        if (e.kind == expression::name) {
            if (!find(e.text) && !is_constant(e.text)) report_.error(e.at, undefined_name, {e.text});
            return;
        }
        for (const expression& o : e.operands) check_names(o);
    }

    static bool is_constant(const std::string& name) {
        std::string n = passlib::lower_case(name);
        return n == "vcc" || n == "gnd";
    }

    // An output may have one equation and one enable, hence two maps from pin to the line of the
    // first. Later steps depend on a true result: text dereferences find(e.target) untested.
    bool check_equations() {
        std::map<int, int> equation_line, enable_line;
        for (const equation& e : source_.equations) {
            // Done before the target is looked at, so undefined names on the right are reported
            // even when the target is faulty too.
            check_names(e.sum);
            const pin_name* target = find(e.target);
            if (!target) {
                report_.error(e.at, undefined_name, {e.target});
                continue;
            }
            const passlib::pin_description& d = device_->pin(target->pin);
            std::string pin = std::to_string(target->pin);
            if (!d.has_output) {
                report_.error(e.at, not_an_output, {e.target, pin, part_title_});
                continue;
            }
            std::map<int, int>& seen = e.enable ? enable_line : equation_line;
            if (auto it = seen.find(target->pin); it != seen.end()) {
                report_.error(e.at, e.enable ? enable_twice : equation_twice, {e.target, std::to_string(it->second)});
                continue;
            }
            // Entered before the operator is checked, so a second equation counts as a repeat even
            // if the first used the wrong operator.
            seen[target->pin] = e.at.line;
            if (e.enable) {
                check_enable(e, *target, d.output_path.enable);
                continue;
            }
            // Only the kinds none and registered tie the operator down; with another kind of
            // storage both "=" and ":=" pass.
            passlib::storage_kind storage = d.output_path.storage.storage_kind;
            if (storage == passlib::storage_kind::none && e.registered)
                report_.error(e.at, combinatorial_with_register, {e.target, pin, part_title_});
            if (storage == passlib::storage_kind::registered && !e.registered)
                report_.error(e.at, registered_with_equals, {e.target, pin, part_title_});
        }
        return report_.count() == 0;
    }

    // An enable the part fixes is accepted only as what the part does.
    void check_enable(const equation& e, const pin_name& target, const passlib::enable& en) {
        std::string pin = std::to_string(target.pin);
        if (en.kind == enable_kind::always) {
            if (!(e.sum.kind == expression::name && is_true(e.sum)))
                report_.error(e.sum.at, enable_fixed_always, {e.target, pin, part_title_, e.target});
            return;
        }
        // An enable that is neither fixed on nor tied to a pin can be programmed, so its sum is
        // free and text writes it out.
        if (en.kind != enable_kind::pin) return;
        int enabling = en.value;
        bool pin_low = false, named = false;
        const expression* lit = &e.sum;
        bool bar = false;
        if (lit->kind == expression::complement) {
            bar = true;
            lit = &lit->operands[0];
        }
        if (lit->kind == expression::name) {
            const pin_name* p = find(lit->text);
            if (p && p->pin == enabling) {
                named = true;
                // True when the written enable holds while the pin is low. With "/OE=11", a plain
                // "OE" gives false != true, so low; "/OE" gives true != true, so high.
                pin_low = bar != p->active_low;
            }
        }
        if (named && pin_low == (en.active_low != 0)) return;
        // Builds the signal the message asks for. If pin 11 enables when low, "OE=11" leads to
        // "/OE" and "/OE=11" to "OE"; without a name it is "PIN11".
        std::string expected = source_name(enabling);
        if (expected.empty()) expected = "PIN" + std::to_string(enabling);
        else if (find(expected)->active_low != (en.active_low != 0)) expected = "/" + expected;
        report_.error(e.sum.at, enable_fixed_pin, {e.target, pin, std::to_string(enabling), part_title_, e.target, expected});
    }

    // A pin name goes before the constant: if the design calls a pin "vcc", it counts as true only
    // when that is the supply pin and not active low.
    bool is_true(const expression& e) const {
        if (e.kind != expression::name) return false;
        if (passlib::lower_case(e.text) == "vcc" && !find(e.text)) return true;
        const pin_name* p = find(e.text);
        return p && p->pin == row_->supply_pin() && !p->active_low;
    }

    // ------------------------------------------------------------ text

    std::string literal(const std::string& name, bool bar) const {
        const pin_name* p = find(name);
        // check_names let through only pin names, vcc and gnd, so a name that is no pin and not
        // vcc must be gnd.
        if (!p) return std::string(bar ? "!" : "") + (passlib::lower_case(name) == "vcc" ? "TRUE" : "FALSE");
        // A bar and an active-low pin cancel out. With "/OE=11", "OE" is written with "!" and
        // "/OE" without.
        std::string b = bar != p->active_low ? "!" : "";
        if (p->pin == row_->supply_pin()) return b + "TRUE";
        if (p->pin == row_->ground_pin()) return b + "FALSE";
        return b + p->volm_name;
    }

    // A right side in VOLM, the operands of a sum one to a line.
    std::string expression_text(const expression& e, bool top) const {
        // The tree does not record parentheses, so each case puts back those its operands need.
        // top allows line breaks between operands; nested groups mostly get false and stay on one
        // line.
        switch (e.kind) {
        case expression::name: return literal(e.text, false);
        case expression::constant: return "FALSE";
        case expression::complement:
            // The bar goes into literal so that it is weighed against the pin's polarity there,
            // instead of putting a second "!" in front.
            if (e.operands[0].kind == expression::name) return literal(e.operands[0].text, true);
            return "!(" + expression_text(e.operands[0], false) + ")";
        case expression::and_of: {
            std::vector<std::string> parts;
            for (const expression& o : e.operands) {
                // "&" binds tighter than the other two, so "(a + b) & c" must come out as "(a # b)
                // & c".
                bool group = o.kind == expression::or_of || o.kind == expression::xor_of;
                parts.push_back(group ? "(" + expression_text(o, false) + ")" : expression_text(o, false));
            }
            return pal2volm::join(parts, " & ");
        }
        case expression::or_of: {
            std::vector<std::string> parts;
            for (const expression& o : e.operands)
                parts.push_back(o.kind == expression::xor_of ? "(" + expression_text(o, false) + ")" : expression_text(o, false));
            return pal2volm::join(parts, top ? "\n\t\t# " : " # ");
        }
        case expression::xor_of: {
            std::vector<std::string> parts;
            for (const expression& o : e.operands) {
                bool single = o.kind == expression::name || o.kind == expression::complement;
                parts.push_back(single ? expression_text(o, top) : "(" + expression_text(o, top) + ")");
            }
            return pal2volm::join(parts, top ? "\n\t\t$ " : " $ ");
        }
        }
        return "";
    }

    // A sum of more terms than the first sum of an exclusive-OR output
    // takes is split after them.
    std::string right_side(const equation& e, const passlib::pin_description& d) const {
        const passlib::term_group& g = d.output_path.term_group;
        // Only a plain OR is split. One written with ":+:" has kind xor_of at its root and keeps
        // its own halves, and a sum of exactly term_count terms stays whole.
        if (g.kind == passlib::term_group_kind::xor_sums && e.sum.kind == expression::or_of &&
            static_cast<int>(e.sum.operands.size()) > g.term_count) {
            expression first, second;
            first.kind = second.kind = expression::or_of;
            // With term_count 2, "a + b + c" puts a and b in first and c in second, giving "(a #
            // b) $ (c)" over several lines.
            for (std::size_t i = 0; i < e.sum.operands.size(); ++i)
                (static_cast<int>(i) < g.term_count ? first : second).operands.push_back(e.sum.operands[i]);
            auto half = [&](const expression& h) {
                return h.operands.size() == 1 ? expression_text(h.operands[0], true) : expression_text(h, true);
            };
            return "(" + half(first) + ")\n\t\t$ (" + half(second) + ")";
        }
        return expression_text(e.sum, true);
    }

    std::string text() const {
        std::string title;
        for (const std::string& l : source_.title_lines) title += pal2volm::quoted_text(l) + "\n";
        std::string t = pal2volm::module_line(module_) + pal2volm::title_text(title, "EQN2VOLM") +
                        pal2volm::device_line(part_.c_str());
        // type_of(p) is the index, so its values must stay within 0 to 3.
        std::vector<pal2volm::pin_group> groups(4);
        for (int p = 1; p <= row_->pins; ++p) {
            std::string name = source_name(p);
            if (name.empty()) continue;
            pal2volm::pin_group& g = groups[static_cast<std::size_t>(row_->type_of(p))];
            g.names.push_back(find(name)->volm_name);
            g.pins.push_back(p);
        }
        t += pal2volm::declarations(groups) + "equations\n";
        for (const equation& e : source_.equations) {
            const pin_name& target = *find(e.target);
            const passlib::pin_description& d = device_->pin(target.pin);
            if (e.enable) {
                enable_kind k = d.output_path.enable.kind;
                // check_enable has already made sure that the source asks for just this, so
                // leaving it out loses nothing.
                if (k == enable_kind::always || k == enable_kind::pin) continue;  // what the part does anyway
                t += pal2volm::enable_line(target.volm_name, {expression_text(e.sum, false)});
                continue;
            }
            // The same rule as in literal: "/Y = a" on a pin given as "/Y=19" is written without
            // "!".
            std::string lhs = (e.complemented != target.active_low ? "!" : "") + target.volm_name;
            t += "\n\t" + lhs + (e.registered ? " := " : " = ") + right_side(e, d) + " ;\n";
        }
        return t + pal2volm::end_line(module_);
    }

    const eqn_source& source_;
    std::string module_;
    diagnostics& report_;
    std::string part_, part_title_;
    const pal2volm::device_row* row_ = nullptr;
    std::unique_ptr<passlib::device_description> device_;
    std::map<std::string, pin_name> names_;  // by lower-case source name
};

}  // namespace

bool translate(const eqn_source& source, const std::string& module_name, diagnostics& report, std::string& vlm) {
    return translation(source, module_name, report).run(vlm);
}

int translate_source(std::istream& in, const std::string& file_name, const std::string& module_name, std::string& vlm) {
    eqn_source source;
    // The report is built on source.lines while they are still empty, and read_source fills them;
    // source must therefore be declared first.
    diagnostics report(file_name, source.lines);
    read_source(in, source, report);
    // After a reading fault the source may be incomplete, so it is not translated. The result of
    // translate can be dropped because the count tells the same.
    if (report.count() == 0) translate(source, module_name, report, vlm);
    return report.count();
}

}  // namespace eqn2volm
