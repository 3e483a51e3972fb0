// Catches wrong rewriting: random equations over sets of up to six input
// signals are rewritten, and the equations RECAST writes must have the
// truth table of the equation it read, bit for bit, on every input
// combination.
#include "recast_fixture.h"

#include "passlib/pass_framework.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace recast_test;

namespace {

// Six inputs keep the truth table at 64 rows, few enough to try all of them for each equation. The
// target numbers starting at 7 are written out in check, so a change here must be carried through
// there.
constexpr int inputs = 6;  // P1..P6; targets are P7..P12

// ---------------------------------------------------------------- .tm1 side

// A value as the language defines it: a 32-bit constant, a single bit, a
// set of n bits (the last element least significant), or the don't-care.
struct value {
    // Constant, single bit, set and don't-care, in this order.
    char type;  // 'C', 'S', 'V', 'D'
    // The bits, right-aligned.
    uint32_t v;
    // Number of elements for a set, 1 for a single bit, 0 for a constant or don't-care, which take
    // their width from the other operand or the target.
    int w;
};

// Shifting a 32-bit value by 32 is undefined in C++, hence the separate case. mask(3) is 7.
uint32_t mask(int n) { return n >= 32 ? 0xffffffffu : ((1u << n) - 1); }

// Expression tree for the .tm1 side. A signal uses index, a constant v; unary and binary nodes use
// op with one or two kids, and a set keeps its elements in kids, first one most significant.
struct expr {
    enum { signal, constant, dont_care, set, unary, binary } kind;
    int index = 0;
    uint32_t v = 0;
    int op = 0;
    std::vector<expr> kids;
};

// Three operators have a mark of their own; the others are written as Q and their hexadecimal
// code, so 0x52 becomes "Q52".
std::string op_text(int op) {
    if (op == 0x57) return "&";
    if (op == 0x56) return "|";
    if (op == 0x51) return "!";
    return passlib::format_text("Q%x", op);
}

// Every binary node gets parentheses, so RECAST reads back exactly this tree and operator
// precedence cannot blur a comparison.
std::string print(const expr& e) {
    switch (e.kind) {
    case expr::signal: return passlib::format_text("P%x", e.index);
    case expr::constant: return passlib::format_text("N%x", e.v);
    case expr::dont_care: return "Xc";
    case expr::set: {
        std::string s = "[";
        for (std::size_t i = 0; i < e.kids.size(); ++i) s += (i ? "," : "") + print(e.kids[i]);
        return s + "]";
    }
    case expr::unary: return op_text(e.op) + print(e.kids[0]);
    case expr::binary: return "(" + print(e.kids[0]) + " " + op_text(e.op) + " " + print(e.kids[1]) + ")";
    }
    return "";
}

// Arithmetic on two constants, in full 32-bit unsigned words. It wraps, dividing by zero returns
// the left operand, a shift by 32 or more gives 0, and a true comparison is all ones. These are
// the rules RECAST's own evaluate is tested for, written a second time so that the two can
// disagree.
uint32_t constant_op(int op, uint32_t a, uint32_t b) {
    auto t = [](bool x) { return x ? 0xffffffffu : 0u; };
    switch (op) {
    case 0x52: return a + b;
    case 0x50: return a - b;
    case 0x53: return a * b;
    case 0x54: return b ? a / b : a;
    case 0x55: return b ? a % b : a;
    case 0x59: return b >= 32 ? 0 : a << b;
    case 0x5a: return b >= 32 ? 0 : a >> b;
    case 0x57: return a & b;
    case 0x56: return a | b;
    case 0x58: return a ^ b;
    case 0x61: return ~(a ^ b);
    case 0x5b: return t(a < b);
    case 0x5c: return t(a <= b);
    case 0x5d: return t(a > b);
    case 0x5e: return t(a >= b);
    case 0x5f: return t(a == b);
    case 0x60: return t(a != b);
    }
    ADD_FAILURE() << "operator " << op;
    return 0;
}

// n-bit operation (n = 1 for single signals); comparisons give a bit.
value bits_op(int op, uint32_t a, uint32_t b, int n) {
    // Operands are cut to n bits before anything else, so a comparison sees only the bits that
    // take part.
    uint32_t m = mask(n);
    a &= m;
    b &= m;
    auto bit = [](bool x) { return value{'S', x ? 1u : 0u, 1}; };
    auto vec = [&](uint32_t x) { return value{n == 1 ? 'S' : 'V', x & m, n}; };
    switch (op) {
    case 0x57:
    // A product equals an AND only for single bits. That suffices, because the generator does not
    // multiply sets, which RECAST refuses.
    case 0x53: return vec(a & b);
    case 0x56: return vec(a | b);
    case 0x58: return vec(a ^ b);
    case 0x61: return vec(~(a ^ b));
    case 0x52: return vec(a + b);
    case 0x50: return vec(a - b);
    case 0x5b: return bit(a < b);
    case 0x5c: return bit(a <= b);
    case 0x5d: return bit(a > b);
    case 0x5e: return bit(a >= b);
    case 0x5f: return bit(a == b);
    case 0x60: return bit(a != b);
    }
    ADD_FAILURE() << "operator " << op;
    return {};
}

// The meaning of the equation as read, for one input combination. Bit 0 of in is P1, bit 1 is P2
// and so on: in = 2 sets P2 alone.
value eval(const expr& e, uint32_t in) {
    switch (e.kind) {
    case expr::signal: return {'S', (in >> (e.index - 1)) & 1u, 1};
    case expr::constant: return {'C', e.v, 0};
    case expr::dont_care: return {'D', 0, 0};
    case expr::set: {
        uint32_t v = 0;
        // The first element ends up most significant, and only the lowest bit of each element
        // counts. With P1 = 1 and P2 = 0, [P1,P2] is 2.
        for (const auto& k : e.kids) v = (v << 1) | (eval(k, in).v & 1u);
        return {'V', v, static_cast<int>(e.kids.size())};
    }
    case expr::unary: {
        value a = eval(e.kids[0], in);
        bool negation = e.op == 0x62;
        if (a.type == 'C') return {'C', negation ? 0u - a.v : ~a.v, 0};
        // Negating a single bit leaves it as it is, since 0 - 1 is 1 again modulo 2.
        if (a.type == 'S') return {'S', negation ? a.v : (a.v ^ 1u), 1};
        // Two's complement within the width of the set: a two-element set of value 1 negates to 3.
        return {'V', (negation ? 0u - a.v : ~a.v) & mask(a.w), a.w};
    }
    case expr::binary: {
        value a = eval(e.kids[0], in), b = eval(e.kids[1], in);
        if (a.type == 'D' || b.type == 'D') {
            // The don't-care takes whatever value is simplest: equal to the
            // other operand, or the other operand itself.
            if (e.op == 0x5f || e.op == 0x61) return {'S', 1, 1};
            if (e.op == 0x60 || e.op == 0x58) return {'S', 0, 1};
            return a.type == 'D' ? b : a;
        }
        // Two constants stay a 32-bit constant; cutting them to a width here would lose carries
        // and high bits that a later operation can still use.
        if (a.type == 'C' && b.type == 'C') return {'C', constant_op(e.op, a.v, b.v), 0};
        if (a.type == 'V' || b.type == 'V') {
            // When both sides are sets they must be equally wide; the generator builds them that
            // way.
            int n = a.type == 'V' ? a.w : b.w;
            // A single bit is spread over all positions, while a constant is merely cut to the
            // width. Against a set of three, a signal that is 1 counts as 7, but the constant 1
            // stays 1.
            auto widen = [&](value x) { return x.type == 'S' ? (x.v ? mask(n) : 0u) : x.v & mask(n); };
            return bits_op(e.op, widen(a), widen(b), n);
        }
        // No set on either side: the operation is on one bit, and of a constant only the lowest
        // bit counts.
        return bits_op(e.op, a.v, b.v, 1);
    }
    }
    return {};
}

// ---------------------------------------------------------------- generator

class generator {
public:
    explicit generator(uint32_t seed) : rng_(seed) {}

