// What the tests of EQN2VOLM, PDS2VOLM and GAL2VOLM share: reading a file
// whole, the fuses of a JEDEC file, a translator run as a program on a
// refused source, and the mutation of a source for the robustness tests.
// The in-process run is in translator_run.h.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>

namespace translator_test {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The fuses of a JEDEC text ('0' intact, '1' blown): QF, the F default,
// then every L field. Empty when the text has no QF.
inline std::string jedec_fuses_of(const std::string& text) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(R"(\*\s*QF(\d+))"))) return "";
    std::string fuses(std::stoul(m[1]), '0');
    if (std::regex_search(text, m, std::regex(R"(\*\s*F([01]))"))) std::fill(fuses.begin(), fuses.end(), m[1].str()[0]);
    std::regex field(R"(\*\s*L(\d+)\s+([01\s]+))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), field); it != std::sregex_iterator(); ++it) {
        std::size_t at = std::stoul((*it)[1]);
        for (char c : (*it)[2].str())
            if ((c == '0' || c == '1') && at < fuses.size()) fuses[at++] = c;
    }
    return fuses;
}

inline std::string jedec_fuses(const fs::path& path) { return jedec_fuses_of(slurp(path)); }

// A source the program must refuse: at LINE:COLUMN, with a message that
// holds `message`.
struct refused_case {
    const char* what;
    std::string source;
    const char* where;     // "LINE:COLUMN"
    const char* message;   // a part of the message text
};

// Runs `program` on `c.source` as bad.EXT in a fresh folder, with the
// devices of `device_dir`: it must exit
// with 1, name the file, line and column and what was expected there, and
// write no output file.
inline void expect_refused(const char* program, const char* device_dir, const std::string& folder_tag,
                           const std::string& extension, const refused_case& c) {
    fs::path dir = fs::temp_directory_path() / (folder_tag + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string name = "bad" + extension;
    fs::path source = dir / name, output = dir / "bad.vlm";
    fs::remove(output);
    std::ofstream(source, std::ios::binary) << c.source;
    std::string cmd = "cd '" + dir.string() + "' && VOLMDEV='" + device_dir + "' '" + program + "' -I" + name +
                      " -Obad.vlm >out.txt 2>err.txt";
    int status = std::system(cmd.c_str());
    std::string err = slurp(dir / "err.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.what << "\n" << err;
    EXPECT_NE(err.find(name + ":" + c.where + ": error: "), std::string::npos) << c.what << "\n" << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.what << "\n" << err;
    EXPECT_FALSE(fs::exists(output)) << c.what;
    fs::remove_all(dir);
}

// One to eight random edits of `s` with characters from `alphabet`:
// inserted, deleted, replaced, or a run of up to 150 of one character (long
// lines and names).
inline std::string mutate(std::string s, std::mt19937& rng, const std::string& alphabet) {
    int edits = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < edits; ++i) {
        std::size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
        char c = alphabet[rng() % alphabet.size()];
        switch (rng() % 4) {
        case 0: s.insert(at, 1, c); break;
        case 1: if (at < s.size()) s.erase(at, 1 + rng() % 4); break;
        case 2: if (at < s.size()) s[at] = c; break;
        default: s.insert(at, std::string(1 + rng() % 150, c)); break;
        }
    }
    return s;
}

}  // namespace translator_test
