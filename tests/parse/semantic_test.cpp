// PARSE + RECAST against the meaning of the source: every equation of a
// design is evaluated directly from the source (sets as unsigned numbers,
// the last element least significant, constants of 32 bits) and compared
// with RECAST's rewritten single-signal equations, for every combination of
// the signals they read.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

#include "passlib/token_stream.h"
#include "test_support.h"

#ifdef VOLM_RECAST_PROGRAM

namespace {

using namespace passlib;
using parse::rnode;

// ------------------------------------------------------------ the source's meaning

// A value while evaluating the source: a constant of 32 bits, one bit, a set
// of bits (element 0 least significant) or the don't-care value.
struct value {
    // A constant uses number; a bit has one entry in bits and a set one per element. A don't-care
    // leaves bits empty, so code that indexes them must rule it out first.
    enum class kind { constant, bit, set, dont_care } k = kind::constant;
    uint32_t number = 0;
    std::vector<bool> bits;
};

using assignment = std::map<int, bool>;  // table index -> level

// The level a value has where one bit is wanted: bit 0 of a constant, element 0 of a set. at()
// throws for a don't-care, which has no bits.
bool low_bit(const value& v) { return v.k == value::kind::constant ? (v.number & 1u) : v.bits.at(0); }

// Widens a value to n elements: a set is copied, a constant gives its binary digits and a single
// bit is repeated. Constant 6 over 4 elements becomes 0,1,1,0 with element 0 first. A set must
// have at least n elements, and the i < 32 test avoids an undefined shift.
std::vector<bool> spread(const value& v, std::size_t n) {
    std::vector<bool> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = v.k == value::kind::set ? v.bits[i] : v.k == value::kind::constant ? ((i < 32) && ((v.number >> i) & 1u)) : v.bits[0];
    return out;
}

uint64_t as_number(const std::vector<bool>& b) {
    uint64_t n = 0;
    for (std::size_t i = b.size(); i-- > 0;) n = n * 2 + b[i];
    return n;
}

value bit(bool b) { return value{value::kind::bit, 0, {b}}; }

// Works out a right side recursively, operands first. The kinds of the operands then pick the
// rule: two constants fold, a don't-care gives way, a set makes the operation as wide as itself,
// and the rest is arithmetic on one bit. The assignment must hold a level for each signal read, or
// at() throws.
value evaluate(const parse::module_design& m, const rnode& r, const assignment& a) {
    switch (r.k) {
    case rnode::kind::signal: return bit(a.at(m.symbols[static_cast<std::size_t>(r.symbol)].table_index));
    case rnode::kind::constant: return value{value::kind::constant, r.value, {}};
    case rnode::kind::dont_care: return value{value::kind::dont_care, 0, {}};
    case rnode::kind::set: {
        value s{value::kind::set, 0, {}};
        // The source lists the most significant element first, so walking backwards puts the last
        // one at index 0: [A, B] is stored as B, A.
        for (std::size_t i = r.items.size(); i-- > 0;) s.bits.push_back(low_bit(evaluate(m, r.items[i], a)));
        return s;
    }
    case rnode::kind::unary: {
        value v = evaluate(m, r.items[0], a);
        if (v.k == value::kind::constant) return value{value::kind::constant, parse::fold_unary(r.op, v.number), {}};
        if (r.op == op_not) {
            for (std::size_t i = 0; i < v.bits.size(); ++i) v.bits[i] = !v.bits[i];
            return v;
        }
        if (v.k == value::kind::bit) return v;  // the negation of one bit is the bit
        uint64_t n = as_number(v.bits);
        // Two's complement, cut to the width of the set below: 0101 (5) in four elements becomes
        // 1011 (11), which is 16 - 5.
        uint64_t neg = (~n + 1);
        for (std::size_t i = 0; i < v.bits.size(); ++i) v.bits[i] = (neg >> i) & 1u;
        return v;
    }
    default: break;
    }
    value x = evaluate(m, r.items[0], a);
    value y = evaluate(m, r.items[1], a);
    int op = r.op;
    if (x.k == value::kind::constant && y.k == value::kind::constant)
        return value{value::kind::constant, parse::fold_constant(op, x.number, y.number), {}};
    // A don't-care equals whatever it meets, so equality and xnor give all ones, while inequality
    // and xor give 0. With other operators the other operand is the result: A & .X. is A. Two
    // don't-cares stay a don't-care.
    if (x.k == value::kind::dont_care || y.k == value::kind::dont_care) {
        if (op == op_eq || op == op_xnor) return value{value::kind::constant, 0xffffffffu, {}};
        if (op == op_ne || op == op_xor) return value{value::kind::constant, 0, {}};
        return x.k == value::kind::dont_care ? y : x;
    }
    if (x.k == value::kind::set || y.k == value::kind::set) {
        std::size_t n = x.k == value::kind::set ? x.bits.size() : y.bits.size();
        std::vector<bool> p = spread(x, n), q = spread(y, n);
        // Shifting a 64-bit number by 64 is undefined, hence the separate case. With n = 3 the
        // mask is 7, so 6 + 5 wraps to 3 and 2 - 5 to 5.
        uint64_t mask = n >= 64 ? ~0ull : (1ull << n) - 1;
        uint64_t pn = as_number(p), qn = as_number(q);
        value out{value::kind::set, 0, std::vector<bool>(n)};
        auto from = [&](uint64_t v) {
            for (std::size_t i = 0; i < n; ++i) out.bits[i] = (v >> i) & 1u;
            return out;
        };
        switch (op) {
        case op_and: return from(pn & qn);
        case op_or: return from(pn | qn);
        case op_xor: return from(pn ^ qn);
        case op_xnor: return from(~(pn ^ qn) & mask);
        case op_add: return from((pn + qn) & mask);
        case op_sub: return from((pn - qn) & mask);
        // Comparisons give one bit, on unsigned numbers. A constant has already been cut to n
        // digits: against three elements, 9 counts as 1.
        case op_eq: return bit(pn == qn);
        case op_ne: return bit(pn != qn);
        case op_lt: return bit(pn < qn);
        case op_le: return bit(pn <= qn);
        case op_gt: return bit(pn > qn);
        case op_ge: return bit(pn >= qn);
        default: ADD_FAILURE() << "operator " << op << " on sets"; return out;
        }
    }
    bool p = low_bit(x), q = low_bit(y);
    switch (op) {
    case op_and: case op_mul: return bit(p && q);
    case op_or: return bit(p || q);
    // Modulo 2, sum and difference are both xor: 1 + 1 leaves 0, and 0 - 1 leaves 1.
    case op_xor: case op_add: case op_sub: case op_ne: return bit(p != q);
    case op_xnor: case op_eq: return bit(p == q);
    case op_lt: return bit(!p && q);
    case op_le: return bit(!(!q && p));
    case op_gt: return bit(!q && p);
    case op_ge: return bit(!(!p && q));
    default: ADD_FAILURE() << "operator " << op << " on bits"; return bit(false);
    }
}

// (enable, table index) -> the OR of what the source's equations give it.
using outputs = std::map<std::pair<bool, int>, bool>;

// Merges one equation's value into out. A set target hands each element its own slot, the last one
// slot 0, and each unary level flips negate on the way down. whole_set_into_one is true for the
// target as written and false for the elements of a set, which take just the bit at their slot.
void assign(const parse::module_design& m, const rnode& target, const value& v, bool enable, std::size_t slot,
            bool negate, outputs& out, bool whole_set_into_one) {
    if (target.k == rnode::kind::unary) return assign(m, target.items[0], v, enable, slot, !negate, out, whole_set_into_one);
    if (target.k == rnode::kind::set) {
        std::size_t n = target.items.size();
        for (std::size_t i = 0; i < n; ++i) assign(m, target.items[i], v, enable, n - 1 - i, negate, out, false);
        return;
    }
    int index = m.symbols[static_cast<std::size_t>(target.symbol)].table_index;
    auto key = std::make_pair(enable, index);
    // No key is made in out, so check_design expects no rewritten equation for this target unless
    // another equation gives it a value.
    if (v.k == value::kind::dont_care) return;  // dropped
    bool level;
    if (whole_set_into_one && v.k == value::kind::set) {
        // One signal given a set: one equation per element, merged by OR.
        level = false;
        // For X7 := [A, B] + 1, A = B = 1 makes the sum wrap to 0, so X7 is 0; A = B = 0 gives 1,
        // so X7 is 1.
        for (std::size_t i = 0; i < v.bits.size(); ++i) level = level || (negate ? !v.bits[i] : v.bits[i]);
        out[key] = out[key] || level;
        return;
    }
    // at() throws if the target has more elements than the value. For [X4, X5] = K >> 1 with K = 6
    // the constant is 3, so slots 1 and 0 are both high; a single bit goes to every element.
    if (v.k == value::kind::set) level = v.bits.at(slot);
    else if (v.k == value::kind::constant) level = whole_set_into_one ? (v.number & 1u) : ((slot < 32) && ((v.number >> slot) & 1u));
    else level = v.bits[0];
    if (negate) level = !level;
    // A new key starts as false, so the first level is stored as it is and later ones are ORed in.
    // A low level still leaves its key behind, and check_design compares those keys.
    out[key] = out[key] || level;
}

outputs source_outputs(const parse::module_design& m, const assignment& a) {
    outputs out;
    for (const parse::equation_design& e : m.equations) {
        value v = evaluate(m, e.value, a);
        assign(m, e.target, v, e.enable, 0, false, out, true);
    }
    return out;
}

// ------------------------------------------------------------ RECAST's equations

struct tree {
    char op = 'P';  // P signal, N constant, ! not, & and, | or, ^ xor, = xnor
    unsigned value = 0;
    std::vector<tree> kids;
};

// Recursive descent over the text of one B record. expression treats |, Q58 and Q61 as one level,
// grouped from the left; term binds & tighter; factor takes ! and parentheses. s is a reference,
// so the text must outlive the parser.
struct b_parser {
    const std::string& s;
    std::size_t i = 0;
    void white() {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    }
    unsigned hex() {
        white();
        // Takes as many hex digits as follow, so P1A is index 26. Q is no hex digit, which ends
        // the number before Q58 or Q61.
        unsigned v = 0;
        while (i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i]))) v = v * 16 + static_cast<unsigned>(std::stoi(std::string(1, s[i++]), nullptr, 16));
        return v;
    }
    char binary_op(bool additive) {
        white();
        if (i >= s.size()) return 0;
        if (!additive && s[i] == '&') return '&';
        if (additive && s[i] == '|') return '|';
        if (additive && s.compare(i, 3, "Q58") == 0) return '^';
        if (additive && s.compare(i, 3, "Q61") == 0) return '=';
        return 0;
    }
    tree expression() {
        tree left = term();
        while (char op = binary_op(true)) {
            i += op == '|' ? 1 : 3;
            left = tree{op, 0, {left, term()}};
        }
        return left;
    }
    tree term() {
        tree left = factor();
        while (binary_op(false)) {
            ++i;
            left = tree{'&', 0, {left, factor()}};
        }
        return left;
    }
    tree factor() {
        white();
        if (s[i] == '!') {
            ++i;
            // Recursing into factor, not expression, ties ! to the next operand alone: !P1&P2 is
            // (!P1)&P2.
            return tree{'!', 0, {factor()}};
        }
        if (s[i] == '(') {
            ++i;
            tree t = expression();
            white();
            EXPECT_EQ(s[i], ')');
            ++i;
            return t;
        }
        char c = s[i++];
        EXPECT_TRUE(c == 'P' || c == 'N') << "at " << i << " in " << s;
        return tree{c, hex(), {}};
    }
};

