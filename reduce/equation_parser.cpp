#include "reduce/equation_parser.h"

#include <algorithm>

#include "reduce/messages.h"

namespace reduce {

passlib::lexical_codes tm2_lexical_codes() {
    passlib::lexical_codes codes;
    codes.illegal_char = 320;
    codes.hex_expected = 321;
    codes.hex_overflow = 322;
    codes.p_expected = 323;
    codes.bad_reference = 324;
    codes.eof_skipping = 319;
    codes.no_constant_digit = 321;
    codes.long_constant = 322;
    codes.bad_name_start = 306;
    codes.long_name = 307;
    return codes;
}

namespace {

// Equations nested deeper than this are refused (RG350) rather than let
// the recursive reader, reductions and writers run out of stack.
constexpr int nesting_limit = 4000;

class equation_parser {
public:
    equation_parser(passlib::token_reader& in, unsigned symbol_count) : in_(in), symbol_count_(symbol_count) {}

    node_ptr equation() {
        read_operator();
        node_ptr target;
        if (op_ == code_enable) {
            node_ptr operand = leaf();
            check_target_leaf(*operand);
            target = make_operator(code_enable, std::move(operand), nullptr);
        } else if (op_ == 0) {
            target = leaf();
            check_target_leaf(*target);
        } else {
            file_error(343);
        }
        in_.skip_white();
        uint16_t assign = 0;
        if (in_.current() == '=') assign = code_assign;
        else if (in_.current() == ':') assign = code_register;
        else file_error(312);
        in_.next_char();
        read_operator();
        node_ptr right = expression();
        in_.skip_white();
        if (in_.current() != ';') file_error(313);
        in_.next_char();
        return make_operator(assign, std::move(target), std::move(right));
    }

private:
    // The look-ahead operator token: white space skipped, then one of the
    // marks or "Q" and a code; anything else is left in place (op_ = 0).
    void read_operator() {
        in_.skip_white();
        switch (in_.current()) {
        case '|': op_ = code_or; in_.next_char(); return;
        case '&': op_ = code_and; in_.next_char(); return;
        case '!': op_ = code_not; in_.next_char(); return;
        case 'W': op_ = code_enable; in_.next_char(); return;
        case 'Q':
            in_.next_char();
            op_ = static_cast<int>(in_.read_hex());
            return;
        default: op_ = 0; return;
        }
    }

    static void check_target_leaf(const expr_node& leaf) {
        if (leaf.kind == number_leaf) file_error(340);
    }

    // Height of the tree built so far below the current operand, and depth
    // of the reader's own recursion: both are bounded.
    struct nesting_guard {
        explicit nesting_guard(int& depth) : depth_(depth) {
            if (++depth_ > nesting_limit) file_error(350);
        }
        ~nesting_guard() { --depth_; }
        int& depth_;
    };

    node_ptr combine(uint16_t code, node_ptr left, int& left_height, node_ptr right, int right_height) {
        left_height = std::max(left_height, right_height) + 1;
        if (left_height > nesting_limit) file_error(350);
        return make_operator(code, std::move(left), std::move(right));
    }

    node_ptr expression() { return expression(height_); }

    node_ptr expression(int& height) {
        nesting_guard guard(recursion_);
        node_ptr left = term(height);
        while (op_ == code_or || op_ == code_xor || op_ == code_xnor) {
            auto code = static_cast<uint16_t>(op_);
            read_operator();
            int right_height = 0;
            node_ptr right = term(right_height);
            left = combine(code, std::move(left), height, std::move(right), right_height);
        }
        return left;
    }

    node_ptr term(int& height) {
        height = 0;
        node_ptr left = factor(height);
        while (op_ == code_and) {
            read_operator();
            int right_height = 0;
            node_ptr right = factor(right_height);
            left = combine(code_and, std::move(left), height, std::move(right), right_height);
        }
        return left;
    }

    node_ptr factor(int& height) {
        if (op_ == code_not) {
            nesting_guard guard(recursion_);
            read_operator();
            node_ptr operand = factor(height);
            flip_polarity(*operand);
            return operand;
        }
        // A binary operator where an operand should start.
        if (op_ != 0) file_error(317);
        return primary(height);
    }

    node_ptr primary(int& height) {
        in_.skip_white();
        height = 0;
        if (in_.current() == '(') {
            in_.next_char();
            read_operator();
            node_ptr inner = expression(height);
            in_.skip_white();
            if (in_.current() != ')') file_error(314);
            in_.next_char();
            read_operator();
            return inner;
        }
        node_ptr result = leaf();
        read_operator();
        return result;
    }

    node_ptr leaf() {
        in_.skip_white();
        switch (in_.current()) {
        case 'P': return make_signal(static_cast<int>(in_.read_reference(symbol_count_)));
        case 'N': {
            in_.next_char();
            unsigned value = in_.read_hex();
            if (value > 1) file_error(326);
            return make_number(static_cast<int>(value));
        }
        case 'X': file_error(315);
        case '[': file_error(316);
        default: file_error(317);
        }
    }

    passlib::token_reader& in_;
    unsigned symbol_count_;
    int op_ = 0;
    int recursion_ = 0;
    int height_ = 0;
};

}  // namespace

node_ptr parse_equation(passlib::token_reader& in, unsigned symbol_count) {
    return equation_parser(in, symbol_count).equation();
}

}  // namespace reduce
