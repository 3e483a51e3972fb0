// The memory of one PROM device: one bit plane per data bit, each a list
// of 32-bit masks over blocks of 32 words (bit a mod 32 of mask a div 32
// is the bit of the word at address a). Output equations are evaluated as
// masks over all addresses at once.
#pragma once

#include <cstdint>
#include <vector>

#include "arraygen/fuse_map.h"

namespace arraygen {

struct prom_memory {
    int words = 0;
    int width = 0;
    int blocks = 0;
    std::vector<std::vector<uint32_t>> planes;  // [bit][block]

    int addresses() const { return blocks * 32; }
    int bit(int address, int data_bit) const {
        return static_cast<int>((planes[static_cast<std::size_t>(data_bit)][static_cast<std::size_t>(address / 32)] >>
                                 (address % 32)) & 1u);
    }
    void set_bit(int address, int data_bit, int value);
    // The word's value, data bit width - 1 most significant.
    unsigned word(int address) const;
};

// Sets up the memory (FH434 above 16 bits; the wide-word refusal of
// output types 82 and 83); all bits 1.
void start_prom(device_map& m, prom_memory& mem);

// Maps the PROM C block ("C" current; returns with its "$" current).
void map_prom_block(tm3_reader& r, device_map& m, prom_memory& mem);

// Fuse statements of an X block on the memory ("$" left current).
void apply_prom_statements(tm3_reader& r, device_map& m, prom_memory& mem);

// The J block: "JP%x %x,%x;\n\n", R records over the words, "$".
std::string prom_j_block(const device_map& m, const prom_memory& mem);

}  // namespace arraygen
