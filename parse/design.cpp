/*
 * Checks a parsed module and turns it into a module_design: a symbol table, resolved expression
 * trees, equations, test-vector cells and fuse statements. analyse_module makes one analyser per
 * module, and its run() takes the declarations first, because the later parts look their names up
 * in the table these fill. Truth tables and state machines are lowered to equations that pass the
 * same final checks as written ones. The GAL mode is chosen once the equations are complete and
 * before the vectors are laid out. An error found through abort_with ends the statement or row
 * under way, so one run can report errors from many of them.
 */
#include "parse/design.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "parse/gal_modes.h"
#include "parse/messages.h"
#include "parse/parser.h"
#include "passlib/signature_fuses.h"
#include "passlib/pass_framework.h"
#include "passlib/token_stream.h"

namespace parse {

// An operation for which fold_binary has no value counts as 0, so evaluate() has no failed
// operation to report.
uint32_t fold_constant(int op, uint32_t a, uint32_t b) { return passlib::fold_binary(op, a, b).value_or(0); }

// Works on 32 bits: negating 1 gives 4294967295, and so does the complement of 0, because every
// bit is inverted and not the truth value.
uint32_t fold_unary(int op, uint32_t a) { return op == passlib::op_neg ? ~a + 1 : ~a; }

// The result is a list of indices into symbols, in the order of declaration; add_fuses relies on
// its size to tell whether a module has exactly one device.
std::vector<int> module_design::devices() const {
    std::vector<int> list;
    for (std::size_t i = 0; i < symbols.size(); ++i)
        if (symbols[i].k == symbol::kind::device) list.push_back(static_cast<int>(i));
    return list;
}

namespace {

// Bounds the nodes that resolve() and copy_alias() may spend before budget_ is set again. Names
// multiply quickly: if each name uses the one before it twice, the tree doubles at every step, and
// 17 steps already pass this limit (2^17 = 131072).
constexpr int node_budget = 100000;
// Expressions are resolved and compiled by recursive walks, one level of the
// stack per operator. PARSE's parser bounds the chains of the source; names
// that expand into names can still stack them, and this bound keeps every
// walk far inside the stack, even with AddressSanitizer.
constexpr int depth_limit = 4000;
// Bounds the expanded list of one fuse statement to 1048576 numbers, since a short range in the
// source can stand for very many fuses.
constexpr std::size_t fuse_list_limit = 1u << 20;

// Ends the checking of one statement after an error that makes the rest
// meaningless; the next statement is checked as usual.
struct statement_abort {};

// Tells resolve() where an expression stands. Only `equation` changes the result: there X becomes
// a don't-care node and other special letters are errors. The other four keep a special value as
// it is and leave it to the caller to accept or refuse it.
enum class context { equation, value, constant, heading, vector };

std::string num(long long v) { return std::to_string(v); }

// The text of a pass error without its framing line breaks.
std::string trimmed(const std::string& text) {
    // Line breaks and spaces go from both ends only; those inside the text stay. A text made of
    // nothing else gives an empty string.
    std::size_t a = text.find_first_not_of("\n ");
    std::size_t b = text.find_last_not_of("\n ");
    if (a == std::string::npos) return "";
    return text.substr(a, b - a + 1);
}

// Decides whether a part name may be handed on to resolve_part_name and the device provider: 1 to
// 63 characters, with no blanks, control characters, quotes, semicolons or dollar signs.
bool valid_part_name(const std::string& part) {
    if (part.empty() || part.size() > 63) return false;
    for (char ch : part) {
        // Compared as unsigned, because a plain char above 127 may be negative and would then
        // count as a control character.
        unsigned char c = static_cast<unsigned char>(ch);
        if (c <= ' ' || c == ';' || c == '$' || c == '"' || c == '\'' || c == 127) return false;
    }
    return true;
}

std::string special_text(uint32_t letter) { return std::string(".") + static_cast<char>(letter) + "."; }

// Truth tables and state machines are lowered into these trees. ANDs and ORs
// of many terms are built balanced, so that their depth grows with the
// logarithm of their size and every later walk of them stays shallow.
rnode constant_node(uint32_t v, position where) {
    rnode r;
    r.k = rnode::kind::constant;
    r.value = v;
    r.where = where;
    return r;
}

rnode signal_node(int symbol, position where) {
    rnode r;
    r.k = rnode::kind::signal;
    r.symbol = symbol;
    r.where = where;
    return r;
}

rnode not_node(rnode a) {
    rnode r;
    r.k = rnode::kind::unary;
    r.op = passlib::op_not;
    r.where = a.where;
    r.items.push_back(std::move(a));
    return r;
}

// The node takes the position of its left operand, which is read before that operand is moved into
// items. Messages about a built tree therefore point at its first term.
rnode binary_node(int op, rnode a, rnode b) {
    rnode r;
    r.k = rnode::kind::binary;
    r.op = op;
    r.where = a.where;
    r.items.push_back(std::move(a));
    r.items.push_back(std::move(b));
    return r;
}

// Halves the range [first, last) until one term is left, so 8 terms end up under 3 levels of
// operators instead of 7. The terms are moved out of the vector. The range must not be empty, or
// the recursion would not end; all_of and any_of deal with that case before they call.
rnode balanced(int op, std::vector<rnode>& terms, std::size_t first, std::size_t last) {
    if (last - first == 1) return std::move(terms[first]);
    std::size_t middle = first + (last - first) / 2;
    rnode left = balanced(op, terms, first, middle);
    return binary_node(op, std::move(left), balanced(op, terms, middle, last));
}

// The AND of the terms; 1 when there are none.
rnode all_of(std::vector<rnode> terms, position where) {
    if (terms.empty()) return constant_node(1, where);
    return balanced(passlib::op_and, terms, 0, terms.size());
}

// The OR of the terms; 0 when there are none.
rnode any_of(std::vector<rnode> terms, position where) {
    if (terms.empty()) return constant_node(0, where);
    return balanced(passlib::op_or, terms, 0, terms.size());
}

// A signal at a level: the signal for 1, its complement for 0.
rnode literal(int symbol, bool level, position where) {
    rnode s = signal_node(symbol, where);
    return level ? s : not_node(std::move(s));
}

// Holds all state for the analysis of one module. The syntax, the diagnostics and the provider are
// kept by reference and must outlive the object. run() moves the finished design out, so an object
// serves for a single run.
class analyser {
public:
    analyser(const module_syntax& syntax, diagnostics& diag, const device_provider& devices)
        : syn_(syntax), diag_(diag), devices_(devices) {}

    module_design run() {
        m_.name = syn_.name.text;
        for (const string_lit& f : syn_.flags) m_.flags.push_back(f.text);
        if (syn_.title) m_.title = syn_.title->text;
        // Each declaration is guarded by itself, so one that fails does not stop those after it.
        // They are taken in source order, and a declaration can refer only to names that came
        // before it.
        for (const declaration& d : syn_.declarations) guarded([&] { declare(d); });
        for (const equation& e : syn_.equations) guarded([&] { add_equation(e); });
        for (const truth_table_block& b : syn_.tables) guarded([&] { add_table(b); });
        for (const state_machine_block& b : syn_.machines) guarded([&] { add_machine(b); });
        // Before the vectors: they are laid out in the chosen mode's columns.
        for (int device : m_.devices()) guarded([&] { choose_mode(device); });
        for (const vector_block& b : syn_.vectors) guarded([&] { add_vectors(b); });
        for (const fuse_block& b : syn_.fuses) guarded([&] { add_fuses(b); });
        // m_ is a member, so without the move the whole design would be copied.
        return std::move(m_);
    }

private:
    // Runs the check of one statement and stops only statement_abort, whose message is already in
    // the diagnostics. Any other exception goes on to the caller, as the error limit must in order
    // to reach compile_source.
    template <class F>
    void guarded(F body) {
        try {
            body();
        } catch (const statement_abort&) {
        }
    }

    // Reports before it throws, so whoever catches statement_abort has nothing left to report. As
    // it never returns, code after a call may rely on the condition that was tested.
    [[noreturn]] void abort_with(position where, int number, const std::vector<std::string>& args = {}) {
        diag_.error(where, number, args);
        throw statement_abort{};
    }

    // ------------------------------------------------------------ symbols
    int lookup(const std::string& name) const {
        // Returns an index into m_.symbols, or -1 for an unknown name. Symbols are added but not
        // removed, so an index stays valid for the whole run.
        auto it = names_.find(name);
        return it == names_.end() ? -1 : it->second;
    }

    // Returns the new symbol's index, or -1 after reporting that the name is taken; the first
    // declaration then stands. It does not abort, so the rest of a list is still declared.
    // in_table also gives the symbol a place in m_.table, which devices, pins and nodes get and
    // constants and aliases do not.
    int add_symbol(symbol s, bool in_table) {
        if (int old = lookup(s.name); old >= 0) {
            diag_.error(s.where, m_declared_twice, {s.name, num(m_.symbols[static_cast<std::size_t>(old)].where.line)});
            return -1;
        }
        int id = static_cast<int>(m_.symbols.size());
        // The name is copied into the map here because the symbol itself is moved away below.
        names_[s.name] = id;
        if (in_table) {
            s.table_index = static_cast<int>(m_.table.size()) + 1;  // entry 0 is the module
            m_.table.push_back(id);
        }
        m_.symbols.push_back(std::move(s));
        return id;
    }

    // The reference points into a vector that add_symbol grows, so it must not be used after
    // another symbol has been declared.
    symbol& sym(int id) { return m_.symbols[static_cast<std::size_t>(id)]; }

