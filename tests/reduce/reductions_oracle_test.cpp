// The fast simple reductions give the tree of the literal ones, element for
// element, on generated right sides.
#include <gtest/gtest.h>

#include <sstream>

#include "literal_reductions.h"
#include "passlib/pass_framework.h"
#include "reduce/simple_reductions.h"
#include "reduce/tm3_writer.h"
#include "reduce_test_support.h"

namespace {

TEST(ReductionsOracle, FastAndLiteralGiveTheSameTree) {
    std::ostringstream quiet;
    passlib::set_err(&quiet);
    std::mt19937 random(2024);
    const std::vector<int> signals = {1, 2, 3, 4, 13, 14};
    // Depths 2 to 4: the literal rewriting is quadratic and worse.
    for (int i = 0; i < 3000; ++i) {
        auto e = reduce_test::random_expr(random, signals, 2 + i % 3);
        reduce::node_ptr fast = reduce::sum_tree(reduce::simple_reductions(*e->node()));
        reduce::node_ptr literal = literal_oracle::simple_reductions(e->node());
        ASSERT_EQ(reduce::tree_text(*fast), reduce::tree_text(*literal)) << e->text();
    }
    passlib::set_err(nullptr);
}

}  // namespace
