// 82S162: 12 inputs, 9 NAND gates with programmable polarity (FPGA)
#include "jedlist/part_table.h"

namespace jedlist::parts_data {

namespace {

// Fuses 216 to 224 hold the polarity, read downward. A gate owns 24 fuses: gate 0 runs from 23 to
// 0 and leaves the pointer at -1, and adding 48 gives 47, the top of gate 1.
const print_step steps[] = {
    {24, 0}, {1, 0}, {1, 0}, {5, 224}, {1, 0}, {20, 4}, {0, 32}, {20, 4},
    {0, 32}, {20, 1}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {5, 23},
    {3, 9}, {1, 0}, {22, 4}, {0, 32}, {22, 4}, {0, 32}, {22, 4}, {1, 0},
    {6, 48}, {4, 0}, {2, 0},
};

// The loop uses two lines a pass, a gate label and a line end, so 18 of them must follow the 8
// heading lines.
const char* const texts[] = {
    "\n82S162 FPGA PROGRAM TABLE  (12 x 9)\n\n",
    "OUTPUT (Fn)            8 7 6 5  4 3 2 1  0\n",
    "ACTIVE LEVEL          ",
    "\n\n",
    "                 INPUT (Im)\n",
    "         1 1\n",
    "GATE     1 0 9 8  7 6 5 4  3 2 1 0\n",
    "----------------------------------\n",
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

extern const part_program p82s162 = {"82S162", 224, steps, sizeof steps / sizeof steps[0], texts,
                                 sizeof texts / sizeof texts[0]};

}  // namespace jedlist::parts_data
