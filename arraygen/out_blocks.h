// The blocks ARRAYGEN inserts into the .out file for every mapped device:
// the J block (term statistics and the fuse pattern as R records of 16
// fuses) and the U block (terms available and placed per output).
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "arraygen/fuse_map.h"

namespace arraygen {

// Writes to the .out stream; a failed write is "Fatal error: error writing output".
void write_out_text(const std::string& text);

// R records for a fuse stream of `count` bits, bit(n) giving fuse n's bit.
std::string r_records(int64_t count, const std::function<int(int64_t)>& bit);

// J block of a PAL or FPLA device: "\nJP%x %x,%x;\n", R records, "$".
std::string pal_j_block(const device_map& m);
// U block: "\nUP%x\n", one "%x %x %x;\n" per output, "$".
std::string u_block(unsigned device_symbol, const std::vector<output_entry>& outputs);

}  // namespace arraygen
