// The fuse map of one PAL or FPLA device section and everything kept with
// it while the device's equations are placed: the per-pin flag words, the
// row-use marks of every array, the output table behind the U record and
// the device's logical-error flag.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "arraygen/messages.h"
#include "arraygen/options.h"
#include "arraygen/tm3_reader.h"
#include "passlib/device_file.h"

namespace arraygen {

// Fuse values of the map.
constexpr uint8_t blown = 0;
constexpr uint8_t intact = 1;
constexpr uint8_t undecided = 2;

// Pin flag bits.
enum pin_flag : uint16_t {
    pf_input = 0x0001,        // used as an input of some product term
    pf_output = 0x0002,       // has an output equation
    pf_enable = 0x0004,       // has an enable equation (or an enable term names its own pin)
    pf_complement = 0x0008,   // output equation complemented
    pf_registered = 0x0010,   // assigned with ":"
    pf_group_n = 0x0020,
    pf_group_x = 0x0040,
    pf_group_s = 0x0080,
    pf_group_p = 0x0100,
    pf_feed_third = 0x0200,   // pin of kind F: third fuse of its triple
    pf_feed_first = 0x0400,
    pf_feed_second = 0x0800,
    pf_enable_complement = 0x1000,
};

enum class polarity_mode {
    positive_only,
    complemented_only,
    fuse_for_complemented,
    fuse_for_positive,
    four_fuse_selector,
    either_free,
};

// Who set a clock/enable mode fuse (feature bits 23 and 29), and to what.
struct mode_mark {
    int64_t fuse = 0;
    int pin = 0;   // the output whose mode it is
    int mode = 0;  // 0 enable term, 1 asynchronous clock term
};

struct output_entry {
    int pin = 0;        // pin-record number from 1
    int available = 0;  // term count (plus the second for groups X and P)
    int used = 0;
};

// The per-device state. Deriving from logical_sink gives the device its own
// error flag: every logical error reported while it is current sets it.
struct device_map : passlib::counted, logical_sink {
    device_map(const passlib::device_description& d, const arraygen_options& o, unsigned symbol,
               const symbol_table& t);
    ~device_map() override;
    device_map(const device_map&) = delete;
    device_map& operator=(const device_map&) = delete;

    void logical_error_reported() override { logical_error = true; }

    const passlib::device_description& dev;
    const arraygen_options& options;
    unsigned device_symbol;
    const symbol_table& symbols;
    bool logical_error = false;

    std::vector<uint8_t> fuses;                // PAL and FPLA
    bool security = false;                     // "G1;" in the X block: the JEDEC file's G field
    std::vector<uint16_t> pin_flags;           // index = pin-record number (0 unused)
    std::vector<std::vector<uint8_t>> row_used;  // per array, per row
    std::vector<int> rows_allocated;           // per array (kind I)
    std::vector<output_entry> outputs;         // pins and nodes of kind O, P, F in order
    std::vector<passlib::enable> enables;      // per pin record; feature 9 may rewrite one
    std::vector<polarity_mode> modes;          // per pin record, from its output header
    std::vector<uint8_t> header_ok;            // bit 1 output header accepted, bit 2 enable header
    std::vector<int32_t> second_sum_owner;     // feature 12: pin that took a second sum, by its start fuse
    std::vector<int32_t> second_sum_start;
    std::vector<mode_mark> mode_marks;         // features 23, 29

    int records() const { return dev.pin_count + dev.node_count; }
    const passlib::pin_description& pin(int n) const { return dev.pin(n); }
    output_entry* output_of(int pin);

    // Fuse access. A fuse number from the device description that lies
    // outside the map is a fault of the description (FH428).
    void set(int64_t fuse, uint8_t value);
    uint8_t get(int64_t fuse) const;
    bool decided(int64_t fuse) const { return get(fuse) != undecided; }

    // The array and row of a line that starts at `fuse` (FH409 outside
    // every array, FH424 not at a row start).
    struct row_ref {
        int array;
        int row;
    };
    row_ref row_at(int64_t fuse) const;
    // The array holding a fuse, or -1.
    int array_of(int64_t fuse) const;

    // The symbol of a reference in an equation, which must be a pin of
    // this device (FG439); returns its pin-record number.
    int pin_of_symbol(unsigned index, int error) const;
    const std::string& name_of(unsigned index) const { return symbols.entries[index].name; }

    // Rows of the first array marked used, and its row count.
    int rows_used() const;
    int rows_total() const;
};

// Feature bits 0 and 1: the number of enable-select fuses at the enable's
// term reference of pin `p` (1 for the pin of bit 0, 2 for a pin in the
// range of bit 1, 0 otherwise) and the enable pin they may select.
int enable_select_fuses(const device_map& m, int p, int& enable_pin);

// Feature bits 23 and 29: the clock/enable mode fuse of output `p`, or -1.
// Their values: first pin, pin count, first fuse, fuses per pin (0: the
// pins of the range share one fuse).
int64_t mode_fuse(const device_map& m, int p);

// Before section 1: input register and latch attributes, feedback modes
// of pins of kind F, the single fuses of feature bit 4.
void apply_input_attributes(device_map& m);

// Maps the C block of a PAL or FPLA device; the "C" is current. Returns
// with the block's "$" current (already copied).
void map_c_block(tm3_reader& r, device_map& m);

// Completion: every fuse the equations left open gets its value.
void complete_map(device_map& m);

// Reads the fuse statements of an X block up to its "$" (left current)
// and applies them to the map.
void apply_fuse_statements(tm3_reader& r, device_map& m);

// Reads one fuse statement list and value ("n,n,...:v;"), calling
// set(fuse, bit) for every listed fuse; the list may not be longer than
// `fuse_limit` (FH459).
template <typename Setter>
void read_fuse_statement(tm3_reader& r, int64_t fuse_limit, Setter set);

}  // namespace arraygen

#include "arraygen/fuse_statement.inc"
