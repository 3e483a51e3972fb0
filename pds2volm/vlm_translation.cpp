/*
 * Turns a PALASM design held in a pds_source into the text of a VOLM module, for a PAL described
 * by a loaded device or a GAL from a small table. The part is chosen first, then signature, pins,
 * equations and simulation are checked in that order, and text is written once all four pass. The
 * pin check fills the name table that the later checks and the writer share, and the equation
 * check keeps the first reset and preset for the writer. The writer dereferences name lookups
 * without testing them, so it relies on the checks having refused undefined names.
 */
#include "pds2volm/vlm_translation.h"

#include "eqn2volm/vlm_translation.h"
#include "pal2volm/device_table.h"
#include "pal2volm/pin_table.h"
#include "pal2volm/vlm_text.h"
#include "passlib/device_file.h"
#include "passlib/pass_framework.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>

namespace pds2volm {

using passlib::enable_kind;

namespace {

// Changes ASCII letters alone, so the result does not depend on the locale. Name lookups go
// through it, which is what makes them blind to case.
std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The GAL families a PALASM design may name: the maker's prefix, the
// architecture, then grade letters (PALCE16V8H) and a dash with speed and
// package (-25).
struct gal_family {
    const char* architecture;
    int pins;
    // Both ends belong to the range, and is_output takes each pin between them as an output.
    int first_output, last_output;
};
constexpr gal_family gal_families[] = {{"16V8", 20, 12, 19}, {"20V8", 24, 15, 22}, {"22V10", 24, 14, 23}};
constexpr const char* gal_prefixes[] = {"PALCE", "GAL", "ATF"};

// The device name for the VOLM device line ("PALCE16V8"), or empty.
std::string gal_part_of(const std::string& written, const gal_family*& family) {
    // The part is cut at the first dash: "PALCE16V8H-25" gives "PALCE16V8H", which matches prefix
    // "PALCE" and architecture "16V8" and leaves "H" as the grade. The result is then "PALCE16V8".
    // A name without a dash is taken whole, because npos as a length means the rest.
    std::string name = upper(written.substr(0, written.find('-')));
    for (const char* prefix : gal_prefixes) {
        std::string p = prefix;
        // rfind with start position 0 can match at the beginning only, so this is a prefix test.
        if (name.rfind(p, 0) != 0) continue;
        for (const gal_family& f : gal_families) {
            std::string a = f.architecture;
            if (name.compare(p.size(), a.size(), a) != 0) continue;
            bool letters = true;
            for (std::size_t i = p.size() + a.size(); i < name.size(); ++i) letters = letters && passlib::is_letter(name[i]);
            // What follows the architecture may be nothing or up to four letters. A digit there,
            // or a fifth letter, makes the name unknown instead of being dropped silently.
            if (!letters || name.size() > p.size() + a.size() + 4) continue;
            // family is written on a match only; on an empty result the caller's pointer keeps its
            // value.
            family = &f;
            return p + a;
        }
    }
    return "";
}

// Says nothing about declarations: a design may give a pin the name VCC or GND, so callers look
// the name up with find first and fall back on the constant.
bool is_constant(const std::string& name) {
    std::string n = upper(name);
    return n == "VCC" || n == "GND";
}

class translation {
public:
    translation(const pds_source& source, const std::string& module_name, diagnostics& report)
        : source_(source), module_(module_name), report_(report) {}

