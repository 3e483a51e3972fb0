// EQN2VOLM on a fuzzed equation source from memory, devices from the
// library.
#include "eqn2volm/vlm_translation.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace volm_fuzz;
    checked_run("eqn2volm", bytes(data, size),
                [&] { return translate_bytes(eqn2volm::translate_source, bytes(data, size), "in.eqn"); });
    return 0;
}
