/*
 * Turns the characters of one equation into an expression tree by recursive descent with one
 * operator of look-ahead. The look-ahead is loaded before the target and again after the
 * assignment mark; from there expression, term, factor and primary expect it loaded on entry and
 * leave in it the operator that follows what they read. A right side can instead be gathered as a
 * flat list of literals, which is turned into a tree as soon as a parenthesis or an exclusive OR
 * appears. Both routes count nesting alike, so they refuse the same input.
 */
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
    // Shares 321 with hex_expected, as long_constant shares 322 with hex_overflow, so the number
    // alone does not tell these checks apart.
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

    node_ptr equation() { return equation(nullptr); }

    // A null `flat` selects the tree reader. The target is read with leaf() directly, so it can
    // hold neither parentheses nor a NOT, and a constant is refused there.
    node_ptr equation(flat_sum* flat) {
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
        // Primes the look-ahead for the right side; without it op_ would still hold what was read
        // before the target, such as the ENABLE.
        read_operator();
        node_ptr right = flat ? right_side(*flat) : expression();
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
            // The hexadecimal number after "Q" becomes the operator code itself, so callers
            // compare op_ with the code constants however the operator was written.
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
        // Entering level 4000 is accepted and level 4001 is refused. Each guard gives its level
        // back on leaving scope, so the count follows open recursion and not the length of the
        // equation.
        explicit nesting_guard(int& depth) : depth_(depth) {
            if (++depth_ > nesting_limit) file_error(350);
        }
        ~nesting_guard() { --depth_; }
        int& depth_;
    };

    // Joins two operands and updates the left height in place. A chain without parentheses deepens
    // the tree without any recursion, which is why height is limited separately: P1&P2&P3 goes
    // from 0 to 1 to 2.
    node_ptr combine(uint16_t code, node_ptr left, int& left_height, node_ptr right, int right_height) {
        left_height = std::max(left_height, right_height) + 1;
        if (left_height > nesting_limit) file_error(350);
        return make_operator(code, std::move(left), std::move(right));
    }

    node_ptr expression() { return expression(height_); }

    node_ptr expression(int& height) {
        nesting_guard guard(recursion_);
        node_ptr left = term(height);
        return expression_rest(std::move(left), height);
    }

    // The rest of an expression after its first operands (`left`, of
    // `height`).
    node_ptr expression_rest(node_ptr left, int& height) {
        // OR and both exclusive operators share one precedence level and group to the left, so P1
        // Q58 P2|P3 becomes an OR whose first operand is the exclusive node.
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
        return term_rest(std::move(left), height);
    }

    node_ptr term_rest(node_ptr left, int& height) {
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
            // NOT binds to the next factor only. It flips the root of whatever was read, a leaf or
            // a whole parenthesised operator, so in !!P3 the two flips cancel.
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
            // Loads the operator after the parenthesis, because the callers' loops decide from op_
            // alone whether to go on.
            read_operator();
            return inner;
        }
        node_ptr result = leaf();
        read_operator();
        return result;
    }

    node_ptr leaf() {
        sum_literal lit = leaf_literal();
        return lit.kind == number_leaf ? make_number(lit.code) : make_signal(lit.code);
    }

    sum_literal leaf_literal() {
        in_.skip_white();
        switch (in_.current()) {
        case 'P':
            // read_reference is called with the 'P' still current, whereas the 'N' case steps past
            // its letter before reading the number.
            return {signal_leaf, true_polarity, static_cast<uint16_t>(in_.read_reference(symbol_count_))};
        case 'N': {
            in_.next_char();
            unsigned value = in_.read_hex();
            if (value > 1) file_error(326);
            return {number_leaf, true_polarity, static_cast<uint16_t>(value)};
        }
        case 'X': file_error(315);
        case '[': file_error(316);
        default: file_error(317);
        }
    }

    // The right side read as expression() reads it, its products' literals
    // going into `flat` while it is a plain sum of products. At a
    // parenthesis or an exclusive OR the part read so far becomes the tree
    // expression() would have built by then and the reading goes on there.
    // Returns the stand-in (or the whole tree, when `flat` ends empty).
    node_ptr right_side(flat_sum& flat) {
        flat.literals.clear();
        flat.term_ends.clear();
        // Takes the level that expression() would take, so the nesting limit falls at the same
        // place on both routes.
        nesting_guard guard(recursion_);
        int height = 0;  // of the OR chain of the products read
        for (;;) {
            const std::size_t term_begin = flat.literals.size();
            int term_height = 0;
            for (;;) {
                int nots = 0;
                while (op_ == code_not) {
                    // Stands in for the guard factor() opens for each NOT: at recursion 1, 3999
                    // NOTs pass and the next is refused.
                    if (recursion_ + nots + 1 > nesting_limit) file_error(350);
                    ++nots;
                    read_operator();
                }
                if (op_ != 0) file_error(317);
                in_.skip_white();
                // The NOTs are already consumed, so their count must be handed on; the parenthesis
                // itself is still the current character.
                if (in_.current() == '(') return finish_as_tree(flat, term_begin, height, term_height, nots);
                sum_literal lit = leaf_literal();
                if (nots % 2) lit.polarity = complemented;
                read_operator();
                flat.literals.push_back(lit);
                // The first literal of a product adds no height; each further one adds an AND
                // level, as combine() would.
                if (flat.literals.size() - term_begin > 1 && ++term_height > nesting_limit) file_error(350);
                if (op_ != code_and) break;
                read_operator();
            }
            if (flat.term_ends.empty()) {
                height = term_height;
            } else {
                height = std::max(height, term_height) + 1;
                if (height > nesting_limit) file_error(350);
            }
            // Stores the end offset of the product in the shared literal list: P1&P2|P3 gives
            // three literals and the ends 2 and 3.
            flat.term_ends.push_back(flat.literals.size());
            if (op_ == code_or) {
                read_operator();
                continue;
            }
            if (op_ == code_xor || op_ == code_xnor) {
                // The tree has to be built before the lists are emptied. The OR chain read so far
                // becomes the left operand, and op_ still holds the exclusive operator for
                // expression_rest().
                node_ptr left = flat_tree(flat);
                clear(flat);
                return expression_rest(std::move(left), height);
            }
            break;
        }
        // One literal is returned as an ordinary leaf, leaving `flat` empty to show that the
        // returned node is the whole right side.
        if (flat.literals.size() == 1) {
            node_ptr single = flat_tree(flat);
            clear(flat);
            return single;
        }
        // This node has no operands, so its content must be taken from `flat`.
        return make_operator(flat.term_ends.size() > 1 ? code_or : code_and, nullptr, nullptr);
    }

    // A parenthesis where a factor starts, after `nots` NOTs: the products
    // read before the current one, the current one's literals from
    // `term_begin`, then the factor and the rest, as trees.
    node_ptr finish_as_tree(flat_sum& flat, std::size_t term_begin, int height, int term_height, int nots) {
        // Finished products and the open one are split because the AND with the parenthesis must
        // be made before the OR with the earlier products. Both are copied out before `flat` is
        // emptied.
        flat_sum done, current;
        done.literals.assign(flat.literals.begin(), flat.literals.begin() + static_cast<std::ptrdiff_t>(term_begin));
        done.term_ends = flat.term_ends;
        current.literals.assign(flat.literals.begin() + static_cast<std::ptrdiff_t>(term_begin), flat.literals.end());
        if (!current.literals.empty()) current.term_ends.push_back(current.literals.size());
        clear(flat);
        // Counts the pending NOTs as open levels while the parenthesis is read, as nested factor()
        // calls would.
        recursion_ += nots;
        int factor_height = 0;
        node_ptr factor_node = primary(factor_height);
        recursion_ -= nots;
        for (int i = 0; i < nots; ++i) flip_polarity(*factor_node);
        node_ptr term_node;
        if (current.literals.empty()) {
            term_node = std::move(factor_node);
            term_height = factor_height;
        } else {
            term_node = combine(code_and, flat_tree(current), term_height, std::move(factor_node), factor_height);
        }
        // Further AND factors join before the OR below. For P1|P2&(P3|P4)&P5 the product starting
        // at P2 is completed first, then becomes the right operand of the OR with P1.
        term_node = term_rest(std::move(term_node), term_height);
        if (done.term_ends.empty()) return expression_rest(std::move(term_node), term_height);
        node_ptr left = combine(code_or, flat_tree(done), height, std::move(term_node), term_height);
        return expression_rest(std::move(left), height);
    }

    static void clear(flat_sum& flat) {
        flat.literals.clear();
        flat.term_ends.clear();
    }

    passlib::token_reader& in_;
    unsigned symbol_count_;
    // Zero means that the next character starts no operator.
    int op_ = 0;
    int recursion_ = 0;
    int height_ = 0;
};

}  // namespace

node_ptr parse_equation(passlib::token_reader& in, unsigned symbol_count) {
    return equation_parser(in, symbol_count).equation();
}

node_ptr parse_equation(passlib::token_reader& in, unsigned symbol_count, flat_sum& flat) {
    return equation_parser(in, symbol_count).equation(&flat);
}

}  // namespace reduce