    // Returns true with vlm filled, or false with vlm left as it was. The checks test the total
    // count of the report, so faults already in it on entry also make the translation fail.
    bool run(std::string& vlm) {
        // A non-empty answer selects the PAL path, which sets device_ and leaves gal_ null;
        // otherwise gal_ is set and device_ stays null. The rest of the class tells the two kinds
        // of part apart by these pointers.
        std::string pal = eqn2volm::part_of(source_.part);
        if (!pal.empty()) {
            row_ = pal2volm::find_device(pal);
            device_ = passlib::load_device("P" + pal);
            pins_ = row_->pins;
            device_name_ = "P" + pal;
            part_title_ = "PAL" + pal;
        } else {
            std::string gal = gal_part_of(source_.part, gal_);
            if (gal.empty()) {
                report_.error(source_.part_at, unknown_part, {source_.part});
                return false;
            }
            pins_ = gal_->pins;
            device_name_ = gal;
            part_title_ = gal;
        }
        // The order matters, and && stops at the first failing step: equations and simulation are
        // looked up in the names that assign_pins collects, and text needs all of them resolved.
        bool done = check_signature() && assign_pins() && check_equations() && check_simulation();
        if (done) vlm = text();
        // Released after text, which still reads the device's pins, and on failed checks too. The
        // early return above comes before any device is loaded.
        if (device_) passlib::release_device(device_);
        return done && report_.count() == 0;
    }

private:
    struct pin_name {
        std::string volm_name;
        // Set for a pin declared "/NAME": the signal NAME is then true while the pin is low. Each
        // place that turns a source name into a pin level compares its own bar with this flag.
        bool active_low = false;
        int pin = 0;
        pin_declaration::storage_t storage = pin_declaration::unspecified;
    };

    // Half the pin count is ground and the last pin is supply: 10 and 20 on a 20-pin part, 12 and
    // 24 on a 24-pin part.
    int ground_pin() const { return pins_ / 2; }
    int supply_pin() const { return pins_; }

    bool is_output(int pin) const {
        if (device_) return device_->pin(pin).has_output;
        return pin >= gal_->first_output && pin <= gal_->last_output;
    }

    // Accepts "#", a radix letter and at least one digit, and keeps the value in signature_ with a
    // VOLM prefix. A design without a signature passes, and one on a PAL is refused.
    bool check_signature() {
        if (source_.signature.empty()) return true;
        if (!gal_) {
            report_.error(source_.signature_at, signature_on_pal, {part_title_});
            return false;
        }
        const std::string& s = source_.signature;
        // The size test asks for a digit after the radix letter, so "#b" alone gets no radix,
        // leaves digits empty and fails below.
        const char* radix = s.size() > 2 && s[0] == '#' ? std::strchr("bBhHoOdD", s[1]) : nullptr;
        std::string digits = radix ? s.substr(2) : "";
        int bits_per_digit = 0;
        char r = radix ? static_cast<char>(std::tolower(static_cast<unsigned char>(s[1]))) : 0;
        bool good = !digits.empty();
        for (char c : digits) {
            // A character that is no hexadecimal digit becomes 99, above any base, so the
            // comparison below refuses it; a hexadecimal letter in a decimal gives 10 or more and
            // fails in the same way.
            int v = passlib::is_digit(c) ? c - '0' : std::isxdigit(static_cast<unsigned char>(c)) ? 10 + std::tolower(c) - 'a' : 99;
            int base = r == 'b' ? 2 : r == 'o' ? 8 : r == 'h' ? 16 : 10;
            good = good && v < base;
        }
        if (r == 'b') bits_per_digit = 1;
        if (r == 'o') bits_per_digit = 3;
        if (r == 'h') bits_per_digit = 4;
        // A decimal of 20 digits may already pass 64 bits; PARSE counts.
        std::size_t significant = digits.find_first_not_of('0');
        // Leading zeros do not count towards the length, and a value of zeros alone has length 0.
        std::size_t length = significant == std::string::npos ? 0 : digits.size() - significant;
        // Sixteen hexadecimal digits give exactly 64 bits and pass; seventeen give 68 and fail. A
        // 64-bit value can need 22 octal digits, which count as 66 bits, hence the allowance of
        // two for octal; 23 digits give 69 and fail.
        if (bits_per_digit && length * bits_per_digit > 64 + (bits_per_digit == 3 ? 2 : 0)) good = false;
        if (!bits_per_digit && length > 20) good = false;
        if (!good) {
            report_.error(source_.signature_at, signature_form, {s});
            return false;
        }
        // "#b0101" becomes "0b0101"; a decimal keeps its digits without a prefix.
        signature_ = (r == 'b' ? "0b" : r == 'o' ? "0o" : r == 'h' ? "0x" : "") + digits;
        return true;
    }

