// Runs GAL2VOLM's reader and translation in-process on a source text.
#pragma once

#include "gal2volm/gal_reader.h"
#include "gal2volm/vlm_translation.h"
#include "passlib/pass_framework.h"

#include <sstream>
#include <string>

struct gal_run {
    std::string vlm;     // empty after an error
    std::string report;  // what went to the error stream
    int errors = 0;
};

inline gal_run run_gal2volm(const std::string& text, const std::string& file = "t.pld") {
    std::istringstream in(text);
    std::ostringstream err;
    passlib::set_err(&err);
    gal2volm::gal_source source;
    gal2volm::diagnostics report(file, source.lines);
    gal2volm::read_source(in, source, report);
    gal_run r;
    if (report.count() == 0) gal2volm::translate(source, "_t", report, r.vlm);
    passlib::set_err(nullptr);
    r.errors = report.count();
    if (r.errors) r.vlm.clear();
    r.report = err.str();
    return r;
}