    // A number from 0 to n - 1; n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    template <std::size_t N>
    int one_of(const int (&ops)[N]) {
        return ops[pick(static_cast<int>(N))];
    }

    expr signal() { return {expr::signal, 1 + pick(inputs), 0, 0, {}}; }
    // A single-signal operand that cannot fold to a constant: one that is
    // widened to a set, or compared.
    expr plain() { return pick(3) ? signal() : un(0x51, signal()); }
    // A tree made of constants alone, for RECAST to fold. Depth falls with each level, so the
    // recursion ends.
    expr constant(int depth) {
        if (depth <= 0 || pick(3) != 0) {
            expr c{expr::constant, 0, 0, 0, {}};
            int r = pick(4);
            // A quarter of the leaves are arbitrary words, a quarter all ones and half lie below
            // 16. The large ones provoke wrapping, the small ones give usable shift counts and
            // divisors.
            c.v = r == 0 ? static_cast<uint32_t>(rng_()) : r == 1 ? 0xffffffffu : static_cast<uint32_t>(pick(16));
            return c;
        }
        static const int ops[] = {0x52, 0x50, 0x53, 0x54, 0x55, 0x59, 0x5a, 0x57, 0x56,
                                  0x58, 0x61, 0x5b, 0x5c, 0x5d, 0x5e, 0x5f, 0x60};
        if (pick(5) == 0) return un(pick(2) ? 0x51 : 0x62, constant(depth - 1));
        return bin(one_of(ops), constant(depth - 1), constant(depth - 1));
    }
    // An expression that is never a set: usually one bit, though a don't-care paired with a
    // constant leaves that constant.
    expr scalar(int depth) {
        if (depth <= 0) return signal();
        static const int bops[] = {0x57, 0x56, 0x58, 0x61, 0x52, 0x50, 0x53, 0x5f, 0x60, 0x5b, 0x5c, 0x5d, 0x5e};
        static const int rels[] = {0x5f, 0x60, 0x5b, 0x5c, 0x5d, 0x5e};
        static const int dc_ops[] = {0x57, 0x56, 0x58, 0x61, 0x5f, 0x60, 0x52, 0x50};
        switch (pick(8)) {
        case 0: return signal();
        case 1: return un(pick(3) ? 0x51 : 0x62, scalar(depth - 1));
        case 2:
        case 3: {
            int op = one_of(bops);
            // Comparing single signals by magnitude, a constant's upper bits
            // would count if the other side folded to a constant too: such
            // operands stay plain signals.
            bool compare = op >= 0x5b && op <= 0x60;
            expr one = compare ? plain() : scalar(depth - 1);
            expr other = pick(3) ? (compare ? plain() : scalar(depth - 1)) : constant(1);
            return pick(2) ? bin(op, std::move(one), std::move(other)) : bin(op, std::move(other), std::move(one));
        }
        case 4:
        case 5: {
            // One n serves both sides, because RECAST refuses to compare sets of different widths.
            int n = 1 + pick(4);
            expr right = pick(3) == 0 ? constant(1) : pick(4) == 0 ? plain() : set(n, depth - 1);
            return pick(4) ? bin(one_of(rels), set(n, depth - 1), right) : bin(one_of(rels), right, set(n, depth - 1));
        }
        case 6: {
            // Sometimes a bare constant, so that a don't-care also meets a constant operand.
            expr x = pick(4) ? scalar(depth - 1) : constant(0);
            expr dc{expr::dont_care, 0, 0, 0, {}};
            return pick(2) ? bin(one_of(dc_ops), x, dc) : bin(one_of(dc_ops), dc, x);
        }
        // Tries again one level lower, which favours smaller expressions.
        default: return scalar(depth - 1);
        }
    }
    // An expression n bits wide: either n elements listed, or an operator whose operands are again
    // n wide. Multiplication is missing from the operators because RECAST rejects a product of
    // sets.
    expr set(int n, int depth) {
        static const int bops[] = {0x57, 0x56, 0x58, 0x61, 0x52, 0x50};
        if (depth <= 0 || pick(3) == 0) {
            expr s{expr::set, 0, 0, 0, {}};
            for (int i = 0; i < n; ++i) s.kids.push_back(scalar(depth > 0 ? pick(2) : 0));
            return s;
        }
        switch (pick(4)) {
        case 0: return un(pick(2) ? 0x51 : 0x62, set(n, depth - 1));
        default: {
            int r = pick(6);
            // At most one operand is a constant or a lone signal. The other is a set and fixes the
            // width to which it is cut or spread.
            expr other = r == 0 ? constant(1) : r == 1 ? plain() : set(n, depth - 1);
            return pick(3) ? bin(one_of(bops), set(n, depth - 1), other) : bin(one_of(bops), other, set(n, depth - 1));
        }
        }
    }

private:
    static expr un(int op, expr a) {
        expr e{expr::unary, 0, 0, 0, {}};
        e.op = op;
        e.kids.push_back(std::move(a));
        return e;
    }
    static expr bin(int op, expr a, expr b) {
        expr e{expr::binary, 0, 0, 0, {}};
        e.op = op;
        e.kids.push_back(std::move(a));
        e.kids.push_back(std::move(b));
        return e;
    }
    std::mt19937 rng_;
};

// ---------------------------------------------------------------- .tm2 side

struct tm2_expr {
    char kind;  // 'P', 'N', '!', '&', '|', 'x' (XOR), 'n' (XNOR)
    uint32_t v = 0;
    std::vector<tm2_expr> kids;
};

// A small recursive-descent parser for the equations RECAST writes. additive takes "|", Q58 and
// Q61 at one level from left to right, multiplicative takes the tighter "&", and unary takes "!",
// parentheses, signals and constants. A syntax error only clears ok_; parsing then unwinds
// normally and equation returns false.
class tm2_parser {
public:
    explicit tm2_parser(std::string s) : s_(std::move(s)) {}
    bool at_end() {
        skip();
        return i_ >= s_.size();
    }
    // One "target=expression;" equation.
    bool equation(uint32_t& target, tm2_expr& rhs) {
        skip();
        if (!take('P')) return false;
        target = hex();
        if (!take('=') && !take(':')) return false;
        rhs = additive();
        // ok_ is not set again, so after one malformed equation the parser accepts no more.
        return ok_ && take(';');
    }

private:
    void skip() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n')) ++i_;
    }
    // Moves on only if the character matches, so callers can try alternatives one after the other.
    bool take(char c) {
        skip();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    bool take(const char* t) {
        skip();
        if (s_.compare(i_, std::strlen(t), t) == 0) {
            i_ += std::strlen(t);
            return true;
        }
        return false;
    }
    uint32_t hex() {
        uint32_t v = 0;
        std::size_t start = i_;
        // Stops at the first character that is not a hexadecimal digit. In "P2Q58" the signal
        // number is therefore 2, and the operator is left for additive.
        while (i_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[i_])))
            v = v * 16 + static_cast<uint32_t>(std::stoi(std::string(1, s_[i_++]), nullptr, 16));
        if (i_ == start) ok_ = false;
        return v;
    }
    tm2_expr additive() {
        tm2_expr left = multiplicative();
        for (;;) {
            char k = take('|') ? '|' : take("Q58") ? 'x' : take("Q61") ? 'n' : 0;
            if (!k) return left;
            tm2_expr e{k, 0, {}};
            // What has been read so far becomes the left operand, so a|b|c is read as (a|b)|c.
            e.kids.push_back(std::move(left));
            e.kids.push_back(multiplicative());
            left = std::move(e);
        }
    }
    tm2_expr multiplicative() {
        tm2_expr left = unary();
        while (take('&')) {
            tm2_expr e{'&', 0, {}};
            e.kids.push_back(std::move(left));
            e.kids.push_back(unary());
            left = std::move(e);
        }
        return left;
    }
    tm2_expr unary() {
        if (take('!')) {
            tm2_expr e{'!', 0, {}};
            e.kids.push_back(unary());
            return e;
        }
        if (take('(')) {
            tm2_expr e = additive();
            if (!take(')')) ok_ = false;
            return e;
        }
        if (take('P')) return {'P', hex(), {}};
        if (take('N')) return {'N', hex(), {}};
        // The constant returned here is only a filler; ok_ makes equation fail.
        ok_ = false;
        return {'N', 0, {}};
    }
    std::string s_;
    std::size_t i_ = 0;
    bool ok_ = true;
};