bool run(const tree& t, const assignment& a) {
    switch (t.op) {
    case 'P': return a.at(static_cast<int>(t.value));
    case 'N': return t.value & 1u;
    case '!': return !run(t.kids[0], a);
    case '&': return run(t.kids[0], a) && run(t.kids[1], a);
    case '|': return run(t.kids[0], a) || run(t.kids[1], a);
    case '^': return run(t.kids[0], a) != run(t.kids[1], a);
    default: return run(t.kids[0], a) == run(t.kids[1], a);
    }
}

// The B records of a .tm2: (enable, target) -> right side.
std::map<std::pair<bool, int>, tree> rewritten(const std::string& tm2) {
    std::map<std::pair<bool, int>, tree> eqs;
    std::size_t at = 0;
    while ((at = tm2.find("\nBP", at)) != std::string::npos) {
        std::size_t body = tm2.find('\n', at + 1) + 1;
        std::size_t end = tm2.find("$", body);
        std::string block = tm2.substr(body, end - body);
        b_parser p{block};
        for (;;) {
            p.white();
            if (p.i >= block.size()) break;
            // WP0E=!P1; yields the key {true, 14} with the inversion of signal 1 as its tree;
            // without the W the key starts with false.
            bool enable = block[p.i] == 'W';
            if (enable) ++p.i;
            EXPECT_EQ(block[p.i], 'P') << block;
            ++p.i;
            int target = static_cast<int>(p.hex());
            p.white();
            ++p.i;  // = or :
            eqs[{enable, target}] = p.expression();
            p.white();
            EXPECT_EQ(block[p.i], ';');
            ++p.i;
        }
        at = end;
    }
    return eqs;
}

