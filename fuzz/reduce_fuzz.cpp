// REDUCE on a fuzzed .tm2, devices from the library. The first byte picks
// the minimisation (-R0 to -R3), so that PRESTO's readers of the equations
// are reached as well as the simple reductions.
#include "fuzz_support.h"
#include "reduce/reduce_run.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace volm_fuzz;
    if (size == 0) return 0;
    clear_scratch();
    std::string level = "-R" + std::to_string(data[0] % 4);
    std::string in = write_file("in.tm2", bytes(data + 1, size - 1));
    checked_run("reduce", bytes(data, size), [&] {
        return run_with(reduce::run_reduce, {"reduce", "-I" + in, "-O" + scratch() + "/o.tm3", level});
    });
    return 0;
}
