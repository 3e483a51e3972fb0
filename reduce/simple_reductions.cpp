#include "reduce/simple_reductions.h"

#include <algorithm>
#include <vector>

#include "passlib/pass_framework.h"
#include "reduce/messages.h"
#include "reduce/reduce_state.h"

namespace reduce {

namespace {

using literal = sum_literal;
using product = reduced_product;
using sum = reduced_sum;

// Element order of two leaves: numbers first by value; signals by index,
// the complemented one before the true one.
int compare_literals(const literal& a, const literal& b) {
    if (a.kind != b.kind) return a.kind == number_leaf ? -1 : 1;
    if (a.code != b.code) return a.code < b.code ? -1 : 1;
    if (a.kind == number_leaf || a.polarity == b.polarity) return 0;
    return a.polarity == complemented ? -1 : 1;
}

bool literal_less(const literal& a, const literal& b) { return compare_literals(a, b) < 0; }

// The element order of literals as one number: numbers by value, then
// signals by index with the complemented one first (the two polarities of
// a number, which are never both there after the tidying, rank alike).
inline uint32_t literal_rank(const literal& lit) {
    if (lit.kind == number_leaf) return lit.code;
    return 0x20000u | (uint32_t{lit.code} << 1) | (lit.polarity == complemented ? 0u : 1u);
}

void tidy_product(product& p);
bool element_less(const product& a, const product& b);

// Expands a subtree, complemented when `negate`, into its products. Every
// product keeps its literals in any order: the tidying sorts them.
//
// The products of a subtree are appended to the sum being built, so a long
// OR chain is one growing sum instead of a join per operator; and a product
// (an AND chain of literals) is built in place, its literals appended,
// instead of multiplying out sums of one product at every AND. Both give the
// products the multiplying out gives (in another order, which the tidying
// removes), and the progress ticks it gives: one per node, one per pair of
// products multiplied (a pair of single products counts, and gives a
// product, only when neither is always false, as the compaction before a
// cross leaves them).
class expander {
public:
    sum expand(const expr_node& node, bool negate) {
        sum s;
        expand_into(node, negate, s);
        return s;
    }

private:
    // What expand_into appended: exactly one product (the last of the
    // sum), and whether that product is always false.
    struct shape {
        bool single = false;
        bool zero = false;
    };

    shape expand_into(const expr_node& node, bool negate, sum& out) {
        progress_tick();
        if (node.is_leaf()) {
            literal lit = leaf_literal(node, negate);
            out.push_back(product{lit});
            return {true, is_zero(lit)};
        }
        if (node.kind != operator_node) internal_error(312);
        bool n = negate != (node.polarity == complemented);
        switch (node.code) {
        case code_and:
            need_operands(node, 306);
            return n ? join_into(node, true, out) : cross_into(node, false, out);
        case code_or:
            need_operands(node, 307);
            return n ? cross_into(node, true, out) : join_into(node, false, out);
        case code_xor:
            // a ^ b is !a & b | a & !b.
            need_operands(node, 308);
            if (!n)
                append(out, join(cross(expand(*node.first, true), expand(*node.second, false)),
                                 cross(expand(*node.first, false), expand(*node.second, true))));
            else
                append(out, cross(join(expand(*node.first, false), expand(*node.second, true)),
                                  join(expand(*node.first, true), expand(*node.second, false))));
            return {};
        case code_xnor:
            // a !^ b is !a & !b | a & b.
            need_operands(node, 350);
            if (!n)
                append(out, join(cross(expand(*node.first, true), expand(*node.second, true)),
                                 cross(expand(*node.first, false), expand(*node.second, false))));
            else
                append(out, cross(join(expand(*node.first, false), expand(*node.second, false)),
                                  join(expand(*node.first, true), expand(*node.second, true))));
            return {};
        case code_enable: internal_error(310);
        default: internal_error(305);
        }
    }

    static literal leaf_literal(const expr_node& node, bool negate) {
        literal lit{node.kind, node.polarity, node.code};
        if (negate) lit.polarity = lit.polarity == complemented ? true_polarity : complemented;
        if (lit.kind == number_leaf && lit.polarity == complemented) {
            lit.polarity = true_polarity;
            lit.code = lit.code ? 0 : 1;
        }
        return lit;
    }