// ------------------------------------------------------------ the designs

struct design_case {
    const char* name;
    const char* source;
};

const char* const example_files[] = {"decoder.vlm", "counter.vlm", "enable.vlm"};

const design_case designs[] = {
    {"arithmetic_and_comparisons",
     "module a; U1 device 'P24';\n"
     "A2, A1, A0, B2, B1, B0 pin 1, 2, 3, 4, 5, 6;\n"
     "S2, S1, S0, D2, D1, D0 pin 14, 15, 16, 17, 18, 19;\n"
     "LT, LE, GT, GE, EQ, NE pin 20, 21, 22, 23, 7, 8;\n"
     "a = [A2..A0]; b = [B2..B0];\n"
     "equations\n"
     " [S2, S1, S0] = a + b;\n [D2, D1, D0] = a - b;\n"
     " LT = a < b; LE = a <= b; GT = a > b; GE = a >= b; EQ = a == b; NE = a != 5;\n"
     "end\n"},
    {"bits_constants_and_merges",
     "module b; U1 device 'P24';\n"
     "A, B, C, D pin 1, 2, 3, 4;\n"
     "X1, X2, X3, X4, X5, X6, X7 pin 14, 15, 16, 17, 18, 19, 20;\n"
     "K = 6;\n"
     "equations\n"
     " X1 = A $ B !$ C # A & !D;\n"
     " X2 = A + B - C * D;\n"
     " !X3 = A & (B # C);\n"
     " X3 = D;\n"
     " [X4, X5] = K >> 1;\n"
     " X6 = A & .X. # B == .X.;\n"
     " X7 := [A, B] + 1;\n"
     " enable X1 = !A;\n"
     "end\n"},
    {"set_operators_and_negation",
     "module c; U1 device 'P24';\n"
     "A, B, C, D pin 1, 2, 3, 4;\n"
     "Y3, Y2, Y1, Y0, Z pin 14, 15, 16, 17, 18;\n"
     "y = [Y3..Y0];\n"
     "equations\n"
     " y = -[A, B, C, D] $ [D, C, B, A] & 0b1101 # !([A, B, C, D] >= 3 * 3);\n"
     " Z = ([A, B] == [C, D]) $ ([A, B] < 2);\n"
     "end\n"},
};

