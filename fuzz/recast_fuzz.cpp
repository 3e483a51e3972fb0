// RECAST on a fuzzed token file (.tm1).
#include "fuzz_support.h"
#include "recast/driver.h"

#include <string>
#include <vector>

namespace {

int run_with(int (*run)(int, const char* const*), const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    return run(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace volm_fuzz;
    clear_scratch();
    std::string in = write_file("in.tm1", bytes(data, size));
    checked_run("recast", bytes(data, size), [&] {
        return run_with(recast::run_recast, {"recast", "-I" + in, "-O" + scratch() + "/o.tm2"});
    });
    return 0;
}
