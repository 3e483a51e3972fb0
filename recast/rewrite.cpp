/*
 * Reduces equations on sets and numbers to logic on single bits, then tidies each group's list of
 * equations. rewrite works on operands first: combine or unary_rule settles them, and set
 * operators are then split by element_wise, adder, equality_chain or comparator. The done mark on
 * a node keeps shared parts from being worked through again. Nodes are changed in place where
 * possible, but a rule may also put a different node into the slot it was given. The list steps
 * expect equations that rewrite has already split, and run in the order set by rewrite_module.
 */
#include "recast/rewrite.h"

#include "passlib/token_stream.h"
#include "recast/messages.h"

#include <memory>
#include <optional>
#include <utility>

namespace recast {

using namespace passlib;  // operator codes

// After a dot the next 500 calls just count down and the 501st prints again; the 80th dot ends the
// line.
void progress_display::tick() {
    if (countdown != 0) {
        --countdown;
        return;
    }
    err() << '.';
    countdown = 500;
    if (++dots_on_line == 80) {
        err() << '\n';
        dots_on_line = 0;
    }
}

void progress_display::end_module() {
    if (dots_on_line != 0) err() << '\n';
}

// Folds on full 32-bit values: NOT 0 is ffffffff, and negating 0 wraps round to 0. The second
// value plays no part for NOT and negation. An operator that fold_binary gives no value for ends
// in TH75.
uint32_t evaluate(int op, uint32_t a, uint32_t b) {
    if (op == op_not) return ~a;
    if (op == op_neg) return ~a + 1;
    if (std::optional<uint32_t> v = fold_binary(op, a, b)) return *v;
    th_error(75);
}

namespace {

// After rewriting, a signal or a remaining operator stands for one bit. The reference must not be
// null.
bool is_scalar_operand(const node_ref& n) { return n->kind == kind_signal || n->kind == kind_operator; }

// Held by a unique_ptr while it is filled, so an error raised halfway still frees it; make_set
// then takes it over through release().
std::unique_ptr<element_array> array_of(int n) { return std::unique_ptr<element_array>(new_element_array(n)); }

}  // namespace

// ---------------------------------------------------------------- rewrite

void rewriter::rewrite(node_ref& slot) {
    progress_.tick();
    if (!slot || slot->done) return;
    if (slot->kind == kind_operator) {
        // n may be used after combine only when that returns go_on. On stop the slot may hold
        // another node and n may already be freed, which is why the cases below test the result
        // first.
        node& n = *slot;
        if (!n.first) th_error(223);
        int op = static_cast<int>(n.value);
        if (class_of(op) != op_class::unary && !n.second) th_error(224);
        switch (op) {
        case op_enable:
        case op_not:
        case op_neg: unary_rule(slot); break;
        case op_assign:
        case op_register:
        case op_and:
        case op_or:
        case op_xor:
        case op_xnor:
            if (combine(slot) == step::go_on && n.first->kind == kind_set) element_wise(slot);
            break;
        case op_add:
            if (combine(slot) == step::go_on) {
                if (n.first->kind == kind_set) {
                    adder(slot);
                } else {
                    // One bit has no room for a carry, so the sum is XOR. The second pass is
                    // needed for constants: combine has no identity for addition, but as XOR it
                    // turns x + 1 into NOT x.
                    n.value = op_xor;
                    rewrite(slot);
                }
            }
            break;
        case op_sub:
            if (combine(slot) == step::go_on) {
                // a - b is a + (-b). With sets of four, 5 - 3 becomes 5 + 13 = 18, and the adder's
                // dropped carry leaves 2.
                n.value = op_add;
                n.second = new_operator(op_neg, n.second);
                rewrite(slot);
            }
            break;
        case op_mul:
            if (combine(slot) == step::go_on) {
                // For single bits the product is AND; there is no rule that multiplies sets.
                if (n.first->kind == kind_set) tg_error(235);
                n.value = op_and;
            }
            break;
        case op_div:
        case op_mod:
        case op_shl:
        case op_shr:
            // Just a folded constant gets through. The kind is tested too because combine also
            // stops when a don't-care operand yields the other operand, which may be a signal.
            if (combine(slot) == step::go_on || slot->kind != kind_constant) tg_error(236);
            break;
        case op_eq:
        case op_ne:
            if (combine(slot) == step::go_on) {
                if (n.first->kind == kind_set) equality_chain(slot, op == op_eq);
                else n.value = op == op_eq ? op_xnor : op_xor;
            }
            break;
        case op_lt:
            if (combine(slot) == step::go_on) {
                if (n.first->kind == kind_set) {
                    comparator(slot);
                } else {
                    // On single bits a < b holds only for a = 0 and b = 1, which is NOT a AND b.
                    n.value = op_and;
                    n.first = new_operator(op_not, n.first);
                }
            }
            break;
        case op_le:  // a <= b is !(b < a)
        case op_ge:  // a >= b is !(a < b)
        {
            // The comparison is built from shared operands while n still holds them; n then
            // becomes the NOT above it, and the new comparison is rewritten as its operand.
            node_ref less = op == op_le ? new_operator(op_lt, n.second, n.first) : new_operator(op_lt, n.first, n.second);
            n.value = op_not;
            n.first = std::move(less);
            n.second.reset();
            rewrite(slot);
            break;
        }
        case op_gt:  // a > b is b < a
            std::swap(n.first, n.second);
            n.value = op_lt;
            rewrite(slot);
            break;
        default: th_error(207);
        }
    }
    // Also reached when a case above has just turned the node into a set. The element operators
    // made by element_wise, adder and unary_rule are still raw and get their own rules here.
    if (slot && slot->kind == kind_set) {
        if (!slot->elements) th_error(225);
        if (slot->set_size() > 88) th_error(226);
        // The slot's node is kept alive while its elements are rewritten.
        node_ref set = slot;
        for (auto& e : set->elements->slots) rewrite(e);
        // An element of a set is one bit: a constant element counts by its
        // lowest bit, also when it meets another constant later (in the
        // element comparisons of ==, != and <), where its upper bits would
        // otherwise decide, as in [Nffffffff] == [N1].
        for (auto& e : set->elements->slots)
            if (e && e->kind == kind_constant) e->value &= 1u;
    }
    // Marks the node the slot holds now. One that was replaced in the slot stays unmarked and is
    // worked out again if another owner reaches it.
    if (slot) slot->done = true;
}

void rewriter::unary_rule(node_ref& slot) {
    node& n = *slot;
    int op = static_cast<int>(n.value);
    // Removes the NOTs directly under an enable, so enable(NOT x) and enable(x) come out alike and
    // same_target can match them. The temporary reference keeps the inner node alive while the NOT
    // is released.
    if (op == op_enable)
        while (n.first && n.first->is_operator(op_not)) n.first = node_ref(n.first->first);
    // Unary folding.
    if (!n.first) th_error(228);
    rewrite(n.first);
    switch (n.first->kind) {
    case kind_constant: make_constant(n, evaluate(op, n.first->value)); return;
    case kind_special: {
        // Held separately because assigning to the slot may free n together with its operand. A
        // unary operator on a don't-care value is the don't-care value.
        node_ref operand = n.first;
        slot = std::move(operand);
        return;
    }
    case kind_set:
    case kind_signal:
    case kind_operator: break;
    default: th_error(211);
    }
    if (n.first->kind == kind_set) {
        element_array& elements = *n.first->elements;
        int size = elements.size();
        int element_op = op == op_neg ? op_not : op;
        auto a = array_of(size);
        for (int i = 1; i <= size; ++i) a->slot(i) = new_operator(element_op, elements.slot(i));
        if (op != op_neg) {
            make_set(n, a.release());
        } else {
            // -s is (the NOTs of s) + 1.
            node_ref nots = new_set(0);
            // The empty array gives way to the filled one; without the delete it would show up in
            // the end-of-run allocation count.
            delete nots->elements;
            nots->elements = a.release();
            // As an addition the node goes through combine, which spreads the 1 into a set with
            // just slot 1 on, and then through adder. For four elements, -3 is 1100 + 1 = 1101, or
            // 13.
            n.value = op_add;
            n.first = std::move(nots);
            n.second = new_constant(1);
            rewrite(slot);
        }
    } else if (op == op_neg) {
        // One bit: -x is x.
        node_ref operand = n.first;
        slot = std::move(operand);
    }
}

// Rewrites both operands and settles what their kinds allow. On go_on the slot still holds the
// same operator, and its operands are either two sets of equal size or no sets at all, so callers
// need to test just the first. On stop the slot holds the result.
rewriter::step rewriter::combine(node_ref& slot) {
    if (!slot) th_error(227);
    node& n = *slot;
    if (n.kind != kind_operator) th_error(209);
    if (class_of(static_cast<int>(n.value)) == op_class::unary) th_error(219);
    rewrite(n.first);
    rewrite(n.second);
    if (!n.first || !n.second) th_error(227);
    node_kind a = n.first->kind, b = n.second->kind;
    int op = static_cast<int>(n.value);
    // Two constants fold at full width, before any cut to a set's size or to one bit. An
    // assignment cannot fold, as its target would be a constant.
    if (a == kind_constant && b == kind_constant) {
        if (op == op_assign || op == op_register) th_error(248);
        make_constant(n, evaluate(op, n.first->value, n.second->value));
        return step::stop;
    }
    if (a == kind_set || b == kind_set) {
        if (a == kind_set && b == kind_set) {
            if (n.first->set_size() != n.second->set_size()) tg_error(234);
        } else if (a == kind_set) {
            expand_to_set(n.second, n.first->set_size());
        } else {
            expand_to_set(n.first, n.second->set_size());
        }
        return step::go_on;
    }
    if ((a == kind_constant && is_scalar_operand(n.second)) || (b == kind_constant && is_scalar_operand(n.first))) {
        node& c = a == kind_constant ? *n.first : *n.second;
        // Against a single bit a constant counts by its lowest bit: x AND 2 is treated as x AND 0,
        // and x == 3 as x == 1.
        c.value &= 1;
        return constant_identities(slot);
    }
    if (a == kind_special || b == kind_special) return dont_care_rules(slot);
    if (is_scalar_operand(n.first) && is_scalar_operand(n.second)) return step::go_on;
    th_error(210);
}

// Settles a bit against 0 or 1: x OR 1 is 1, x AND 1 is x, x XNOR 0 is NOT x. Operators without an
// identity here, such as assignment, addition and less-than, return go_on and are left to the
// caller.
rewriter::step rewriter::constant_identities(node_ref& slot) {
    node& n = *slot;
    bool constant_first = n.first->kind == kind_constant;
    // Own references, because assigning to the slot may free n and its operands.
    node_ref c = constant_first ? n.first : n.second;
    node_ref x = constant_first ? n.second : n.first;
    if (!is_scalar_operand(x)) th_error(232);
    if (c->value > 1) th_error(233);
    bool one = c->value == 1;
    switch (n.value) {
    case op_or: slot = one ? new_constant(1) : x; return step::stop;
    case op_and: slot = one ? x : new_constant(0); return step::stop;
    case op_xor:
    case op_ne: slot = one ? new_operator(op_not, x) : x; return step::stop;
    case op_xnor:
    case op_eq: slot = one ? x : new_operator(op_not, x); return step::stop;
    default: return step::go_on;
    }
}

// A comparison with a don't-care value is settled as true for equality and false for inequality,
// and other gates reduce to the other operand. Assignments are kept as they are, so that
// drop_dont_care_equations can find them later.
rewriter::step rewriter::dont_care_rules(node_ref& slot) {
    node& n = *slot;
    bool dont_care_first = n.first->kind == kind_special;
    node_ref x = dont_care_first ? n.first : n.second;
    node_ref y = dont_care_first ? n.second : n.first;
    if (x->value != dont_care_code) th_error(237);
    switch (y->kind) {
    case kind_constant:
    case kind_signal:
    case kind_operator: break;
    case kind_special:
        if (y->value != dont_care_code) th_error(237);
        break;
    default: th_error(236);
    }
    switch (n.value) {
    case op_assign:
    case op_register: return step::go_on;
    case op_eq:
    case op_xnor: slot = new_constant(all_ones); return step::stop;
    case op_ne:
    case op_xor: slot = new_constant(0); return step::stop;
    default: slot = y; return step::stop;
    }
}

void rewriter::expand_to_set(node_ref& operand, int n) {
    if (!operand) th_error(229);
    if (n < 0 || n > max_set_elements) th_error(243);
    node_ref set = new_set(n);
    switch (operand->kind) {
    case kind_constant:
        // Slot 1 takes bit 0: 5 spread over four slots gives 1, 0, 1, 0. Bits above n are lost, so
        // 9 over three slots gives 1, 0, 0. The limit of 32 on n keeps the shift within the word.
        for (int i = 1; i <= n; ++i) set->elements->slot(i) = new_constant((operand->value >> (i - 1)) & 1u);
        break;
    case kind_signal:
    case kind_operator:
    case kind_special:
        // A single bit is repeated in each slot, all of them sharing one node.
        for (int i = 1; i <= n; ++i) set->elements->slot(i) = operand;
        break;
    default: th_error(244);
    }
    operand = std::move(set);
}

// Pairs equal slots under the same operator. For an assignment, [a, b] = [c, d] becomes the set of
// equations a = c and b = d, which flatten later takes apart.
void rewriter::element_wise(node_ref& slot) {
    node& n = *slot;
    if (n.second->kind != kind_set) th_error(221);
    int size = n.first->set_size();
    if (n.second->set_size() != size) th_error(222);
    auto a = array_of(size);
    int op = static_cast<int>(n.value);
    for (int i = 1; i <= size; ++i)
        a->slot(i) = new_operator(op, n.first->elements->slot(i), n.second->elements->slot(i));
    make_set(n, a.release());
}

// Builds a ripple-carry adder from slot 1 upwards. The carry out of the last slot is dropped, so
// sums wrap: with two slots, 3 + 1 gives sum 0 carry 1, then sum 0 again, and the result is 0.
void rewriter::adder(node_ref& slot) {
    node& n = *slot;
    int size = n.first->set_size();
    if (n.second->kind != kind_set || n.second->set_size() != size) th_error(213);
    element_array& a = *n.first->elements;
    element_array& b = *n.second->elements;
    auto sums = array_of(size);
    node_ref carry = new_constant(0);
    for (int i = 1; i <= size; ++i) {
        node_ref& ai = a.slot(i);
        node_ref& bi = b.slot(i);
        sums->slot(i) = new_operator(op_xor, new_operator(op_xor, ai, bi), carry);
        node_ref next = new_operator(
            op_or, new_operator(op_or, new_operator(op_and, ai, bi), new_operator(op_and, ai, carry)),
            new_operator(op_and, bi, carry));
        // The carry is used three times in the next round. Rewriting it now simplifies it once,
        // for example to a1 AND b1 after slot 1, and later passes stop at its done mark.
        rewrite(next);
        carry = std::move(next);
    }
    make_set(n, sums.release());
}

void rewriter::equality_chain(node_ref& slot, bool equal) {
    node& n = *slot;
    int size = n.first->set_size();
    if (n.second->kind != kind_set) th_error(221);
    if (n.second->set_size() != size) th_error(222);
    if (size == 0) {
        // Two empty sets are equal, and there are no slots to build a chain from.
        make_constant(n, equal ? all_ones : 0);
        return;
    }
    int compare = equal ? op_eq : op_ne;
    int join = equal ? op_and : op_or;
    element_array& a = *n.first->elements;
    element_array& b = *n.second->elements;
    // Starts at the highest slot, the first element as written. Two slots give (a2 == b2) AND (a1
    // == b1) for equality, and the inequalities joined by OR otherwise.
    node_ref chain = new_operator(compare, a.slot(size), b.slot(size));
    for (int i = size - 1; i >= 1; --i) chain = new_operator(join, chain, new_operator(compare, a.slot(i), b.slot(i)));
    // The node itself becomes the chain's root and is transformed again.
    n.value = chain->value;
    // Taken as own references before n gives up its sets. With one slot the chain is a lone
    // comparison of two bits, which the rewrite below turns into XNOR or XOR.
    node_ref first = chain->first, second = chain->second;
    n.first = std::move(first);
    n.second = std::move(second);
    rewrite(slot);
}

// Compares from slot 1 upwards, so that the highest differing slot has the last word. After round
// i, r tells whether the lowest i slots of a are below those of b; empty sets leave it at 0.
void rewriter::comparator(node_ref& slot) {
    node& n = *slot;
    int size = n.first->set_size();
    if (n.second->kind != kind_set || n.second->set_size() != size) th_error(214);
    node_ref a_set = n.first, b_set = n.second;  // kept while the slot changes
    element_array& a = *a_set->elements;
    element_array& b = *b_set->elements;
    node_ref r = new_constant(0);
    for (int i = 1; i <= size; ++i) {
        node_ref& ai = a.slot(i);
        node_ref& bi = b.slot(i);
        // The running result is one bit: folded to true it would be all
        // ones, which NOT a_i (all ones but bit 0) would keep non-zero.
        if (r->kind == kind_constant) r->value &= 1u;
        // True if a_i is 0 and either b_i or r is 1, or if both bits are 1 and r is. For a = 1 and
        // b = 2, slot 1 gives 0, then slot 2 has bits 0 and 1 and gives 1. Comparing with 0 leaves
        // a gate unchanged and turns a don't-care result into 0.
        node_ref step_i = new_operator(
            op_ne,
            new_operator(op_or,
                         new_operator(op_and, new_operator(op_not, ai), new_operator(op_or, bi, r)),
                         new_operator(op_and, new_operator(op_and, ai, bi), r)),
            new_constant(0));
        rewrite(step_i);
        r = std::move(step_i);
    }
    slot = std::move(r);
}

// ---------------------------------------------------------------- equations

void rewriter::flatten(std::vector<equation_item>& items) {
    // Needs rewritten equations: apart from sets, anything but an assignment or register is an
    // internal error.
    std::vector<equation_item> flat;
    flat.reserve(items.size());
    // Sets of equations (possibly nested) become their elements, the first
    // element as written (slot n) first.
    std::vector<node_ref> work;
    for (auto& item : items) {
        if (!item.equation) {
            // An item without an equation keeps its place, while an empty set leaves no item
            // behind.
            flat.emplace_back();
            continue;
        }
        work.push_back(std::move(item.equation));
        while (!work.empty()) {
            node_ref e = std::move(work.back());
            work.pop_back();
            if (!e) th_error(215);
            if (e->kind == kind_set) {
                // The last pushed is taken first, so pushing from slot 1 upwards brings slot n out
                // first. For [p, q], q is slot 1 and p is slot 2, and they come out as p, q.
                for (int i = 1; i <= e->set_size(); ++i) work.push_back(e->elements->slot(i));
                continue;
            }
            if (e->kind != kind_operator) th_error(215);
            if (!e->is_operator(op_assign) && !e->is_operator(op_register)) th_error(216);
            flat.emplace_back();
            flat.back().equation = std::move(e);
        }
    }
    items = std::move(flat);
}

void rewriter::drop_dont_care_equations(std::vector<equation_item>& items) {
    for (auto& item : items) {
        if (!item.equation) continue;
        node& e = *item.equation;
        if (!e.first) th_error(246);
        if (!e.second) th_error(247);
        if (e.first->kind == kind_special && e.first->value != dont_care_code) th_error(208);
        if (e.second->kind == kind_special && e.second->value != dont_care_code) th_error(230);
        // The item is emptied but stays in the list. This has to happen before merging, since
        // same_target treats a don't-care target as an internal error.
        if (e.first->is_dont_care() || e.second->is_dont_care()) item.equation.reset();
    }
}

// Walks down the enables and NOTs of both targets in step until it reaches the signals, which
// match by symbol index. A target x and a target NOT x therefore count as different, as do x and
// enable(x).
bool rewriter::same_target(const node_ref& a, const node_ref& b) {
    const node* x = a.get();
    const node* y = b.get();
    for (;;) {
        if (!x || !y) th_error(203);
        // Both sides are checked before they are compared, so a malformed target is reported even
        // if the other already differs.
        for (const node* t : {x, y}) {
            if (t->kind == kind_operator) {
                if (!t->is_operator(op_enable) && !t->is_operator(op_not)) th_error(202);
            } else if (t->kind != kind_signal) {
                th_error(203);
            }
        }
        if (x->kind != y->kind) return false;
        if (x->kind == kind_signal) return x->value == y->value;
        if (x->value != y->value) return false;
        x = x->first.get();
        y = y->first.get();
    }
}

// Joins equations with the same target by OR: x = a and x = b become x = a OR b in the earlier
// item, and the later one is emptied. The list does not change size, so the references into it
// stay valid.
void rewriter::merge_same_targets(std::vector<equation_item>& items) {
    auto check = [](const node_ref& e) {
        if (e->kind != kind_operator) th_error(205);
        if (!e->is_operator(op_assign) && !e->is_operator(op_register)) th_error(206);
        if (!e->first || !e->second) th_error(204);
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        node_ref& a = items[i].equation;
        if (!a) continue;
        check(a);
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            node_ref& b = items[j].equation;
            if (!b) continue;
            check(b);
            if (!same_target(a->first, b->first)) continue;
            // If one of the two is a register, the joined equation is a register.
            if (a->value != b->value) a->value = b->value = op_register;
            a->second = new_operator(op_or, a->second, b->second);
            b.reset();
            // Both operands are normally done already, so the work is mostly the new OR: joining x
            // = a with x = 1 gives x = 1.
            rewrite(a->second);
        }
    }
}