    // Hands each kind of declaration to its own method. The last kind is fetched with std::get,
    // which throws std::bad_variant_access if the variant ever gains an alternative that has no
    // branch here.
    void declare(const declaration& d) {
        if (auto* dev = std::get_if<device_decl>(&d)) return declare_device(*dev);
        if (auto* sig = std::get_if<signal_decl>(&d)) return declare_signals(*sig);
        if (auto* opt = std::get_if<part_option_decl>(&d)) return declare_part_option(*opt);
        declare_values(std::get<value_decl>(d));
    }

    // A device is declared even when its part name is bad or its description cannot be loaded. Its
    // pins then still find their device and cause no second wave of undeclared names, while the
    // checks that need the description are skipped wherever `loaded` is false.
    void declare_device(const device_decl& d) {
        symbol s;
        s.k = symbol::kind::device;
        s.name = d.name.text;
        s.where = d.name.where;
        s.part = d.part.text;
        if (!valid_part_name(s.part)) {
            diag_.error(d.part.where, m_bad_part_name, {s.part});
        } else {
            part_resolution r = resolve_part_name(s.part);
            s.family = r.family;
            // The description's name is kept only where it differs from the part name as written.
            if (r.description != s.part) s.description = r.description;
            try {
                // Every mode of a family has the same pins: the complex
                // mode stands for the family until the equations choose.
                s.info = devices_(s.family.empty() ? r.description : s.family + "_C");
                // Set only after the provider has returned; if it throws, the device stays marked
                // as not loaded.
                s.loaded = true;
                if (auto n = twin_22v10_note(s.name, s.part, s.info, devices_)) diag_.note(n->first, n->second);
            } catch (const passlib::pass_error& e) {
                diag_.error(d.part.where, m_device_load_failed, {s.part, trimmed(e.text())});
            }
        }
        int id = add_symbol(std::move(s), true);
        // From here on this is the device for pins, nodes and part options that name none. A
        // device whose name was already taken does not become it, and the one before stays
        // current.
        if (id >= 0) last_device_ = id;
    }

    // Gives the symbol index of a name that must stand for a device. An unknown name and a name of
    // another kind end the statement with different messages.
    int device_by_name(const name_ref& n) {
        int id = lookup(n.text);
        if (id < 0) abort_with(n.where, m_undeclared, {n.text});
        if (sym(id).k != symbol::kind::device) abort_with(n.where, m_not_a_device, {n.text});
        return id;
    }

    // Packs the attributes of one declaration into a word of four separate fields: level, input
    // storage, feedback and register type. Each field may be set once. A second attribute for the
    // same field ends the declaration, even if it only repeats the first, and the message names
    // both words.
    unsigned attribute_word(const signal_decl& s) {
        struct field {
            unsigned mask;
            std::string name;
        };
        // The fields of the attribute word and which attribute set each.
        field fields[4] = {{0x3u, ""}, {0xcu, ""}, {0x30u, ""}, {0x1c0u, ""}};
        unsigned word = 0;
        for (const attribute& a : s.attributes) {
            // Attribute words are matched without regard to case; messages show them as they were
            // written.
            std::string w = passlib::lower_case(a.word.text);
            unsigned bits = 0;
            int f = -1;
            if (w == "active_high") bits = attr::active_high, f = 0;
            else if (w == "active_low") bits = attr::active_low, f = 0;
            else if (w == "reg_input") bits = attr::reg_input, f = 1;
            else if (w == "latch_input") bits = attr::latch_input, f = 1;
            else if (w == "feed_or") bits = attr::feed_or, f = 2;
            else if (w == "feed_reg") bits = attr::feed_reg, f = 2;
            else if (w == "feed_pin") bits = attr::feed_pin, f = 2;
            else if (w == "reg_type") {
                // The type must be a constant from 1 to 7, which fits the three bits of its field;
                // 0 is refused.
                uint32_t v = constant_number(*a.value, "a register type");
                if (v < 1 || v > 7) abort_with(a.value->where, m_reg_type_range, {num(v)});
                bits = v << attr::reg_type_shift;
                f = 3;
            } else {
                abort_with(a.word.where, m_unknown_attribute, {a.word.text});
            }
            // Here f is 0 to 3, because the branch for unknown words does not return.
            if (!fields[f].name.empty())
                abort_with(a.word.where, m_attribute_conflict, {a.word.text, fields[f].name});
            fields[f].name = a.word.text;
            word |= bits;
        }
        return word;
    }

    // Pairs names[i] with numbers[i]. A number that is out of range or taken is reported and the
    // loop goes on with the next pair. A number that is not constant ends the whole declaration,
    // but the pairs before it stay declared.
    void declare_signals(const signal_decl& s) {
        const char* what = s.node ? "node" : "pin";
        if (s.names.size() != s.numbers.size())
            abort_with(s.where, m_count_mismatch, {num(static_cast<long long>(s.names.size())),
                                                   num(static_cast<long long>(s.numbers.size()))});
        int device = -1;
        if (s.device) {
            device = device_by_name(*s.device);
        } else {
            if (last_device_ < 0) abort_with(s.names.front().where, m_no_device_yet, {s.names.front().text});
            device = last_device_;
        }
        // The attributes are worked out once and shared by every name of the declaration.
        unsigned word = attribute_word(s);
        // A copy: declaring the names below grows the symbol table.
        const symbol dev = sym(device);
        for (std::size_t i = 0; i < s.names.size(); ++i) {
            const expr& e = *s.numbers[i];
            uint32_t n = constant_number(e, s.node ? "a node number" : "a pin number");
            // Without a loaded description the valid range is unknown, so such a device gets only
            // the check for duplicate numbers.
            if (dev.loaded) {
                const device_info& d = dev.info;
                if (!s.node && (n < 1 || n > static_cast<uint32_t>(d.pins))) {
                    diag_.error(e.where, m_pin_outside_device, {num(n), dev.name, num(d.pins)});
                    continue;
                }
                if (s.node && d.nodes == 0) {
                    diag_.error(e.where, m_no_nodes, {dev.name});
                    continue;
                }
                // Nodes are numbered on from the pins: a device with 24 pins and 10 nodes accepts
                // node numbers 25 to 34.
                if (s.node && (n <= static_cast<uint32_t>(d.pins) || n > static_cast<uint32_t>(d.pins + d.nodes))) {
                    diag_.error(e.where, m_node_outside_device,
                                {num(n), dev.name, num(d.pins + 1), num(d.pins + d.nodes)});
                    continue;
                }
            }
            // A number can be given to one signal per device. Pins and nodes share this map, which
            // is unambiguous on a loaded device because their ranges do not overlap.
            auto key = std::make_pair(device, static_cast<int>(n));
            if (auto it = numbers_.find(key); it != numbers_.end()) {
                diag_.error(e.where, m_pin_number_taken, {what, num(n), dev.name, sym(it->second).name});
                continue;
            }
            symbol p;
            p.k = s.node ? symbol::kind::node : symbol::kind::pin;
            p.name = s.names[i].text;
            p.where = s.names[i].where;
            p.number = static_cast<int>(n);
            p.device = device;
            p.attributes = word;
            int id = add_symbol(std::move(p), true);
            // Recorded only if the name was accepted. After a clash of names the number stays free
            // for a later signal.
            if (id >= 0) numbers_[key] = id;
        }
    }

