// The interpreter of a part's print program: it walks the fuse map with a
// fuse pointer and prints the chart, step by step, until opcode 2.
#pragma once

#include "jedlist/jedec_reader.h"
#include "jedlist/part_table.h"

#include <ostream>
#include <string>

namespace jedlist {

// Prints the chart of `map` for `part` on `listing`. Diagnostics go to the
// error stream; a bad fuse map ends the run.
void run_print_program(const part_program& part, const fuse_map& map, const std::string& input_name,
                       std::ostream& listing);

}  // namespace jedlist
