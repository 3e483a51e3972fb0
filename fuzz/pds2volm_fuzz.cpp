// PDS2VOLM on a fuzzed PALASM 4 design (.pds) from memory, devices from the
// library.
#include "fuzz_support.h"
#include "pds2volm/pds_reader.h"
#include "pds2volm/vlm_translation.h"

#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace volm_fuzz;
    checked_run("pds2volm", bytes(data, size), [&] {
        std::istringstream in(std::string(bytes(data, size)));
        pds2volm::pds_source source;
        pds2volm::diagnostics report("in.pds", source.lines);
        pds2volm::read_source(in, source, report);
        std::string vlm;
        if (report.count() == 0) pds2volm::translate(source, "in", report, vlm);
        return report.count();
    });
    return 0;
}
