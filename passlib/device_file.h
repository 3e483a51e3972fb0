// Device descriptions: the in-memory model of one programmable part (PAL,
// FPLA or PROM), the loader that finds a description as a single ".dev" file
// or as an entry of the library `volmlib.dev` along the search list, and the
// scanner that reads it.
//
// REDUCE, ARRAYGEN, PARSE and VECGRADE all load through `load_device`; the
// `device_form` argument selects the messages and limits of the pass:
//   device_form::full      ARRAYGEN, PARSE (and VECGRADE's model checks)
//   device_form::vecgrade  as full, messages prefixed with "? " and VECGRADE's texts
//   device_form::reduce    REDUCE's older reader: lower limits, older letters only
//
// Every failure ends the run with a `pass_error` (family fatal, device_file or
// internal) whose text is the exact message; nothing of a half-read
// description is returned.
//
// Codes: every letter of the file is stored as the code the passes test
// (the enums below); where two letters share a code (enable Y and F) the
// letter is kept beside the code as well.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "passlib/pass_framework.h"

namespace passlib {

// ------------------------------------------------------------ limits

constexpr int device_name_limit = 64;        // search-list entry / full file name
constexpr int device_part_name_limit = 63;   // characters of the quoted part name
// A part loaded from its own file NAME.dev fits the file name limit: the
// names that can be loaded are shorter than the names the text allows.
constexpr int device_load_name_limit = device_name_limit - 4;
constexpr int device_feature_bits = 32;
constexpr int device_feature_slots = 4;      // longs per feature bit
extern const char device_library_name[];     // "volmlib.dev"

// Number of longs that follow a set feature bit (0 for the switch-only bits).
int feature_value_count(int bit);

// The feature bits the passes act on, by bit number of the description's
// feature mask, with the values each bit carries in parentheses ("fuse
// range": first pin, pin count, first fuse, fuse step). Bits not named
// here are read with their values and kept.
enum class feature : int {
    enable_select_fuse = 0,      // an output's enable is one fuse: always, or while a pin is low (pin, enable pin)
    enable_select_pairs = 1,     // as bit 0, a fuse pair per output of a range (first pin, pin count, enable pin)
    pin_group_marks = 2,         // a group of pins marked one by one while mapping (first pin, -, pin count)
    always_blown_fuse = 3,       // a fuse blown on every map (fuse)
    attribute_fuses = 4,         // register attributes set term-reference fuses (first pin, first record, count, -)
    register_bypass = 6,         // the registers of a pin range act as plain outputs (first pin, pin count)
    shared_enable_lines = 7,     // enable lines share fuses: one set the other way is an error
    shared_register_select = 8,  // the outputs of a group share their register-select fuse
    register_pin_enable = 9,     // a fuse-selected register is enabled by a pin (pin, non-zero: active low)
    fixed_enables = 11,          // no enable equations; unused enable rows stay intact
    shared_second_sums = 12,     // neighbouring outputs share their second sums
    input_cell_fuses = 13,       // per-pin fuse that makes an output cell an input (fuse range)
    own_column_feedback = 14,    // register feedback reads the pin's own columns (three values, kept)
    clock_mode_fuses = 23,       // the enable row is the enable (MODE 0) or the asynchronous clock (fuse range)
    register_type_fuses = 24,    // register-type fuse per pin; kind F pins feed back their pin (fuse range)
    register_type_fuses_b = 25,  // a second range as bit 24 (fuse range)
    own_column_feedback_b = 28,  // as bit 14, without values
    clock_mode_fuses_b = 29,     // a second range as bit 23 (fuse range)
};

constexpr uint32_t feature_mask(feature f) { return 1u << static_cast<int>(f); }

// ------------------------------------------------------------ codes

enum class device_kind : char { fpla = 'F', pal = 'P', prom = 'R' };

// Array kind letters S, R, P, I, W, A are stored as the letter itself.
enum class array_kind : char {
    single_intact = 'S',  // no rows; unprogrammed fuses made intact
    single_blown = 'A',   // no rows; unprogrammed fuses blown
    product = 'P',        // product rows at positions fixed by the term group
    product_part = 'W',   // as P, only the first kept_fuses fuses belong to the term
    shared = 'I',         // shared product rows (FPLA)
    not_placed = 'R',     // no term may be placed directly
};

enum class pin_kind : int {
    input = 1,            // I
    output = 2,           // O
    bidirectional = 3,    // P
    clock = 4,            // C, number
    ground = 5,           // G
    supply = 6,           // V
    enable = 7,           // E
    not_connected = 8,    // X
    clock_2 = 9,          // K, number
    clock_input = 10,     // B, input path and number
    checked = 11,         // N, number
    feedback_select = 12, // F, input and output path, fuse triple, "."
};

enum class storage_kind : int {
    none = 0,         // N combinatorial
    registered = 1,   // Y always registered
    fuse_register = 2,// P registered or not, selected by a fuse
    kind_e = 3,       // E (fuse-selected)
    kind_s = 4,       // S (clocked by a product term)
    fuse_latch = 5,   // L latch selected by a fuse
    kind_t = 6,       // T (fuse-selected)
};

enum class register_type : int {
    d = 0, r = 1, j = 2, t = 3, e = 4, l = 6, u = 7, f = 8, v = 9,
};

// Preset / reset control mode letters.
enum class control_mode : int { synchronous = 0, asynchronous = 1, external = 2 };  // S A E

enum class preload_kind : int { none = 0, term = 1, external = 2 };  // N T E

enum class term_letter : int { t = 0, f = 1, o = 2 };

enum class term_group_kind : int {
    single = 0,      // N
    xor_sums = 1,    // X
    selected = 2,    // S
    fuse_xor = 3,    // P
    fuse_pairs = 4,  // C
};

enum class enable_kind : int {
    always = 0,      // N
    term = 1,        // Y, and F (with a fuse)
    pin = 2,         // E
    kind_d = 3,      // D
    fuse_term = 4,   // P
    kind_a = 5,      // A
};

enum class inversion_kind : int {
    none = 0,        // N
    inverted = 1,    // Y
    fuse = 2,        // P fuse and sense
    kind_e = 3,      // E fuse
    kind_t = 4,      // T fuse and sense
};

// ------------------------------------------------------------ model

struct fuse_array {
    int32_t first_fuse = 0;
    int32_t last_fuse = 0;    // inclusive
    int16_t rows = 0;
    int16_t row_length = 0;
    char array_kind = 'S';    // S R P I W A (see `passlib::array_kind`)
    int16_t kept_fuses = 0;   // for I and W as given, otherwise row_length
    bool operator==(const fuse_array&) const = default;
};

struct term_reference {
    term_letter letter = term_letter::t;
    uint16_t fuse = 0;        // low 16 bits of the long in the file
    bool operator==(const term_reference&) const = default;
};

struct register_control {
    int16_t pin = -1;         // pin whose product term presets / resets, -1 none
    control_mode mode = control_mode::synchronous;
    bool operator==(const register_control&) const = default;
};

struct preload_control {
    preload_kind kind = preload_kind::none;
    int16_t pin = 0;          // for T and E
    int mode = 0;             // for T: S (0) or A (1)
    bool operator==(const preload_control&) const = default;
};

struct register_descriptor {
    register_type type = register_type::d;
    // pins[3] is the feedback pin (-1 none); pins[4] the pin whose product
    // term clocks a register of storage kind S.
    std::array<int16_t, 5> pins{};
    register_control preset;  // sets the register to 1
    register_control reset;   // sets the register to 0
    preload_control preload;
    bool operator==(const register_descriptor&) const = default;
};

struct storage {
    passlib::storage_kind storage_kind = passlib::storage_kind::none;
    register_descriptor reg;  // the register; meaningful for every kind but none
    int32_t select_fuse = 0;  // for P, E, L, T
    int select_sense = 0;     // R (0) or N (1)
    bool operator==(const storage&) const = default;
};

struct term_group {
    term_group_kind kind = term_group_kind::single;
    int16_t term_count = 0;
    int32_t second_term_count = 0;  // X, P
    int32_t selector_fuse = 0;      // P
    int32_t value_1 = 0;            // S: first long; C: first long
    int32_t value_2 = 0;            // S: second long; C: second long
    int16_t value_3 = 0;            // S: the 16-bit value after the longs; C: the one after the term count
    // Product terms the output can use: term_count, plus second_term_count
    // for X and P.
    int32_t available_terms() const;
    bool operator==(const term_group&) const = default;
};

struct enable {
    enable_kind kind = enable_kind::always;
    char letter = 'N';          // N Y F E D P A
    int active_low = 0;         // N (0) or I (1)
    int32_t fuse = 0;           // F, P, A: the fuse before N/I
    term_reference term;        // Y, F, P, A
    int32_t value = 0;          // E: the pin number; D: its long
    bool operator==(const enable&) const = default;
};

struct inversion {
    inversion_kind kind = inversion_kind::none;
    int32_t fuse = 0;           // P, E, T
    int sense = 1;              // P, T: N (1) or I (0)
    bool operator==(const inversion&) const = default;
};

struct input_path {
    int16_t true_column = 0;
    int16_t complement_column = 0;
    passlib::storage storage;
    bool operator==(const input_path&) const = default;
};

struct output_path {
    term_reference terms;
    passlib::storage storage;
    passlib::term_group term_group;
    passlib::enable enable;
    passlib::inversion inversion;
    bool operator==(const output_path&) const = default;
};

struct pin_description {
    passlib::pin_kind pin_kind = passlib::pin_kind::not_connected;
    bool has_input = false;     // I, B, P, F
    bool has_output = false;    // O, P, F
    passlib::input_path input_path;
    passlib::output_path output_path;
    int16_t number = 0;         // B, C, K, N
    std::array<int32_t, 3> fuse_triple{};  // F
    bool operator==(const pin_description&) const = default;
};

// One loaded part. Derived from `counted`, so a pass that ends without
// releasing its device shows a non-zero allocation count.
struct device_description : counted {
    std::string part_name;
    char kind = 'P';            // 'F' FPLA, 'P' PAL, 'R' PROM
    int32_t fuse_count = 0;
    std::vector<fuse_array> arrays;  // file order; the first is the main array
    uint32_t features = 0;
    std::array<std::array<int32_t, device_feature_slots>, device_feature_bits> feature_values{};
    int16_t pin_count = 0;
    int16_t node_count = 0;
    int16_t extra_columns = 0;
    std::vector<pin_description> pins;  // pins 1..np then the nodes

