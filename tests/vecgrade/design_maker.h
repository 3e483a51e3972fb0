// Random designs for a PAL description, written straight into a fuse map,
// and a reference that evaluates the design's equations directly (pin by
// pin, register state carried across clock edges). The reference knows the
// design, not the fuses: it is the independent side of the model tests.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "passlib/device_file.h"
#include "vecgrade/vectors.h"

namespace vgtest {

struct literal {
    int signal;     // index into design::signals
    bool positive;  // the signal itself (true column) or its complement
};
using product = std::vector<literal>;

struct signal_source {
    int pin = -1;       // pin index read (input, clock/input or i/o pin)
    int register_of = -1;  // or: index of the registered pin whose feedback this is
    int col_true = 0, col_comp = 0;
};

struct output_design {
    int pin = 0;  // index
    bool registered = false;
    bool inverted = false;  // inverted after the OR (or the register)
    bool polarity_before = false;  // the polarity acts at the D input, the pin shows /Q
    bool xor_sums = false;
    std::vector<product> first, second;
    enum { always, by_term, by_pin } enable = always;
    int enable_mode = 0;  // by_term: 0 always HIGH, 1 never, 2 the product
    product enable_product;
    int enable_pin = -1;
    int clock_pin = -1;
    long first_fuse = 0, enable_fuse = 0;
    int rows = 0, first_rows = 0;
};

struct design {
    const passlib::device_description* device = nullptr;
    int columns = 0;
    std::vector<uint8_t> fuses;  // 1 = intact
    std::vector<signal_source> signals;
    std::vector<output_design> outputs;
    std::vector<int> order;       // outputs in evaluation order (combinational first, as chained)
    std::vector<int> pin_kind;    // per pin: passlib::pin_kind as int
    std::vector<int> input_pins;  // pins a vector drives: inputs, clock/inputs, i/o pins
    std::vector<int> clock_pins, enable_pins;
    bool registered_device = false;
};

// False (with a reason) when the description uses a form the generator
// does not write.
// With `feedback` false no output reads another output back.
bool make_design(const passlib::device_description& device, std::mt19937& rng, design& out, std::string& why,
                 bool feedback = true);

// The design's behaviour vector by vector.
class reference {
public:
    explicit reference(const design& d);
    // Applied codes per pin (vecgrade::code); returns the pin values: 0, 1
    // or 3 (high impedance) for every pin with an output, 0 elsewhere.
    std::vector<uint8_t> step(const std::vector<uint8_t>& applied, int dont_care, int hi_z);

private:
    uint8_t signal_value(int s, const std::vector<uint8_t>& levels, const std::vector<uint8_t>& pins) const;
    bool product_value(const product& p, const std::vector<uint8_t>& levels, const std::vector<uint8_t>& pins) const;
    std::vector<uint8_t> combinational(const std::vector<uint8_t>& levels);
    uint8_t sum(const output_design& o, const std::vector<uint8_t>& levels, const std::vector<uint8_t>& pins) const;

    const design& d_;
    std::vector<uint8_t> q_;          // register state per pin
    std::vector<uint8_t> clock_prev_; // previous level per pin
};

// A random vector for the design: inputs 0/1 (X now and then), clocks
// 0/1/C/K, enables mostly 0, outputs X.
std::vector<uint8_t> random_vector(const design& d, std::mt19937& rng, bool with_x);

// The fuse map with one stuck fuse: stuck at 0 holds the fuse's term LOW
// (every fuse of its row intact), stuck at 1 blows the fuse.
std::vector<uint8_t> with_fault(const std::vector<uint8_t>& fuses, int fuse, bool stuck_at_1, int columns);

// Whether the part of `fuses`, from power-up, fails to settle on one of the
// vectors or shows another value than one expects; `built` is false (and
// the answer too) when the model refuses the map.
bool vectors_expose(const passlib::device_description& device, const std::vector<uint8_t>& fuses,
                    const vecgrade::vector_list& vectors, bool& built);

}  // namespace vgtest
