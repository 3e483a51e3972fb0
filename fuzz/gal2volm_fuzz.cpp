// GAL2VOLM on a fuzzed GAL-assembler source (.pld) from memory, devices from the
// library.
#include "fuzz_support.h"
#include "gal2volm/gal_reader.h"
#include "gal2volm/vlm_translation.h"

#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace volm_fuzz;
    checked_run("gal2volm", bytes(data, size), [&] {
        std::istringstream in(std::string(bytes(data, size)));
        gal2volm::gal_source source;
        gal2volm::diagnostics report("in.pld", source.lines);
        gal2volm::read_source(in, source, report);
        std::string vlm;
        if (report.count() == 0) gal2volm::translate(source, "in", report, vlm);
        return report.count();
    });
    return 0;
}
