/*
 * Builds expression nodes, changes them in place and frees them with their last owner. A node_ref
 * that lets go calls release_owner, which lowers the count or, for the last owner, deletes the
 * node and queues the parts it alone owned. The running work list is reached through one plain
 * file-level pointer, so nodes must not be released from two threads at once.
 */
#include "recast/expression.h"

#include "recast/messages.h"

#include <utility>

namespace recast {

namespace {

// Releasing is done with a work list rather than recursion: a long chain of
// merged equations is as deep as it is long.
std::vector<node*>* pending = nullptr;

void take_apart(node* n, std::vector<node*>& work);

void release_owner(node* n) {
    if (!n) return;
    if (n->owners > 1) {
        --n->owners;
        return;
    }
    std::vector<node*> local;
    // While the loop below runs, pending points at its list, so a release started from inside it
    // queues its node and returns instead of nesting another loop.
    bool outermost = pending == nullptr;
    if (!outermost) {
        pending->push_back(n);
        return;
    }
    pending = &local;
    local.push_back(n);
    while (!local.empty()) {
        node* m = local.back();
        local.pop_back();
        take_apart(m, local);
        delete m;
    }
    // The list dies with this call; a pointer left set would send the next release into a
    // destroyed vector.
    pending = nullptr;
}

// Moves the operands and elements of a node that is about to go into the
// work list (or just drops an owner of those still shared).
void take_apart(node* n, std::vector<node*>& work) {
    auto hand_over = [&](node_ref& r) {
        node* child = r.detach();
        if (!child) return;
        // A child queued here still has a count of 1. If both operands are the same node with two
        // owners, the first call lowers the count to 1 and the second queues it, so it is deleted
        // once.
        if (child->owners > 1) --child->owners;
        else work.push_back(child);
    };
    hand_over(n->first);
    hand_over(n->second);
    if (n->elements) {
        for (auto& e : n->elements->slots) hand_over(e);
        delete n->elements;
        n->elements = nullptr;
    }
}

}  // namespace

node_ref::node_ref(node* n) : n_(n) {}

node_ref::node_ref(const node_ref& other) : n_(other.n_) {
    if (n_) ++n_->owners;
}

node_ref& node_ref::operator=(const node_ref& other) {
    // Counting up before the release keeps the node alive on self-assignment and when other lies
    // inside the tree being released.
    if (other.n_) ++other.n_->owners;
    node* old = n_;
    n_ = other.n_;
    release_owner(old);
    return *this;
}

node_ref& node_ref::operator=(node_ref&& other) noexcept {
    if (this != &other) {
        node* old = n_;
        n_ = other.n_;
        // Emptied before the release, because other may itself be a field of a node that the
        // release deletes.
        other.n_ = nullptr;
        release_owner(old);
    }
    return *this;
}

node_ref::~node_ref() { release_owner(n_); }

void node_ref::reset() {
    node* old = n_;
    n_ = nullptr;
    release_owner(old);
}

node::~node() {
    // Normally emptied by take_apart; a node destroyed otherwise still
    // gives its parts back.
    if (elements) {
        delete elements;
        elements = nullptr;
    }
}

namespace {
node_ref make(node_kind kind, uint32_t value) {
    node* n = new node;
    n->kind = kind;
    n->value = value;
    // A new node starts with one owner, which this reference adopts without counting up.
    return node_ref(n);
}
}  // namespace

node_ref new_signal(unsigned index) { return make(kind_signal, index); }
node_ref new_constant(uint32_t value) { return make(kind_constant, value); }
node_ref new_dont_care() { return make(kind_special, dont_care_code); }

node_ref new_operator(int code, node_ref first, node_ref second) {
    node_ref n = make(kind_operator, static_cast<uint32_t>(code));
    n->first = std::move(first);
    n->second = std::move(second);
    return n;
}

// The slots start as null references, and the caller owns the array until a node takes it over.
element_array* new_element_array(int n) {
    if (n < 0 || n > max_set_elements) th_error(239);
    auto* a = new element_array;
    a->slots.resize(static_cast<std::size_t>(n));
    return a;
}

node_ref new_set(int n) {
    element_array* a = new_element_array(n);
    node_ref s = make(kind_set, 0);
    s->elements = a;
    return s;
}

void make_constant(node& n, uint32_t value) {
    node_ref first = std::move(n.first), second = std::move(n.second);
    element_array* old = n.elements;
    n.elements = nullptr;
    n.kind = kind_constant;
    n.value = value;
    first.reset();
    second.reset();
    delete old;
}

// Takes ownership of the array, which must not be the one the node already holds, since that one
// is deleted at the end.
void make_set(node& n, element_array* elements) {
    node_ref first = std::move(n.first), second = std::move(n.second);
    element_array* old = n.elements;
    n.kind = kind_set;
    n.value = 0;
    n.elements = elements;
    first.reset();
    second.reset();
    delete old;
}

int tree_depth(const node_ref& root, int limit) {
    if (!root) return 0;
    struct frame {
        const node* n;
        int depth;
    };
    std::vector<frame> work{{root.get(), 1}};
    int deepest = 0;
    while (!work.empty()) {
        frame f = work.back();
        work.pop_back();
        if (f.depth > deepest) deepest = f.depth;
        // Stops at the first node past the limit: with limit 100, a deeper tree returns 101.
        // Shared nodes are visited once for each path to them, so the early stop also bounds the
        // depth of the search.
        if (deepest > limit) return deepest;
        if (f.n->first) work.push_back({f.n->first.get(), f.depth + 1});
        if (f.n->second) work.push_back({f.n->second.get(), f.depth + 1});
        if (f.n->elements)
            for (const auto& e : f.n->elements->slots)
                if (e) work.push_back({e.get(), f.depth + 1});
    }
    return deepest;
}

}  // namespace recast
