// PDS2VOLM on a fuzzed PALASM 4 design (.pds) from memory, devices from the
// library.
#include "fuzz_support.h"
#include "pds2volm/vlm_translation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace volm_fuzz;
    checked_run("pds2volm", bytes(data, size),
                [&] { return translate_bytes(pds2volm::translate_source, bytes(data, size), "in.pds"); });
    return 0;
}
