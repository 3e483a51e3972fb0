// RECAST on a fuzzed token file (.tm1).
#include "fuzz_support.h"
#include "recast/driver.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace volm_fuzz;
    clear_scratch();
    // No byte is set aside to pick an option, so an input of size zero is not turned away but runs
    // as well.
    std::string in = write_file("in.tm1", bytes(data, size));
    checked_run("recast", bytes(data, size), [&] {
        return run_with(recast::run_recast, {"recast", "-I" + in, "-O" + scratch() + "/o.tm2"});
    });
    return 0;
}
