/*
 * Writes a read fuse map as VOLM source: declarations, equations and test vectors, in that order,
 * into one string. Sums of products are lists of cubes, strings with one character per pin, where
 * '1' and '0' ask for a level and '-' leaves the pin out. The writer class first settles which
 * pins are driven and, if asked, checks the target GAL, so the later steps can rely on both. Pin
 * names come from one method throughout, which keeps declarations, equations and vector headings
 * in agreement. Minimising converts cubes to REDUCE's records, runs PRESTO on them and converts
 * the result back.
 */
#include "jed2volm/vlm_writer.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "jed2volm/messages.h"
#include "reduce/presto.h"
#include "reduce/sop_records.h"
#include "vecgrade/vectors.h"

namespace jed2volm {

namespace {

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A cube without a literal is the constant 1. An empty sum, by contrast, is the constant 0.
bool is_true(const cube& c) { return std::all_of(c.begin(), c.end(), [](char x) { return x == '-'; }); }

// The product of two cubes; false when they contradict.
bool meet(const cube& a, const cube& b, cube& out) {
    // Starts from a and adds b's literals: 1-- and -0- meet as 10-, while 1-- and 0-- contradict.
    // After a false return out holds a partial mix and must not be used.
    out = a;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (b[i] == '-') continue;
        if (out[i] != '-' && out[i] != b[i]) return false;
        out[i] = b[i];
    }
    return true;
}

constexpr std::size_t expansion_limit = 4096;

// Sums as big as an exclusive OR needs are minimised as they grow, so that
// the products of two sums stay small.
cube_sum product_of(const cube_sum& a, const cube_sum& b) {
    cube_sum out;
    for (const cube& x : a)
        for (const cube& y : b) {
            cube m;
            if (meet(x, y, m)) out.push_back(m);
            if (out.size() > expansion_limit) return minimised(out);
        }
    return minimised(out);
}

// De Morgan, one product at a time: the complement of a product is the sum of its inverted
// literals, and these sums are multiplied together. For the sum 1-, -1 the result goes from -- to
// 0- and then to 00. An empty sum leaves the starting cube, the constant 1.
cube_sum complement_of(const cube_sum& sum, std::size_t width) {
    cube_sum result{cube(width, '-')};
    for (const cube& t : sum) {
        cube_sum negated;
        for (std::size_t i = 0; i < width; ++i) {
            if (t[i] == '-') continue;
            cube lit(width, '-');
            lit[i] = t[i] == '1' ? '0' : '1';
            negated.push_back(lit);
        }
        if (negated.empty()) return {};  // the sum holds the constant 1
        result = product_of(result, negated);
    }
    return result;
}

// The exclusive OR of two sums as one sum.
cube_sum flattened_xor(const cube_sum& a, const cube_sum& b, std::size_t width) {
    // a & !b # !a & b. With a = 1- and b = -1 the two halves are 10 and 01, so the flattened sum
    // takes two product terms.
    cube_sum first = product_of(a, complement_of(b, width));
    cube_sum second = product_of(complement_of(a, width), b);
    first.insert(first.end(), second.begin(), second.end());
    return minimised(first);
}

struct target_part {
    const char* name;
    int pins;
    int first_output, last_output;
    int clock_pin, enable_pin;          // 0: none (the register enables are terms)
    // Indexed by pin minus first_output: on the GAL22V10 pin 14 is entry 0 with 8 terms and pin 18
    // is entry 4 with 16.
    std::vector<int> terms;             // per output pin from first_output: terms of a registered cell
};

const target_part targets[] = {
    {"GAL16V8", 20, 12, 19, 1, 11, {8, 8, 8, 8, 8, 8, 8, 8}},
    {"GAL20V8", 24, 15, 22, 1, 13, {8, 8, 8, 8, 8, 8, 8, 8}},
    {"GAL22V10", 24, 14, 23, 1, 0, {8, 10, 12, 14, 16, 16, 14, 12, 10, 8}},
};

class writer {
public:
    writer(const read_design& d, const write_options& o) : d_(d), o_(o) {
        // One entry more than there are pins, so that pin numbers index it directly and entry 0
        // stays unused.
        driven_.assign(static_cast<std::size_t>(d.pins + 1), nullptr);
        for (const read_output& out : d.outputs)
            if (out.enable != enable_form::never || out.registered) driven_[static_cast<std::size_t>(out.pin)] = &out;
        // Runs last because its error texts call name(), which looks up driven_.
        if (!o.target.empty()) choose_target();
    }