// Turns NOT x = e into x = NOT e, one NOT at a time. The result tells the caller whether targets
// have changed and may now match others.
bool rewriter::move_target_negation(std::vector<equation_item>& items) {
    bool changed = false;
    for (auto& item : items) {
        if (!item.equation) continue;
        node& e = *item.equation;
        while (e.first && e.first->is_operator(op_not)) {
            e.first = node_ref(e.first->first);
            e.second = new_operator(op_not, e.second);
            changed = true;
        }
    }
    return changed;
}

void rewriter::rewrite_module(module_data& module) {
    for (auto& group : module.groups) {
        for (auto& item : group->equations) {
            // Each item must still have its equation here; empty items first arise in the steps
            // below.
            if (!item.equation) th_error(220);
            rewrite(item.equation);
        }
        flatten(group->equations);
        drop_dont_care_equations(group->equations);
        // Merging comes before the negation moves because the order changes the logic: NOT x = a
        // and NOT x = b must give x = NOT (a OR b), not NOT a OR NOT b. The second merge catches
        // targets that became equal, such as x = a with NOT x = b, giving x = a OR NOT b.
        // Equations in different groups are not joined.
        merge_same_targets(group->equations);
        if (move_target_negation(group->equations)) merge_same_targets(group->equations);
    }
}

}  // namespace recast
