// Runs the translator in-process on a source text.
#pragma once

#include "pal2volm/vlm_writer.h"
#include "passlib/pass_framework.h"

#include <sstream>
#include <string>

struct translation_run {
    std::string vlm;     // what was written to the output
    std::string report;  // what went to the error stream
    int errors = 0;
};

inline translation_run run_translation(const std::string& source, const std::string& module = "_demo",
                                       const std::string& file = "demo.pal") {
    std::istringstream in(source);
    std::ostringstream out, err;
    passlib::set_err(&err);
    translation_run r;
    r.errors = pal2volm::translate(in, out, module, file);
    passlib::set_err(nullptr);
    r.vlm = out.str();
    r.report = err.str();
    return r;
}
