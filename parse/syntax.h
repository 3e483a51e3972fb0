// The syntax tree of a VOLM source, as the parser builds it. Names are not
// resolved here; `design` gives them their meaning.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "parse/source_text.h"

namespace parse {

struct expr;
using expr_ptr = std::unique_ptr<expr>;

struct expr {
    enum class kind { name, number, special, set, unary, binary, range };
    kind k = kind::name;
    position where;
    int op = 0;               // unary and binary: the operator code
    std::string text;         // name: the name; number: as written
    uint32_t value = 0;       // number: its value; special: its letter
    std::vector<expr_ptr> items;  // operands, set elements, range ends
};

struct name_ref {
    std::string text;
    position where;
};

struct string_lit {
    std::string text;
    position where;
};

struct device_decl {
    name_ref name;
    string_lit part;
};

struct attribute {
    name_ref word;
    expr_ptr value;  // reg_type N
};

struct signal_decl {
    bool node = false;
    position where;
    std::vector<name_ref> names;
    std::vector<expr_ptr> numbers;
    std::optional<name_ref> device;
    std::vector<attribute> attributes;
};

struct value_decl {
    position where;
    std::vector<name_ref> names;
    std::vector<expr_ptr> values;
};

// "signature VALUE [in DEVICE];" and "security [in DEVICE];": the signature
// bytes and the security fuse of a part.
struct part_option_decl {
    bool security = false;
    position where;
    std::optional<string_lit> text;  // a signature written as text
    bool is_number = false;          // a signature written as a number
    uint64_t value = 0;
    bool too_wide = false;           // the number has more than 64 bits
    std::string number_text;
    position value_where;
    std::optional<name_ref> device;
};

using declaration = std::variant<device_decl, signal_decl, value_decl, part_option_decl>;

struct equation {
    position where;
    bool enable = false;
    bool registered = false;
    position assign_where;
    expr_ptr target;
    expr_ptr value;
};

// One side of a test-vector heading or of a vector: a bracketed list, or a
// single item written without brackets.
struct vector_side {
    bool bracketed = false;
    position where;
    std::vector<expr_ptr> items;
};

struct vector_line {
    position where;
    std::optional<string_lit> comment;  // a string line becomes a comment item
    vector_side applied, expected;
};

struct vector_block {
    position where;
    std::optional<name_ref> device;
    vector_side inputs, outputs;
    // Where each line's text starts: a line is read again when it is
    // checked (parse_vector_line), so that a block of many vectors holds a
    // number per vector rather than the vector's syntax.
    std::vector<std::size_t> lines;
};

struct fuse_statement {
    position where;
    vector_side fuses;
    expr_ptr value;
};

struct fuse_block {
    position where;
    std::optional<name_ref> device;
    std::vector<fuse_statement> statements;
};

// "truth_table (inputs -> outputs)", or ":>" for registered outputs, and
// its rows, each laid out as a test vector is.
struct table_row {
    position where;
    vector_side inputs, outputs;
};

struct truth_table_block {
    position where;
    bool registered = false;
    bool heading_read = false;  // false after a syntax error in the heading
    vector_side inputs, outputs;
    std::vector<table_row> rows;
};

// An output a state or a transition sets: "target = value" or ":=".
struct machine_output {
    position where;
    bool registered = false;
    position assign_where;
    expr_ptr target;
    expr_ptr value;
};

// One transition of a state's priority chain. An "if" gives a condition, a
// case arm a pattern for the selector of its case; "goto", "else" and
// "else ->" give neither and always fire.
struct machine_transition {
    position where;
    expr_ptr condition;
    int selector = -1;      // index into the state's selectors
    expr_ptr pattern;
    name_ref target;
    std::vector<machine_output> outputs;  // set while the transition fires
};

struct machine_state {
    name_ref name;
    expr_ptr value;  // the designer's code, or null
    std::vector<machine_output> outputs;  // set while in the state
    std::vector<machine_transition> transitions;
    std::vector<expr_ptr> selectors;      // of its case statements
};

struct state_machine_block {
    position where;
    expr_ptr state_register;
    std::optional<name_ref> encoding;
    std::optional<name_ref> reset;      // the reset state
    expr_ptr reset_condition;           // "reset S when C": forced at the clock while C
    std::optional<name_ref> recovery;
    std::vector<machine_state> states;
};

struct module_syntax {
    name_ref name;
    std::vector<string_lit> flags;
    std::optional<string_lit> title;
    std::vector<declaration> declarations;
    std::vector<equation> equations;
    std::vector<vector_block> vectors;
    std::vector<fuse_block> fuses;
    std::vector<truth_table_block> tables;
    std::vector<state_machine_block> machines;
};

}  // namespace parse