    // Fills names_ and goes on after a fault, so one run reports the bad pins together. A
    // declaration enters both maps or neither, so a refused one cannot cause a further clash with
    // a later line.
    bool assign_pins() {
        std::map<int, const pin_declaration*> by_pin;
        for (const pin_declaration& a : source_.pins) {
            if (a.pin < 1 || a.pin > pins_) {
                report_.error(a.at, no_such_pin, {std::to_string(a.pin), part_title_, std::to_string(pins_)});
                continue;
            }
            std::string key = upper(a.name);
            if (auto it = by_pin.find(a.pin); it != by_pin.end()) {
                report_.error(a.at, pin_named_twice, {std::to_string(a.pin), it->second->name});
                continue;
            }
            if (auto it = names_.find(key); it != names_.end()) {
                report_.error(a.at, name_given_twice, {a.name, std::to_string(it->second.pin)});
                continue;
            }
            by_pin[a.pin] = &a;
            names_[key] = {pal2volm::volm_name_of(a.name, a.pin), a.active_low, a.pin, a.storage};
        }
        return report_.count() == 0;
    }

    // Null for an undeclared name, including an undeclared VCC or GND. The pointer leads into
    // names_, which is not changed after assign_pins.
    const pin_name* find(const std::string& name) const {
        auto it = names_.find(upper(name));
        return it == names_.end() ? nullptr : &it->second;
    }

    // The name as written in the declaration, without its "/", or empty for an undeclared pin.
    // After assign_pins has passed, a pin has at most one declaration, so the first match is the
    // right one.
    std::string source_name(int pin) const {
        for (const pin_declaration& a : source_.pins)
            if (a.pin == pin) return a.name;
        return "";
    }

    // Walks the whole tree and reports each undefined name at its own place. Once it has passed, a
    // name that find does not know can only be VCC or GND, which literal depends on.
    void check_names(const expression& e) {
        if (e.kind == expression::name) {
            if (!find(e.text) && !is_constant(e.text)) report_.error(e.at, undefined_name, {e.text});
            return;
        }
        for (const expression& o : e.operands) check_names(o);
    }

    static const char* suffix_text(equation::suffix_t s) {
        switch (s) {
        case equation::trst: return "TRST";
        case equation::clkf: return "CLKF";
        case equation::rstf: return "RSTF";
        case equation::setf: return "SETF";
        case equation::none: break;
        }
        return "";
    }

    bool check_equations() {
        // With the suffix in the key, NAME = and NAME.TRST = may stand side by side while a second
        // NAME = is refused. Using the pin number makes different spellings of a name count as one
        // target.
        std::map<std::pair<int, int>, int> seen;  // (pin, suffix) -> line
        for (const equation& e : source_.equations) {
            check_names(e.sum);
            const pin_name* target = find(e.target);
            if (!target) {
                report_.error(e.at, undefined_name, {e.target});
                continue;
            }
            std::string pin = std::to_string(target->pin);
            // Must come before the suffix checks, which read the pin's output path from the
            // device.
            if (!is_output(target->pin)) {
                report_.error(e.at, not_an_output, {e.target, pin, part_title_});
                continue;
            }
            auto key = std::make_pair(target->pin, static_cast<int>(e.suffix));
            if (auto it = seen.find(key); it != seen.end()) {
                if (e.suffix == equation::none)
                    report_.error(e.at, equation_twice, {e.target, std::to_string(it->second)});
                else
                    report_.error(e.at, suffix_twice, {e.target, suffix_text(e.suffix), std::to_string(it->second)});
                continue;
            }
            seen[key] = e.at.line;
            if (e.suffix != equation::none && e.registered) {
                report_.error(e.at, suffix_registered, {e.target, suffix_text(e.suffix)});
                continue;
            }
            switch (e.suffix) {
            case equation::trst: check_enable(e, *target); break;
            case equation::clkf: check_clock(e); break;
            case equation::rstf:
            case equation::setf: check_reset(e); break;
            case equation::none: check_storage(e, *target); break;
            }
        }
        return report_.count() == 0;
    }