std::string tm2_of(const std::string& tm1, const std::string& dir) {
    parse_test::write_file(dir + "/d.tm1", tm1);
    std::string err;
    int rc = parse_test::run_program(VOLM_RECAST_PROGRAM, {"-Id.tm1", "-Od.tm2"}, dir, &err);
    EXPECT_EQ(rc, 0) << err;
    return parse_test::read_file(dir + "/d.tm2");
}

// Compares both meanings of each output. The sets of targets must agree first; then each rewritten
// equation must give the source's level for every combination of the varied signals. An ASSERT
// that fails leaves this function but not its caller, which goes on with the next design.
void check_design(const std::string& name, const parse::compile_result& r) {
    ASSERT_TRUE(r.errors.empty()) << name;
    ASSERT_EQ(r.modules.size(), 1u);
    const parse::module_design& m = r.modules[0];
    std::map<std::pair<bool, int>, tree> eqs = rewritten(tm2_of(r.tm1, parse_test::temp_dir("sem_" + name)));
    std::vector<int> inputs;
    // Outputs are collected too, since a right side may read them back.
    for (int id : m.table)
        if (m.symbols[static_cast<std::size_t>(id)].k == parse::symbol::kind::pin ||
            m.symbols[static_cast<std::size_t>(id)].k == parse::symbol::kind::node)
            inputs.push_back(m.symbols[static_cast<std::size_t>(id)].table_index);
    ASSERT_LE(inputs.size(), 22u);
    // Every rewritten equation has a source equation and the other way round.
    outputs first = source_outputs(m, [&] {
        // All low will do here: just the keys of the result are used, and they do not depend on
        // the levels.
        assignment a;
        for (int i : inputs) a[i] = false;
        return a;
    }());
    std::set<std::pair<bool, int>> keys;
    for (auto& [k, v] : first) keys.insert(k);
    std::set<std::pair<bool, int>> b_keys;
    for (auto& [k, v] : eqs) b_keys.insert(k);
    ASSERT_EQ(keys, b_keys) << name;
    // Only the signals some right side reads are varied.
    std::set<int> read;
    std::function<void(const tree&)> walk = [&](const tree& t) {
        if (t.op == 'P') read.insert(static_cast<int>(t.value));
        for (const tree& k : t.kids) walk(k);
    };
    for (auto& [k, t] : eqs) walk(t);
    std::vector<int> varied(read.begin(), read.end());
    ASSERT_LE(varied.size(), 12u);
    for (uint32_t combo = 0; combo < (1u << varied.size()); ++combo) {
        assignment a;
        for (int i : inputs) a[i] = false;
        // Digit k of combo is the level of varied[k]: for signals 1, 2 and 3, combo 5 sets 1 and 3
        // high and 2 low. The other signals stay false but present, as at() needs.
        for (std::size_t k = 0; k < varied.size(); ++k) a[varied[k]] = (combo >> k) & 1u;
        outputs want = source_outputs(m, a);
        for (auto& [key, t] : eqs)
            ASSERT_EQ(run(t, a), want[key]) << name << ": output " << key.second << (key.first ? " enable" : "")
                                            << " for input combination " << combo;
    }
}

TEST(parse_and_recast, the_examples_mean_what_their_sources_say) {
    for (const char* file : example_files) {
        std::string report;
        parse::compile_result r =
            parse_test::compile_with_fixtures(parse_test::read_file(parse_test::source_dir() + "/examples/" + file), &report);
        ASSERT_TRUE(r.errors.empty()) << file << "\n" << report;
        check_design(file, r);
    }
}

TEST(parse_and_recast, operators_sets_and_constants_mean_what_the_source_says) {
    for (const design_case& d : designs) {
        std::string report;
        parse::compile_result r = parse_test::compile(d.source, &report);
        ASSERT_TRUE(r.errors.empty()) << d.name << "\n" << report;
        check_design(d.name, r);
    }
}

}  // namespace

#endif

#ifndef VOLM_RECAST_PROGRAM
// Shows up as skipped, so a run without RECAST does not look as if these comparisons had passed.
TEST(parse_and_recast, needs_recast_in_the_build) { GTEST_SKIP() << "RECAST is not part of this build"; }
#endif