    std::string run() {
        std::ostringstream s;
        s << "module " << o_.module_name << ";\n";
        s << "title '" << title() << "';\n\n";
        s << "\" The equations the fuses of the " << d_.part << " program";
        if (target_) s << ", moved onto the " << target_->name;
        s << ".\n";
        for (const std::string& n : d_.notes) s << "\" Note: " << sanitized(n) << "\n";
        s << "\nU1 device '" << (target_ ? std::string(target_->name) : d_.part) << "';\n\n";
        declare_pins(s);
        equations(s);
        vectors(s);
        s << "end " << o_.module_name << ";\n";
        return s.str();
    }

private:
    std::string title() const {
        std::string t = "read from " + (o_.source_name.empty() ? std::string("a JEDEC file") : o_.source_name) +
                         " (" + d_.part + ")";
        return sanitized(t);
    }
    static std::string sanitized(std::string t) {
        // Quotes would end the title string or a comment early, and a line break would carry the
        // rest of a note out of its comment line. Control characters and bytes outside printable
        // ASCII become underscores as well.
        for (char& c : t)
            if (c == '\'' || c == '"' || static_cast<unsigned char>(c) < ' ' || static_cast<unsigned char>(c) > '~') c = '_';
        return t;
    }

    // Checks what can be decided before any equation is built: the target's name in either case,
    // equal pin counts, an output cell at each enabled output, and reset or preset terms only on
    // the GAL22V10. Whether the sums fit is found out later, in equations().
    void choose_target() {
        std::string want = upper(o_.target);
        for (const target_part& t : targets)
            if (want == t.name) target_ = &t;
        if (!target_) fail(msg::target_not_gal, o_.target);
        if (target_->pins != d_.pins) fail(msg::target_pin_count, target_->name, std::to_string(target_->pins));
        for (const read_output& out : d_.outputs) {
            // An output that is never enabled does not reach its pin, so it does not hold up the
            // move here.
            if (out.enable == enable_form::never) continue;
            if (out.pin < target_->first_output || out.pin > target_->last_output)
                fail(msg::no_target_output, name(out.pin),
                     "the " + std::string(target_->name) + " has no output on pin " + std::to_string(out.pin) +
                         " (its outputs are pins " + std::to_string(target_->first_output) + " to " +
                         std::to_string(target_->last_output) + ")");
        }
        if (!d_.reset.sum.empty() || !d_.preset.sum.empty())
            if (std::string(target_->name) != "GAL22V10")
                fail(msg::target_preset, "the reset and preset terms",
                     std::string("the ") + target_->name + " has no register reset or preset term");
    }

    bool has_register() const {
        return std::any_of(d_.outputs.begin(), d_.outputs.end(),
                           [](const read_output& o) { return o.registered && o.enable != enable_form::never; });
    }

    // The driven test comes first, so a pin with an equation is called Q or O whatever its kind.
    // For the others the kind decides, and a 'B' pin counts as a clock only while no product reads
    // it. The pin number in the name keeps names unique.
    std::string name(int pin) const {
        const read_output* out = driven_[static_cast<std::size_t>(pin)];
        if (out) return (out->registered ? "Q" : "O") + std::to_string(pin);
        char k = d_.kind[static_cast<std::size_t>(pin - 1)];
        if (k == 'C' || (k == 'B' && !pin_is_read(d_, pin))) return "CLK" + std::to_string(pin);
        if (k == 'E') return "OE" + std::to_string(pin);
        return "I" + std::to_string(pin);
    }

    // The order matters: pins of the three excluded kinds are turned away before the later rules,
    // which would otherwise declare them for a target or for the vectors.
    bool declared(int pin) const {
        char k = d_.kind[static_cast<std::size_t>(pin - 1)];
        if (k == 'G' || k == 'V' || k == 'X') return false;
        if (driven_[static_cast<std::size_t>(pin)] || pin_is_read(d_, pin)) return true;
        // On a GAL a cell left out would drive its pin: declared and not
        // driven, it is an input, as the pin was on the part read.
        if (target_) return true;
        if (!d_.vectors.empty()) return true;  // every pin a vector can name
        if ((k == 'C' || k == 'B') && has_register()) return true;
        return k == 'E' && has_register();
    }

    void declare_pins(std::ostringstream& s) const {
        for (int p = 1; p <= d_.pins; ++p)
            if (declared(p)) s << name(p) << " pin " << p << ";\n";
        if (!d_.reset.sum.empty()) s << "AR node " << d_.reset.node << ";\n";
        if (!d_.preset.sum.empty()) s << "SP node " << d_.preset.node << ";\n";
    }

