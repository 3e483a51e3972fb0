// The covering test done literally: every minterm of the row is enumerated
// by splitting on its leftmost free column, and each is looked up in the
// cover rows for every output of the row. Exponential in the row's free
// columns; the oracle for the fast containment test.
#pragma once

#include "reduce/cube_cover.h"

namespace minterm_oracle {

class minterm_covering_test : public reduce::covering_test {
public:
    bool covered(const uint64_t* row, const reduce::cube_cover& cover) override;
    long calls = 0;
};

}  // namespace minterm_oracle