    bool has_feature(feature f) const { return (features >> static_cast<int>(f)) & 1u; }
    const std::array<int32_t, device_feature_slots>& values_of(feature f) const {
        return feature_values[static_cast<std::size_t>(f)];
    }
    // Any bit of the mask, named or not (the reader and writer of the file).
    bool has_feature_bit(int bit) const { return (features >> bit) & 1u; }
    // Pin record of package pin (or node) number n, counting from 1.
    const pin_description& pin(int n) const { return pins.at(static_cast<std::size_t>(n - 1)); }
};

// ------------------------------------------------------------ loading

enum class device_form { full, vecgrade, reduce };

// The messages and limits of one form. The loader consults nothing else, so
// all three forms share one reader.
struct device_settings {
    std::string warning_not_in_library;  // printf with the part name
    std::string cant_open;               // printf with the name and the tail
    std::string too_long;                // printf with the limit
    std::string internal_close;          // close failure
    std::string device_error;            // printf with the error number
    int pin_column_limit = 88;           // pin_count + extra_columns
    int pin_node_limit = 120;            // pin_count + node_count
    bool older_letters = false;          // term groups N X S P; inversion N Y P E; enable N Y E D P
    std::string part_too_long;           // printf with the part name and the load limit
    std::string layout_error;            // printf with the file, its line, the part and the problem
};
const device_settings& settings_for(device_form form);

// Finds, opens and parses the description of `name` ("part" or
// "dirlist`part"). Throws pass_error on every failure. Where the search list
// comes from: "." then $VOLMDEV then $PATH (entries split on ";" and ":").
std::unique_ptr<device_description> load_device(std::string_view name,
                                                device_form form = device_form::full);

// The parts the index of a library (`volmlib.dev`) lists, by the index's
// names without ".dev" (lower case, aliases included), in index order; empty
// when `lib` is not a library.
std::vector<std::string> library_part_names(std::istream& lib);

// Frees the arrays and the pin table; the pointer becomes null.
void release_device(std::unique_ptr<device_description>& device);

// Parses one description from `in` at its current position (the loader, the
// library tool and tests use it directly). On a device file error the line
// number (from 1) where it was found is stored in *error_line before the
// pass_error is thrown.
std::unique_ptr<device_description> read_device(std::istream& in,
                                                device_form form = device_form::full,
                                                int* error_line = nullptr);

// Writes a description back as text in the file syntax (one record per line,
// comments naming the pins). Reading the text gives the same model.
std::string device_text(const device_description& device);

// Field-by-field comparison of two models (the counted base is ignored).
bool same_device(const device_description& a, const device_description& b);

}  // namespace passlib