// The value of a written expression for one input combination, numbered as in eval. The written
// form has single bits only, so a constant counts by its lowest bit.
unsigned eval2(const tm2_expr& e, uint32_t in) {
    switch (e.kind) {
    case 'P': return (in >> (e.v - 1)) & 1u;
    case 'N': return e.v & 1u;
    case '!': return eval2(e.kids[0], in) ^ 1u;
    case '&': return eval2(e.kids[0], in) & eval2(e.kids[1], in);
    case '|': return eval2(e.kids[0], in) | eval2(e.kids[1], in);
    case 'x': return eval2(e.kids[0], in) ^ eval2(e.kids[1], in);
    case 'n': return eval2(e.kids[0], in) ^ eval2(e.kids[1], in) ^ 1u;
    }
    // Equal to neither 0 nor 1, so a node of unknown kind shows up as a difference in check.
    return 2;
}

// Checks one equation; returns a description of the first difference.
std::string check(int width, const expr& rhs) {
    std::string target;
    if (width == 1) {
        target = "P7";
    } else {
        target = "[";
        // Width 3 gives "[P7,P8,P9]". Numbers are hexadecimal, so the sixth target is Pc.
        for (int i = 0; i < width; ++i) target += passlib::format_text("%sP%x", i ? "," : "", 7 + i);
        target += "]";
    }
    std::string equation = target + " = " + print(rhs) + ";";
    result r = run_tm1(one_module("AP7\n" + equation + "\n$\n", inputs + 6));
    // The generator is meant to produce only equations RECAST accepts, so a refusal counts as a
    // difference as well.
    if (r.code != 0) return equation + "\n" + r.err;
    std::string body = b_record(r.out, "P7");
    if (std::getenv("SEMANTIC_SHOW")) std::fprintf(stderr, "%s\n%s\n", equation.c_str(), body.c_str());
    std::map<uint32_t, tm2_expr> written;
    tm2_parser p(body);
    while (!p.at_end()) {
        uint32_t t = 0;
        tm2_expr e;
        if (!p.equation(t, e)) return equation + "\nunreadable output:\n" + body;
        // RECAST merges equations for one target, so a second one is an error here, not something
        // to combine.
        if (written.count(t)) return equation + "\ntwo equations for one target:\n" + body;
        written[t] = std::move(e);
    }
    // A don't-care assigned by itself leaves nothing to write: the record must be empty.
    if (rhs.kind == expr::dont_care) return written.empty() ? "" : equation + "\nnot dropped:\n" + body;
    for (uint32_t in = 0; in < (1u << inputs); ++in) {
        value v = eval(rhs, in);
        uint32_t want;
        if (width == 1) {
            want = v.type == 'V' ? (v.v != 0) : (v.v & 1u);  // a set on one signal: OR of its bits
        } else {
            // The same spreading and cutting as between operands: a single bit goes to all
            // targets, a constant gives each target its own bit.
            want = v.type == 'S' ? (v.v ? mask(width) : 0) : v.v & mask(width);
        }
        for (int bit = 0; bit < width; ++bit) {
            // Bit 0 belongs to the last target. For width 3, bit 0 is P9 and bit 2 is P7.
            uint32_t signal = static_cast<uint32_t>(7 + width - 1 - bit);
            auto it = written.find(signal);
            if (it == written.end()) return equation + "\nno equation for P" + std::to_string(signal) + ":\n" + body;
            if (eval2(it->second, in) != ((want >> bit) & 1u))
                return equation + passlib::format_text("\nP%x differs for inputs %02x:\n", signal, in) + body;
        }
    }
    return "";
}

}  // namespace

