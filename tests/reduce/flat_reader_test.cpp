// The reader's plain sums of products: the literals it keeps instead of a
// tree stand for the tree the tree reader builds from the same text, reduce
// to the same sum with the same progress ticks, and the reading ends at the
// same character; where the text leaves that form part way (a parenthesis,
// an exclusive OR) the result is the tree reader's tree.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>

#include "passlib/pass_framework.h"
#include "passlib/token_stream.h"
#include "reduce/equation_parser.h"
#include "reduce/messages.h"
#include "reduce/reduce_state.h"
#include "reduce/simple_reductions.h"
#include "reduce/tm3_writer.h"
#include "reduce_test_support.h"

namespace {

constexpr unsigned symbol_count = 16;

struct reading {
    std::string tree;  // the right side as a tree
    std::string sum;   // its simple reductions
    int ticks = 0;     // progress ticks of the reductions (fewer than 1000)
    int next = 0;      // the character after the equation
    bool flat = false;
};

int ticks_of(const std::function<void()>& work) {
    reduce::reset_progress();
    work();
    return 1000 - reduce::state().progress_countdown;
}

reading read(const std::string& right, bool with_flat) {
    std::istringstream text("P5=" + right + ";P6=P1;");
    passlib::token_reader in(text, [](int number) { reduce::file_error(number); }, reduce::tm2_lexical_codes());
    in.next_char();
    reading r;
    reduce::flat_sum flat;
    reduce::node_ptr equation =
        with_flat ? reduce::parse_equation(in, symbol_count, flat) : reduce::parse_equation(in, symbol_count);
    r.next = in.current();
    reduce::reduced_sum sum;
    if (!flat.term_ends.empty()) {
        r.flat = true;
        const reduce::expr_node& stand_in = *equation->second;
        EXPECT_TRUE(stand_in.kind == reduce::operator_node && !stand_in.first && !stand_in.second) << right;
        EXPECT_EQ(stand_in.code, flat.term_ends.size() > 1 ? reduce::code_or : reduce::code_and) << right;
        EXPECT_EQ(stand_in.polarity, reduce::true_polarity) << right;
        r.tree = reduce::tree_text(*reduce::flat_tree(flat));
        r.ticks = ticks_of([&] { sum = reduce::simple_reductions(flat); });
    } else {
        r.tree = reduce::tree_text(*equation->second);
        r.ticks = ticks_of([&] { sum = reduce::simple_reductions(*equation->second); });
    }
    r.sum = reduce::tree_text(*reduce::sum_tree(sum));
    return r;
}

void expect_same_reading(const std::string& right, bool flat_expected) {
    reading tree = read(right, false);
    reading flat = read(right, true);
    EXPECT_EQ(flat.flat, flat_expected) << right;
    EXPECT_EQ(flat.tree, tree.tree) << right;
    EXPECT_EQ(flat.sum, tree.sum) << right;
    EXPECT_EQ(flat.ticks, tree.ticks) << right;
    EXPECT_EQ(flat.next, tree.next) << right;
}

class FlatReader : public ::testing::Test {
protected:
    void SetUp() override { passlib::set_err(&quiet_); }
    void TearDown() override { passlib::set_err(nullptr); }
    std::ostringstream quiet_;
};

TEST_F(FlatReader, PlainSumsAndTheirWayOutMatchTheTreeReader) {
    struct case_text {
        const char* right;
        bool flat;
    };
    const case_text cases[] = {
        {"P1&!P2|P3", true},
        {"!P1&P2&P3", true},            // one product: an AND stand-in
        {"P1|\n  !P2", true},           // white space between the products
        {"!!P1|N0&P2|!N1|N1&P3", true}, // NOTs twice, numbers either way
        // Always-false products: made false by the last literal the product
        // stays in the sum until the tidying; by an earlier one, it goes
        // at once and its later literals multiply nothing.
        {"P1&P2&!P1|P2&!P2&P3&P4|N0&P1&P2|P3&!N1", true},
        {"P1&P2&P1|P2&P1|P1&P2", true},
        {"P1", false},                  // a single literal is its leaf
        {"!P2", false},
        {"P1&P2|P3&(P4|!P2)&P1|P2", false},  // a parenthesis inside a product
        {"P1&P2|!!(P2&P3)|P4", false},      // after NOTs
        {"(P1|P2)&P3|P4", false},           // at the start
        {"P1&P2|P3&P4 Q58 P1|P2", false},   // an exclusive OR after products
        {"P1 Q61 P2&P3", false},
        {"P1|P2 Q58 (P3&P4)", false},
    };
    for (const case_text& c : cases) expect_same_reading(c.right, c.flat);
}

TEST_F(FlatReader, GeneratedSumsWithTreesInsideMatchTheTreeReader) {
    std::mt19937 random(77);
    const std::vector<int> signals = {1, 2, 3, 4, 13, 14};
    auto literal = [&] {
        std::string text(random() % 4 == 0 ? "!" : "");
        if (random() % 16 == 0) return text + (random() % 2 ? "N1" : "N0");
        return text + "P" + passlib::format_text("%x", signals[random() % signals.size()]);
    };
    for (int i = 0; i < 600; ++i) {
        std::string right;
        bool plain = true;
        int literals = 0;
        int terms = 1 + static_cast<int>(random() % 5);
        for (int t = 0; t < terms; ++t) {
            if (t) right += random() % 8 == 0 ? (plain = false, " Q58 ") : "|";
            int factors = 1 + static_cast<int>(random() % 4);
            for (int f = 0; f < factors; ++f) {
                if (f) right += "&";
                if (random() % 10 == 0) {
                    plain = false;
                    right += (random() % 3 == 0 ? "!(" : "(") + reduce_test::random_expr(random, signals, 2)->text() + ")";
                } else {
                    right += literal();
                    ++literals;
                }
            }
        }
        reading tree = read(right, false);
        reading flat = read(right, true);
        ASSERT_EQ(flat.tree, tree.tree) << right;
        ASSERT_EQ(flat.sum, tree.sum) << right;
        ASSERT_EQ(flat.ticks, tree.ticks) << right;
        ASSERT_EQ(flat.next, tree.next) << right;
        ASSERT_EQ(flat.flat, plain && literals > 1) << right;
    }
}

}  // namespace