    // The declaration and, on a PAL, the part each have a say. A pin declared REGISTERED where the
    // part has no register is marked both ways, so "=" and ":=" are each reported. On a GAL with
    // no storage declared, both operators pass.
    void check_storage(const equation& e, const pin_name& target) {
        std::string pin = std::to_string(target.pin);
        bool registered = target.storage == pin_declaration::registered;
        bool combinatorial = target.storage == pin_declaration::combinatorial;
        if (device_) {
            passlib::storage_kind storage = device_->pin(target.pin).output_path.storage.storage_kind;
            registered = registered || storage == passlib::storage_kind::registered;
            combinatorial = combinatorial || storage == passlib::storage_kind::none;
        }
        if (combinatorial && e.registered) report_.error(e.at, combinatorial_with_register, {e.target, pin, part_title_});
        if (registered && !e.registered) report_.error(e.at, registered_with_equals, {e.target, pin, part_title_});
    }

    // On a PAL, an enable the part fixes is accepted only as what the part
    // does; a GAL's enables are terms.
    void check_enable(const equation& e, const pin_name& target) {
        if (!device_) return;
        const passlib::enable& en = device_->pin(target.pin).output_path.enable;
        std::string pin = std::to_string(target.pin);
        if (en.kind == enable_kind::always) {
            // The accepted forms are VCC and the name of the supply pin, as is_true decides.
            if (!is_true(e.sum)) report_.error(e.sum.at, enable_fixed_always, {e.target, pin, part_title_, e.target});
            return;
        }
        if (en.kind != enable_kind::pin) return;
        int enabling = en.value;
        bool pin_low = false;
        // Compares levels at the pin, not spellings. If a low on pin 11 enables the output, "/OE"
        // is accepted for a pin declared OE, and plain "OE" for one declared "/OE".
        if (const pin_name* p = single_pin(e.sum, pin_low); p && p->pin == enabling && pin_low == (en.active_low != 0)) return;
        std::string expected = source_name(enabling);
        if (expected.empty()) expected = "PIN" + std::to_string(enabling);
        else if (find(expected)->active_low != (en.active_low != 0)) expected = "/" + expected;
        report_.error(e.sum.at, enable_fixed_pin, {e.target, pin, std::to_string(enabling), part_title_, e.target, expected});
    }

    // The pin a right side of one literal names, and whether it is true
    // when the pin is low.
    const pin_name* single_pin(const expression& sum, bool& pin_low) const {
        const expression* lit = &sum;
        bool bar = false;
        if (lit->kind == expression::complement) {
            bar = true;
            lit = &lit->operands[0];
        }
        if (lit->kind != expression::name) return nullptr;
        const pin_name* p = find(lit->text);
        // A bar and an active-low declaration cancel out: "/CLK" on a pin declared "/CLK" is true
        // while the pin is high, so pin_low becomes false.
        if (p) pin_low = bar != p->active_low;
        return p;
    }

    // Every register of the parts translated for is clocked by pin 1.
    void check_clock(const equation& e) {
        bool pin_low = true;
        const pin_name* p = single_pin(e.sum, pin_low);
        // The clock must be true at the high level of pin 1; an inverted clock is reported like a
        // wrong pin.
        if (p && p->pin == 1 && !pin_low) return;
        std::string clock = source_name(1);
        report_.error(e.sum.at, clock_fixed, {part_title_, e.target, clock.empty() ? "PIN1" : clock});
    }

    void check_reset(const equation& e) {
        const char* what = e.suffix == equation::rstf ? "asynchronous reset" : "synchronous preset";
        if (!gal_ || std::string(gal_->architecture) != "22V10") {
            report_.error(e.at, reset_not_on_part, {part_title_, what, e.target, suffix_text(e.suffix)});
            return;
        }
        // A reference to the member itself, so the assignment below sets reset_ or preset_. The
        // part has one reset and one preset for its registers, so the first equation stands for
        // the outputs that follow.
        const equation*& first = e.suffix == equation::rstf ? reset_ : preset_;
        if (!first) {
            first = &e;
            return;
        }
        // Compares the VOLM text of both sides. Differences in letter case or redundant
        // parentheses vanish there, but "A * B" and "B * A" count as different.
        if (expression_text(first->sum, false) != expression_text(e.sum, false))
            report_.error(e.sum.at, reset_differs,
                          {part_title_, what, e.target, suffix_text(e.suffix), std::to_string(first->at.line)});
    }

