// The report of one device: the faults each vector was first to expose, the
// faults left undetected, and the summary.
#pragma once

#include <iosfwd>

#include "vecgrade/fault_table.h"
#include "vecgrade/vectors.h"

namespace vecgrade {

struct report_options {
    bool sorted = false;     // action flag S: running coverage per vector
    bool generate = false;   // action flag G: the iteration count in the summary
    int iterations = 0;
};

void write_report(std::ostream& o, const fault_table& faults, const vector_list& user, const vector_list& generated,
                  const report_options& options);

}  // namespace vecgrade
