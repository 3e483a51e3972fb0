#include "reduce/sop_records.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "reduce/messages.h"

namespace reduce {

int var_position(const std::vector<int>& vars, int key) {
    auto it = std::lower_bound(vars.begin(), vars.end(), key);
    if (it == vars.end() || *it != key) return -1;
    return static_cast<int>(it - vars.begin());
}

namespace {

int leaf_key(const expr_node& leaf) {
    if (leaf.kind == signal_leaf) return leaf.code;
    return leaf.code == 1 ? key_one : key_zero;
}

void collect_keys(const expr_node* node, std::vector<int>& vars) {
    if (!node) return;
    collect_keys(node->first.get(), vars);
    if (node->is_leaf()) {
        int key = leaf_key(*node);
        auto it = std::lower_bound(vars.begin(), vars.end(), key);
        if (it == vars.end() || *it != key) vars.insert(it, key);
    }
    collect_keys(node->second.get(), vars);
}

// Fills the sums of one record; reports the first departure from
// sum-of-products form once and carries on, so the record stays complete.
// A product that holds a variable both true and complemented is always
// false: it is noted here and dropped from its sum afterwards.
class sum_filler {
public:
    sum_filler(const std::vector<int>& vars, const std::string& name) : vars_(vars), name_(name) {}

    void fill_sum(const expr_node& node, cube_sum& sum) {
        if (node.is_leaf()) {
            write_literal(node, sum);
        } else if (node.is_operator(code_or)) {
            if (node.polarity != true_polarity) fault();
            if (node.first) fill_sum(*node.first, sum);
            sum.push_back(cube_term(vars_.size(), '-'));
            if (node.second) fill_sum(*node.second, sum);
        } else {
            fill_product(node, sum);
        }
    }

    void fault() {
        if (reported_) return;
        reported_ = true;
        logical_error(not_sum_of_products, name_);
    }

    // Removes the always-false products of `sum`, keeping the order of the
    // others; true when none is left.
    bool drop_false_products(cube_sum& sum) const {
        std::vector<std::size_t> drop;
        for (const auto& [owner, index] : false_products_)
            if (owner == &sum) drop.push_back(index);
        if (drop.empty()) return false;
        std::sort(drop.begin(), drop.end());
        cube_sum kept;
        kept.reserve(sum.size());
        for (std::size_t i = 0; i < sum.size(); ++i)
            if (!std::binary_search(drop.begin(), drop.end(), i)) kept.push_back(std::move(sum[i]));
        sum = std::move(kept);
        return sum.empty();
    }

private:
    // Every leaf of a product writes into the sum's last term.
    void fill_product(const expr_node& node, cube_sum& sum) {
        if (node.is_leaf()) {
            write_literal(node, sum);
            return;
        }
        if (!node.is_true_operator(code_and)) fault();
        if (node.first) fill_product(*node.first, sum);
        if (node.second) fill_product(*node.second, sum);
    }

    void write_literal(const expr_node& leaf, cube_sum& sum) {
        if (leaf.first || leaf.second) fault();
        int position = var_position(vars_, leaf_key(leaf));
        if (position < 0) internal_error(359);
        char& c = sum.back()[static_cast<std::size_t>(position)];
        char literal = leaf.polarity == complemented ? '0' : '1';
        if (c != '-' && c != literal) {
            std::pair<const cube_sum*, std::size_t> at{&sum, sum.size() - 1};
            if (false_products_.empty() || false_products_.back() != at) false_products_.push_back(at);
        }
        c = literal;
    }

