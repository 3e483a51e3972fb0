/*
 * Reduces an expression tree to a tidied sum of products, working on nodes in place. Rewriting
 * rules run one at a time from the root until none applies, which leaves ORs above ANDs.
 * Complemented numbers are then folded, each product is turned into a right-leaning chain, sorted
 * and simplified, and last the sum gets the same treatment. The order matters: the simplifiers
 * look only at neighbours, so they need sorted chains, and products can be compared with each
 * other only once each is tidy.
 */
#include "literal_reductions.h"

#include <stdexcept>
#include <utility>

namespace literal_oracle {

using namespace reduce;

namespace {

void flip(expr_node& node) { node.polarity = node.polarity == true_polarity ? complemented : true_polarity; }

node_ptr flipped(node_ptr node) {
    flip(*node);
    return node;
}

bool is_code(const expr_node* node, uint16_t code) { return node && node->is_operator(code); }

// One rule at this node, if one applies.
bool rewrite_here(expr_node& n) {
    if (n.kind != operator_node) return false;
    switch (n.code) {
    case code_and:
        // De Morgan: !(a&b) becomes !a|!b, so the complement moves one level down towards the
        // leaves.
        if (n.polarity == complemented) {
            n.code = code_or;
            n.polarity = true_polarity;
            flip(*n.first);
            flip(*n.second);
            return true;
        }
        if (n.first->is_true_operator(code_or)) {
            node_ptr sum = std::move(n.first), r = std::move(n.second);
            // Both new products need r and a node has a single owner, so one of them gets a copy:
            // (a|b)&r becomes a&r | b&r.
            node_ptr r_copy = copy_tree(*r);
            n.code = code_or;
            n.first = make_operator(code_and, std::move(sum->first), std::move(r_copy));
            n.second = make_operator(code_and, std::move(sum->second), std::move(r));
            return true;
        }
        if (n.second->is_true_operator(code_or)) {
            node_ptr sum = std::move(n.second), l = std::move(n.first);
            node_ptr l_copy = copy_tree(*l);
            n.code = code_or;
            n.first = make_operator(code_and, std::move(l), std::move(sum->first));
            n.second = make_operator(code_and, std::move(l_copy), std::move(sum->second));
            return true;
        }
        return false;
    case code_or:
        if (n.polarity != complemented) return false;
        n.code = code_and;
        n.polarity = true_polarity;
        flip(*n.first);
        flip(*n.second);
        return true;
    case code_xor: {
        // a XOR b becomes !a&b | a&!b. The node's own polarity is left alone: a complemented XOR
        // turns into a complemented OR, which a later pass resolves by De Morgan.
        node_ptr a = std::move(n.first), b = std::move(n.second);
        node_ptr a_copy = copy_tree(*a), b_copy = copy_tree(*b);
        n.code = code_or;
        n.first = make_operator(code_and, flipped(std::move(a)), std::move(b));
        n.second = make_operator(code_and, std::move(a_copy), flipped(std::move(b_copy)));
        return true;
    }
    case code_xnor: {
        node_ptr a = std::move(n.first), b = std::move(n.second);
        node_ptr a_copy = copy_tree(*a), b_copy = copy_tree(*b);
        n.code = code_or;
        n.first = make_operator(code_and, flipped(std::move(a)), flipped(std::move(b)));
        n.second = make_operator(code_and, std::move(a_copy), std::move(b_copy));
        return true;
    }
    default: return false;
    }
}

// Applies at most one rule, trying a node before its operands and the first operand before the
// second. The caller starts again from the root, since a change below can make a rule fit higher
// up. Operands of code_enable are not entered.
bool rewrite_pass(expr_node* node) {
    if (!node) return false;
    if (rewrite_here(*node)) return true;
    if (node->kind != operator_node || node->code == code_enable) return false;
    return rewrite_pass(node->first.get()) || rewrite_pass(node->second.get());
}

// Folds the complement into the value, so !0 becomes 1. The comparisons and simplifiers read only
// a number's code and would otherwise take !0 for 0.
void true_numbers(expr_node* node) {
    if (!node) return;
    if (node->kind == number_leaf && node->polarity == complemented) {
        node->polarity = true_polarity;
        node->code = node->code ? 0 : 1;
    }
    true_numbers(node->first.get());
    true_numbers(node->second.get());
}

// Swaps the entire contents of two element nodes.
void swap_contents(expr_node& a, expr_node& b) {
    std::swap(a.kind, b.kind);
    std::swap(a.polarity, b.polarity);
    std::swap(a.code, b.code);
    std::swap(a.first, b.first);
    std::swap(a.second, b.second);
}

// The node takes the contents of `from` (a node below it).
void take_contents(expr_node& node, node_ptr from) {
    // The caller has already moved `from` out of the node, so overwriting the links here cannot
    // destroy it. The node keeps its address, and its parent's link stays valid.
    node.kind = from->kind;
    node.polarity = from->polarity;
    node.code = from->code;
    node.first = std::move(from->first);
    node.second = std::move(from->second);
}

void become_number(expr_node& node, int value) {
    node.kind = number_leaf;
    node.polarity = true_polarity;
    node.code = static_cast<uint16_t>(value);
    node.first.reset();
    node.second.reset();
}

// Rotates until no first operand is an operator c, then goes on down the second: c(c(a, b), d)
// becomes c(a, c(b, d)). The order of the elements is kept.
void make_chain(expr_node& node, uint16_t c) {
    while (is_code(node.first.get(), c)) {
        node_ptr inner = std::move(node.first);  // c(a, b)
        node_ptr d = std::move(node.second);
        node.first = std::move(inner->first);
        inner->first = std::move(inner->second);
        inner->second = std::move(d);
        node.second = std::move(inner);  // c(b, d)
    }
    if (is_code(node.second.get(), c)) make_chain(*node.second, c);
}

// Counts operator nodes along the second links; a chain of n nodes holds n + 1 elements.
int chain_nodes(const expr_node* head, uint16_t c) {
    int n = 0;
    for (const expr_node* k = head; is_code(k, c); k = k->second.get()) ++n;
    return n;
}

expr_node* element(expr_node* head, uint16_t c, int i) {
    int n = chain_nodes(head, c);
    expr_node* k = head;
    for (int step = 0; step < i; ++step) k = k->second.get();
    // The last element has no chain node of its own: it is the second operand of the last node. In
    // a&(b&d), n is 2, and i = 2 gives d itself.
    return i < n ? k->first.get() : k;
}

// `exchanged` means that y belongs before x; it is returned whether or not the contents were
// swapped.
enum order { in_order, equal, exchanged };

order compare(expr_node& x, expr_node& y, bool swap);

order answer(order o, expr_node& x, expr_node& y, bool swap) {
    if (o == exchanged && swap) swap_contents(x, y);
    return o;
}

// Numbers come first, then signals, then operators. Signals go by code, with the complemented one
// ahead of the true one; products go by length, then element by element. This puts duplicates and
// complements side by side for the simplifiers.
order compare(expr_node& x, expr_node& y, bool swap) {
    auto rank = [](const expr_node& n) { return n.kind == number_leaf ? 0 : n.kind == signal_leaf ? 1 : 2; };
    if (rank(x) != rank(y)) return answer(rank(x) < rank(y) ? in_order : exchanged, x, y, swap);
    if (x.kind == number_leaf) {
        if (x.code == y.code) return equal;
        return answer(x.code < y.code ? in_order : exchanged, x, y, swap);
    }
    if (x.kind == signal_leaf) {
        if (x.code != y.code) return answer(x.code < y.code ? in_order : exchanged, x, y, swap);
        if (x.polarity == y.polarity) return equal;
        return answer(x.polarity == complemented ? in_order : exchanged, x, y, swap);
    }
    int nx = chain_nodes(&x, x.code), ny = chain_nodes(&y, x.code);
    if (nx != ny) return answer(nx < ny ? in_order : exchanged, x, y, swap);
    if (x.code != code_and || y.code != code_and) throw std::logic_error("non-AND chains compared");
    order first = compare(*x.first, *y.first, false);
    if (first != equal) return answer(first, x, y, swap);
    // The elements so far are equal, so swapping only the remaining tails has the same effect as
    // swapping the whole products.
    return compare(*x.second, *y.second, swap);
}

// Insertion sort that swaps contents and leaves the links alone: 3,1,2 becomes 1,3,2, then 1,2,3.
// The inner loop stops at the first pair that needed no exchange.
void sort_chain(expr_node& head, uint16_t c) {
    int n = chain_nodes(&head, c);
    for (int i = 0; i < n; ++i) {
        order last = compare(*element(&head, c, i), *element(&head, c, i + 1), true);
        for (int j = i; last == exchanged && j > 0; --j)
            last = compare(*element(&head, c, j - 1), *element(&head, c, j), true);
    }
}

bool equal_elements(const expr_node& a, const expr_node& b) {
    if (a.kind != b.kind || a.polarity != b.polarity) return false;
    if (a.kind == signal_leaf) return a.code == b.code;
    if (a.kind != operator_node) throw std::logic_error("numbers compared for equality");
    if (a.code != b.code || !equal_elements(*a.first, *b.first)) return false;
    // For code_enable only the first operand decides equality.
    return a.code == code_enable || equal_elements(*a.second, *b.second);
}

// Tests one direction only, a complemented and b true, which is the order the sort gives such a
// pair.
bool complementary(const expr_node& a, const expr_node& b) {
    if (a.polarity != complemented || b.polarity != true_polarity || a.kind != b.kind) return false;
    if (a.kind == signal_leaf) return a.code == b.code;
    return a.code == b.code && equal_elements(*a.first, *b.first) &&
           (a.code == code_enable || equal_elements(*a.second, *b.second));
}

// One change at most; true when something changed.
bool simplify_and(expr_node& head) {
    for (expr_node* k = &head; is_code(k, code_and); k = k->second.get()) {
        expr_node& e = *k->first;
        expr_node& next = is_code(k->second.get(), code_and) ? *k->second->first : *k->second;
        if (e.kind == number_leaf) {
            // A zero replaces only the chain from k on. With P1&!P2&P2 the tail becomes 0, giving
            // P1&0; the next sort moves the 0 to the front, and the next call reduces the whole
            // product to 0.
            if (e.code == 0) become_number(*k, 0);
            else take_contents(*k, std::move(k->second));
            return true;
        }
        if (e.kind != signal_leaf) throw std::logic_error("operator in a product");
        if (next.kind == signal_leaf && next.code == e.code) {
            if (next.polarity == e.polarity) {
                // The duplicate is dropped by letting its chain node become the rest of the chain;
                // if that is the last element, the node turns into a leaf.
                take_contents(*k, std::move(k->second));
                return true;
            }
            if (e.polarity == complemented) {
                become_number(*k, 0);
                return true;
            }
        }
    }
    return false;
}

bool simplify_or(expr_node& head) {
    for (expr_node* k = &head; is_code(k, code_or); k = k->second.get()) {
        expr_node& e = *k->first;
        expr_node& next = is_code(k->second.get(), code_or) ? *k->second->first : *k->second;
        if (e.kind == number_leaf) {
            // Mirror of the product case: 1 absorbs the rest of the sum, and 0 is dropped.
            if (e.code == 1) become_number(*k, 1);
            else take_contents(*k, std::move(k->second));
            return true;
        }
        // equal_elements throws on numbers, so they must not reach it.
        if (next.kind == number_leaf) continue;
        if (equal_elements(e, next)) {
            take_contents(*k, std::move(k->second));
            return true;
        }
        if (complementary(e, next)) {
            become_number(*k, 1);
            return true;
        }
    }
    return false;
}

// Sorts again after each single change, because a new number may stand at the end of the chain
// while the simplifiers expect numbers in front.
void tidy(expr_node& node, uint16_t c) {
    if (!node.is_operator(c)) return;
    make_chain(node, c);
    sort_chain(node, c);
    while (c == code_and ? simplify_and(node) : simplify_or(node)) sort_chain(node, c);
}

// Walks the ORs in whatever shape rewriting left them. P2&P1 and P1&P2 are recognised as
// duplicates in the sum only after both have been sorted here.
void tidy_products(expr_node& node) {
    if (node.is_operator(code_or)) {
        tidy_products(*node.first);
        tidy_products(*node.second);
    } else if (node.is_operator(code_and)) {
        tidy(node, code_and);
    }
}

}  // namespace

// Takes ownership of the tree, which must not be null, and returns the same root node with its
// contents reduced.
node_ptr simple_reductions(node_ptr right) {
    while (rewrite_pass(right.get())) {
    }
    true_numbers(right.get());
    tidy_products(*right);
    tidy(*right, code_or);
    return right;
}

}  // namespace literal_oracle
