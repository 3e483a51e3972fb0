// The lenient JEDEC reader: the fuse values of the L fields (and the
// default of an F field) for one part; every other field is skipped. The
// shared field reader reads under JEDLIST's rules, worded from JEDLIST's
// messages.
#pragma once

#include <cstdint>
#include <istream>
#include <vector>

namespace jedlist {

struct fuse_map {
    std::vector<uint16_t> fuses;  // 1 for a fuse given as "1" (blown), else 0
};

// Reads the file for a part whose highest fuse number is `highest_fuse`.
// Input errors end the run; warnings go to the error stream.
fuse_map read_jedec(std::istream& in, int highest_fuse);

}  // namespace jedlist
