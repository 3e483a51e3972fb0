// Whatever REDUCE does to an equation, the C block must describe the same
// function: for generated equations on outputs of every polarity kind,
// declared and undeclared, the C-block sum (complemented when its header has
// "!", the two sums exclusive-ORed for an exclusive-OR record) equals the
// B-block equation on every input combination, under every choice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "reduce_test_support.h"

namespace {

using reduce_test::gen_expr;

// The C-block reader and the sum generator both produce this form, and eval_sum evaluates it. The
// negation is kept apart from the key, so !N1 is {true, -1} and evaluates to false.
struct literal_ref {
    bool negated;
    int key;  // symbol index, -1 number 1, -2 number 0
};
using term = std::vector<literal_ref>;
using sum = std::vector<term>;

// The second sum is filled only when exclusive_or is set. The inverted flag applies to the
// record's final value, not to one of its sums.
struct c_record {
    bool enable = false;
    int output = 0;
    bool inverted = false;
    bool exclusive_or = false;
    sum first, second;
};

// Reads section 2 of a C block.
class c_block_reader {
public:
    // The text is held by reference and must outlive the reader. The tests build the reader and
    // call records() in one expression, so even a temporary string lasts long enough.
    explicit c_block_reader(const std::string& text) : t_(text) {}

    std::vector<c_record> records() {
        std::vector<c_record> list;
        while (at_ < t_.size()) {
            c_record r;
            r.enable = take('W');
            need('P');
            r.output = hex();
            if (!take('=')) need(':');
            r.inverted = take('!');
            need('(');
            // A literal starts with !, N or P, so a second parenthesis directly after the first
            // can only open an exclusive-OR record. One character is enough to tell the two forms
            // apart.
            if (take('(')) {
                r.exclusive_or = true;
                r.first = read_sum();
                need(')');
                need('\n');
                need('Q');
                need('5');
                need('8');
                need('(');
                r.second = read_sum();
                need(')');
            } else {
                r.first = read_sum();
            }
            need(')');
            need(';');
            need('\n');
            list.push_back(std::move(r));
        }
        return list;
    }

private:
    sum read_sum() {
        sum s{read_term()};
        // Two characters are examined before either is consumed. A line end that is not followed
        // by | belongs to whatever comes after the sum and must still be there for the caller.
        while (at_ + 1 < t_.size() && t_[at_] == '\n' && t_[at_ + 1] == '|') {
            at_ += 2;
            s.push_back(read_term());
        }
        return s;
    }

    term read_term() {
        term t{read_literal()};
        while (take('&')) t.push_back(read_literal());
        return t;
    }

    literal_ref read_literal() {
        literal_ref l{take('!'), 0};
        if (take('N')) {
            // The comma operator handles N0: need('0') runs first and throws on another character,
            // and only then does -2 become the value.
            l.key = take('1') ? -1 : (need('0'), -2);
        } else {
            need('P');
            l.key = hex();
        }
        return l;
    }

    // Digits are taken greedily, so P1a& gives 26 and stops at the &. With no digit at all it
    // throws, so a header or literal without a number is not read as symbol 0.
    int hex() {
        std::size_t start = at_;
        while (at_ < t_.size() && std::isxdigit(static_cast<unsigned char>(t_[at_]))) ++at_;
        if (start == at_) throw std::runtime_error("number expected at " + std::to_string(at_));
        return static_cast<int>(std::strtol(t_.substr(start, at_ - start).c_str(), nullptr, 16));
    }

