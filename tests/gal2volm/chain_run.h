// Runs volm on a design in a fresh folder and keeps what it wrote.
#pragma once

#include "../translator_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

struct chain_result {
    int code = -1;
    std::string messages;
    fs::path folder;
};

using translator_test::slurp;

// The folder is emptied before the run, so whatever is in it afterwards, the log included, comes
// from this run alone.
inline chain_result run_volm(const fs::path& design, const std::string& folder) {
    chain_result r;
    r.folder = fs::current_path() / folder;
    fs::remove_all(r.folder);
    fs::create_directories(r.folder);
    std::string cmd = std::string("'") + VOLM_PROGRAM + "' '" + design.string() + "' -o '" + r.folder.string() + "' > '" +
                      (r.folder / "volm.log").string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    // std::system returns a wait status, not an exit code: exit 1 arrives as 256 on Linux and has
    // to be unpacked.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.messages = slurp(r.folder / "volm.log");
    return r;
}
