// The meaning of a parsed module: its symbol table (devices, pins, nodes,
// constants and named expressions), its equations with every name resolved,
// its test vectors laid out in device columns and its fuse statements.
// Everything the .tm1 writer needs, checked against the devices.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "parse/source_text.h"
#include "parse/syntax.h"

namespace parse {

// A pin of a part as the mode choice of the GAL16V8/20V8 sees it.
struct pin_cell {
    enum class kind { other, input, output, io, clock, output_enable };
    enum class enable { always, term, pin };
    kind k = kind::other;
    bool registered = false;
    bool feedback = false;  // an output that the equations can read back
    enable en = enable::always;
    int enable_pin = 0;
};

// What PARSE needs to know of a part.
struct device_info {
    std::string part_name;
    int pins = 0;
    int nodes = 0;
    int extra_columns = 0;
    int32_t fuse_count = 0;
    char kind = 'P';              // 'P' PAL, 'F' FPLA, 'R' PROM
    int32_t signature_fuse = -1;  // the first of the part's 64 signature fuses; -1 where it has none
    std::vector<pin_cell> cells;  // pins 1 to `pins`; empty where the provider does not say
};

// Loads a part by the name the design gives; throws passlib::pass_error when
// it cannot (its text becomes the diagnostic).
using device_provider = std::function<device_info(const std::string& part)>;

// A resolved expression: names replaced by what they stand for.
struct rnode {
    enum class kind { signal, constant, dont_care, special, set, unary, binary };
    kind k = kind::constant;
    int op = 0;           // unary, binary
    uint32_t value = 0;   // constant: value; special: its letter
    int symbol = -1;      // signal: index into module_design::symbols
    position where;
    std::vector<rnode> items;
};

// Attribute word of a pin or node entry.
namespace attr {
constexpr unsigned active_high = 1u << 0;
constexpr unsigned active_low = 2u << 0;
constexpr unsigned reg_input = 1u << 2;
constexpr unsigned latch_input = 3u << 2;
constexpr unsigned feed_or = 1u << 4;
constexpr unsigned feed_reg = 2u << 4;
constexpr unsigned feed_pin = 3u << 4;
constexpr unsigned reg_type_shift = 6;
}  // namespace attr

struct symbol {
    enum class kind { device, pin, node, constant, alias };
    kind k = kind::constant;
    std::string name;
    position where;
    int table_index = -1;  // entry number in the .tm1 symbol table
    // device
    std::string part;         // as the design writes it
    std::string description;  // the library's name for it when that differs (a chip marking, a chosen mode)
    std::string family;       // "GAL16V8" or "GAL20V8" when the equations choose the mode
    bool loaded = false;
    device_info info;
    std::vector<uint8_t> signature;  // empty, or 8 bytes, byte 0 first
    int signature_line = 0;
    bool security = false;           // blow the security fuse
    // pin, node
    int number = 0;
    int device = -1;       // symbol of the owning device
    unsigned attributes = 0;
    // constant, alias
    rnode value;
};

struct equation_design {
    position where;
    int device = -1;
    bool enable = false;
    bool registered = false;
    rnode target;
    rnode value;
};

// The items of a device's T record, comments and vectors, kept compact: a
// vector is its np + nx applied and np + nx expected characters, one after
// another in `cells`, and its line in the source.
struct vector_design {
    struct item {
        position where;    // the line's place in the source
        int comment = -1;  // index into `comments`; -1 for a vector
    };
    int device = -1;
    std::size_t width = 0;  // characters of one vector
    std::string cells;
    std::vector<item> items;
    std::vector<std::string> comments;

    std::size_t count() const { return items.size(); }
};

struct fuse_design {
    std::vector<uint32_t> fuses;
    uint32_t value = 0;
};

struct fuse_block_design {
    int device = -1;
    std::vector<fuse_design> statements;
};

struct module_design {
    std::string name;
    std::vector<std::string> flags;
    std::optional<std::string> title;
    std::vector<symbol> symbols;
    std::vector<int> table;  // symbols written to the .tm1 table, in order (after the module entry)
    std::vector<equation_design> equations;
    std::vector<vector_design> vectors;
    std::vector<fuse_block_design> fuses;
    std::vector<int> devices() const;  // device symbols in declaration order
};

module_design analyse_module(const module_syntax& syntax, diagnostics& diag, const device_provider& devices);

// The constant arithmetic of the chain (32-bit unsigned, wrapping).
uint32_t fold_constant(int op, uint32_t a, uint32_t b);
uint32_t fold_unary(int op, uint32_t a);

}  // namespace parse
