// Runs PDS2VOLM's reader and translation in-process on a source text.
#pragma once

#include "passlib/pass_framework.h"
#include "pds2volm/pds_reader.h"
#include "pds2volm/vlm_translation.h"

#include <cstdlib>
#include <sstream>
#include <string>

struct translation_run {
    std::string vlm;     // empty after an error
    std::string report;  // what went to the error stream
    int errors = 0;
};

inline translation_run run_translation(const std::string& text, const std::string& file = "demo.pds") {
    // The part descriptions come from the library the build made.
    setenv("VOLMDEV", VOLM_BIN_DIR, 1);
    std::istringstream in(text);
    std::ostringstream err;
    passlib::set_err(&err);
    translation_run r;
    pds2volm::pds_source source;
    pds2volm::diagnostics report(file, source.lines);
    pds2volm::read_source(in, source, report);
    if (report.count() == 0) pds2volm::translate(source, "_demo", report, r.vlm);
    passlib::set_err(nullptr);
    r.errors = report.count();
    if (r.errors) r.vlm.clear();
    r.report = err.str();
    return r;
}
