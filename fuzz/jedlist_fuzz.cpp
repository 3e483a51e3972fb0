// JEDLIST's JEDEC reader and the part's print program on a fuzzed JEDEC
// file from memory. The first byte picks the part.
#include "fuzz_support.h"
#include "jedlist/jedec_reader.h"
#include "jedlist/part_table.h"
#include "jedlist/print_program.h"

#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace volm_fuzz;
    if (size == 0) return 0;
    std::size_t count = 0;
    const jedlist::part_program* const* all = jedlist::parts(count);
    const jedlist::part_program& part = *all[data[0] % count];
    checked_run("jedlist", bytes(data, size), [&] {
        std::istringstream in(std::string(bytes(data + 1, size - 1)));
        std::ostringstream chart;
        jedlist::fuse_map map = jedlist::read_jedec(in, part.highest_fuse);
        jedlist::run_print_program(part, map, "in.jed", chart);
        return 0;
    });
    return 0;
}