// Without the two environment variables the seed is fixed and 400 equations are tried. Another
// seed or a larger number of rounds widens the search without a rebuild.
TEST(Semantics, RewrittenEquationsKeepTheTruthTable) {
    const char* seed = std::getenv("SEMANTIC_SEED");
    const char* rounds = std::getenv("SEMANTIC_ROUNDS");
    generator g(seed ? static_cast<uint32_t>(std::atoi(seed)) : 20240601u);
    int checked = 0;
    int total = rounds ? std::atoi(rounds) : 400;
    for (int round = 0; round < total; ++round) {
        int width = 1 + g.pick(inputs);
        expr rhs;
        // Of 20 forms one is a bare don't-care, three are constants, and three test a mismatch in
        // width: a set on one target, or one signal on several. The other thirteen have matching
        // widths.
        int form = g.pick(20);
        if (form == 0) {
            rhs = expr{expr::dont_care, 0, 0, 0, {}};
        } else if (form < 4) {
            rhs = g.constant(2);
        } else if (width == 1) {
            rhs = form < 7 ? g.set(1 + g.pick(4), 2) : g.scalar(3);
        } else {
            rhs = form < 7 ? g.plain() : g.set(width, 2);
        }
        std::string difference = check(width, rhs);
        EXPECT_EQ(difference, "");
        // checked counts differences, not rounds; the loop gives up at the sixth.
        if (!difference.empty() && ++checked > 5) break;
    }
}

TEST(Semantics, TheCheckerSeesAWrongRewrite) {
    // The evaluator pair itself: a right side and its complement disagree.
    expr s{expr::signal, 2, 0, 0, {}};
    EXPECT_EQ(check(1, s), "");
    tm2_parser p("P7=!P2;\n");
    uint32_t t;
    tm2_expr e;
    // Stops on a parse failure, because e would then hold nothing fit to evaluate.
    ASSERT_TRUE(p.equation(t, e));
    // Input 2 sets P2, so the signal is 1 and its written complement 0. If these agreed, the test
    // above could not notice a wrong rewrite.
    EXPECT_NE(eval2(e, 2), eval(s, 2).v);
}