    static bool is_zero(const literal& lit) { return lit.kind == number_leaf && lit.code == 0; }

    // The operands' products side by side in one sum.
    shape join_into(const expr_node& node, bool negate, sum& out) {
        expand_into(*node.first, negate, out);
        expand_into(*node.second, negate, out);
        return {};
    }

    // The operands' sums multiplied out; two single products become one
    // product in place.
    shape cross_into(const expr_node& node, bool negate, sum& out) {
        const std::size_t first = out.size();
        shape a = expand_into(*node.first, negate, out);
        if (a.single && node.second->is_leaf()) {
            // The next literal of an AND chain, appended to its product.
            progress_tick();
            literal lit = leaf_literal(*node.second, negate);
            if (a.zero || is_zero(lit)) {
                out.resize(first);
                return {};
            }
            progress_tick();
            product& p = out[first];
            bool zero = false;
            if (lit.kind == signal_leaf)
                for (const literal& l : p)
                    if (l.kind == signal_leaf && l.code == lit.code && l.polarity != lit.polarity) zero = true;
            if (p.size() == p.capacity()) p.reserve(std::max<std::size_t>(8, 2 * p.size()));
            p.push_back(lit);
            return {true, zero};
        }
        const std::size_t second = out.size();
        shape b = expand_into(*node.second, negate, out);
        if (a.single && b.single) {
            // An always-false side leaves no product, as its compaction
            // would; otherwise the pair is one product, which may itself be
            // always false (the tidying drops it).
            if (a.zero || b.zero) {
                out.resize(first);
                return {};
            }
            progress_tick();
            product& p = out[first];
            const product& q = out[second];
            bool zero = meet_complements(p, q);
            p.insert(p.end(), q.begin(), q.end());
            out.pop_back();
            return {true, zero};
        }
        sum left(std::make_move_iterator(out.begin() + static_cast<std::ptrdiff_t>(first)),
                 std::make_move_iterator(out.begin() + static_cast<std::ptrdiff_t>(second)));
        sum right(std::make_move_iterator(out.begin() + static_cast<std::ptrdiff_t>(second)),
                  std::make_move_iterator(out.end()));
        out.resize(first);
        append(out, cross(std::move(left), std::move(right)));
        return {};
    }

    // Whether a signal of one product appears complemented in the other
    // (numbers are settled by the caller).
    static bool meet_complements(const product& p, const product& q) {
        const product& small = p.size() < q.size() ? p : q;
        const product& large = p.size() < q.size() ? q : p;
        if (small.size() <= 8) {
            for (const literal& s : small) {
                if (s.kind != signal_leaf) continue;
                for (const literal& l : large)
                    if (l.kind == signal_leaf && l.code == s.code && l.polarity != s.polarity) return true;
            }
            return false;
        }
        product a = small, b = large;
        std::sort(a.begin(), a.end(), literal_less);
        std::sort(b.begin(), b.end(), literal_less);
        std::size_t i = 0, j = 0;
        while (i < a.size() && j < b.size()) {
            if (a[i].kind != signal_leaf) { ++i; continue; }
            if (b[j].kind != signal_leaf) { ++j; continue; }
            if (a[i].code != b[j].code) {
                if (a[i].code < b[j].code) ++i;
                else ++j;
                continue;
            }
            if (a[i].polarity != b[j].polarity) return true;
            ++i;
        }
        return false;
    }

    static void append(sum& out, sum more) {
        if (out.empty()) {
            out = std::move(more);
            return;
        }
        out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }

private:
    static void need_operands(const expr_node& node, int number) {
        if (!node.first || !node.second) internal_error(number);
    }

    static sum join(sum a, sum b) {
        append(a, std::move(b));
        return a;
    }

    static sum cross(sum a, sum b) {
        compact(a);
        compact(b);
        if (a.size() * b.size() > most_products) passlib::fatal_error(0);
        sum result;
        result.reserve(a.size() * b.size());
        for (const auto& x : a)
            for (const auto& y : b) {
                progress_tick();
                product p;
                p.reserve(x.size() + y.size());
                p.insert(p.end(), x.begin(), x.end());
                p.insert(p.end(), y.begin(), y.end());
                result.push_back(std::move(p));
            }
        return result;
    }

