// 82S103: 16 inputs, 9 NAND gates with programmable polarity (FPGA)
#include "jedlist/part_table.h"

namespace jedlist::parts_data {

namespace {

// Fuses 288 to 296 hold the polarity and are read downward from 296. Each gate owns 32 fuses, also
// read downward: gate 0 runs from 31 to 0 and leaves the pointer at -1, and adding 64 gives 63,
// the top of gate 1.
const print_step steps[] = {
    {24, 0}, {1, 0}, {1, 0}, {5, 296}, {1, 0}, {20, 4}, {0, 32}, {20, 4},
    {0, 32}, {20, 1}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {5, 31},
    {3, 9}, {1, 0}, {22, 4}, {0, 32}, {22, 4}, {0, 32}, {22, 4}, {0, 32},
    {22, 4}, {1, 0}, {6, 64}, {4, 0}, {2, 0},
};

// Each opcode 1 takes the next line, so the order must match the steps: 8 lines ahead of the loop,
// then 2 for each of 9 gates.
const char* const texts[] = {
    "\n82S102 FPGA PROGRAM TABLE  (16 x 9)\n\n",
    "OUTPUT (Fn)            8 7 6 5  4 3 2 1  0\n",
    "ACTIVE LEVEL          ",
    "\n\n",
    "                          INPUT (Im)\n",
    "         1 1 1 1  1 1\n",
    "GATE     5 4 3 2  1 0 9 8  7 6 5 4  3 2 1 0\n",
    "-------------------------------------------\n",
    "   0    ",
    "\n",
    "   1    ",
    "\n",
    "   2    ",
    "\n",
    "   3    ",
    "\n",
    "   4    ",
    "\n",
    "   5    ",
    "\n",
    "   6    ",
    "\n",
    "   7    ",
    "\n",
    "   8    ",
    "\n",
};

}  // namespace

extern const part_program p82s103 = {"82S103", 296, steps, sizeof steps / sizeof steps[0], texts,
                                 sizeof texts / sizeof texts[0]};

}  // namespace jedlist::parts_data
