// 82S151: 6 inputs, 12 bidirectional I/O, 12 NAND gates, 3 control terms (FPGA)
#include "jedlist/part_table.h"

namespace jedlist::parts_data {

namespace {

// A gate owns 36 fuses in two blocks, each read downward. Gate 0 prints its inputs from 11 to 0,
// leaving the pointer at -1; adding 36 gives 35, and the I/O pairs run down to 12. Adding 36 to
// the resulting 11 gives 47, where gate 1 starts. The control terms repeat this from 443, while
// fuses 540 to 563 are read upward.
const print_step steps[] = {
    {24, 0}, {1, 0}, {1, 0}, {1, 0}, {5, 540}, {1, 0}, {8, 4}, {0, 32},
    {8, 4}, {0, 32}, {8, 4}, {1, 0}, {5, 552}, {1, 0}, {11, 4}, {0, 32},
    {11, 4}, {0, 32}, {11, 4}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0},
    {1, 0}, {5, 11}, {3, 12}, {1, 0}, {22, 3}, {0, 32}, {22, 3}, {0, 32},
    {6, 36}, {22, 4}, {0, 32}, {22, 4}, {0, 32}, {22, 4}, {1, 0}, {6, 36},
    {4, 0}, {1, 0}, {5, 443}, {3, 3}, {1, 0}, {22, 3}, {0, 32}, {22, 3},
    {0, 32}, {6, 36}, {22, 4}, {0, 32}, {22, 4}, {0, 32}, {22, 4}, {1, 0},
    {6, 36}, {4, 0}, {2, 0},
};

// Both loops draw on this one sequence, so the blank line between gate 11 and C0 has to stay where
// the step between the loops expects it.
const char* const texts[] = {
    "\n82S151 FPGA PROGRAM TABLE  (18 x 12)\n\n",
    "OUTPUT (B)               1 1\n",
    "                         1 0 9 8  7 6 5 4  3 2 1 0\n",
    "ACTIVE LEVEL            ",
    "\n",
    "CONTROL (A = term)      ",
    "\n",
    "\n",
    "               INPUT (I)        I/O (B)\n",
    "                       1 1\n",
    "GATE     5 4 3  2 1 0  1 0 9 8  7 6 5 4  3 2 1 0\n",
    "------------------------------------------------\n",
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
    "   9    ",
    "\n",
    "  10    ",
    "\n",
    "  11    ",
    "\n",
    "        \n",
    "  C0    ",
    "\n",
    "  C1    ",
    "\n",
    "  C2    ",
    "\n",
};

}  // namespace

extern const part_program p82s151 = {"82S151", 563, steps, sizeof steps / sizeof steps[0], texts,
                                 sizeof texts / sizeof texts[0]};

}  // namespace jedlist::parts_data