    // Also guards vectors, which looks up the same signals without testing for null.
    bool check_simulation() {
        for (const simulation_step& s : source_.simulation)
            for (const signal_value& v : s.signals) {
                const pin_name* p = find(v.name);
                if (!p) {
                    report_.error(v.at, simulation_name, {v.name});
                    continue;
                }
                if (s.kind == simulation_step::check && !is_output(p->pin))
                    report_.error(v.at, simulation_not_output, {v.name, std::to_string(p->pin), part_title_});
            }
        return report_.count() == 0;
    }

    bool is_true(const expression& e) const {
        if (e.kind != expression::name) return false;
        // VCC counts as true only while no pin bears that name; once declared, it is judged by its
        // pin like other names.
        if (upper(e.text) == "VCC" && !find(e.text)) return true;
        const pin_name* p = find(e.text);
        return p && p->pin == supply_pin() && !p->active_low;
    }

    // ------------------------------------------------------------ text

    std::string literal(const std::string& name, bool bar) const {
        const pin_name* p = find(name);
        // check_names let only VCC and GND through undeclared, so what is not VCC is GND.
        if (!p) return std::string(bar ? "!" : "") + (upper(name) == "VCC" ? "TRUE" : "FALSE");
        std::string b = bar != p->active_low ? "!" : "";
        if (p->pin == supply_pin()) return b + "TRUE";
        if (p->pin == ground_pin()) return b + "FALSE";
        return b + p->volm_name;
    }

    // A right side in VOLM, the operands of a top-level sum one to a line.
    std::string expression_text(const expression& e, bool top) const {
        auto grouped = [&](const expression& o, bool group) {
            return group ? "(" + expression_text(o, false) + ")" : expression_text(o, false);
        };
        std::vector<std::string> parts;
        switch (e.kind) {
        case expression::name: return literal(e.text, false);
        case expression::complement:
            if (e.operands[0].kind == expression::name) return literal(e.operands[0].text, true);
            return "!(" + expression_text(e.operands[0], false) + ")";
        case expression::and_of:
            // Sums and exclusive ORs are grouped inside a product: (A + B) * C becomes "(A # B) &
            // C", since "&" binds tighter than "#".
            for (const expression& o : e.operands) parts.push_back(grouped(o, o.kind != expression::name && o.kind != expression::complement && o.kind != expression::and_of));
            return pal2volm::join(parts, " & ");
        case expression::or_of:
            for (const expression& o : e.operands) parts.push_back(grouped(o, o.kind == expression::xor_of || o.kind == expression::xnor_of));
            return pal2volm::join(parts, top ? "\n\t\t# " : " # ");
        case expression::xor_of:
        case expression::xnor_of: {
            // Two operands (the reader groups longer chains from the left).
            std::string a = "(" + expression_text(e.operands[0], false) + ")";
            std::string b = "(" + expression_text(e.operands[1], false) + ")";
            const char* bar = e.kind == expression::xnor_of ? "!" : "";
            // An exclusive NOR is written by inverting the second operand, as A $ !B equals !(A $
            // B).
            if (keep_xor_) return "(" + a + (top ? "\n\t\t$ " : " $ ") + bar + b + ")";
            // Parts without an exclusive OR take it as the sum of products
            // the assembler programs.
            std::string first = e.kind == expression::xor_of ? a + " & !" + b : a + " & " + b;
            return first + (top ? "\n\t\t# " : " # ") + "!" + a + " & " + (e.kind == expression::xor_of ? b : "!" + b);
        }
        }
        return "";
    }

    // Looks for an equation without a suffix; a pin with nothing but a .TRST equation does not
    // count as driven. Relies on check_equations having resolved the targets.
    bool driven(int pin) const {
        for (const equation& e : source_.equations)
            if (e.suffix == equation::none && find(e.target)->pin == pin) return true;
        return false;
    }

    // Keeps a node apart from a pin of the same name: if the design declares AR, node 35 is
    // written as "AR_35".
    std::string node_name(const char* wanted, int node) const {
        return find(wanted) ? std::string(wanted) + "_" + std::to_string(node) : std::string(wanted);
    }

