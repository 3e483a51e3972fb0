// PARSE on a fuzzed VOLM source (.vlm), devices from the library.
#include "fuzz_support.h"
#include "parse/parse_pass.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace volm_fuzz;
    clear_scratch();
    std::string in = write_file("in.vlm", bytes(data, size));
    checked_run("parse", bytes(data, size), [&] {
        return run_with(parse::run_parse, {"parse", "-I" + in, "-O" + scratch() + "/o.tm1"});
    });
    return 0;
}