    // The signature and the security fuse belong to the device named with
    // "in", else to the one declared last before them, as pins do.
    void declare_part_option(const part_option_decl& o) {
        const char* word = o.security ? "security" : "signature";
        int device = o.device ? device_by_name(*o.device) : last_device_;
        if (device < 0) abort_with(o.where, m_option_before_device, {word, word});
        symbol& dev = sym(device);
        // Loading or naming the part has failed and was reported at its declaration, so nothing
        // more is said here.
        if (!dev.loaded) return;
        if (o.security) {
            if (dev.info.kind == 'R') abort_with(o.where, m_security_on_prom, {dev.name, dev.info.part_name});
            dev.security = true;
            return;
        }
        if (dev.info.signature_fuse < 0) {
            // The PAL22V10's map is the GAL22V10's without the signature.
            bool pal22v10 = dev.info.pins == 24 && dev.info.fuse_count == 5828;
            abort_with(o.where, pal22v10 ? m_no_signature_fuses_22v10 : m_no_signature_fuses,
                       {dev.name, dev.info.part_name});
        }
        // A stored signature is filled up to its full length, even when the text given is empty,
        // so a vector that is not empty is a sure sign of an earlier one.
        if (!dev.signature.empty()) abort_with(o.where, m_second_signature, {dev.name, num(dev.signature_line)});
        std::vector<uint8_t> bytes(passlib::signature_bytes, 0);
        if (o.text) {
            // Text fills the bytes from byte 0; a shorter text leaves zero bytes.
            if (o.text->text.size() > bytes.size())
                abort_with(o.value_where, m_signature_too_long,
                           {num(passlib::signature_bytes), o.text->text, num(static_cast<long long>(o.text->text.size())) + " characters"});
            // Characters go in unchanged, one per byte; the size test above keeps i inside the
            // vector.
            for (std::size_t i = 0; i < o.text->text.size(); ++i) bytes[i] = static_cast<uint8_t>(o.text->text[i]);
        } else {
            // A number: its most significant byte is byte 0.
            if (o.too_wide) abort_with(o.value_where, m_signature_too_long, {num(passlib::signature_bytes), o.number_text, "more"});
            // The last byte is shifted by 0, the one before it by 8 and so on, so the number 258
            // ends in the bytes 1 and 2.
            for (std::size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<uint8_t>(o.value >> (8 * (bytes.size() - 1 - i)));
        }
        dev.signature = std::move(bytes);
        // Kept so that the message about a second signature can name the line of the first.
        dev.signature_line = o.where.line;
    }

    // Declares names for values and decides how each is kept. A lone special value or anything
    // that folds to a number becomes a constant. Everything else, such as an expression with
    // signals or a set, becomes an alias whose tree is copied at each use.
    void declare_values(const value_decl& v) {
        if (v.names.size() != v.values.size())
            abort_with(v.where, m_count_mismatch, {num(static_cast<long long>(v.names.size())),
                                                   num(static_cast<long long>(v.values.size()))});
        // Values are resolved before any of the names is declared, so that a
        // declaration cannot refer to itself.
        std::vector<rnode> values;
        for (const expr_ptr& e : v.values) {
            // Each value gets a budget of its own, so a long list of small values is not refused
            // for its length.
            budget_ = node_budget;
            values.push_back(resolve(*e, context::value));
        }
        for (std::size_t i = 0; i < v.names.size(); ++i) {
            symbol s;
            s.name = v.names[i].text;
            s.where = v.names[i].where;
            rnode& r = values[i];
            uint32_t folded = 0;
            // Kept as a special node and not judged yet: resolve_name checks the letter again at
            // each place where the name is used.
            if (r.k == rnode::kind::special) {
                s.k = symbol::kind::constant;
                s.value = r;
            } else if (!has_signals(r) && r.k != rnode::kind::set && evaluate(r, folded)) {
                s.k = symbol::kind::constant;
                s.value.k = rnode::kind::constant;
                s.value.value = folded;
                s.value.where = r.where;
            } else {
                s.k = symbol::kind::alias;
                s.value = std::move(r);
            }
            // Constants and aliases are found by name but get no entry in m_.table.
            add_symbol(std::move(s), false);
        }
    }

    // ------------------------------------------------------------ resolving
    void spend(position where) {
        // The budget covers everything resolved since budget_ was last set. Code that starts on a
        // new expression must therefore set it first, or it would pay for the expressions before.
        if (--budget_ < 0) abort_with(where, m_expression_too_large);
    }

    // Counts the levels of resolve() and copy_alias() in one shared depth, since a name inside an
    // expression leads from one into the other.
    struct depth_guard {
        explicit depth_guard(analyser& owner, position where) : b(owner) {
            if (++b.depth_ > depth_limit) {
                // The count is taken back before the throw because the destructor does not run for
                // an object whose constructor throws. Without this, depth_ would stay one too high
                // for the statements that follow.
                --b.depth_;
                b.abort_with(where, m_expression_too_large);
            }
        }
        ~depth_guard() { --b.depth_; }
        analyser& b;
    };

    // Builds the tree for an expression, with names replaced by what they stand for. Each call
    // spends one node and takes one level before it looks at its operands, so an expression that
    // is too large is stopped on the way and not after it has been built.
    rnode resolve(const expr& e, context c) {
        spend(e.where);
        depth_guard guard(*this, e.where);
        rnode r;
        r.where = e.where;
        switch (e.k) {
        case expr::kind::number:
            r.k = rnode::kind::constant;
            r.value = e.value;
            return r;
        case expr::kind::special:
            return special_value(e.value, e.where, c);
        case expr::kind::name:
            return resolve_name(e.text, e.where, c);
        case expr::kind::unary:
            r.k = rnode::kind::unary;
            r.op = e.op;
            r.items.push_back(resolve(*e.items[0], c));
            return r;
        case expr::kind::binary:
            r.k = rnode::kind::binary;
            r.op = e.op;
            r.items.push_back(resolve(*e.items[0], c));
            r.items.push_back(resolve(*e.items[1], c));
            return r;
        case expr::kind::set:
            r.k = rnode::kind::set;
            for (const expr_ptr& item : e.items) add_element(r, *item, c);
            // This is the final limit on a set, applied after nested sets and ranges have been
            // spread out. With at most 32 elements, each element can be matched by a bit of a
            // 32-bit number.
            if (r.items.size() > 32) abort_with(e.where, m_set_too_large, {num(static_cast<long long>(r.items.size()))});
            return r;
        case expr::kind::range:
            // A range has a meaning only inside a set, in a heading or in a fuse list. Those
            // places take it apart themselves, so one that arrives here stands where it is not
            // allowed.
            abort_with(e.where, m_bad_range, {"", ""});
        }
        return r;
    }

    // Judges a special value for the place where it is used. This is called for letters written
    // directly and for those that come in through a constant or an alias, so a name cannot carry a
    // letter into an equation that would refuse it there.
    rnode special_value(uint32_t letter, position where, context c) {
        rnode r;
        r.where = where;
        if (c == context::equation) {
            if (letter != 'X') abort_with(where, m_special_in_equation, {special_text(letter)});
            r.k = rnode::kind::dont_care;
            r.value = 12;
            return r;
        }
        r.k = rnode::kind::special;
        r.value = letter;
        return r;
    }

    // Pins and nodes become signal nodes that hold the symbol's index, not a copy of the symbol.
    // Constants and aliases are copied with the position of the use, so that messages point at the
    // statement that uses the name and not at its declaration.
    rnode resolve_name(const std::string& name, position where, context c) {
        int id = lookup(name);
        if (id < 0) abort_with(where, m_undeclared, {name});
        const symbol& s = sym(id);
        rnode r;
        r.where = where;
        switch (s.k) {
        case symbol::kind::device:
            abort_with(where, m_not_a_signal, {name});
        case symbol::kind::pin:
        case symbol::kind::node:
            r.k = rnode::kind::signal;
            r.symbol = id;
            return r;
        case symbol::kind::constant:
            if (s.value.k == rnode::kind::special) return special_value(s.value.value, where, c);
            r = s.value;
            r.where = where;
            return r;
        case symbol::kind::alias:
            r = copy_alias(s.value, where, c);
            return r;
        }
        return r;
    }

    // A named expression used somewhere: a copy of its value, with the
    // special values checked for the place it is used in.
    rnode copy_alias(const rnode& value, position where, context c) {
        spend(where);
        depth_guard guard(*this, where);
        rnode r;
        r.k = value.k;
        r.op = value.op;
        r.value = value.value;
        r.symbol = value.symbol;
        r.where = where;
        if (value.k == rnode::kind::special) return special_value(value.value, where, c);
        for (const rnode& item : value.items) r.items.push_back(copy_alias(item, where, c));
        return r;
    }

    // Adds what e stands for to the set and keeps the set flat: a signal followed by a set of two
    // gives three elements, not two. Elements of a range are looked up by name, so each must be
    // declared.
    void add_element(rnode& set, const expr& e, context c) {
        if (e.k == expr::kind::range) {
            for (const std::string& name : range_names(e)) set.items.push_back(resolve_name(name, e.where, c));
            return;
        }
        rnode item = resolve(e, c);
        if (item.k == rnode::kind::set) {
            for (rnode& inner : item.items) set.items.push_back(std::move(inner));
            return;
        }
        // A set itself has been spread out above. What still has a width here is an operation on
        // sets, such as the complement of a set, and that cannot stand for one element.
        if (width(item) > 0) abort_with(e.where, m_set_element_not_scalar);
        set.items.push_back(std::move(item));
        // Stops a long list while it is still growing; resolve() applies the stricter limit of 32
        // at the end.
        if (set.items.size() > 64) abort_with(e.where, m_set_too_large, {num(static_cast<long long>(set.items.size()))});
    }

    // "Q3..Q0": names with one prefix and numbered suffixes, in the order written.
    std::vector<std::string> range_names(const expr& e) {
        const expr& a = *e.items[0];
        const expr& b = *e.items[1];
        if (a.k == expr::kind::number && b.k == expr::kind::number) abort_with(e.where, m_range_of_numbers);
        // Separates the digits at the end of a name from the text before them: Q12 gives the
        // prefix Q and the number 12. It fails without digits or with more than four, so std::stol
        // gets short input only.
        auto split = [](const std::string& s, std::string& prefix, long& n) {
            std::size_t i = s.size();
            while (i > 0 && std::isdigit(static_cast<unsigned char>(s[i - 1]))) --i;
            if (i == s.size() || s.size() - i > 4) return false;
            prefix = s.substr(0, i);
            n = std::stol(s.substr(i));
            return true;
        };
        std::string pa, pb;
        long na = 0, nb = 0;
        // The names are for the message; an end of the range that is not a name is shown as a
        // question mark.
        std::string ta = a.k == expr::kind::name ? a.text : "?";
        std::string tb = b.k == expr::kind::name ? b.text : "?";
        if (a.k != expr::kind::name || b.k != expr::kind::name || !split(a.text, pa, na) ||
            !split(b.text, pb, nb) || pa != pb)
            abort_with(e.where, m_bad_range, {ta, tb});
        // Both ends belong to the range, so Q3..Q0 counts 3 - 0 + 1 = 4 names.
        long count = (na > nb ? na - nb : nb - na) + 1;
        if (count > 32) abort_with(e.where, m_set_too_large, {num(count)});
        std::vector<std::string> names;
        // Counts down or up according to the ends. The test comes after the name is added, so the
        // last one is included and a range with two equal ends gives one name.
        for (long n = na;; n += na > nb ? -1 : 1) {
            names.push_back(pa + std::to_string(n));
            if (n == nb) break;
        }
        return names;
    }

    // ------------------------------------------------------------ properties
    static bool has_signals(const rnode& r) {
        if (r.k == rnode::kind::signal) return true;
        for (const rnode& i : r.items)
            if (has_signals(i)) return true;
        return false;
    }

    // 0 for a single bit or a number, n for a set of n elements.
    static int width(const rnode& r) {
        switch (r.k) {
        case rnode::kind::set: return static_cast<int>(r.items.size());
        case rnode::kind::unary: return width(r.items[0]);
        case rnode::kind::binary:
            // A comparison gives one bit even when it compares two sets.
            if (passlib::class_of(r.op) == passlib::op_class::relational) return 0;
            return std::max(width(r.items[0]), width(r.items[1]));
        default: return 0;
        }
    }

    // Folds an expression without signals; false when it is not a number.
    bool evaluate(const rnode& r, uint32_t& out) {
        uint32_t a = 0, b = 0;
        switch (r.k) {
        case rnode::kind::constant: out = r.value; return true;
        case rnode::kind::unary:
            if (is_special(r.items[0])) abort_with(r.items[0].where, m_special_in_arithmetic, {special_name(r.items[0])});
            if (!evaluate(r.items[0], a)) return false;
            out = fold_unary(r.op, a);
            return true;
        case rnode::kind::binary:
            for (const rnode& i : r.items)
                if (is_special(i)) abort_with(i.where, m_special_in_arithmetic, {special_name(i)});
            if (!evaluate(r.items[0], a) || !evaluate(r.items[1], b)) return false;
            out = fold_constant(r.op, a, b);
            return true;
        default: return false;
        }
    }

    static bool is_special(const rnode& r) { return r.k == rnode::kind::special || r.k == rnode::kind::dont_care; }
    static std::string special_name(const rnode& r) {
        return r.k == rnode::kind::dont_care ? ".X." : special_text(r.value);
    }

    // Resolves and folds an expression that has to be a number, or ends the statement; `what`
    // names the missing thing in the message. It sets a new budget, so it must not be called in
    // the middle of resolving something else.
    uint32_t constant_number(const expr& e, const char* what) {
        budget_ = node_budget;
        rnode r = resolve(e, context::constant);
        uint32_t v = 0;
        if (has_signals(r) || is_special(r) || r.k == rnode::kind::set || !evaluate(r, v))
            abort_with(e.where, m_not_constant, {what});
        return v;
    }

    // ------------------------------------------------------------ equations
    // Checks the operators of a right side: set sizes, products of sets and
    // the operators that need constants. Returns the width.
    int check_value(const rnode& r) {
        using namespace passlib;
        // A unary operator changes neither the width nor what is allowed below it.
        if (r.k == rnode::kind::unary) return check_value(r.items[0]);
        if (r.k == rnode::kind::set) {
            for (const rnode& i : r.items) check_value(i);
            return static_cast<int>(r.items.size());
        }
        if (r.k != rnode::kind::binary) return 0;
        // The operands are checked first, so an error deep in the expression is reported before
        // one in an operator above it.
        int a = check_value(r.items[0]);
        int b = check_value(r.items[1]);
        // Called once for each order of the operands, since the constant may stand on either side.
        warn_if_cut(r.items[0], r.items[1], operator_name(r.op));
        warn_if_cut(r.items[1], r.items[0], operator_name(r.op));
        // Width 0 is a single value, which goes with a set of any size. Only two sets of different
        // sizes clash.
        if (a > 0 && b > 0 && a != b)
            abort_with(r.where, m_set_size_mismatch, {num(a), num(b), operator_name(r.op)});
        if (r.op == op_mul && (a > 0 || b > 0)) abort_with(r.where, m_sets_multiplied);
        // Division, remainder and shifts need a constant on both sides, and constant sets are
        // refused as well.
        if (r.op == op_div || r.op == op_mod || r.op == op_shl || r.op == op_shr) {
            for (const rnode& i : r.items)
                if (has_signals(i) || width(i) > 0 || i.k == rnode::kind::dont_care)
                    abort_with(r.where, m_needs_constants, {operator_name(r.op)});
        }
        // The operands of a comparison may be sets, but its result counts as one bit for the
        // operators above.
        if (class_of(r.op) == op_class::relational) return 0;
        return std::max(a, b);
    }

    // RECAST keeps only the lowest bit of a constant that meets a single
    // signal or a comparison (a set takes the constant bit by bit): say so
    // where a wider constant loses bits.
    void warn_if_cut(const rnode& constant, const rnode& other, const std::string& op) {
        // With the number 6 against a single signal, the bit kept is 6 & 1 = 0, and the warning
        // shows both. The numbers 0 and 1 lose nothing.
        if (constant.k != rnode::kind::constant || constant.value <= 1) return;
        // Between constants the whole number is used, and a set takes it bit by bit, so neither
        // case is worth a warning.
        if (!has_signals(other) || width(other) > 0) return;
        diag_.warning(constant.where, m_constant_cut, {num(constant.value), op, num(constant.value & 1u)});
    }

    static std::string operator_name(int op) {
        using namespace passlib;
        switch (op) {
        case op_and: return "&";
        case op_or: return "#";
        case op_xor: return "$";
        case op_xnor: return "!$";
        case op_add: return "+";
        case op_sub: return "-";
        case op_mul: return "*";
        case op_div: return "/";
        case op_mod: return "%";
        case op_shl: return "<<";
        case op_shr: return ">>";
        case op_eq: return "==";
        case op_ne: return "!=";
        case op_lt: return "<";
        case op_le: return "<=";
        case op_gt: return ">";
        case op_ge: return ">=";
        default: return "?";
        }
    }

    // A target is signals, sets of them and "!" in front of either.
    void collect_target(const rnode& r, std::vector<const rnode*>& signals) {
        // Gathers pointers to the signal nodes inside r, so the tree must not be moved or changed
        // while the list is in use. Only the complement is followed; arithmetic negation, a
        // constant or a binary operator ends in the error below.
        switch (r.k) {
        case rnode::kind::signal: signals.push_back(&r); return;
        case rnode::kind::unary:
            if (r.op == passlib::op_not) return collect_target(r.items[0], signals);
            break;
        case rnode::kind::set:
            for (const rnode& i : r.items) collect_target(i, signals);
            return;
        default: break;
        }
        abort_with(r.where, m_target_not_signal);
    }

    // Walks a whole expression and insists that each signal read belongs to the device whose logic
    // is being written. The message names the signal, its own device and the one expected.
    void check_operand_devices(const rnode& r, int device) {
        if (r.k == rnode::kind::signal && sym(r.symbol).device != device)
            abort_with(r.where, m_operand_device,
                       {sym(r.symbol).name, sym(sym(r.symbol).device).name, sym(device).name});
        for (const rnode& i : r.items) check_operand_devices(i, device);
    }

    void add_equation(const equation& e) {
        // Target and value share this one budget.
        budget_ = node_budget;
        equation_design d;
        d.where = e.where;
        d.enable = e.enable;
        d.registered = e.registered;
        // An enable equation can only be combinatorial, so it may not be written with the
        // registered assignment.
        if (e.enable && e.registered) abort_with(e.assign_where, m_enable_registered);
        d.target = resolve(*e.target, context::equation);
        d.value = resolve(*e.value, context::equation);
        add_resolved_equation(std::move(d), e.target->where, e.assign_where);
    }

    // The checks every equation gets, whether the source writes it or a
    // truth table or state machine stands for it.
    void add_resolved_equation(equation_design d, position target_where, position assign_where) {
        // These pointers lead into d.target, so d may be moved away only as the last step.
        std::vector<const rnode*> signals;
        collect_target(d.target, signals);
        // A target can be free of signals without being wrong in form, for example an empty set.
        if (signals.empty()) abort_with(target_where, m_no_signal_target);
        // The first signal decides the device of the equation; the others and all operands are
        // measured against it.
        d.device = sym(signals.front()->symbol).device;
        for (const rnode* s : signals) {
            int other = sym(s->symbol).device;
            if (other != d.device) abort_with(s->where, m_target_devices, {sym(d.device).name, sym(other).name});
        }
        check_operand_devices(d.value, d.device);
        int target_width = width(d.target);
        int value_width = check_value(d.value);
        if (target_width == 0) warn_if_cut(d.value, d.target, d.registered ? ":=" : "=");
        // A value of width 0 is accepted for a target of any size.
        if (target_width > 0 && value_width > 0 && target_width != value_width)
            abort_with(assign_where, m_target_size_mismatch, {num(target_width), num(value_width)});
        // Reached only when every check has passed, so choose_mode and later users see checked
        // equations alone.
        m_.equations.push_back(std::move(d));
    }

    // ------------------------------------------------------------ GAL modes
    void note_signals(const rnode& r, std::vector<int>& out) const {
        // A signal may appear several times in the list. That does no harm, as choose_mode enters
        // its findings by pin number.
        if (r.k == rnode::kind::signal) out.push_back(r.symbol);
        for (const rnode& i : r.items) note_signals(i, out);
    }

    // A GAL16V8/20V8 named by its chip marking gets the mode its equations
    // need; the mode's description then stands for the part.
    void choose_mode(int device) {
        // Sums up, per pin, how the device's equations use it and lets choose_gal_mode decide from
        // that. The summary must be taken after the truth tables and state machines, because their
        // equations count like the written ones.
        symbol& dev = sym(device);
        // Devices without a family have a fixed description, and one that is not loaded has
        // nothing to replace.
        if (dev.family.empty() || !dev.loaded) return;
        std::map<int, pin_use> uses;
        for (std::size_t i = 0; i < m_.equations.size(); ++i) {
            const equation_design& e = m_.equations[i];
            if (e.device != device) continue;
            std::vector<int> targets, read;
            note_signals(e.target, targets);
            note_signals(e.value, read);
            // The flags gather over all equations of a pin. An enable equation counts as enabled
            // only, so a pin with an enable and a registered equation ends up with both marks and
            // is not taken for combinatorial.
            for (int t : targets) {
                const symbol& p = sym(t);
                pin_use& u = uses[p.number];
                u.name = p.name;
                // Keeps the earliest equation that drives the pin, as an index into m_.equations.
                if (u.first_equation < 0) u.first_equation = static_cast<int>(i);
                if (e.enable) u.enabled = true;
                else if (e.registered) u.registered = true;
                else u.combinatorial = true;
            }
            // Pins that are only read get an entry too, since the choice may depend on inputs as
            // well as on outputs.
            for (int r : read) {
                pin_use& u = uses[sym(r).number];
                u.name = sym(r).name;
                u.read = true;
            }
        }
        mode_choice c;
        try {
            c = choose_gal_mode(dev.name, dev.part, dev.family, uses, devices_);
            // Replaces the description that declare_device loaded for the family in general with
            // that of the chosen mode.
            if (c.fits) dev.info = devices_(c.description);
        } catch (const passlib::pass_error& e) {
            abort_with(dev.where, m_device_load_failed, {dev.part, trimmed(e.text())});
        }
        if (!c.fits) abort_with(dev.where, m_gal_no_mode, c.error);
        dev.description = c.description;
        diag_.note(m_gal_mode_chosen, c.note);
    }

    // ------------------------------------------------------------ test vectors
    struct column_group {
        std::string shown;       // name for messages
        position where;
        std::vector<int> pins;   // most significant column first
        std::vector<std::string> names;  // the pin of each column
    };

    // Resolves one side of a vector heading into groups of pins. `device` is shared by both sides:
    // while it is negative, the first signal met decides it, and everything after must agree, on
    // the output side as well. fixed_device only selects the message that fits a device named in
    // the source.
    std::vector<column_group> heading_side(const vector_side& side, int& device, bool fixed_device) {
        std::vector<column_group> groups;
        for (const expr_ptr& item : side.items) {
            budget_ = node_budget;
            column_group g;
            g.where = item->where;
            g.shown = item->k == expr::kind::name ? item->text : "the set";
            // A lone range is made into a set here, because resolve() refuses a range outside one.
            rnode r = item->k == expr::kind::range ? [&] {
                rnode s;
                s.k = rnode::kind::set;
                s.where = item->where;
                add_element(s, *item, context::heading);
                return s;
            }() : resolve(*item, context::heading);
            std::vector<const rnode*> signals;
            if (r.k == rnode::kind::signal) signals.push_back(&r);
            else if (r.k == rnode::kind::set) {
                for (const rnode& i : r.items) {
                    if (i.k != rnode::kind::signal) abort_with(i.where, m_heading_not_signal);
                    signals.push_back(&i);
                }
            } else {
                abort_with(item->where, m_heading_not_signal);
            }
            for (const rnode* s : signals) {
                const symbol& p = sym(s->symbol);
                // Only pins can head a column of a test vector.
                if (p.k == symbol::kind::node) abort_with(s->where, m_heading_node, {p.name});
                if (device < 0) device = p.device;
                if (p.device != device) {
                    if (fixed_device) abort_with(s->where, m_heading_wrong_device, {p.name, sym(device).name});
                    abort_with(s->where, m_heading_devices, {sym(device).name, sym(p.device).name});
                }
                g.pins.push_back(p.number);
                g.names.push_back(p.name);
            }
            groups.push_back(std::move(g));
        }
        return groups;
    }

    // Characters of one value for a group of `width` columns.
    std::string value_columns(const expr& e, const column_group& g, std::size_t width,
                              int not_constant = m_value_not_constant) {
        // Turns a value into one character per column, the most significant first: 5 for a group
        // of four columns gives 0101. A lone special value fills the group with its letter. A set
        // must have one element per column, and each element is 0, 1 or a special value.
        budget_ = node_budget;
        rnode r = resolve(e, context::vector);
        if (has_signals(r)) abort_with(e.where, not_constant);
        // Shifting a 32-bit number by 32 or more is undefined, so wide groups are accepted without
        // the shift.
        auto fits = [&](uint32_t v, std::size_t w) { return w >= 32 || v < (1u << w); };
        auto digits = [&](uint32_t v, std::size_t w) {
            std::string s;
            // Columns beyond the 32 bits of the number are filled with 0.
            for (std::size_t i = w; i-- > 0;) s += (i < 32 && ((v >> i) & 1u)) ? '1' : '0';
            return s;
        };
        if (r.k == rnode::kind::special) return std::string(width, static_cast<char>(r.value));
        if (r.k == rnode::kind::set) {
            if (r.items.size() != width)
                abort_with(e.where, m_value_does_not_fit, {"set", num(static_cast<long long>(width)), g.shown});
            std::string s;
            for (const rnode& i : r.items) {
                if (i.k == rnode::kind::special) {
                    s += static_cast<char>(i.value);
                    continue;
                }
                uint32_t v = 0;
                if (!evaluate(i, v)) abort_with(i.where, not_constant);
                // One element covers one column, so a number above 1 has no room.
                if (v > 1) abort_with(i.where, m_value_does_not_fit, {num(v), "1", g.shown});
                s += v ? '1' : '0';
            }
            return s;
        }
        uint32_t v = 0;
        if (!evaluate(r, v)) abort_with(e.where, not_constant);
        if (!fits(v, width)) abort_with(e.where, m_value_does_not_fit, {num(v), num(static_cast<long long>(width)), g.shown});
        return digits(v, width);
    }

    // A pin may stand twice on one side of a heading (function tables list
    // unused columns so); its values must then agree.
    void fill_side(const vector_side& values, const std::vector<column_group>& groups, std::string& columns) {
        // Remembers which columns this side has set, with a zero byte for those it has not. The
        // dots already in `columns` are therefore not mistaken for values.
        std::string given(columns.size(), 0);
        std::size_t total = 0;
        for (const column_group& g : groups) total += g.pins.size();
        std::vector<column_group> single;
        const std::vector<column_group>* use = &groups;
        // The values come either one per heading item or one per column. A heading of a clock and
        // a set of four takes 2 values or 5; in the second case each column is made into a group
        // of its own.
        if (values.items.size() != groups.size()) {
            if (values.items.size() != total)
                abort_with(values.where, m_value_count,
                           {num(static_cast<long long>(values.items.size())), num(static_cast<long long>(groups.size())),
                            num(static_cast<long long>(total))});
            // One value per column.
            for (const column_group& g : groups)
                for (std::size_t c = 0; c < g.pins.size(); ++c)
                    single.push_back(column_group{g.names[c], g.where, {g.pins[c]}, {g.names[c]}});
            use = &single;
        }
        for (std::size_t i = 0; i < use->size(); ++i) {
            const column_group& g = (*use)[i];
            std::string chars = value_columns(*values.items[i], g, g.pins.size());
            for (std::size_t c = 0; c < chars.size(); ++c) {
                // Pin numbers start at 1 and columns at 0. declare_signals has let through only
                // pins that the loaded device has, so the index stays inside the string.
                std::size_t column = static_cast<std::size_t>(g.pins[c] - 1);
                // The same pin may be given again with the same character; a different one is a
                // conflict.
                if (given[column] && given[column] != chars[c])
                    abort_with(values.items[i]->where, m_value_conflict, {g.names[c]});
                given[column] = chars[c];
                columns[column] = chars[c];
            }
        }
    }

    // Lays the vectors of a block out as one long string of cells, in which each vector takes the
    // same number of characters.
    void add_vectors(const vector_block& b) {
        int device = b.device ? device_by_name(*b.device) : -1;
        // Noted before heading_side can set the device from the first signal.
        bool fixed = device >= 0;
        std::vector<column_group> inputs = heading_side(b.inputs, device, fixed);
        std::vector<column_group> outputs = heading_side(b.outputs, device, fixed);
        // The device is still open only if neither side of the heading holds a signal.
        if (device < 0) abort_with(b.where, m_vectors_need_device);
        const symbol& dev = sym(device);
        if (!dev.loaded) return;
        std::size_t columns = static_cast<std::size_t>(dev.info.pins + dev.info.extra_columns);
        if (columns > 88) abort_with(b.where, m_vector_too_wide, {dev.name, num(static_cast<long long>(columns))});
        vector_design v;
        v.device = device;
        // A vector stores the applied values of all columns and then the expected ones: 24 columns
        // make 48 cells.
        v.width = 2 * columns;
        v.items.reserve(b.lines.size());
        v.cells.reserve(b.lines.size() * v.width);
        for (std::size_t start : b.lines) {
            // The block holds only the start of each line. A line is parsed when its turn comes,
            // so the expressions of only one vector are held at a time.
            const vector_line line = parse_vector_line(diag_.source(), start);
            if (line.comment) {
                // The second number tells the items apart: for a comment it is the index into
                // v.comments, for a vector it is -1.
                v.items.push_back({line.where, static_cast<int>(v.comments.size())});
                v.comments.push_back(line.comment->text);
                continue;
            }
            // Columns that the heading does not mention keep the dot.
            std::string applied(columns, '.'), expected(columns, '.');
            try {
                fill_side(line.applied, inputs, applied);
                fill_side(line.expected, outputs, expected);
            } catch (const statement_abort&) {
                continue;  // the other vectors of the block are still checked
            }
            // Item and cells are added together and only when both sides were right. A vector with
            // an error leaves neither, so the n-th vector kept, counted from 0, starts at cell n *
            // width.
            v.items.push_back({line.where, -1});
            v.cells += applied;
            v.cells += expected;
        }
        m_.vectors.push_back(std::move(v));
    }

    // ------------------------------------------------------------ truth tables
    // The signals of one side of a truth-table heading; `pins` holds their
    // symbols, one per column.
    std::vector<column_group> table_columns(const vector_side& side) {
        // Works like heading_side with two differences: nodes are allowed as well as pins, and the
        // devices are compared later by add_table.
        std::vector<column_group> groups;
        for (const expr_ptr& item : side.items) {
            budget_ = node_budget;
            column_group g;
            g.where = item->where;
            g.shown = item->k == expr::kind::name ? item->text : "the set";
            rnode r;
            if (item->k == expr::kind::range) {
                r.k = rnode::kind::set;
                add_element(r, *item, context::heading);
            } else {
                r = resolve(*item, context::heading);
            }
            std::vector<const rnode*> signals;
            if (r.k == rnode::kind::signal) signals.push_back(&r);
            else if (r.k == rnode::kind::set)
                for (const rnode& i : r.items) signals.push_back(&i);
            else abort_with(item->where, m_table_heading_not_signal);
            for (const rnode* s : signals) {
                if (s->k != rnode::kind::signal) abort_with(item->where, m_table_heading_not_signal);
                g.pins.push_back(s->symbol);
                g.names.push_back(sym(s->symbol).name);
            }
            groups.push_back(std::move(g));
        }
        return groups;
    }

    // One side of a row as '0', '1' and 'X', one per column in heading
    // order: a value per heading item or a value per column, as in vectors.
    std::string table_values(const vector_side& values, const std::vector<column_group>& groups) {
        // Each group is turned into characters by value_columns, so table rows follow the same
        // rules for numbers and sets as test vectors.
        std::size_t total = 0;
        for (const column_group& g : groups) total += g.pins.size();
        std::string out;
        if (values.items.size() == groups.size()) {
            for (std::size_t i = 0; i < groups.size(); ++i)
                out += value_columns(*values.items[i], groups[i], groups[i].pins.size(), m_table_value_not_constant);
        } else if (values.items.size() == total) {
            std::size_t k = 0;
            for (const column_group& g : groups)
                for (std::size_t c = 0; c < g.pins.size(); ++c) {
                    column_group single{g.names[c], g.where, {g.pins[c]}, {g.names[c]}};
                    out += value_columns(*values.items[k++], single, 1, m_table_value_not_constant);
                }
        } else {
            abort_with(values.where, m_value_count,
                       {num(static_cast<long long>(values.items.size())), num(static_cast<long long>(groups.size())),
                        num(static_cast<long long>(total))});
        }
        // value_columns lets any special letter through, but in a table X is the only one with a
        // meaning.
        for (char c : out)
            if (c != '0' && c != '1' && c != 'X')
                abort_with(values.where, m_table_special, {special_text(static_cast<uint32_t>(c))});
        return out;
    }

    // Puts the columns in the same order as the strings of table_values, so character c of a row
    // belongs to symbol c of this list.
    static std::vector<int> flat_columns(const std::vector<column_group>& groups) {
        std::vector<int> symbols;
        for (const column_group& g : groups) symbols.insert(symbols.end(), g.pins.begin(), g.pins.end());
        return symbols;
    }

    // Each output becomes the OR of the input terms of the rows that give
    // it 1; rows that give it 0 or .X., and inputs no row matches, leave it 0.
    void add_table(const truth_table_block& b) {
        if (!b.heading_read) return;  // its syntax error is reported already
        std::vector<column_group> in_groups = table_columns(b.inputs);
        std::vector<column_group> out_groups = table_columns(b.outputs);
        std::vector<int> ins = flat_columns(in_groups), outs = flat_columns(out_groups);
        if (outs.empty()) abort_with(b.outputs.where, m_no_signal_target);
        // The first output decides the device; all other outputs and inputs must belong to it.
        int device = sym(outs.front()).device;
        for (int o : outs) {
            if (sym(o).device != device)
                abort_with(b.outputs.where, m_target_devices, {sym(device).name, sym(sym(o).device).name});
            // A combinational output read on the same table would be a loop.
            if (!b.registered && std::find(ins.begin(), ins.end(), o) != ins.end())
                abort_with(b.outputs.where, m_table_target, {sym(o).name, "combinational"});
        }
        for (int i : ins)
            if (sym(i).device != device)
                abort_with(b.inputs.where, m_operand_device, {sym(i).name, sym(sym(i).device).name, sym(device).name});

        struct row {
            position where;
            std::string in, out;
        };
        std::vector<row> rows;
        bool bad = false;
        for (const table_row& r : b.rows) {
            try {
                std::string in = table_values(r.inputs, in_groups);
                rows.push_back(row{r.where, in, table_values(r.outputs, out_groups)});
            } catch (const statement_abort&) {
                bad = true;  // the other rows are still checked
            }
        }
        // Compares each row with those before it. Two rows meet when no column has 0 in one and 1
        // in the other: 1X and X0 both match the input 10. Meeting is allowed as long as no output
        // is 1 in one row and 0 in the other; X agrees with either.
        for (std::size_t j = 0; j < rows.size(); ++j)
            for (std::size_t i = 0; i < j; ++i) {
                // Collects the input on which the rows meet, for the message: for 1X and X0 over
                // inputs A and B it reads A=1, B=0. It stays empty when every column is X in both
                // rows.
                std::string both;
                bool meet = true;
                for (std::size_t c = 0; c < ins.size() && meet; ++c) {
                    char p = rows[i].in[c], q = rows[j].in[c];
                    if (p != 'X' && q != 'X' && p != q) meet = false;
                    else if (p != 'X' || q != 'X') {
                        if (!both.empty()) both += ", ";
                        both += sym(ins[c]).name;
                        both += '=';
                        both += p != 'X' ? p : q;
                    }
                }
                if (!meet) continue;
                for (std::size_t c = 0; c < outs.size(); ++c) {
                    char p = rows[i].out[c], q = rows[j].out[c];
                    if (p == 'X' || q == 'X' || p == q) continue;
                    diag_.error(rows[j].where, m_table_rows_overlap,
                                {num(rows[i].where.line), both.empty() ? "every input" : both, sym(outs[c]).name});
                    bad = true;
                    // One report per pair of rows is enough.
                    break;
                }
            }
        // A table with a faulty or contradictory row gives no equations at all.
        if (bad) return;
        // Builds one equation per output. If the rows 01 and 10 over the inputs A and B give 1,
        // the output becomes !A & B # A & !B. An output that is 1 in no row gets the constant 0.
        for (std::size_t c = 0; c < outs.size(); ++c) {
            std::vector<rnode> terms;
            for (const row& r : rows) {
                if (r.out[c] != '1') continue;
                std::vector<rnode> literals;
                for (std::size_t k = 0; k < ins.size(); ++k)
                    if (r.in[k] != 'X') literals.push_back(literal(ins[k], r.in[k] == '1', r.where));
                // A row with X in every input column has no literals, so its term is the constant
                // 1 and the output is 1 for any input.
                terms.push_back(all_of(std::move(literals), r.where));
            }
            equation_design d;
            d.where = b.where;
            d.registered = b.registered;
            d.target = signal_node(outs[c], b.outputs.where);
            d.value = any_of(std::move(terms), b.where);
            // Goes through the common checks, so the target and the operands are tested as in a
            // written equation.
            add_resolved_equation(std::move(d), b.outputs.where, b.where);
        }
    }

    // ------------------------------------------------------------ state machines
    struct machine_context {
        std::vector<int> bits;        // the state register, most significant first
        std::vector<uint32_t> codes;  // per state
        std::map<std::string, int> index;
        // One node per state, true while the register holds that state's code.
        std::vector<rnode> in_state;
        int device = -1;
        std::map<int, std::pair<bool, int>> output_kind;  // output -> registered, line first set
        // Position 0 is the most significant bit: with three bits, code 4 has position 0 set,
        // because (4 >> 2) & 1 is 1.
        bool bit(uint32_t code, std::size_t k) const { return (code >> (bits.size() - 1 - k)) & 1u; }
    };

    // States have their own map and are not entered in names_, so a state may carry the same name
    // as a signal.
    int state_of(const machine_context& mc, const name_ref& n) {
        auto it = mc.index.find(n.text);
        if (it == mc.index.end()) abort_with(n.where, m_state_unknown, {n.text});
        return it->second;
    }

    // Resolves the condition of a transition or of the reset. The result must be a single bit: a
    // set is refused, while a comparison of two sets passes because its width is 0.
    rnode condition_node(const expr& e, int device) {
        budget_ = node_budget;
        rnode r = resolve(e, context::equation);
        check_operand_devices(r, device);
        if (int w = check_value(r); w > 0) abort_with(e.where, m_condition_width, {num(w)});
        return r;
    }

    // A case arm: its value's columns against the selector's.
    rnode pattern_node(const machine_state& s, const machine_transition& t, int device) {
        // Gives the condition under which one case arm matches. For a selector of two columns and
        // the value 2, whose columns are 10, it is the first column AND the complement of the
        // second.
        budget_ = node_budget;
        const expr& selector = *s.selectors[static_cast<std::size_t>(t.selector)];
        rnode sel = resolve(selector, context::equation);
        check_operand_devices(sel, device);
        std::vector<rnode> columns;
        // A set gives one column per element and a single bit gives one column. Any other
        // operation on sets is refused, because its columns cannot be picked out.
        if (sel.k == rnode::kind::set) columns = sel.items;
        else if (width(sel) == 0) columns.push_back(sel);
        else abort_with(selector.where, m_case_selector);
        column_group g;
        // The group serves only for messages here, so it has a description in place of a name and
        // no pins.
        g.shown = "the case selector";
        std::string chars = value_columns(*t.pattern, g, columns.size(), m_table_value_not_constant);
        std::vector<rnode> literals;
        for (std::size_t c = 0; c < chars.size(); ++c) {
            // An X column sets no condition. An arm with nothing but X becomes the constant 1 and
            // fires whenever none of the arms before it does.
            if (chars[c] == 'X') continue;
            if (chars[c] != '0' && chars[c] != '1')
                abort_with(t.pattern->where, m_special_in_equation, {special_text(static_cast<uint32_t>(chars[c]))});
            literals.push_back(chars[c] == '1' ? columns[c] : not_node(columns[c]));
        }
        return all_of(std::move(literals), t.pattern->where);
    }

    // An output of a state or a transition: its value while `gate` holds.
    void add_machine_output(machine_context& mc, const machine_output& o, const rnode& gate) {
        budget_ = node_budget;
        rnode target = resolve(*o.target, context::equation);
        std::vector<const rnode*> signals;
        collect_target(target, signals);
        if (target.k == rnode::kind::unary) abort_with(o.target->where, m_machine_output_negated);
        for (const rnode* s : signals) {
            // The register bits get their equations from add_machine, so an output must not drive
            // them too.
            if (std::find(mc.bits.begin(), mc.bits.end(), s->symbol) != mc.bits.end())
                abort_with(s->where, m_output_is_state_bit, {sym(s->symbol).name});
            // The first use fixes whether the output is registered, for the whole machine and not
            // just for this state. try_emplace leaves the entry alone on later uses, so the line
            // in the message is that of the first.
            auto [it, fresh] = mc.output_kind.try_emplace(s->symbol, o.registered, o.where.line);
            if (!fresh && it->second.first != o.registered)
                abort_with(o.assign_where, m_output_kinds_differ,
                           {sym(s->symbol).name, o.registered ? ":=" : "=", it->second.first ? ":=" : "=",
                            num(it->second.second)});
        }
        rnode value = resolve(*o.value, context::equation);
        if (value.k == rnode::kind::dont_care) return;  // dropped, as an equation of .X. is
        // A set target is gated bit by bit, so that a number keeps its bits.
        int w = width(target);
        // For a target of three bits and the value 5, the gate becomes a set of three copies, and
        // the 5 is taken apart into 1, 0 and 1. Against a single gate only the lowest bit of the 5
        // would count.
        rnode g = gate;
        if (w > 0) {
            g = rnode{};
            g.k = rnode::kind::set;
            g.where = gate.where;
            g.items.assign(static_cast<std::size_t>(w), gate);
        }
        equation_design d;
        d.where = o.where;
        d.registered = o.registered;
        d.target = std::move(target);
        d.value = binary_node(passlib::op_and, std::move(g), std::move(value));
        // An output that is set in several states or transitions gets one equation for each; they
        // are not joined here.
        add_resolved_equation(std::move(d), o.target->where, o.assign_where);
    }

    void machine_register(const state_machine_block& b, machine_context& mc) {
        budget_ = node_budget;
        // Fills mc.bits with the signals of the state register in the order written, and sets the
        // device that the rest of the machine is checked against.
        rnode reg = resolve(*b.state_register, context::equation);
        if (reg.k == rnode::kind::signal) mc.bits.push_back(reg.symbol);
        else if (reg.k == rnode::kind::set)
            for (const rnode& i : reg.items) {
                if (i.k != rnode::kind::signal) abort_with(b.state_register->where, m_machine_register);
                mc.bits.push_back(i.symbol);
            }
        // Any expression other than a signal or a set of signals has left the list empty and ends
        // here, as an empty set does.
        if (mc.bits.empty()) abort_with(b.state_register->where, m_machine_register);
        mc.device = sym(mc.bits.front()).device;
        for (int s : mc.bits)
            if (sym(s).device != mc.device) abort_with(b.state_register->where, m_machine_register);
    }

    // The designer's state values, or binary codes in the order written, or
    // one-hot codes (state k on bit k, counted from the least significant).
    void machine_codes(const state_machine_block& b, machine_context& mc) {
        // Fills mc.codes with one code per state, in the order of the states, and makes sure that
        // each fits the register and that no two are equal.
        std::size_t w = mc.bits.size(), count = b.states.size();
        // Points at the first state with a value of its own. Once there is one, every state needs
        // a value, and an encoding may not be named as well.
        const machine_state* valued = nullptr;
        for (const machine_state& s : b.states)
            if (s.value && !valued) valued = &s;
        std::string encoding = b.encoding ? passlib::lower_case(b.encoding->text) : "binary";
        if (encoding != "binary" && encoding != "one_hot")
            abort_with(b.encoding->where, m_unknown_encoding, {b.encoding->text});
        if (valued && b.encoding) abort_with(b.encoding->where, m_state_values_and_encoding, {b.encoding->text});
        std::map<uint32_t, std::size_t> seen;
        for (std::size_t k = 0; k < count; ++k) {
            const machine_state& s = b.states[k];
            uint32_t code = static_cast<uint32_t>(k);
            if (valued) {
                if (!s.value) abort_with(s.name.where, m_state_values_partial, {s.name.text, valued->name.text});
                code = constant_number(*s.value, "a state value");
                // The shift is defined only below 32 bits, and with 32 bits every code fits.
                if (w < 32 && code >= (1u << w))
                    abort_with(s.value->where, m_state_value_does_not_fit, {num(code), num(static_cast<long long>(w))});
            } else if (encoding == "one_hot") {
                if (count > w)
                    abort_with(b.where, m_states_do_not_fit, {num(static_cast<long long>(count)),
                                                              num(static_cast<long long>(w)), "one-hot",
                                                              num(static_cast<long long>(count))});
                // k is below w here, and a register has at most 32 bits, so the shift stays in
                // range.
                code = 1u << k;
            } else {
                // Finds the smallest number of bits that can count the states, but at least 1.
                // Five states need 3 bits, because 4 codes are too few and 8 are enough.
                std::size_t need = 1;
                while (need < 32 && (1ull << need) < count) ++need;
                if (need > w)
                    abort_with(b.where, m_states_do_not_fit, {num(static_cast<long long>(count)),
                                                              num(static_cast<long long>(w)), "binary",
                                                              num(static_cast<long long>(need))});
            }
            // Only values given by the designer can clash; binary and one-hot codes differ by
            // their construction.
            if (auto [it, fresh] = seen.try_emplace(code, k); !fresh)
                abort_with(s.value ? s.value->where : s.name.where, m_state_values_equal,
                           {b.states[it->second].name.text, s.name.text, num(code)});
            mc.codes.push_back(code);
        }
    }

    // Every register bit gets one registered equation: the OR of the
    // transitions that lead to a state whose code has the bit set, of
    // staying (no transition fires) in such a state, of the recovery for
    // codes no state has, all under the reset condition.
    void add_machine(const state_machine_block& b) {
        if (!b.state_register) return;  // the heading's syntax error is reported already
        machine_context mc;
        machine_register(b, mc);
        if (b.states.empty()) abort_with(b.where, m_machine_no_states);
        // All state names are entered before any transition is looked at, because a transition may
        // lead to a state further down.
        for (std::size_t k = 0; k < b.states.size(); ++k) {
            const name_ref& n = b.states[k].name;
            auto [it, fresh] = mc.index.try_emplace(n.text, static_cast<int>(k));
            if (!fresh) abort_with(n.where, m_state_twice, {n.text, num(b.states[static_cast<std::size_t>(it->second)].name.where.line)});
        }
        machine_codes(b, mc);
        // Without a reset clause the first state written is the reset state. Recovery is -1 when
        // none is given.
        int reset = b.reset ? state_of(mc, *b.reset) : 0;
        int recovery = b.recovery ? state_of(mc, *b.recovery) : -1;
        for (std::size_t k = 0; k < b.states.size(); ++k) {
            std::vector<rnode> literals;
            for (std::size_t i = 0; i < mc.bits.size(); ++i)
                literals.push_back(literal(mc.bits[i], mc.bit(mc.codes[k], i), b.states[k].name.where));
            mc.in_state.push_back(all_of(std::move(literals), b.states[k].name.where));
        }

        // next[i] gathers the conditions under which register bit i becomes 1, and leads[k] the
        // states that can follow state k, for the reachability check.
        std::vector<std::vector<rnode>> next(mc.bits.size());
        std::vector<std::set<int>> leads(b.states.size());
        bool bad = false;
        for (std::size_t k = 0; k < b.states.size(); ++k) {
            const machine_state& s = b.states[k];
            // Transitions take precedence in the order written. The third one fires only in its
            // state, with the first two conditions false and its own true.
            std::vector<rnode> earlier;  // the complements of the conditions before
            bool always = false;         // an unconditional transition came before
            for (const machine_transition& t : s.transitions) {
                try {
                    // The target is looked up before the test for dead transitions, so a wrong
                    // name is reported even where the transition cannot fire.
                    int target = state_of(mc, t.target);
                    if (always) continue;  // it can never fire
                    std::optional<rnode> cond;
                    if (t.condition) cond = condition_node(*t.condition, mc.device);
                    else if (t.pattern) cond = pattern_node(s, t, mc.device);
                    std::vector<rnode> parts = earlier;
                    parts.push_back(mc.in_state[k]);
                    if (cond) parts.push_back(*cond);
                    rnode fires = all_of(std::move(parts), t.where);
                    // Only the bits set in the target's code get a term. The others fall to 0
                    // because nothing holds them, so a state with code 0 needs no terms at all.
                    for (std::size_t i = 0; i < mc.bits.size(); ++i)
                        if (mc.bit(mc.codes[static_cast<std::size_t>(target)], i)) next[i].push_back(fires);
                    leads[k].insert(target);
                    for (const machine_output& o : t.outputs) add_machine_output(mc, o, fires);
                    // Moved only here, after copies have gone into the term; from now on its
                    // complement holds back the transitions that follow.
                    if (cond) earlier.push_back(not_node(std::move(*cond)));
                    else always = true;
                } catch (const statement_abort&) {
                    // The remaining transitions and outputs are still checked, but the register
                    // gets no equations afterwards.
                    bad = true;
                }
            }
            for (const machine_output& o : s.outputs) {
                try {
                    add_machine_output(mc, o, mc.in_state[k]);
                } catch (const statement_abort&) {
                    bad = true;
                }
            }
            if (always) continue;
            // No transition fires: the machine stays.
            leads[k].insert(static_cast<int>(k));
            // `earlier` now holds the complement of every condition of the state. Together with
            // the state itself this is the case in which nothing fires, and the bits of its own
            // code must be held, or the register would fall to 0.
            earlier.push_back(mc.in_state[k]);
            rnode stays = all_of(std::move(earlier), s.name.where);
            for (std::size_t i = 0; i < mc.bits.size(); ++i)
                if (mc.bit(mc.codes[k], i)) next[i].push_back(stays);
        }
        if (bad) return;
        warn_reachability(b, leads, reset, recovery);

        std::size_t w = mc.bits.size();
        // The codes are all different, so counting is enough: five states on 3 bits leave 8 - 5 =
        // 3 codes unused. For 32 bits unused codes are assumed without the shift.
        bool unused_codes = w >= 32 || b.states.size() < (std::size_t{1} << w);
        if (recovery >= 0 && unused_codes) {
            // True when the register holds a code that belongs to no state: the complement of the
            // OR of all states. The states are copied here, not moved.
            rnode stray = not_node(any_of(mc.in_state, b.recovery->where));
            for (std::size_t i = 0; i < w; ++i)
                if (mc.bit(mc.codes[static_cast<std::size_t>(recovery)], i)) next[i].push_back(stray);
        }
        std::optional<rnode> forced;
        if (b.reset_condition) forced = condition_node(*b.reset_condition, mc.device);
        for (std::size_t i = 0; i < w; ++i) {
            rnode value = any_of(std::move(next[i]), b.where);
            // The reset condition overrides the next state bit by bit: OR where the reset code has
            // a 1, AND with its complement where it has a 0. For reset code 2 on two bits, the
            // upper bit is forced to 1 and the lower to 0.
            if (forced)
                value = mc.bit(mc.codes[static_cast<std::size_t>(reset)], i)
                            ? binary_node(passlib::op_or, *forced, std::move(value))
                            : binary_node(passlib::op_and, not_node(*forced), std::move(value));
            equation_design d;
            d.where = b.where;
            d.registered = true;
            d.target = signal_node(mc.bits[i], b.state_register->where);
            d.value = std::move(value);
            add_resolved_equation(std::move(d), b.state_register->where, b.where);
        }
    }

    void warn_reachability(const state_machine_block& b, const std::vector<std::set<int>>& leads, int reset,
                           int recovery) {
        // Follows the transitions from the reset state, and from the recovery state if there is
        // one, and warns about each state that is not met. Conditions are not evaluated, so a
        // transition that is kept counts as a way even if its condition can never hold.
        std::vector<bool> reached(b.states.size());
        std::vector<int> todo{reset};
        if (recovery >= 0) todo.push_back(recovery);  // entered from the codes no state has
        while (!todo.empty()) {
            int k = todo.back();
            todo.pop_back();
            // Without this test a loop of states would keep the walk going for ever.
            if (reached[static_cast<std::size_t>(k)]) continue;
            reached[static_cast<std::size_t>(k)] = true;
            for (int n : leads[static_cast<std::size_t>(k)]) todo.push_back(n);
        }
        const std::string& reset_name = b.states[static_cast<std::size_t>(reset)].name.text;
        for (std::size_t k = 0; k < b.states.size(); ++k)
            if (!reached[k]) diag_.warning(b.states[k].name.where, m_state_unreachable, {b.states[k].name.text, reset_name});
        const std::set<int>& out = leads[static_cast<std::size_t>(reset)];
        // Warns when the reset state can be followed by nothing but itself. A machine with a
        // single state is left out, since it has nowhere else to go.
        if (b.states.size() > 1 && out.size() <= 1 && (out.empty() || *out.begin() == reset))
            diag_.warning(b.reset ? b.reset->where : b.states[static_cast<std::size_t>(reset)].name.where,
                          m_reset_state_stuck, {reset_name});
    }

    // ------------------------------------------------------------ fuses
    void add_fuses(const fuse_block& b) {
        // Without a device name the block is accepted only if the module has exactly one device;
        // with several, the choice would be a guess.
        int device = -1;
        if (b.device) {
            device = device_by_name(*b.device);
        } else {
            std::vector<int> all = m_.devices();
            if (all.size() != 1) abort_with(b.where, m_fuses_need_device);
            device = all.front();
        }
        const symbol& dev = sym(device);
        fuse_block_design block;
        block.device = device;
        for (const fuse_statement& s : b.statements) {
            // Each statement is guarded by itself and is stored only when complete, so an error
            // leaves the others of the block in place.
            guarded([&] {
                fuse_design f;
                for (const expr_ptr& item : s.fuses.items) {
                    if (item->k == expr::kind::range) {
                        uint32_t first = fuse_number(*item->items[0], dev);
                        uint32_t last = fuse_number(*item->items[1], dev);
                        // Both ends are included and the range may run either way; adding -1u
                        // wraps around and so subtracts 1. The size test leaves the loop once the
                        // limit is passed, and the check after it then reports the list.
                        for (uint32_t n = first;; n += first > last ? -1u : 1u) {
                            f.fuses.push_back(n);
                            if (n == last || f.fuses.size() > fuse_list_limit) break;
                        }
                    } else {
                        f.fuses.push_back(fuse_number(*item, dev));
                    }
                    if (f.fuses.size() > fuse_list_limit) abort_with(item->where, m_fuse_outside, {"list", dev.name, "?"});
                }
                if (f.fuses.empty()) abort_with(s.where, m_fuse_list_empty);
                budget_ = node_budget;
                rnode r = resolve(*s.value, context::vector);
                // Tested before the general check so that a special value gets its own message.
                if (is_special(r)) abort_with(s.value->where, m_fuse_value_special);
                if (has_signals(r) || r.k == rnode::kind::set || !evaluate(r, f.value))
                    abort_with(s.value->where, m_not_constant, {"a fuse value"});
                // The value needs a fuse for each of its bits: three fuses take 0 to 7. With 32
                // fuses or more any 32-bit number fits, and the shift, undefined at 32, is not
                // made.
                if (f.fuses.size() < 32 && f.value >= (1u << f.fuses.size()))
                    abort_with(s.value->where, m_fuse_value_does_not_fit,
                               {num(f.value), num(static_cast<long long>(f.fuses.size()))});
                block.statements.push_back(std::move(f));
            });
        }
        m_.fuses.push_back(std::move(block));
    }

    // Fuses count from 0, so a device with 5828 fuses accepts 0 to 5827. If the device is not
    // loaded, the number is taken without an upper limit.
    uint32_t fuse_number(const expr& e, const symbol& dev) {
        uint32_t n = constant_number(e, "a fuse number");
        if (dev.loaded && n >= static_cast<uint32_t>(dev.info.fuse_count))
            abort_with(e.where, m_fuse_outside, {num(n), dev.name, num(dev.info.fuse_count - 1)});
        return n;
    }

    const module_syntax& syn_;
    diagnostics& diag_;
    const device_provider& devices_;
    module_design m_;
    // Maps a name to its index in m_.symbols.
    std::map<std::string, int> names_;
    // Maps a device's symbol index and a pin or node number to the signal that holds the number.
    std::map<std::pair<int, int>, int> numbers_;
    // Stays -1 until a device has been declared, which declare_signals and declare_part_option
    // test.
    int last_device_ = -1;
    int budget_ = node_budget;
    // Back at 0 after each statement, even one that was aborted, because the guards count down as
    // the stack unwinds.
    int depth_ = 0;
};

}  // namespace

// Returns a design even when errors were reported. It may then lack statements, so the caller has
// to look at the diagnostics before it writes anything from it.
module_design analyse_module(const module_syntax& syntax, diagnostics& diag, const device_provider& devices) {
    return analyser(syntax, diag, devices).run();
}

}  // namespace parse
