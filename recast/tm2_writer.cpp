/*
 * Turns equation trees back into text and writes the collected records of a module. For each
 * equation write_groups first has text_length work out the size, and only then lets write_to
 * produce the characters. These two follow the same rules node by node, so a change to the written
 * form of a node has to be made in both. Both keep their own work list instead of recursing, and
 * write_expression and expression_text differ only in the sink they give to write_to.
 */
#include "recast/tm2_writer.h"

#include "passlib/token_stream.h"
#include "recast/messages.h"

#include <sstream>
#include <unordered_map>
#include <vector>

namespace recast {

using namespace passlib;

namespace {

// Null counts as not multiplicative. write_to and text_length both ask here, so the parentheses
// written and those counted agree.
bool is_multiplicative(const node* n) {
    return n && n->kind == kind_operator && class_of(static_cast<int>(n->value)) == op_class::multiplicative;
}

// Digits come out lowest first and are then reversed: 0x1a3 yields 3, a, 1 and is written "1a3".
// The loop runs at least once, so zero gives "0", and 32 bits never need more than the 8 places.
void append_hex(std::string& text, uint32_t value) {
    char digits[8];
    int n = 0;
    do {
        digits[n++] = "0123456789abcdef"[value & 0xf];
        value >>= 4;
    } while (value);
    while (n) text.push_back(digits[--n]);
}

// Iterative, because merged equations make OR chains as deep as the number
// of equations merged. The text goes to `sink` in large pieces.
void write_to(const node_ref& root, const std::function<void(std::string_view)>& sink) {
    std::string buffer;
    // Only this path hands over a full buffer; single characters are appended directly, so the
    // buffer can pass 64 KiB until the next put. The sink must use the text at once, since the
    // buffer is cleared afterwards.
    auto put = [&](std::string_view piece) {
        buffer.append(piece);
        if (buffer.size() >= 1 << 16) {
            sink(buffer);
            buffer.clear();
        }
    };
    struct task {
        const node* n;      // a node to write, or
        const char* text;   // a fixed text
        int op;             // or an operator mark (when n and text are null)
    };
    std::vector<task> work;
    work.reserve(64);
    work.push_back({root.get(), nullptr, 0});
    while (!work.empty()) {
        // The last task pushed is the first one written, so every case below pushes its parts from
        // right to left.
        task t = work.back();
        work.pop_back();
        if (t.text) {
            put(t.text);
            continue;
        }
        if (!t.n) {
            // A null child arrives here with operator 0 and writes nothing.
            if (t.op) {
                int mark = mark_of(t.op);
                if (mark) {
                    buffer.push_back(static_cast<char>(mark));
                } else {
                    // Operators without a one-character mark are written as their code, so code
                    // 0x12 becomes "Q12".
                    buffer.push_back('Q');
                    append_hex(buffer, static_cast<uint32_t>(t.op));
                }
            }
            continue;
        }
        const node& n = *t.n;
        switch (n.kind) {
        case kind_empty: break;
        case kind_signal:
            buffer.push_back('P');
            append_hex(buffer, n.value);
            break;
        case kind_constant: put(constant_text(n.value)); break;
        case kind_special: put(format_text("X%x", n.value)); break;
        case kind_set: {
            if (!n.elements) th_error(225);
            // Written from slot n down to slot 1; pushed in reverse.
            work.push_back({nullptr, "]", 0});
            // For three slots the pushes are "]", slot 1, ",", slot 2, ",", slot 3, "[", which
            // come off as "[", slot 3, ",", slot 2, ",", slot 1, "]". Slot n gets no comma, as it
            // is written first.
            for (int i = 1; i <= n.elements->size(); ++i) {
                work.push_back({n.elements->slot(i).get(), nullptr, 0});
                if (i < n.elements->size()) work.push_back({nullptr, ",", 0});
            }
            work.push_back({nullptr, "[", 0});
            break;
        }
        case kind_operator: {
            int op = static_cast<int>(n.value);
            op_class c = class_of(op);
            if (c == op_class::unary) {
                // A multiplicative operand brings no parentheses of its own. Without these the
                // prefix operator would be read back as belonging to its first factor alone;
                // additive and relational operands are already enclosed.
                bool parens = is_multiplicative(n.first.get());
                if (parens) work.push_back({nullptr, ")", 0});
                work.push_back({n.first.get(), nullptr, 0});
                if (parens) work.push_back({nullptr, "(", 0});
                work.push_back({nullptr, nullptr, op});
            } else if (c == op_class::equation || c == op_class::multiplicative) {
                work.push_back({n.second.get(), nullptr, 0});
                work.push_back({nullptr, nullptr, op});
                work.push_back({n.first.get(), nullptr, 0});
            } else {
                // Written as "(", first operand, operator, line break, second operand, ")". As
                // these always enclose themselves, the multiplicative case above needs no
                // parentheses for such operands.
                work.push_back({nullptr, ")", 0});
                work.push_back({n.second.get(), nullptr, 0});
                work.push_back({nullptr, "\n  ", 0});
                work.push_back({nullptr, nullptr, op});
                work.push_back({n.first.get(), nullptr, 0});
                work.push_back({nullptr, "(", 0});
            }
            break;
        }
        default:
            // Hands over the text collected so far before the error is raised.
            sink(buffer);
            test_point(1, n.kind);
            th_error(245);
        }
    }
    sink(buffer);
}


// The text of a node can be far larger than the node graph: a rule that
// needs an operand twice shares it, but the stream spells it out at every
// use (a carry chain doubles with every bit). The length is worked out on
// the graph first, so that an equation whose text would not fit on any disk
// is refused instead of written without end.
constexpr uint64_t largest_equation_text = uint64_t{64} << 20;

// Has to agree with append_hex: 0 gives 1, 0xff gives 2, 0x100 gives 3.
uint64_t hex_length(uint32_t value) {
    uint64_t n = 1;
    while (value >>= 4) ++n;
    return n;
}

uint64_t mark_length(int op) { return mark_of(op) ? 1 : 1 + hex_length(static_cast<uint32_t>(op)); }

// The test comes before the addition, as a wrapped sum could look small and slip under the size
// limit. Lengths that double at each shared level reach 64 bits quickly.
uint64_t saturating_add(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

uint64_t text_length(const node* root) {
    std::unordered_map<const node*, uint64_t> length;
    std::vector<std::pair<const node*, bool>> work{{root, false}};
    auto known = [&](const node* n) -> uint64_t {
        if (!n) return 0;
        auto it = length.find(n);
        return it == length.end() ? 0 : it->second;
    };
    while (!work.empty()) {
        auto [n, children_done] = work.back();
        work.pop_back();
        // A shared node can be on the list several times; once its length is known, the other
        // entries are dropped. The work therefore grows with the graph and not with the text.
        if (!n || length.count(n)) continue;
        if (!children_done) {
            // The node goes back below its children, so their lengths are known when it comes up
            // again.
            work.push_back({n, true});
            if (n->kind == kind_set && n->elements) {
                for (int i = 1; i <= n->elements->size(); ++i) work.push_back({n->elements->slot(i).get(), false});
            } else if (n->kind == kind_operator) {
                work.push_back({n->first.get(), false});
                work.push_back({n->second.get(), false});
            }
            continue;
        }
        uint64_t total = 0;
        switch (n->kind) {
        case kind_signal: total = 1 + hex_length(n->value); break;
        case kind_constant: total = constant_text(n->value).size(); break;
        case kind_special: total = 1 + hex_length(n->value); break;
        case kind_set:
            // The two brackets; each slot after the first adds one for its comma.
            total = 2;
            if (n->elements) {
                for (int i = 1; i <= n->elements->size(); ++i)
                    total = saturating_add(total, known(n->elements->slot(i).get()) + (i > 1 ? 1 : 0));
            }
            break;
        case kind_operator: {
            int op = static_cast<int>(n->value);
            op_class c = class_of(op);
            total = saturating_add(known(n->first.get()), known(n->second.get()));
            // Two signals P1 and P2 under an additive operator with a one-character mark give 2 +
            // 2 + 1, and 5 more for the enclosing text: 10.
            total = saturating_add(total, mark_length(op));
            if (c == op_class::unary) {
                if (is_multiplicative(n->first.get())) total = saturating_add(total, 2);
            } else if (c != op_class::equation && c != op_class::multiplicative) {
                total = saturating_add(total, 5);  // "(", "\n  " and ")"
            }
            break;
        }
        default: break;
        }
        length[n] = total;
    }
    return known(root);
}

}  // namespace

uint64_t written_length(const node_ref& root) { return text_length(root.get()); }

void write_expression(const node_ref& root) {
    write_to(root, [](std::string_view s) { put_text(s); });
}

std::string expression_text(const node_ref& root) {
    std::string text;
    write_to(root, [&](std::string_view s) { text.append(s); });
    return text;
}

void write_groups(module_data& module) {
    for (auto& g : module.groups) {
        record_group& group = *g;
        std::string reference = reference_text(group.reference);
        if (group.has_equation_list) {
            put_text("B" + reference + "\n");
            for (auto& item : group.equations) {
                // Empty items are passed over, but the B record and its "$" are still written even
                // if no equation is left.
                if (!item.equation) continue;
                uint64_t length = text_length(item.equation.get());
                if (length > largest_equation_text)
                    raise(message_family::fatal, 3,
                          format_text("\nFatal error: equation too large to write (%llu bytes; at most %llu)\n",
                                      static_cast<unsigned long long>(length),
                                      static_cast<unsigned long long>(largest_equation_text)));
                write_expression(item.equation);
                put_text(";\n");
                // Lets go of each tree as soon as it is written, so the memory held shrinks while
                // the output grows.
                item.equation.reset();
            }
            put_text("$\n");
        }
        if (!group.texts.empty()) {
            put_text("X" + reference + "\n");
            for (const auto& text : group.texts) put_text(text);
            put_text("$\n");
        }
        if (!group.table_items.empty()) {
            put_text("T" + reference + "\n");
            for (const auto& item : group.table_items) {
                if (item.counted_text) {
                    put_text(counted_text(item.text));
                    put_text("\n");
                } else {
                    put_text(item.text);
                    put_text(";\n");
                }
            }
            put_text("$\n");
        }
        // Must be the last step of the round, because `group` refers to the object released here.
        g.reset();
    }
    module.groups.clear();
    // Cleared together with the list, so that no entry for a released group remains for the next
    // module.
    module.group_of.clear();
}

}  // namespace recast
