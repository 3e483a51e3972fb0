// Runs GAL2VOLM's reader and translation in-process on a source text.
#pragma once

#include "../translator_run.h"
#include "gal2volm/vlm_translation.h"

#include <string>

using gal_run = translator_test::translation_run;

inline gal_run run_gal2volm(const std::string& text, const std::string& file = "t.pld") {
    return translator_test::run_in_process(gal2volm::translate_source, text, file, "_t");
}
