// VECGRADE on a fuzzed fuse-map file (.out), grading its vectors.
#include "fuzz_support.h"
#include "vecgrade/run.h"

#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace volm_fuzz;
    clear_scratch();
    std::string in = write_file("in.out", bytes(data, size));
    checked_run("vecgrade", bytes(data, size), [&] {
        // The stream of answers is empty, so a read from it meets the end at once instead of
        // waiting.
        std::istringstream answers;
        std::ostringstream screen;
        // No -N is passed, and no input byte is held back to pick one.
        std::vector<std::string> args{"-I" + in, "-Uc", "-L" + scratch() + "/r.rpt", "-O", "-J" + scratch() + "/"};
        return vecgrade::run_program(args, vecgrade::console{&answers, &screen});
    });
    return 0;
}
