// A translator of EQN2VOLM, PDS2VOLM and GAL2VOLM run in-process on a
// source text, for the tests that link the translator's library.
#pragma once

#include "passlib/pass_framework.h"

#include <istream>
#include <sstream>
#include <string>

namespace translator_test {

struct translation_run {
    std::string vlm;     // empty after an error
    std::string report;  // what went to the error stream
    int errors = 0;
};

// A translator's translate_source on `text`, in-process, with the error
// stream captured.
using translate_source_fn = int (*)(std::istream& in, const std::string& file_name, const std::string& module_name,
                                    std::string& vlm);

inline translation_run run_in_process(translate_source_fn translate_source, const std::string& text,
                                      const std::string& file, const std::string& module_name) {
    std::istringstream in(text);
    std::ostringstream err;
    passlib::set_err(&err);
    translation_run r;
    r.errors = translate_source(in, file, module_name, r.vlm);
    passlib::set_err(nullptr);
    if (r.errors) r.vlm.clear();
    r.report = err.str();
    return r;
}

}  // namespace translator_test
