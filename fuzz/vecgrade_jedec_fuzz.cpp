// VECGRADE on a fuzzed JEDEC file with -N, grading its vectors (generating
// takes seconds a file under the sanitizers). The first byte picks the
// part, so that one corpus reaches the readers of every kind of fuse map.
#include "fuzz_support.h"
#include "vecgrade/run.h"

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const parts[] = {"P16L8", "P16R4", "P16R8", "P20X10", "P22V10", "GAL16V8_S", "GAL16V8_C",
                             "GAL22V10", "P16C1", "P10H8", "P8L14", "P18P8"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace volm_fuzz;
    if (size == 0) return 0;
    clear_scratch();
    std::string part = parts[data[0] % std::size(parts)];
    std::string in = write_file("in.jed", bytes(data + 1, size - 1));
    checked_run("vecgrade", bytes(data, size), [&] {
        std::istringstream answers;
        std::ostringstream screen;
        std::vector<std::string> args{"-I" + in, "-N" + part, "-Uc", "-O" + scratch() + "/o.jed",
                                      "-L" + scratch() + "/r.rpt"};
        return vecgrade::run_program(args, vecgrade::console{&answers, &screen});
    });
    return 0;
}