    // Position i of a cube is pin i + 1, so 1-0 with two plain input pins becomes "I1 & !I3". A
    // cube without literals is written as 1.
    std::string product(const cube& c) const {
        std::string out;
        for (std::size_t i = 0; i < c.size(); ++i) {
            if (c[i] == '-') continue;
            if (!out.empty()) out += " & ";
            out += (c[i] == '0' ? "!" : "") + name(static_cast<int>(i) + 1);
        }
        return out.empty() ? "1" : out;
    }

    std::string sum_text(const cube_sum& sum) const {
        if (sum.empty()) return "0";
        std::string out;
        for (std::size_t t = 0; t < sum.size(); ++t) {
            if (t) out += "\n        # ";
            out += product(sum[t]);
        }
        return out;
    }

    cube_sum prepared(const cube_sum& sum) const { return o_.minimise ? minimised(sum) : sum; }

    // An FPLA's outputs share its product lines: their sums are minimised
    // as one block, so that they keep sharing them and still fit.
    cube_sum output_sum(const read_output& out) const {
        // Only kind 'F' takes the shared path; on other parts each sum is minimised by itself.
        if (!o_.minimise || d_.device->kind != 'F') return prepared(out.sum);
        // Filled on the first call and kept, so the block is minimised once for all outputs. It
        // holds one sum per output in the order of d_.outputs, including those that get no
        // equation.
        if (shared_.empty()) {
            std::vector<cube_sum> sums;
            for (const read_output& o : d_.outputs) sums.push_back(o.sum);
            shared_ = minimised_together(sums);
        }
        // The index is the distance from the start of d_.outputs, so out has to be an element of
        // that vector; a copy would give a meaningless index.
        return shared_[static_cast<std::size_t>(&out - d_.outputs.data())];
    }

    int register_terms(int pin) const {
        return target_->terms[static_cast<std::size_t>(pin - target_->first_output)];
    }

    void equations(std::ostringstream& s) const {
        s << "\nequations\n";
        const std::size_t width = static_cast<std::size_t>(d_.pins);
        for (const read_output& out : d_.outputs) {
            // Matches the test in the constructor: an output skipped here has no driven_ entry. A
            // register that is never enabled is kept, since its value may still be used, and is
            // written with enable 0.
            if (out.enable == enable_form::never && !out.registered) continue;
            std::string n = name(out.pin);
            cube_sum first = output_sum(out), second = prepared(out.second);
            std::string rhs;
            bool negated = out.negated;
            // A half that is always true makes the exclusive OR the
            // complement of the other half: written so, it keeps to one sum.
            auto constant_true = [](const cube_sum& s) { return s.size() == 1 && is_true(s.front()); };
            // x $ 1 is !x, so dropping the true half and flipping the sign keeps the meaning: a
            // sum of 1 with a second of I2 on pin 19 becomes "!O19 = I2". Two true halves give
            // "!O19 = 1", which is 0, as 1 $ 1 should be.
            if (out.has_xor && (constant_true(first) || constant_true(second))) {
                const bool first_true = constant_true(first);
                const cube_sum& other = first_true ? second : first;
                if (!target_ && out.negated && !other.empty() && !constant_true(other)) {
                    // The pin is the other half itself, but the output is
                    // fixed active low: written as one sum it reaches REDUCE
                    // complemented and is multiplied out past the group's
                    // lines. Kept as an exclusive OR, the always-true half
                    // is a pin or its complement (two lines, as every X group
                    // has), on a pin the other half reads so it is declared.
                    const cube& c = other.front();
                    std::size_t at = c.find_first_not_of('-');
                    // An unminimised sum may have an all-dash line first among several; then there
                    // is no literal to take the pin from and position 0 serves.
                    if (at == std::string::npos) at = 0;
                    cube high(width, '-'), low(width, '-');
                    high[at] = '1';
                    low[at] = '0';
                    (first_true ? first : second) = cube_sum{high, low};
                } else {
                    if (first_true) first = second;
                    second.clear();
                    negated = !negated;
                }
            }
            // Only two non-empty halves need an exclusive OR; with an empty half, x $ 0 is just
            // the other one.
            if (out.has_xor && !first.empty() && !second.empty()) {
                if (target_) {
                    // No GAL has an exclusive OR ahead of its register: the
                    // two sums go in as one.
                    cube_sum one = flattened_xor(out.sum, out.second, width);
                    int room = register_terms(out.pin);
                    if (static_cast<int>(one.size()) > room)
                        fail(msg::target_xor_register, n,
                             "pin " + std::to_string(out.pin) + " takes the exclusive OR of two sums (" +
                                 std::to_string(first.size()) + " and " + std::to_string(second.size()) +
                                 " terms) into its register, which no mode of the " + target_->name +
                                 " has; as one sum it needs " + std::to_string(one.size()) +
                                 " product terms and the register of pin " + std::to_string(out.pin) + " takes " +
                                 std::to_string(room));
                    rhs = sum_text(one);
                } else {
                    rhs = "(" + sum_text(first) + ")\n        $ (" + sum_text(second) + ")";
                }
            } else {
                // The first half is the constant 0, so the second is the whole function. If both
                // are empty the right side becomes 0.
                if (out.has_xor && first.empty()) first = second;
                if (target_ && static_cast<int>(first.size()) > register_terms(out.pin))
                    fail(msg::target_too_many_terms, n,
                         "its sum has " + std::to_string(first.size()) + " product terms and pin " +
                             std::to_string(out.pin) + " of the " + target_->name + " takes at most " +
                             std::to_string(register_terms(out.pin)));
                rhs = sum_text(first);
            }
            // The sign goes on the left side, so the sum is written in the polarity the fuses hold
            // it in.
            s << "    " << (negated ? "!" : "") << n << (out.registered ? " := " : " = ") << rhs << ";\n";
            if (out.enable == enable_form::never) {
                s << "    enable " << n << " = 0;\n";
            } else if (out.enable == enable_form::term) {
                // The term is written as a single product, without minimising.
                s << "    enable " << n << " = " << product(out.enable_term) << ";\n";
            } else if (out.enable == enable_form::pin && target_ &&
                       (target_->enable_pin == 0 || !out.registered || target_->enable_pin != out.enable_pin)) {
                s << "    enable " << n << " = !" << name(out.enable_pin) << ";\n";
            }
        }
        if (!d_.reset.sum.empty()) s << "    AR = " << sum_text(prepared(d_.reset.sum)) << ";\n";
        if (!d_.preset.sum.empty()) s << "    SP = " << sum_text(prepared(d_.preset.sum)) << ";\n";
    }

