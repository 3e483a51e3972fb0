/*
 * Keeps the single state object that a run shares, and turns ticks of work into rows of up to 64
 * dots.
 */
#include "reduce/reduce_state.h"

#include "reduce/messages.h"

namespace reduce {

namespace {
run_state the_state;
}

run_state& state() { return the_state; }

void reset_run_state() {
    // Also frees the previous run's device and symbols, so references to them dangle.
    the_state = run_state{};
    reset_error_line();
}

void progress_tick() {
    if (--the_state.progress_countdown > 0) return;
    the_state.progress_countdown = 1000;
    say(".");
    if (++the_state.dots_on_line >= 64) {
        say("\n");
        the_state.dots_on_line = 0;
    }
}

void reset_progress() {
    the_state.dots_on_line = 0;
    the_state.progress_countdown = 1000;
}

void end_dot_line() {
    if (the_state.dots_on_line != 0) say("\n");
    the_state.dots_on_line = 0;
}

// A negative index, such as -1, converts to a huge one, so at() throws.
const symbol_entry& symbol(int index) { return the_state.symbols.at(static_cast<std::size_t>(index)); }

}  // namespace reduce
