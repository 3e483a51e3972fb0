/*
 * Parses one equation by recursive descent into a tree of node values. An expression joins terms,
 * a term joins factors, and a factor is a primary with optional prefixes, so multiplicative
 * operators bind more tightly than the rest. Each level asks peek_binary for operators of its own
 * class and leaves another class to the level above. The parser object must last for the whole
 * right side, because it may hold an operator code already taken from the reader.
 */
#include "arraygen/equation.h"

#include "arraygen/messages.h"
#include "passlib/token_stream.h"

namespace arraygen {

namespace {

constexpr int nesting_limit = 200;

class parser {
public:
    parser(tm3_reader& r, unsigned count) : r_(r), count_(count) {}

    node expression(int depth) { return expression_from(factor(depth), depth); }
    // Continues an expression whose first factor has been read.
    node expression_from(node first, int depth);
    node factor(int depth);

private:
    // The operator at the current character, or 0 (nothing is taken).
    int peek_binary(passlib::op_class wanted);
    node term_from(node first, int depth);
    node primary(int depth);

    tm3_reader& r_;
    unsigned count_;
    int pending_q_ = 0;  // a "Q" code read but not yet used
};

// Appends right to left's operands or wraps both in a new node. The flag chained becomes true once
// the calling loop has built left itself, so a|b|c is one node with three operands, while in
// (a|b)|c the parenthesised node stays an operand of its own.
void combine(node& left, int code, node right, bool& chained) {
    if (chained && left.kind == node::op && left.code == code && !left.complemented) {
        left.operands.push_back(std::move(right));
        return;
    }
    node n;
    n.kind = node::op;
    n.code = code;
    n.operands.push_back(std::move(left));
    n.operands.push_back(std::move(right));
    left = std::move(n);
    chained = true;
}

// A "Q" code is taken from the reader before its class is known, so one of the wrong class waits
// in pending_q_. If term_from meets an additive code it gets 0 and ends the term, and
// expression_from then picks up the same code. A class other than multiplicative counts as
// additive.
int parser::peek_binary(passlib::op_class wanted) {
    r_.skip_white();
    int code = 0;
    if (pending_q_) {
        code = pending_q_;
    } else if (r_.current() == '|') {
        code = passlib::op_or;
    } else if (r_.current() == '&') {
        code = passlib::op_and;
    } else if (r_.current() == 'Q') {
        r_.next();
        pending_q_ = static_cast<int>(r_.read_hex16());
        code = pending_q_;
    } else {
        return 0;
    }
    passlib::op_class c = passlib::class_of(code);
    bool multiplicative = c == passlib::op_class::multiplicative;
    bool is_wanted = wanted == passlib::op_class::multiplicative ? multiplicative : !multiplicative;
    if (!is_wanted) return 0;
    if (pending_q_) pending_q_ = 0;
    else r_.next();
    return code;
}

node parser::expression_from(node first, int depth) {
    node left = term_from(std::move(first), depth);
    bool chained = false;
    while (int code = peek_binary(passlib::op_class::additive))
        combine(left, code, term_from(factor(depth), depth), chained);
    return left;
}

node parser::term_from(node first, int depth) {
    node left = std::move(first);
    bool chained = false;
    while (int code = peek_binary(passlib::op_class::multiplicative))
        combine(left, code, factor(depth), chained);
    return left;
}

node parser::factor(int depth) {
    // Prefixes and parentheses both raise depth by one, so this test bounds the recursion for
    // either; depth 200 is accepted and 201 refused.
    if (depth > nesting_limit) intermediate(425);
    r_.skip_white();
    int code = 0;
    if (r_.current() == '!') {
        r_.next();
        code = passlib::op_not;
    } else if (r_.current() == 'W') {
        r_.next();
        code = passlib::op_enable;
    } else if (r_.current() == 'Q') {
        r_.next();
        code = static_cast<int>(r_.read_hex16());
    } else {
        return primary(depth);
    }
    node operand = factor(depth + 1);
    if (code == passlib::op_not) {
        // The flag is toggled, not set, so "!!a" comes out as plain a.
        operand.complemented = !operand.complemented;
        return operand;
    }
    // The enable prefix, or a unary operator written with its code: kept so
    // that the mapping can refuse it by name.
    node n;
    n.kind = node::op;
    n.code = code;
    n.operands.push_back(std::move(operand));
    return n;
}

node parser::primary(int depth) {
    r_.skip_white();
    node n;
    switch (r_.current()) {
    case '(':
        r_.next();
        n = expression(depth + 1);
        if (pending_q_) intermediate(422);
        r_.expect(')', 422);
        return n;
    case 'P':
        n.kind = node::reference;
        // The "P" is left in the reader for read_reference, unlike the letters of the next two
        // cases, which are taken first.
        n.index = r_.read_reference(count_);
        return n;
    case 'N':
        r_.next();
        n.kind = node::constant;
        n.value = r_.read_hex32();
        return n;
    case 'X':
        r_.next();
        n.kind = node::dont_care;
        n.value = r_.read_hex16();
        return n;
    default: intermediate(423);
    }
}

}  // namespace

void read_equation(tm3_reader& r, unsigned symbol_count, equation& eq) {
    r.skip_white();
    eq.enable = false;
    if (r.current() == 'W') {
        eq.enable = true;
        r.next();
    }
    eq.target = r.read_reference(symbol_count);
    r.skip_white();
    if (r.current() == '=') eq.registered = false;
    else if (r.current() == ':') eq.registered = true;
    else intermediate(405);
    r.next();
    r.skip_white();
    eq.complemented = false;
    parser p(r, symbol_count);
    if (r.current() == '!') {
        // "!(" right side ")" is the complement of the whole equation (the
        // record header's "!"); a "!" that covers only a first factor
        // belongs to the right side.
        r.next();
        r.skip_white();
        node first;
        if (r.current() == '(') {
            r.next();
            first = p.expression(1);
            r.expect(')', 422);
            r.skip_white();
            // The character after ")" decides. "=!(a|b);" sets eq.complemented and leaves the tree
            // as it is, while "=!(a|b)&c;" complements the parenthesised factor alone and
            // continues the expression from it.
            if (r.current() == ';') {
                eq.complemented = true;
                eq.right = std::move(first);
                r.next();
                return;
            }
        } else {
            first = p.factor(1);
        }
        first.complemented = !first.complemented;
        eq.right = p.expression_from(std::move(first), 0);
    } else {
        eq.right = p.expression(0);
    }
    r.expect(';', 424);
}

uint32_t constant_value(const node& n) {
    // Only 0 and 1 are inverted: a complemented 1 gives 0, a complemented 5 stays 5.
    if (n.value <= 1 && n.complemented) return n.value ^ 1u;
    return n.value;
}

}  // namespace arraygen