    // Before a sum is multiplied out, its always-false products and the
    // repeats of a product go: every product made from them would be
    // dropped by the tidying at the end, so the result is the same, but a
    // complemented sum of many products no longer grows as the product of
    // all their lengths (16 minterms of 4 inputs: 4^16 products before).
    static void compact(sum& s) {
        for (auto& p : s) tidy_product(p);
        std::erase_if(s, [](const product& p) { return p.size() == 1 && p[0].kind == number_leaf && p[0].code == 0; });
        std::sort(s.begin(), s.end(), element_less);
        s.erase(std::unique(s.begin(), s.end()), s.end());
    }

    // Beyond this many products a sum is "memory overflow" rather than a
    // run that takes the machine's memory.
    static constexpr std::size_t most_products = std::size_t{1} << 22;
};

const literal number_zero{number_leaf, true_polarity, 0};
const literal number_one{number_leaf, true_polarity, 1};

// A product tidied: sorted, 1 and repeated literals dropped; 0 or a literal
// with its complement make the product the number 0. A product of numbers 1
// only is the number 1.
void tidy_product(product& p) {
    std::sort(p.begin(), p.end(), literal_less);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const literal lit = p[i];
        if (lit.kind == number_leaf) {
            if (lit.code == 0) {
                p.assign(1, number_zero);
                return;
            }
            continue;
        }
        if (kept != 0 && p[kept - 1].code == lit.code) {
            if (p[kept - 1].polarity == lit.polarity) continue;
            p.assign(1, number_zero);
            return;
        }
        p[kept++] = lit;
    }
    if (kept == 0) p.assign(1, number_one);
    else p.resize(kept);
}

// Element order in a sum: leaves first (in literal order), then products by
// length and literal by literal.
bool element_less(const product& a, const product& b) {
    bool leaf_a = a.size() == 1, leaf_b = b.size() == 1;
    if (leaf_a != leaf_b) return leaf_a;
    if (a.size() != b.size()) return a.size() < b.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        uint32_t x = literal_rank(a[i]), y = literal_rank(b[i]);
        if (x != y) return x < y;
    }
    return false;
}

// Sorts a sum in element order. A long sum is sorted as indices over one
// buffer of literal ranks rather than by chasing every product's own
// vector; equal elements are equal products, so the order is the same.
void sort_elements(sum& s) {
    const std::size_t n = s.size();
    if (n < 64) {
        std::sort(s.begin(), s.end(), element_less);
        return;
    }
    std::vector<uint32_t> ranks, start(n + 1);
    std::size_t literals = 0;
    for (const product& p : s) literals += p.size();
    ranks.reserve(literals);
    for (std::size_t i = 0; i < n; ++i) {
        start[i] = static_cast<uint32_t>(ranks.size());
        for (const literal& lit : s[i]) ranks.push_back(literal_rank(lit));
    }
    start[n] = static_cast<uint32_t>(ranks.size());
    std::vector<uint32_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
    const uint32_t* r = ranks.data();
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        uint32_t size_a = start[a + 1] - start[a], size_b = start[b + 1] - start[b];
        if ((size_a == 1) != (size_b == 1)) return size_a == 1;
        if (size_a != size_b) return size_a < size_b;
        return std::lexicographical_compare(r + start[a], r + start[a + 1], r + start[b], r + start[b + 1]);
    });
    // In place, cycle by cycle: element j becomes the old element order[j].
    for (std::size_t i = 0; i < n; ++i) {
        if (order[i] == i) continue;
        product first = std::move(s[i]);
        std::size_t j = i;
        while (order[j] != i) {
            std::size_t next = order[j];
            s[j] = std::move(s[next]);
            order[j] = static_cast<uint32_t>(j);
            j = next;
        }
        s[j] = std::move(first);
        order[j] = static_cast<uint32_t>(j);
    }
}

