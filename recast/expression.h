// Expression nodes of a module's equations. Every expression, operand and
// equation is a node; nodes are shared (a signal's leaf by all its uses, an
// operand that a rule needs twice by both places), so a node is owned
// through `node_ref`, which counts its owners. Nodes and element arrays are
// counted allocations of the pass library.
#pragma once

#include "passlib/pass_framework.h"

#include <cstdint>
#include <vector>

namespace recast {

enum node_kind : uint8_t {
    kind_empty = 0,
    kind_set = 5,
    kind_signal = 7,
    kind_constant = 9,
    kind_special = 10,
    kind_operator = 13,
};

constexpr uint32_t dont_care_code = 12;
constexpr uint32_t all_ones = 0xffffffffu;
constexpr int max_set_elements = 32;

struct node;

// An owning reference to a node (adds an owner on copy, takes one away on
// destruction; the last owner releases the node and, without recursion,
// whatever only it owned).
class node_ref {
public:
    node_ref() = default;
    explicit node_ref(node* n);  // adopts a fresh node (one owner)
    node_ref(const node_ref& other);
    node_ref(node_ref&& other) noexcept : n_(other.n_) { other.n_ = nullptr; }
    node_ref& operator=(const node_ref& other);
    node_ref& operator=(node_ref&& other) noexcept;
    ~node_ref();

    node* get() const { return n_; }
    node* operator->() const { return n_; }
    node& operator*() const { return *n_; }
    explicit operator bool() const { return n_ != nullptr; }
    void reset();
    // Gives up ownership without releasing: the caller takes the owner over.
    node* detach() {
        node* n = n_;
        n_ = nullptr;
        return n;
    }

private:
    node* n_ = nullptr;
};

// Elements of a set: slot 1 (index 0) is the last element as written and
// bit 0 when the set stands for a number.
struct element_array : passlib::counted {
    std::vector<node_ref> slots;
    int size() const { return static_cast<int>(slots.size()); }
    node_ref& slot(int i) { return slots[static_cast<std::size_t>(i - 1)]; }
};

struct node : passlib::counted {
    node_kind kind = kind_empty;
    bool done = false;
    uint32_t owners = 1;
    uint32_t value = 0;  // constant value, symbol index, special code or operator code
    node_ref first;      // only or left operand; an equation's target
    node_ref second;     // right operand; an equation's expression
    element_array* elements = nullptr;  // sets only; owned by the node

    node() = default;
    node(const node&) = delete;
    node& operator=(const node&) = delete;
    ~node();

    bool is_operator(int code) const { return kind == kind_operator && value == static_cast<uint32_t>(code); }
    bool is_dont_care() const { return kind == kind_special && value == dont_care_code; }
    int set_size() const { return elements ? elements->size() : 0; }
};

node_ref new_signal(unsigned index);
node_ref new_constant(uint32_t value);
node_ref new_dont_care();
node_ref new_operator(int code, node_ref first, node_ref second = {});
// An empty set of n elements (n above 32 is internal error 239).
node_ref new_set(int n);
element_array* new_element_array(int n);

// Turns a node in place into a constant / a set, dropping what it held.
void make_constant(node& n, uint32_t value);
void make_set(node& n, element_array* elements);

// Depth of an expression tree (1 for a leaf), counted without recursion.
int tree_depth(const node_ref& root, int limit);

}  // namespace recast
