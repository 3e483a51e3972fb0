// The PRESTO minimiser for multiple-output sums: the block's sums laid out
// as one cover of rows (a product term and the outputs it feeds), every row
// expanded literal by literal while it stays inside the original function,
// every row dropped from each output the other rows already cover, rows
// without outputs deleted, until an iteration changes nothing. The result
// is written back into the records.
#pragma once

#include <cstddef>

#include "reduce/cube_cover.h"
#include "reduce/sop_records.h"

namespace reduce {

constexpr std::size_t whole_block_limit = 54;

// Choice 2: the first 54 records of the block together.
void minimise_block(record_list& records);
// One run over at most `limit` records from `first` on (choice 3 runs it per
// record with limit 1). `test` decides the covering questions; the default
// is the exact fast test.
void minimise_records(record_list& records, std::size_t first, std::size_t limit);
void minimise_records(record_list& records, std::size_t first, std::size_t limit, covering_test& test);

// The exact mode for one record: the fewest product terms for each of its
// sums (each its own output), proven minimum, when the record has at most
// 16 input signals and the covering search ends within its budget. A record
// too wide gets PRESTO alone; one whose search stops at its budget gets the
// search's best cover or PRESTO's, whichever has fewer terms.
enum class exact_result { proven, search_limit, too_wide };
exact_result minimise_exact(record_list& records, std::size_t index);

// Replaces the covering test of the runs for the whole process (nullptr
// restores the exact fast test): measurements run whole REDUCE processes
// with the literal minterm enumeration this way.
void set_covering_test(covering_test* test);

}  // namespace reduce
