// Runs PDS2VOLM's reader and translation in-process on a source text.
#pragma once

#include "../translator_run.h"
#include "pds2volm/vlm_translation.h"

#include <cstdlib>
#include <string>

using translator_test::translation_run;

inline translation_run run_translation(const std::string& text, const std::string& file = "demo.pds") {
    // The part descriptions come from the library the build made.
    setenv("VOLMDEV", VOLM_BIN_DIR, 1);
    return translator_test::run_in_process(pds2volm::translate_source, text, file, "_demo");
}
