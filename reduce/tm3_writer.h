// The C block REDUCE inserts after every B block of the .tm3: the reduced
// sums of a PAL or FPLA block, or the equations of a PROM block as trees.
#pragma once

#include <string>
#include <vector>

#include "reduce/equation_tree.h"
#include "reduce/sop_records.h"

namespace reduce {

// Texts of the pieces, for the writer and the tests.
std::string record_header(const output_record& record);
std::string sum_text(const output_record& record, const cube_sum& sum);
std::string tree_text(const expr_node& node);

// Writes the block (from "C" to its "$") to the pass output and releases
// the records or trees.
void write_c_block(int device, record_list& records);
void write_prom_block(int device, std::vector<node_ptr>& equations);

}  // namespace reduce
