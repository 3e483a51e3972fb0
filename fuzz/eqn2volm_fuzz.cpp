// EQN2VOLM on a fuzzed equation source from memory, devices from the
// library.
#include "eqn2volm/eqn_reader.h"
#include "eqn2volm/vlm_translation.h"
#include "fuzz_support.h"

#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace volm_fuzz;
    checked_run("eqn2volm", bytes(data, size), [&] {
        std::istringstream in(std::string(bytes(data, size)));
        eqn2volm::eqn_source source;
        eqn2volm::diagnostics report("in.eqn", source.lines);
        eqn2volm::read_source(in, source, report);
        std::string vlm;
        if (report.count() == 0) eqn2volm::translate(source, "in", report, vlm);
        return report.count();
    });
    return 0;
}