    static const char* applied_text(uint8_t code) {
        switch (code) {
        case vecgrade::c_0: return "0";
        case vecgrade::c_1: return "1";
        case vecgrade::c_c: return ".C.";
        case vecgrade::c_k: return ".K.";
        case vecgrade::c_p: return ".P.";
        case vecgrade::c_z: return ".Z.";
        default: return ".X.";
        }
    }
    // Codes other than high, low and floating put no demand on the output and become .X.
    static const char* expected_text(uint8_t code) {
        switch (code) {
        case vecgrade::c_h: return "1";
        case vecgrade::c_l: return "0";
        case vecgrade::c_z: return ".Z.";
        default: return ".X.";
        }
    }

    // A JEDEC vector gives each pin one character: an output pin may be
    // driven from outside in one vector (while it floats) and checked in the
    // next. Each run of vectors that drive the same output pins gets a
    // heading of its own, those pins on its input side.
    void vectors(std::ostringstream& s) const {
        if (d_.vectors.empty()) return;
        std::vector<int> pins;
        for (int p = 1; p <= d_.pins; ++p)
            if (declared(p)) pins.push_back(p);
        auto applied_here = [&](const uint8_t* row, int p) {
            // A pin without an equation stays on the input side. A driven pin moves there only for
            // a vector that applies something to it and expects nothing.
            if (!driven_[static_cast<std::size_t>(p)]) return true;
            uint8_t a = vecgrade::applied(row[p - 1]), e = vecgrade::expected(row[p - 1]);
            return e == vecgrade::c_x && a != vecgrade::c_x;
        };
        auto heading = [&](const std::vector<int>& list) {
            std::string h = "[";
            for (std::size_t i = 0; i < list.size(); ++i) h += (i ? ", " : "") + name(list[i]);
            return h + "]";
        };
        std::vector<int> last_ins;
        bool open = false;
        for (int v = 0; v < d_.vectors.count(); ++v) {
            const uint8_t* row = d_.vectors.row(v);
            std::vector<int> ins, outs;
            // Each declared pin lands on exactly one side. If pin 19 is checked in one vector and
            // driven in the next, it moves from the right list to the left and a new heading
            // follows.
            for (int p : pins) (applied_here(row, p) ? ins : outs).push_back(p);
            // A heading needs pins on both sides, so a vector that leaves one of them empty is not
            // written.
            if (ins.empty() || outs.empty()) continue;
            // Comparing the inputs is enough, since the outputs are the remaining pins of the same
            // list.
            if (!open || ins != last_ins) {
                s << "\ntest_vectors (" << heading(ins) << "\n    -> " << heading(outs) << ")\n";
                last_ins = ins;
                open = true;
            }
            s << "    [";
            for (std::size_t i = 0; i < ins.size(); ++i)
                s << (i ? ", " : "") << applied_text(vecgrade::applied(row[ins[i] - 1]));
            s << "] -> [";
            for (std::size_t i = 0; i < outs.size(); ++i)
                s << (i ? ", " : "") << expected_text(vecgrade::expected(row[outs[i] - 1]));
            s << "];\n";
        }
    }