    // Replays the simulation as test vectors. SETF only changes the remembered levels; a row is
    // written by a CHECK or when a pending clock must be flushed. SETF A, /B, then CLOCKF CLK,
    // then CHECK Q thus give one row, "[1, 0, .C.] -> [1]", if these pins are declared active
    // high.
    std::string vectors() const {
        if (source_.simulation.empty()) return "";
        std::vector<int> inputs, outputs;
        // Lists a pin once, in order of first mention. That order fixes the columns of the header
        // and of each row.
        auto add = [](std::vector<int>& list, int pin) {
            if (std::find(list.begin(), list.end(), pin) == list.end()) list.push_back(pin);
        };
        std::map<int, bool> clocks;
        for (const simulation_step& s : source_.simulation)
            for (const signal_value& v : s.signals) {
                int pin = find(v.name)->pin;
                add(s.kind == simulation_step::check ? outputs : inputs, pin);
                if (s.kind == simulation_step::clock) clocks[pin] = true;
            }
        std::map<int, std::string> level;  // an input's level, as set
        // A clock pin rests at 0 until a SETF changes it; the other inputs are undefined until
        // they are set.
        for (int pin : inputs) level[pin] = clocks.count(pin) ? "0" : ".X.";
        auto names = [&](const std::vector<int>& pins) {
            std::vector<std::string> n;
            for (int p : pins) n.push_back(find(source_name(p))->volm_name);
            return "[" + pal2volm::join(n, ", ") + "]";
        };
        // A signal's level at its pin: "/NAME" is the low level of the
        // signal NAME, which is the high level of a pin declared "/NAME".
        auto pin_level = [&](const signal_value& v) { return v.low != find(v.name)->active_low ? "0" : "1"; };
        std::string t = "\ntest_vectors (" + names(inputs) + " -> " + (outputs.empty() ? "[]" : names(outputs)) + ")\n";
        std::vector<int> pulsed;
        // Writes one row: a pulsed pin shows .C. in place of its level, and an output not checked
        // in this step shows .X. Clearing pulsed afterwards keeps a pulse from appearing in the
        // next row.
        auto emit = [&](const std::map<int, std::string>& checked) {
            std::vector<std::string> in, out;
            for (int p : inputs)
                in.push_back(std::find(pulsed.begin(), pulsed.end(), p) != pulsed.end() ? ".C." : level[p]);
            for (int p : outputs) out.push_back(checked.count(p) ? checked.at(p) : ".X.");
            t += "\t[" + pal2volm::join(in, ", ") + "] -> [" + pal2volm::join(out, ", ") + "];\n";
            pulsed.clear();
        };
        for (const simulation_step& s : source_.simulation) {
            if (s.kind == simulation_step::set) {
                // A clock still pending belongs to the old levels, so its row has to be written
                // before the new ones are stored.
                if (!pulsed.empty()) emit({});
                for (const signal_value& v : s.signals) level[find(v.name)->pin] = pin_level(v);
            } else if (s.kind == simulation_step::clock) {
                // Two CLOCKF commands in a row are two pulses and need two rows; pins named in one
                // CLOCKF are pulsed together.
                if (!pulsed.empty()) emit({});
                for (const signal_value& v : s.signals) add(pulsed, find(v.name)->pin);
            } else {
                // A CHECK right after CLOCKF checks what that clock made.
                std::map<int, std::string> checked;
                for (const signal_value& v : s.signals) checked[find(v.name)->pin] = pin_level(v);
                emit(checked);
            }
        }
        // A last CLOCKF with no CHECK after it still gets its row.
        if (!pulsed.empty()) emit({});
        return t;
    }

