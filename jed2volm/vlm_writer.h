// The VOLM source of a read fuse map: the pins the design uses, one
// equation per output as the fuses program it (minimised on request), the
// reset and preset terms, the notes of the reading as comments and the V
// fields as test vectors. With a target GAL the same design is written for
// it, after the checks that it can hold the design.
#pragma once

#include <string>
#include <vector>

#include "jed2volm/fuse_reading.h"

namespace jed2volm {

struct write_options {
    std::string module_name = "jedec";
    std::string source_name;  // named in the title
    bool minimise = true;     // PRESTO on every sum; false keeps the fuse map's lines
    std::string target;       // "" the part read; GAL16V8, GAL20V8 or GAL22V10
};

// PRESTO over one sum (per output, as REDUCE's choice 3 runs it).
cube_sum minimised(const cube_sum& sum);
// PRESTO over several sums as one block (their terms shared where they can be).
std::vector<cube_sum> minimised_together(const std::vector<cube_sum>& sums);

// The source. Retargeting problems end the run with the output and the
// reason.
std::string write_volm(const read_design& design, const write_options& options);

}  // namespace jed2volm