    // Both are references, as are the pointers in driven_ into d_.outputs, so the design and the
    // options have to outlive the writer.
    const read_design& d_;
    const write_options& o_;
    // Null while the design stays on the part read; most retargeting branches test this pointer.
    const target_part* target_ = nullptr;
    std::vector<const read_output*> driven_;
    // Mutable because the const equation pass fills it on demand.
    mutable std::vector<cube_sum> shared_;
};

}  // namespace

namespace {

// Only columns that some cube uses become variables, which keeps the records narrow. For the
// single cube 1--0 vars is 0, 3 and the term is 10; vars holds the positions sum_of needs to put
// the literals back.
std::unique_ptr<reduce::output_record> record_of(const cube_sum& sum, std::size_t width) {
    auto record = std::make_unique<reduce::output_record>();
    for (std::size_t i = 0; i < width; ++i)
        if (std::any_of(sum.begin(), sum.end(), [&](const cube& c) { return c[i] != '-'; }))
            record->vars.push_back(static_cast<int>(i));
    for (const cube& c : sum) {
        reduce::cube_term t;
        for (int v : record->vars) t.push_back(c[static_cast<std::size_t>(v)]);
        record->first_sum.push_back(t);
    }
    return record;
}

cube_sum sum_of(const reduce::output_record& r, std::size_t width) {
    cube_sum out;
    for (const reduce::cube_term& t : r.first_sum) {
        cube c(width, '-');
        bool value = true;
        for (std::size_t v = 0; v < r.vars.size(); ++v) {
            int key = r.vars[v];
            if (t[v] == '-') continue;
            // A negative key is a constant and not a pin. A literal that agrees with it adds
            // nothing to the cube; one that contradicts it makes the product 0, and the cube is
            // dropped.
            if (key < 0) {
                if ((key == reduce::key_one) != (t[v] == '1')) value = false;
                continue;
            }
            c[static_cast<std::size_t>(key)] = t[v];
        }
        if (value) out.push_back(c);
    }
    return out;
}

// The constants 0 and 1 are kept away from PRESTO and settled by the callers.
bool minimisable(const cube_sum& sum) {
    return !sum.empty() && std::none_of(sum.begin(), sum.end(), is_true);
}

}  // namespace

// The result has one sum for each sum given, in the same order. Empty sums stay empty, and a sum
// with an all-dash cube shrinks to that cube.
std::vector<cube_sum> minimised_together(const std::vector<cube_sum>& sums) {
    std::vector<cube_sum> out = sums;
    reduce::record_list records;
    std::vector<std::size_t> index;
    for (std::size_t i = 0; i < sums.size(); ++i) {
        if (!minimisable(sums[i])) {
            if (!sums[i].empty()) out[i] = {cube(sums[i].front().size(), '-')};
            continue;
        }
        records.push_back(record_of(sums[i], sums[i].front().size()));
        // Skipped sums make the record numbers fall behind: if sum 1 of three is constant, record
        // 1 belongs to sum 2. The loop at the end relies on the records keeping their order
        // through the minimising.
        index.push_back(i);
    }
    if (records.empty()) return out;
    reduce::minimise_records(records, 0, records.size());
    for (std::size_t k = 0; k < index.size(); ++k)
        out[index[k]] = sum_of(*records[k], sums[index[k]].front().size());
    return out;
}

cube_sum minimised(const cube_sum& sum) {
    if (sum.empty()) return sum;
    const std::size_t width = sum.front().size();
    // One all-dash cube makes the whole sum 1 and absorbs the other products.
    for (const cube& c : sum)
        if (is_true(c)) return {c};
    reduce::record_list records;
    records.push_back(record_of(sum, width));
    reduce::minimise_records(records, 0, 1);
    return sum_of(*records.front(), width);
}

std::string write_volm(const read_design& design, const write_options& options) {
    // The writer is a temporary that lives until run() has returned, so its references to the
    // arguments stay valid.
    return writer(design, options).run();
}

}  // namespace jed2volm
