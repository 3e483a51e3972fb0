// PAL2VOLM on a fuzzed PAL-assembler source from memory.
#include "fuzz_support.h"
#include "pal2volm/vlm_writer.h"
#include "passlib/pass_framework.h"

#include <cstdio>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace volm_fuzz;
    checked_run("pal2volm", bytes(data, size), [&] {
        std::istringstream in(std::string(bytes(data, size)));
        std::ostringstream vlm;
        int errors = pal2volm::translate(in, vlm, "in", "in.pal");
        // The program's own check at its end.
        if (passlib::alloc_count() != 0) passlib::internal_error(1);
        return errors;
    });
    return 0;
}
