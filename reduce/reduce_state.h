// The pass state of REDUCE: one instance for the whole run, reset at the
// start of every run (tests drive several runs in one process).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "passlib/device_file.h"

namespace reduce {

struct symbol_entry {
    int kind = 0;          // 1, 2 signals; 3 device; 4 skipped; 5 module name
    int device_ref = 0;    // kinds 1, 2
    int pin_number = 0;    // kinds 1, 2
    std::string part_name; // kind 3
    int flags = 0;         // kinds 1, 2: bits 0-1 the declared polarity
    std::string name;
};

struct run_state {
    int reduction_choice = 1;
    bool choice_from_command_line = false;
    std::vector<symbol_entry> symbols;
    int module_symbol = -1;
    std::vector<int> used_devices;
    int current_device = 0;
    // (enable flag, signal index) of the outputs defined in the block.
    std::vector<std::pair<int, int>> block_outputs;
    int logical_error_count = 0;
    int dots_on_line = 0;
    int progress_countdown = 1000;
    std::unique_ptr<passlib::device_description> device;
};

run_state& state();
void reset_run_state();

// One unit of work: every 1000 ticks a "." on the error stream, a line end
// after 64 dots.
void progress_tick();
void reset_progress();
// Ends a line of dots that is still open.
void end_dot_line();

const symbol_entry& symbol(int index);

}  // namespace reduce