    bool take(char c) {
        if (at_ < t_.size() && t_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    void need(char c) {
        if (!take(c)) throw std::runtime_error(std::string("'") + c + "' expected at " + std::to_string(at_));
    }

    const std::string& t_;
    std::size_t at_ = 0;
};

// Signal number i of the list is bit i of values: with signals {1, 2, 3} and values 5 (binary
// 101), P1 and P3 are true and P2 is false. An empty sum is false.
bool eval_sum(const sum& s, const std::vector<int>& signals, unsigned values) {
    for (const term& t : s) {
        bool product = true;
        for (const literal_ref& l : t) {
            bool v;
            if (l.key == -1) v = true;
            else if (l.key == -2) v = false;
            else {
                auto it = std::find(signals.begin(), signals.end(), l.key);
                // A symbol outside the signal list fails the test instead of being given a value.
                // The literals of a product are all looked up, even after one was false, but
                // products after the first true one are not reached for that input.
                if (it == signals.end()) throw std::runtime_error("unknown variable in a sum");
                v = (values >> (it - signals.begin())) & 1u;
            }
            if (l.negated) v = !v;
            product = product && v;
        }
        if (product) return true;
    }
    return false;
}

bool eval_record(const c_record& r, const std::vector<int>& signals, unsigned values) {
    bool v = eval_sum(r.first, signals, values);
    if (r.exclusive_or) v = v != eval_sum(r.second, signals, values);
    return r.inverted ? !v : v;
}

// A symbol can appear twice, as an output and as an enable. The declaration value is drawn only
// for the output entry, where allowed_flags must not be empty because its size is a divisor.
struct target {
    int symbol;
    bool enable;
    std::vector<int> allowed_flags;
};

TEST(ReduceSemantics, CBlockEqualsBBlockOnEveryInput) {
    // Outputs of RTEST (see reduce_test_support.h) and what may be declared:
    // inversion N takes no active-low declaration, inversion Y no active-high.
    const std::vector<target> targets = {
        {5, false, {0, 1}},    {6, false, {0, 2}},    {7, false, {0, 1, 2}}, {8, false, {0, 1, 2}},
        {9, false, {0, 1, 2}}, {10, false, {0, 1}},   {11, false, {0, 2}},   {12, false, {0, 1, 2}},
        {6, true, {0}},        {7, true, {0}},        {9, true, {0}},        {10, true, {0}},
        {12, true, {0}},
    };
    // Eight signals make 256 input combinations for each record. P5 and P6 are outputs as well,
    // but on a right side they count as free inputs like the others.
    const std::vector<int> signals = {1, 2, 3, 4, 13, 14, 5, 6};
    std::mt19937 random(77);
    int equations = 0, exclusive_or_records = 0, inverted_records = 0;
    for (int design = 0; design < 60; ++design) {
        std::map<int, int> flags;
        std::string text;
        std::vector<std::pair<const target*, std::unique_ptr<gen_expr>>> defined;
        for (const target& t : targets) {
            if (random() % 2) continue;
            if (!t.enable) flags[t.symbol] = t.allowed_flags[random() % t.allowed_flags.size()];
            auto e = reduce_test::random_expr(random, signals, 2 + static_cast<int>(random() % 3));
            text += std::string(t.enable ? "W" : "") + passlib::format_text("P%x", t.symbol) +
                    (random() % 2 ? "=" : ":") + e->text() + ";\n";
            // Entries go in the order of the source text, since record i of the C block is later
            // compared with entry i.
            defined.emplace_back(&t, std::move(e));
        }
        for (const char* choice : {"-R1", "-R2", "-R3"}) {
            auto r = reduce_test::run(reduce_test::standard_design(text, flags), {choice});
            ASSERT_EQ(r.exit_code, 0) << text << r.messages;
            std::vector<c_record> records = c_block_reader(reduce_test::first_sums(r.tm3)).records();
            ASSERT_EQ(records.size(), defined.size());
            for (std::size_t i = 0; i < records.size(); ++i) {
                const c_record& rec = records[i];
                EXPECT_EQ(rec.output, defined[i].first->symbol);
                EXPECT_EQ(rec.enable, defined[i].first->enable);
                exclusive_or_records += rec.exclusive_or;
                inverted_records += rec.inverted;
                for (unsigned values = 0; values < (1u << signals.size()); ++values)
                    ASSERT_EQ(eval_record(rec, signals, values), defined[i].second->eval(signals, values))
                        << choice << " record " << i << " inputs " << values << "\n" << text << "\n"
                        << reduce_test::first_sums(r.tm3);
                // Counted once per choice: 60 designs with about half of 13 targets under three
                // choices give roughly 1170, well above the minimum of 600.
                ++equations;
            }
        }
    }
    // The generated set reaches the forms the test is about.
    EXPECT_GT(equations, 600);
    EXPECT_GT(exclusive_or_records, 20);
    EXPECT_GT(inverted_records, 100);
}

// Under choice 0 the right sides are sums of products already, and REDUCE
// only converts them: generated sums over few signals, so that products
// repeating a literal or holding one and its complement are common, on an
// active-high output, an active-low one, an enable and an exclusive-OR
// output, must keep their function in the C block.
sum random_sum(std::mt19937& random, const std::vector<int>& signals) {
    sum s(1 + random() % 4);
    for (term& t : s) {
        // With the caller's three signals, a product of four variable literals has to name some
        // signal twice.
        t.resize(1 + random() % 4);
        for (literal_ref& l : t) {
            l.negated = random() % 2;
            // On average one literal in 16 is a constant, -1 or -2. The cast keeps the subtraction
            // signed; an unsigned remainder would turn the result into a huge positive number
            // first.
            l.key = random() % 16 ? signals[random() % signals.size()] : -1 - static_cast<int>(random() % 2);
        }
    }
    return s;
}

// No parentheses are written, so the text relies on & binding tighter than |: {{!P1, N1}, {P2}}
// becomes !P1&N1|P2.
std::string sum_source(const sum& s) {
    std::string text;
    for (const term& t : s) {
        if (!text.empty()) text += "|";
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (i) text += "&";
            if (t[i].negated) text += "!";
            text += t[i].key < 0 ? (t[i].key == -1 ? "N1" : "N0") : passlib::format_text("P%x", t[i].key);
        }
    }
    return text;
}

// Finds only products that are false through a literal and its complement, including N1&!N1. A
// product that is false merely because it holds N0 is not reported, so the counts built on this
// are lower bounds.
bool holds_complements(const term& t) {
    for (const literal_ref& a : t)
        for (const literal_ref& b : t)
            if (a.key == b.key && a.negated != b.negated) return true;
    return false;
}

TEST(ReduceSemantics, ChoiceZeroKeepsTheFunctionOfEverySum) {
    const std::vector<int> signals = {1, 2, 3};
    std::mt19937 random(1306);
    int false_products = 0, false_sums = 0;
    for (int design = 0; design < 150; ++design) {
        // output, enable, exclusive-OR record, right side written complemented
        struct entry {
            int output;
            bool enable, exclusive_or, complemented;
            sum first, second;
        };
        std::vector<entry> entries = {{5, false, false, false, {}, {}},
                                      {6, false, false, true, {}, {}},
                                      {6, true, false, false, {}, {}},
                                      {8, false, true, false, {}, {}}};
        std::string text;
        for (entry& e : entries) {
            e.first = random_sum(random, signals);
            std::string right = sum_source(e.first);
            if (e.exclusive_or) {
                e.second = random_sum(random, signals);
                right = "(" + right + ")Q58(" + sum_source(e.second) + ")";
            }
            if (e.complemented) right = "!(" + right + ")";
            text += std::string(e.enable ? "W" : "") + passlib::format_text("P%x=", e.output) + right + ";\n";
            for (const sum* s : {&e.first, &e.second}) {
                // The second sum of an entry without exclusive-OR is empty. Starting from false
                // for it keeps an absent sum from being counted as one with only false products.
                bool all_false = !s->empty();
                for (const term& t : *s) {
                    false_products += holds_complements(t);
                    all_false = all_false && holds_complements(t);
                }
                false_sums += all_false;
            }
        }
        auto r = reduce_test::run(reduce_test::standard_design(text), {"-R0"});
        ASSERT_EQ(r.exit_code, 0) << text << r.messages;
        std::vector<c_record> records = c_block_reader(reduce_test::first_sums(r.tm3)).records();
        ASSERT_EQ(records.size(), entries.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            const entry& e = entries[i];
            const c_record& rec = records[i];
            EXPECT_EQ(rec.output, e.output);
            EXPECT_EQ(rec.enable, e.enable);
            EXPECT_EQ(rec.exclusive_or, e.exclusive_or);
            for (unsigned values = 0; values < (1u << signals.size()); ++values) {
                // The expected value comes from the generated products themselves, not from the
                // source text, so a slip in sum_source can show up as a mismatch too.
                bool expected = eval_sum(e.first, signals, values);
                if (e.exclusive_or) expected = expected != eval_sum(e.second, signals, values);
                if (e.complemented) expected = !expected;
                ASSERT_EQ(eval_record(rec, signals, values), expected)
                    << "record " << i << " inputs " << values << "\n" << text << "\n" << reduce_test::first_sums(r.tm3);
            }
        }
    }
    // The generated set reaches the forms the test is about.
    EXPECT_GT(false_products, 100);
    EXPECT_GT(false_sums, 10);
}

}  // namespace
