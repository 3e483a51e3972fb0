// ARRAYGEN on a fuzzed device description and a fuzzed .tm3 together:
// the description, a NUL byte, then the .tm3. The description is the only
// one in the search list's private folder, under the name of the part it
// gives itself, so the .tm3's device of that name loads it.
#include "fuzz_support.h"
#include "arraygen/driver.h"

#include <cstdlib>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace volm_fuzz;
    std::string_view device, tm3;
    if (!split_device(bytes(data, size), device, tm3)) return 0;
    std::string part = described_part(device);
    if (part.empty()) return 0;
    clear_scratch();
    setenv("VOLMDEV", scratch().c_str(), 1);
    write_file(part + ".dev", device);
    std::string in = write_file("in.tm3", tm3);
    checked_run("arraygen", bytes(data, size), [&] {
        return run_with(arraygen::run, {"arraygen", "-I" + in, "-O" + scratch() + "/o.out", "-J" + scratch() + "/"});
    });
    return 0;
}
