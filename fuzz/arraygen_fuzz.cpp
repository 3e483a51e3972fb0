// ARRAYGEN on a fuzzed .tm3, devices from the library.
#include "fuzz_support.h"
#include "arraygen/driver.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace volm_fuzz;
    // Must come before write_file, because it removes whatever the folder holds, in.tm3 included;
    // the last run's o.out goes with it.
    clear_scratch();
    std::string in = write_file("in.tm3", bytes(data, size));
    checked_run("arraygen", bytes(data, size), [&] {
        return run_with(arraygen::run, {"arraygen", "-I" + in, "-O" + scratch() + "/o.out", "-J" + scratch() + "/"});
    });
    return 0;
}
