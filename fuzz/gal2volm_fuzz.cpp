// GAL2VOLM on a fuzzed GAL-assembler source (.pld) from memory, devices from the
// library.
#include "fuzz_support.h"
#include "gal2volm/vlm_translation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace volm_fuzz;
    checked_run("gal2volm", bytes(data, size),
                [&] { return translate_bytes(gal2volm::translate_source, bytes(data, size), "in.pld"); });
    return 0;
}
