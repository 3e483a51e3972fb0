/*
 * Builds symbol entries, record groups and equation trees from the characters that one
 * token_reader delivers. The order of calls is fixed: read_header once, then for each module
 * at_module, read_frame and, if there is a symbol table, read_record_section. Each method leaves
 * the current character on the mark that the next one tests, so reading one character too many or
 * too few breaks its successor. Copying to the output is a switch in the reader, and its place
 * relative to next_char decides which characters are written. Equations are parsed by recursive
 * descent, with the next operator held in lookahead_.
 */
#include "recast/tm1_reader.h"

#include "recast/messages.h"

namespace recast {

using passlib::end_of_file;
using passlib::token_reader;

namespace {

passlib::lexical_codes recast_codes() {
    passlib::lexical_codes c;  // the library's defaults are RECAST's numbers
    return c;
}

}  // namespace

// The lambda hands error numbers raised inside the token reader to tg_error, so bad tokens and bad
// structure are reported the same way.
tm1_reader::tm1_reader(std::istream& in) : tokens_(in, [](int n) { tg_error(n); }, recast_codes()) {}

void tm1_reader::read_header() {
    tokens_.next_char();
    passlib::check_header(tokens_, passlib::pass_id::recast, {254, 255});
}

bool tm1_reader::at_module() {
    tokens_.set_copy(true);
    tokens_.skip_white();
    int c = tokens_.current();
    if (c == end_of_file) return false;
    if (c != 'M') tg_error(201);
    // An "M" read while copying was still off (straight after the header or
    // the previous module) is written here, so that every module starts
    // with its mark.
    if (!tokens_.current_copied()) passlib::put_char('M');
    return true;
}

void tm1_reader::read_frame(module_data& module) {
    token_reader& t = tokens_;
    t.next_char();  // past "M"
    t.skip_white();
    while (t.current() == 'F') {
        t.next_char();
        t.skip_white();
        if (t.current() != 'D') tg_error(243);
        t.next_char();
        t.read_counted_text(244, 246);
        t.next_char();
        t.skip_white();
    }
    // The title is optional and stands at most once: a second "D" is neither "S" nor "$" and ends
    // in error 211.
    if (t.current() == 'D') {
        t.next_char();
        t.read_counted_text(203, 247);
        t.next_char();
        t.skip_white();
    }
    if (t.current() != 'S') {
        // A module without equations: "$" ends it.
        if (t.current() != '$') tg_error(211);
        // The character behind "$" is read with copying still on. If it is the next "M" it is
        // already written, which at_module learns from current_copied.
        t.next_char();
        module.has_symbol_table = false;
        return;
    }
    read_symbol_table(module);
}

void tm1_reader::read_symbol_table(module_data& module) {
    token_reader& t = tokens_;
    t.next_char();  // past "S"
    unsigned count = t.read_hex();
    if (count == 0) tg_error(221);
    t.expect(';', 215);
    module.has_symbol_table = true;
    module.symbols.clear();
    module.symbols.resize(count);
    bool have_module_name = false;
    for (unsigned i = 0; i < count; ++i) {
        symbol_entry& e = module.symbols[i];
        t.skip_white();
        // The kind is the digit's distance from '0', so '5' gives 5. The end of the file becomes
        // -1 and falls into the default case like any other unknown kind.
        e.kind = t.current() == end_of_file ? -1 : t.current() - '0';
        t.next_char();
        switch (e.kind) {
        case 1:
        case 2:
            e.first_value = t.read_hex();
            // The bound is the size of the whole table, so a link may name an entry that has not
            // been read yet.
            e.link = t.read_reference(count);
            e.second_value = t.read_hex();
            break;
        case 3:
        case 4:
            t.skip_until(';');
            // Leaves out the name and the closing expect as well, so these entries keep an empty
            // name.
            continue;
        case 5:
            if (have_module_name) tg_error(229);
            have_module_name = true;
            break;
        default: tg_error(228);
        }
        e.name = t.read_name();
        if (e.kind == 5) passlib::err() << "module " << e.name << "\n";
        t.expect(';', 232);
    }
    t.skip_white();
    // The "$" stays current, because read_record_section begins by stepping over it.
    if (t.current() != '$') tg_error(206);
    passlib::put_char('\n');
}

void tm1_reader::read_record_section(module_data& module) {
    token_reader& t = tokens_;
    t.set_copy(false);
    for (;;) {
        // The current character is the "$" that closed the symbol table or
        // the previous record.
        t.next_char();
        t.skip_white();
        switch (t.current()) {
        case '$':
            // Read before copying goes on, so neither the closing "$" nor the character behind it
            // is written by the reader.
            t.next_char();
            t.set_copy(true);
            return;
        case 'A': read_a_record(module); break;
        case 'T': read_t_record(module); break;
        case 'X': read_x_record(module); break;
        default: tg_error(207);
        }
    }
}

void tm1_reader::read_a_record(module_data& module) {
    token_reader& t = tokens_;
    // The "A" was read with copying off and is written by hand. Copying has to go on before
    // next_char, or the first character of the reference would be lost from the output.
    passlib::put_char('A');
    t.set_copy(true);
    t.next_char();
    unsigned reference = t.read_reference(static_cast<unsigned>(module.symbols.size()));
    record_group& group = module.group_for(reference);
    for (;;) {
        t.skip_white();
        if (t.current() == '$') break;
        group.equations.emplace_back();
        group.equations.back().equation = read_equation(module);
        // Set only once an equation was read, so an empty "A" record does not by itself cause a B
        // record in write_groups.
        group.has_equation_list = true;
    }
    t.set_copy(false);
    passlib::put_char('\n');
}

void tm1_reader::read_t_record(module_data& module) {
    token_reader& t = tokens_;
    t.next_char();
    unsigned reference = t.read_reference(static_cast<unsigned>(module.symbols.size()));
    record_group& group = module.group_for(reference);
    for (;;) {
        t.skip_white();
        if (t.current() == '$') break;
        table_item item;
        if (t.current() == 'D') {
            t.next_char();
            item.counted_text = true;
            item.text = t.read_counted_text(212, 248);
            t.next_char();
        } else {
            while (t.current() != ';') {
                if (t.current() == end_of_file) tg_error(233);
                // Tested before the character is added: an item of exactly max_table_item
                // characters passes, one more is error 239. The ";" is not stored; write_groups
                // puts it back.
                if (item.text.size() == max_table_item) tg_error(239);
                item.text.push_back(static_cast<char>(t.current()));
                t.next_char();
            }
            t.next_char();
        }
        group.table_items.push_back(std::move(item));
    }
}

void tm1_reader::read_x_record(module_data& module) {
    token_reader& t = tokens_;
    t.next_char();
    unsigned reference = t.read_reference(static_cast<unsigned>(module.symbols.size()));
    record_group& group = module.group_for(reference);
    // Cuts the text into pieces of at most max_text_item characters. With a limit of 4,
    // "abcdefghij" would give "abcd", "efgh" and "ij". White space is kept, and write_groups joins
    // the pieces without a separator, so the cuts do not show.
    while (t.current() != '$') {
        std::string item;
        while (t.current() != '$' && item.size() < max_text_item) {
            if (t.current() == end_of_file) tg_error(tg_eof_in_text_record);
            item.push_back(static_cast<char>(t.current()));
            t.next_char();
        }
        group.texts.push_back(std::move(item));
    }
}

// ---------------------------------------------------------------- equations

node_ref tm1_reader::read_equation(module_data& module) {
    module_ = &module;
    nesting_ = 0;
    // Must be set before next_operator, which chooses its checks by it. The target is parsed by
    // unary(), so it is one operand with optional prefix operators.
    target_mode_ = true;
    next_operator();
    node_ref target = unary();
    tokens_.skip_white();
    int assignment;
    if (tokens_.current() == '=') assignment = passlib::op_assign;
    else if (tokens_.current() == ':') assignment = passlib::op_register;
    else tg_error(209);
    tokens_.next_char();
    target_mode_ = false;
    next_operator();
    node_ref expression = relational();
    // An operator left over (one that belongs to no level, such as "Q2")
    // stands where the ";" should be.
    if (lookahead_ != token_reader::no_operator) tg_error(216);
    tokens_.expect(';', 216);
    node_ref equation = new_operator(assignment, std::move(target), std::move(expression));
    // The nesting count alone is not enough: a chain of 1500 operands is parsed in a loop without
    // nesting, yet gives a left-leaning tree about 1500 levels deep.
    if (tree_depth(equation, max_expression_depth) > max_expression_depth) tg_error(tg_too_deep);
    return equation;
}

void tm1_reader::next_operator() {
    tokens_.skip_white();
    int c = tokens_.current();
    if (target_mode_) {
        if (c == '&' || c == '|' || c == 'Q') tg_error(210);
    } else if (c == 'W') {
        tg_error(251);
    }
    lookahead_ = tokens_.read_operator();
    // Enable written as its code is no more allowed outside a target than "W".
    if (!target_mode_ && lookahead_ == passlib::op_enable) tg_error(251);
}

void tm1_reader::enter() {
    // Counts open parentheses, sets and prefix operators, the constructs that make the parser call
    // itself. 1000 levels pass, the 1001st is refused before the recursion goes deeper.
    if (++nesting_ > max_expression_depth) tg_error(tg_too_deep);
}

// One level of left-associative binary operators of one class over the
// next tighter level.
node_ref tm1_reader::binary_level(passlib::op_class level, node_ref (tm1_reader::*tighter)()) {
    node_ref left = (this->*tighter)();
    while (passlib::class_of(lookahead_) == level) {
        // Saved first, since next_operator overwrites lookahead_. With one operator o, P1oP2oP3
        // becomes (P1oP2)oP3, because each result is the left operand of the next round.
        int op = lookahead_;
        next_operator();
        node_ref right = (this->*tighter)();
        left = new_operator(op, std::move(left), std::move(right));
    }
    return left;
}

node_ref tm1_reader::relational() { return binary_level(passlib::op_class::relational, &tm1_reader::additive); }

node_ref tm1_reader::additive() { return binary_level(passlib::op_class::additive, &tm1_reader::multiplicative); }

node_ref tm1_reader::multiplicative() { return binary_level(passlib::op_class::multiplicative, &tm1_reader::unary); }

node_ref tm1_reader::unary() {
    if (passlib::class_of(lookahead_) == passlib::op_class::unary) {
        int op = lookahead_;
        enter();
        next_operator();
        // Takes only the next operand, so a prefix operator binds tighter than every binary one;
        // of several prefixes the last written is applied first.
        node_ref operand = unary();
        leave();
        return new_operator(op, std::move(operand));
    }
    if (lookahead_ != token_reader::no_operator) tg_error(208);
    return primary();
}

node_ref tm1_reader::primary() {
    token_reader& t = tokens_;
    t.skip_white();
    node_ref result;
    switch (t.current()) {
    case '(': {
        enter();
        t.next_char();
        next_operator();
        result = relational();
        if (lookahead_ != token_reader::no_operator) tg_error(252);
        t.skip_white();
        if (t.current() != ')') tg_error(252);
        t.next_char();
        leave();
        break;
    }
    case 'P': {
        // read_reference starts on the "P" itself, so there is no next_char here as there is for
        // "X" and "N".
        unsigned index = t.read_reference(static_cast<unsigned>(module_->symbols.size()));
        symbol_entry& e = module_->symbols[index];
        // All uses of a symbol share one leaf node, so changing that node in place would change
        // every equation that holds it.
        if (!e.leaf) e.leaf = new_signal(index);
        result = e.leaf;
        break;
    }
    case 'X': {
        t.next_char();
        unsigned code = t.read_hex();
        if (code != dont_care_code) tg_error(249);
        result = new_dont_care();
        break;
    }
    case 'N': {
        if (target_mode_) tg_error(250);
        t.next_char();
        result = new_constant(t.read_constant_digits());
        break;
    }
    case '[':
        enter();
        result = set_atom();
        leave();
        break;
    default: tg_error(220);
    }
    // On return lookahead_ holds the operator behind the operand, or no_operator; the loops in
    // binary_level depend on this.
    next_operator();
    return result;
}

node_ref tm1_reader::set_atom() {
    token_reader& t = tokens_;
    t.next_char();  // past "["
    next_operator();
    t.skip_white();
    std::vector<node_ref> written;  // in the order of writing
    // Accepts the empty set "[]". The look-ahead is tested too, because a "]" behind a prefix
    // operator is a missing operand, which relational() refuses.
    if (!(t.current() == ']' && lookahead_ == token_reader::no_operator)) {
        for (;;) {
            if (static_cast<int>(written.size()) == max_set_elements) tg_error(242);
            written.push_back(relational());
            if (lookahead_ != token_reader::no_operator) tg_error(223);
            t.skip_white();
            if (t.current() == ']') break;
            if (t.current() != ',') tg_error(223);
            t.next_char();
            next_operator();
            t.skip_white();
            if (t.current() == ']' && lookahead_ == token_reader::no_operator) tg_error(224);
        }
    }
    t.next_char();  // past "]"
    int n = static_cast<int>(written.size());
    node_ref set = new_set(n);
    // Slots count from 1 and run against the order of writing: of three elements the first goes to
    // slot 3 and the last to slot 1.
    for (int i = 0; i < n; ++i) set->elements->slot(n - i) = std::move(written[static_cast<std::size_t>(i)]);
    return set;
}

}  // namespace recast