    const std::vector<int>& vars_;
    const std::string& name_;
    bool reported_ = false;
    std::vector<std::pair<const cube_sum*, std::size_t>> false_products_;
};

// A sum left without products is the constant 0: the single term on the
// number 0, whose key joins the record's variables (both sums of an
// exclusive-OR record share them, so the terms of both widen).
void make_constant_zero(output_record& record, cube_sum& sum) {
    int position = var_position(record.vars, key_zero);
    if (position < 0) {
        position = 0;  // the lowest key: numbers come first
        record.vars.insert(record.vars.begin(), key_zero);
        for (cube_sum* s : {&record.first_sum, &record.second_sum})
            for (cube_term& term : *s) term.insert(term.begin(), '-');
    }
    cube_term term(record.vars.size(), '-');
    term[static_cast<std::size_t>(position)] = '1';
    sum.push_back(std::move(term));
}

std::unique_ptr<output_record> record_head(const expr_node& equation) {
    auto record = std::make_unique<output_record>();
    target_parts target = split_target(equation);
    if (!target.leaf) internal_error(301);
    record->output_signal = target.leaf->code;
    record->enable_flag = target.enable_flag;
    record->record_polarity = equation.polarity;
    record->assign_code = equation.code;
    return record;
}

// The keys of the sums' literals, ascending, each once: marked by symbol
// index rather than sorted (a minterm list has tens of thousands of
// literals over a few dozen signals).
std::vector<int> sum_keys(std::initializer_list<const reduced_sum*> sums) {
    std::vector<char> signal_seen;
    bool one = false, zero = false;
    for (const reduced_sum* sum : sums)
        for (const auto& product : *sum)
            for (const auto& lit : product) {
                if (lit.kind != signal_leaf) {
                    (lit.code == 1 ? one : zero) = true;
                    continue;
                }
                if (lit.code >= signal_seen.size()) signal_seen.resize(std::size_t{lit.code} + 1, 0);
                signal_seen[lit.code] = 1;
            }
    std::vector<int> vars;
    if (zero) vars.push_back(key_zero);
    if (one) vars.push_back(key_one);
    for (std::size_t code = 0; code < signal_seen.size(); ++code)
        if (signal_seen[code]) vars.push_back(static_cast<int>(code));
    if (vars.empty()) internal_error(399);
    return vars;
}

cube_sum sum_terms(const reduced_sum& sum, const std::vector<int>& vars) {
    // Positions by symbol index; the numbers come first in the table.
    std::vector<int> signal_position;
    int zero_position = -1, one_position = -1;
    for (std::size_t v = 0; v < vars.size(); ++v) {
        int key = vars[v];
        if (key == key_zero) zero_position = static_cast<int>(v);
        else if (key == key_one) one_position = static_cast<int>(v);
        else {
            if (static_cast<std::size_t>(key) >= signal_position.size())
                signal_position.resize(static_cast<std::size_t>(key) + 1, -1);
            signal_position[static_cast<std::size_t>(key)] = static_cast<int>(v);
        }
    }
    cube_sum terms;
    terms.reserve(sum.size());
    for (const auto& product : sum) {
        cube_term term(vars.size(), '-');
        for (const auto& lit : product) {
            int position = lit.kind != signal_leaf ? (lit.code == 1 ? one_position : zero_position)
                           : lit.code < signal_position.size() ? signal_position[lit.code]
                                                               : -1;
            if (position < 0) internal_error(359);
            term[static_cast<std::size_t>(position)] = lit.polarity == complemented ? '0' : '1';
        }
        terms.push_back(std::move(term));
    }
    return terms;
}

}  // namespace

std::unique_ptr<output_record> convert_reduced(const expr_node& equation, const reduced_sum& sum) {
    auto record = record_head(equation);
    record->vars = sum_keys({&sum});
    record->first_sum = sum_terms(sum, record->vars);
    return record;
}

std::unique_ptr<output_record> convert_reduced(const expr_node& equation, const reduced_sum& first,
                                               const reduced_sum& second) {
    auto record = record_head(equation);
    record->xor_flag = 1;
    record->vars = sum_keys({&first, &second});
    record->first_sum = sum_terms(first, record->vars);
    record->second_sum = sum_terms(second, record->vars);
    return record;
}

std::unique_ptr<output_record> convert_equation(const expr_node& equation, const std::string& output_name) {
    auto record = record_head(equation);
    const expr_node* right = equation.second.get();
    if (!right) internal_error(399);
    record->xor_flag = right->is_operator(code_xor) ? 1 : 0;
    collect_keys(right, record->vars);
    if (record->vars.empty()) internal_error(399);

    sum_filler filler(record->vars, output_name);
    const cube_term empty_term(record->vars.size(), '-');
    record->first_sum.push_back(empty_term);
    if (record->xor_flag) {
        // An exclusive OR that is itself complemented has no two-sum form
        // that keeps the complement: the design must be reduced first.
        if (right->polarity != true_polarity) filler.fault();
        record->second_sum.push_back(empty_term);
        if (right->first) filler.fill_sum(*right->first, record->first_sum);
        if (right->second) filler.fill_sum(*right->second, record->second_sum);
    } else {
        filler.fill_sum(*right, record->first_sum);
    }
    for (cube_sum* sum : {&record->first_sum, &record->second_sum})
        if (filler.drop_false_products(*sum)) make_constant_zero(*record, *sum);
    return record;
}

}  // namespace reduce