void tidy_sum(sum& s) {
    for (auto& p : s) {
        progress_tick();
        tidy_product(p);
    }
    sort_elements(s);
    // The kept products move down to the front of the sum.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        product& p = s[i];
        if (p.size() == 1 && p[0].kind == number_leaf) {
            if (p[0].code == 1) {
                s.assign(1, product{number_one});
                return;
            }
            continue;
        }
        if (kept != 0 && s[kept - 1] == p) continue;
        // A signal and its complement sort next to each other.
        if (p.size() == 1 && kept != 0 && s[kept - 1].size() == 1 && s[kept - 1][0].code == p[0].code) {
            s.assign(1, product{number_one});
            return;
        }
        if (kept != i) s[kept] = std::move(p);
        ++kept;
    }
    s.resize(kept);
    if (kept == 0) s.push_back(product{number_zero});
}

node_ptr leaf_node(const literal& lit) {
    return lit.kind == number_leaf ? make_number(lit.code) : make_signal(lit.code, lit.polarity);
}

// A chain c(x1, c(x2, ... c(xn-1, xn))) built from the back.
template <typename Items, typename Make>
node_ptr make_chain(uint16_t code, const Items& items, Make make_item) {
    node_ptr chain = make_item(items.back());
    for (std::size_t i = items.size() - 1; i-- > 0;) chain = make_operator(code, make_item(items[i]), std::move(chain));
    return chain;
}

}  // namespace

reduced_sum simple_reductions(const expr_node& right) {
    sum s = expander().expand(right, false);
    tidy_sum(s);
    return s;
}

reduced_sum simple_reductions(const flat_sum& right) {
    // As the expansion of the tree: a tick per node (leaves, the AND chain
    // of every product, the OR chain), a tick per pair of literals
    // multiplied while the product so far is not always false, and a
    // product in the sum unless an always-false part was multiplied on.
    sum s;
    s.reserve(right.term_ends.size());
    std::vector<uint8_t> seen;  // by symbol index: bit 0 true, bit 1 complemented
    std::size_t begin = 0;
    for (std::size_t end : right.term_ends) {
        if (end <= begin || end > right.literals.size()) internal_error(312);
        product p;
        p.reserve(end - begin);
        bool present = true, zero = false;
        for (std::size_t i = begin; i < end; ++i) {
            progress_tick();
            if (i != begin) progress_tick();  // the AND node above this literal
            literal lit = right.literals[i];
            if (lit.kind == number_leaf && lit.polarity == complemented) {
                lit.polarity = true_polarity;
                lit.code = lit.code ? 0 : 1;
            }
            bool lit_zero = lit.kind == number_leaf && lit.code == 0;
            if (i == begin) {
                zero = lit_zero;
            } else {
                if (!present) continue;
                if (zero || lit_zero) {
                    present = false;
                    continue;
                }
                progress_tick();
            }
            if (lit.kind == signal_leaf) {
                if (lit.code >= seen.size()) seen.resize(std::size_t{lit.code} + 1, 0);
                uint8_t bit = lit.polarity == complemented ? 2 : 1;
                if (seen[lit.code] & ~bit & 3) zero = true;
                seen[lit.code] |= bit;
            }
            p.push_back(lit);
        }
        for (const literal& lit : p)
            if (lit.kind == signal_leaf) seen[lit.code] = 0;
        if (present) s.push_back(std::move(p));
        begin = end;
    }
    for (std::size_t t = 1; t < right.term_ends.size(); ++t) progress_tick();  // the OR chain
    tidy_sum(s);
    return s;
}

node_ptr flat_tree(const flat_sum& right) {
    node_ptr sum;
    std::size_t begin = 0;
    for (std::size_t end : right.term_ends) {
        node_ptr product;
        for (std::size_t i = begin; i < end; ++i) {
            const literal& lit = right.literals[i];
            node_ptr leaf = lit.kind == number_leaf ? make_number(lit.code, lit.polarity) : make_signal(lit.code, lit.polarity);
            product = product ? make_operator(code_and, std::move(product), std::move(leaf)) : std::move(leaf);
        }
        sum = sum ? make_operator(code_or, std::move(sum), std::move(product)) : std::move(product);
        begin = end;
    }
    if (!sum) internal_error(312);
    return sum;
}

node_ptr sum_tree(const reduced_sum& s) {
    return make_chain(code_or, s, [](const product& p) { return make_chain(code_and, p, leaf_node); });
}

}  // namespace reduce
