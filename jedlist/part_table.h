// The parts JEDLIST knows: for each, its highest fuse number and the print
// program (steps and text lines) that lays its fuse map out as the
// manufacturer's program table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace jedlist {

struct print_step {
    uint16_t opcode;
    uint16_t argument;
};

struct part_program {
    const char* name;  // upper case, e.g. "82S100"
    int highest_fuse;  // fuse count - 1
    const print_step* steps;
    std::size_t step_count;    // at most max_steps
    const char* const* texts;  // text lines in order of use
    std::size_t text_count;    // at most max_texts
};

constexpr std::size_t max_steps = 300;
constexpr std::size_t max_texts = 300;

// The 13 parts, in table order.
const part_program* const* parts(std::size_t& count);
// The part with exactly this (upper-case) name, or nullptr.
const part_program* find_part(std::string_view name);

}  // namespace jedlist
