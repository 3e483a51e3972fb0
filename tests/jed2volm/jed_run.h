// What the JED2VOLM tests share: JEDEC text of a fuse map, random fuse maps
// drawn from a part's description, and a run of volm on a VOLM source.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "passlib/device_file.h"

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void spill(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// A JEDEC file of `fuses` (1 intact), 32 fuses to a line.
inline std::string jedec_text(const std::vector<uint8_t>& fuses, const std::string& header = "test") {
    std::ostringstream s;
    s << "\x02" << header << "*\nQF" << fuses.size() << "*\nF0*\n";
    for (std::size_t f = 0; f < fuses.size(); f += 32) {
        s << "L" << f << " ";
        for (std::size_t k = f; k < fuses.size() && k < f + 32; ++k) s << (fuses[k] ? '0' : '1');
        s << "*\n";
    }
    s << "\x03" << "0000\n";
    return s.str();
}

// A random design's fuses: every product line a random product of a few
// signals, one in five unused (all intact), one in twenty always true;
// mode fuses as the description fixes them, polarity and register-select
// fuses random.
inline std::vector<uint8_t> random_fuses(const passlib::device_description& d, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> f(static_cast<std::size_t>(d.fuse_count), 0);
    std::vector<int> chosen;
    for (const passlib::pin_description& p : d.pins) {
        const passlib::output_path& o = p.output_path;
        if (!p.has_output) continue;
        if (o.inversion.kind == passlib::inversion_kind::fuse) chosen.push_back(o.inversion.fuse);
        if (o.storage.storage_kind == passlib::storage_kind::fuse_register) chosen.push_back(o.storage.select_fuse);
    }
    for (std::size_t a = 0; a < d.arrays.size(); ++a) {
        const passlib::fuse_array& arr = d.arrays[a];
        if (arr.array_kind == 'S' || arr.array_kind == 'A') {
            for (int k = arr.first_fuse; k <= arr.last_fuse; ++k) f[static_cast<std::size_t>(k)] = arr.array_kind == 'S';
            continue;
        }
        int width = arr.array_kind == 'I' || arr.array_kind == 'W' ? arr.kept_fuses : arr.row_length;
        for (int r = 0; r < arr.rows; ++r) {
            long first = arr.first_fuse + static_cast<long>(r) * arr.row_length;
            int roll = static_cast<int>(random() % 20);
            for (int c = 0; c < arr.row_length; ++c) {
                bool intact;
                if (c >= width) intact = random() % 3 == 0;          // OR fuses of an FPLA
                else if (roll < 4) intact = true;                   // unused line
                else if (roll == 4) intact = false;                 // always true
                else intact = false;
                f[static_cast<std::size_t>(first + c)] = intact;
            }
            if (roll < 5) continue;
            for (const passlib::pin_description& p : d.pins) {
                if (!p.has_input || random() % 6 != 0) continue;
                int col = random() % 2 ? p.input_path.true_column : p.input_path.complement_column;
                if (col >= 0 && col < width) f[static_cast<std::size_t>(first + col)] = 1;
            }
        }
    }
    for (int k : chosen)
        if (k >= 0 && k < d.fuse_count) f[static_cast<std::size_t>(k)] = random() % 2;
    return f;
}

struct chain_result {
    int code = -1;
    std::string messages;
};

inline chain_result run_program(const std::string& command, const fs::path& log) {
    chain_result r;
    int status = std::system((command + " > '" + log.string() + "' 2>&1").c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.messages = slurp(log);
    return r;
}

#ifdef VOLM_PROGRAM
inline chain_result run_volm(const fs::path& design, const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    return run_program(std::string("'") + VOLM_PROGRAM + "' '" + design.string() + "' -o '" + folder.string() + "'",
                       folder / "volm.log");
}
#endif
