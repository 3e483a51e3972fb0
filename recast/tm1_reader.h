// The .tm1 reader: header, module frame (copied to the output as read),
// record section into record groups, and the equation parser.
#pragma once

#include "passlib/token_stream.h"
#include "recast/module.h"

#include <istream>

namespace recast {

// Trees deeper than this (nesting or long operator chains) are refused
// with an intermediate-file error rather than risking the stack.
constexpr int max_expression_depth = 1000;

class tm1_reader {
public:
    explicit tm1_reader(std::istream& in);

    passlib::token_reader& tokens() { return tokens_; }

    // Checks the header (pass set 1, release 200); leaves the reader on the
    // character after it.
    void read_header();
    // Module loop step: copying on, white space skipped; false at the end
    // of the file, true on "M" (TG201 on anything else).
    bool at_module();
    // "M", the F records, the title and the symbol table, all copied. The
    // module has no symbol table when "$" follows the texts.
    void read_frame(module_data& module);
    // The records up to the "$" that ends the section; "A" records are
    // copied as read, "T" and "X" records collected into their groups.
    void read_record_section(module_data& module);

    // One equation (target, "=" or ":", expression, ";") from the current
    // character on.
    node_ref read_equation(module_data& module);

private:
    void read_symbol_table(module_data& module);
    void read_a_record(module_data& module);
    void read_t_record(module_data& module);
    void read_x_record(module_data& module);

    // Equation parser with one operator token of look-ahead.
    void next_operator();
    node_ref binary_level(passlib::op_class level, node_ref (tm1_reader::*tighter)());
    node_ref relational();
    node_ref additive();
    node_ref multiplicative();
    node_ref unary();
    node_ref primary();
    node_ref set_atom();
    void enter();
    void leave() { --nesting_; }

    passlib::token_reader tokens_;
    module_data* module_ = nullptr;
    bool target_mode_ = false;
    int lookahead_ = passlib::token_reader::no_operator;
    int nesting_ = 0;
};

}  // namespace recast
