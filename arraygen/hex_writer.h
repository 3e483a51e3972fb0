// PROM programming files: Motorola S-records (output types 82 and 87) and
// Intel hex (83 and 88). Records hold 32 data bytes; with types 87 and 88
// words wider than 8 bits take two bytes. Line ends are CR LF.
#pragma once

#include <fstream>
#include <string>

#include "arraygen/prom_map.h"

namespace arraygen {

// The whole file text for a memory and an output type.
std::string hex_file_text(const prom_memory& mem, int output_type);

// ".p82", ".p83", ".p87", ".p88" (FH431 for another type).
const char* hex_extension(int output_type);

class hex_file {
public:
    explicit hex_file(const std::string& path);  // fatal error 2 when it cannot be created
    void write(const std::string& text);         // fatal error 33 on a failed write
    void close();

private:
    std::ofstream file_;
    bool closed_ = false;
};

}  // namespace arraygen