    // Must run after the checks have passed and while the device is loaded. The declarations go in
    // pin order, the equations in source order, and reset and preset come last, once each.
    std::string text() const {
        std::string title;
        for (const std::string& l : source_.title_lines) title += pal2volm::quoted_text(l) + "\n";
        std::string t = pal2volm::module_line(module_) + pal2volm::title_text(title, "PDS2VOLM");
        // A PAL's reference is its library name, as PAL2VOLM writes it; a GAL
        // is named by its marking, which is no name for a reference.
        t += device_ ? pal2volm::device_line(device_name_.substr(1).c_str()) : "U1 device '" + device_name_ + "';\n";
        if (!signature_.empty()) t += "signature " + signature_ + ";\n";
        // Ground and supply, the pins read only, the pins driven: each in
        // pin order.
        std::vector<pal2volm::pin_group> groups(3);
        for (int p = 1; p <= pins_; ++p) {
            std::string name = source_name(p);
            if (name.empty()) continue;
            std::size_t g = p == ground_pin() || p == supply_pin() ? 0 : driven(p) ? 2 : 1;
            groups[g].names.push_back(find(name)->volm_name);
            groups[g].pins.push_back(p);
        }
        t += pal2volm::declarations(groups);
        if (reset_) t += "\t" + node_name("AR", 35) + "\n\t\tnode  35;\n\n";
        if (preset_) t += "\t" + node_name("SP", 36) + "\n\t\tnode  36;\n\n";
        t += "equations\n";
        for (const equation& e : source_.equations) {
            const pin_name& target = *find(e.target);
            if (e.suffix == equation::clkf) continue;  // pin 1 anyway
            if (e.suffix == equation::rstf || e.suffix == equation::setf) continue;  // once, below
            keep_xor_ = false;
            if (e.suffix == equation::trst) {
                // A GAL's enable is a term and is written out. On a PAL, an enable fixed by the
                // part was already found to agree with it in check_enable, so leaving it out loses
                // nothing.
                enable_kind k = device_ ? device_->pin(target.pin).output_path.enable.kind : enable_kind::term;
                if (k == enable_kind::always || k == enable_kind::pin) continue;  // what the part does anyway
                t += pal2volm::enable_line(target.volm_name, {expression_text(e.sum, false)});
                continue;
            }
            // Set for each equation from its own output, because expression_text reads it to
            // choose between "$" and the expanded sum.
            keep_xor_ = device_ && device_->pin(target.pin).output_path.term_group.kind == passlib::term_group_kind::xor_sums;
            // The target's bar and an active-low declaration cancel: "/Q = ..." on a pin declared
            // "/Q" is written as Q, and on a pin declared Q as !Q.
            std::string lhs = (e.complemented != target.active_low ? "!" : "") + target.volm_name;
            t += "\n\t" + lhs + (e.registered ? " := " : " = ") + expression_text(e.sum, true) + " ;\n";
        }
        // The last equation may have left the flag set, and reset and preset must be written
        // without "$".
        keep_xor_ = false;
        if (reset_) t += "\n\t" + node_name("AR", 35) + " = " + expression_text(reset_->sum, false) + " ;\n";
        if (preset_) t += "\n\t" + node_name("SP", 36) + " = " + expression_text(preset_->sum, false) + " ;\n";
        return t + vectors() + pal2volm::end_line(module_);
    }

    // Held by reference, as is the report, so both must outlive this object. reset_ and preset_
    // point into its equations.
    const pds_source& source_;
    std::string module_;
    diagnostics& report_;
    // Filled by run and check_signature; an empty signature_ means that no signature line is
    // written.
    std::string device_name_, part_title_, signature_;
    int pins_ = 0;
    const pal2volm::device_row* row_ = nullptr;
    const gal_family* gal_ = nullptr;
    std::unique_ptr<passlib::device_description> device_;
    std::map<std::string, pin_name> names_;  // by upper-case source name
    const equation* reset_ = nullptr;
    const equation* preset_ = nullptr;
    // Mutable because text is const and changes it between equations. It is false during the
    // checks, so check_reset compares expanded forms.
    mutable bool keep_xor_ = false;  // the equation being written is of an output with an exclusive OR
};

}  // namespace

bool translate(const pds_source& source, const std::string& module_name, diagnostics& report, std::string& vlm) {
    return translation(source, module_name, report).run(vlm);
}

// Returns the number of faults; zero means that vlm holds the module. With faults, vlm is left as
// it was.
int translate_source(std::istream& in, const std::string& file_name, const std::string& module_name, std::string& vlm) {
    pds_source source;
    // Built before reading, on the list of lines that read_source then fills; source is declared
    // first so that it outlives the report.
    diagnostics report(file_name, source.lines);
    read_source(in, source, report);
    // A design that was not read cleanly is not translated, so faults in its meaning show up only
    // once the reading faults are gone.
    if (report.count() == 0) translate(source, module_name, report, vlm);
    return report.count();
}

}  // namespace pds2volm
