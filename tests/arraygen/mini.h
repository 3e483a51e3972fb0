// The AGMINI synthetic device (tests/arraygen/devices/agmini.dev) as the
// tests use it: symbols, rows and columns.
//
// Rows of 8 fuses: row 0 enable of pin 3, rows 1-2 and 3-4 pin 3's two
// sums, rows 5-6 and 7-8 pin 4's two sums, row 9 enable of pin 5, rows
// 10-11 pin 5's terms. Columns: A 0/1, B 2/3, IO5 4/5, pin 4's register
// feedback (node 9) 6/7. Architecture fuses: 96 polarity of pin 3, 97/98
// selector of pin 4's group, 99 register select of pin 4, 100 pin 7.
#pragma once

#include <string>

#include "harness.h"

namespace agtest {

// Symbols: P0 module, P1 device U1, P2 A, P3 B, P4 X3, P5 R4, P6 IO5, P7 S7.
inline std::string mini_tm3(const std::string& sec1, const std::string& sec2, const std::string& after = "",
                            const std::string& title = "mini") {
    return tm3_header() +
           tm3_module(title,
                      {"5m", "3AGMINI U1", "11 P1 0 A", "12 P1 0 B", "13 P1 0 X3", "14 P1 0 R4", "15 P1 0 IO5",
                       "17 P1 0 S7"},
                      "BP1\n$\nCP1\n" + sec1 + "#\n" + sec2 + "$\n" + after);
}

// The fuse map from the R records of a PAL J block: '1' intact, '0' blown.
inline std::string intact_map(const std::string& out, int fuse_count) {
    std::string map(static_cast<std::size_t>(fuse_count), '0');
    std::string::size_type at = out.find("\nJP");
    std::string::size_type end = out.find('$', at);
    while ((at = out.find("\nR", at)) != std::string::npos && at < end) {
        unsigned start = 0, count = 0, pattern = 0;
        std::sscanf(out.c_str() + at + 2, "%x,%x:%4X;", &start, &count, &pattern);
        for (unsigned i = 0; i < 16; ++i)
            if (start + i < static_cast<unsigned>(fuse_count) && (pattern >> (15 - i)) & 1u) map[start + i] = '1';
        at += 2;
    }
    return map;
}

inline std::string row(const std::string& map, int r) { return map.substr(static_cast<std::size_t>(r) * 8, 8); }

}  // namespace agtest
