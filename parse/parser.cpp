/*
 * Builds the syntax records of a VOLM text by recursive descent, looking at most one token ahead.
 * parse_modules() reads the text twice, first for lexical errors and then through parser::run(),
 * which passes the statements of each module one by one to statement(). A section keyword sets how
 * the plain statements after it are read, until the next section keyword. A syntax error is
 * reported first and then thrown as syntax_failure; parse_module() catches it, resynchronizes and
 * goes on in the same section. Test vectors are checked but kept as offsets, and
 * parse_vector_line() parses one of them again on demand.
 */
#include "parse/parser.h"

#include <limits>
#include <optional>

#include "parse/messages.h"
#include "passlib/pass_framework.h"
#include "passlib/token_stream.h"

namespace parse {

namespace {

// Limit on unary() and element() calls in progress, kept by depth_guard. Each parenthesis costs
// one level, so 99 of them around a name still pass (99 + 1 = 100) and 100 do not. A bracket costs
// two, one for unary() and one for element().
constexpr int max_depth = 100;
// Operators one above another in an expression tree: a flat chain A#A#...#A
// builds a tree as deep as it is long, and every later walk of the tree
// (names, compilation, the tm1 writer, the tree's own destruction) recurses
// once per level.
constexpr int chain_limit = 2000;
// Lines of test_vectors blocks in one module, vectors and comments. What a
// module keeps per vector is small, but not nothing: the limit keeps a
// machine-made design from taking the machine's memory before PARSE says
// what is wrong with it.
constexpr std::size_t vector_limit = 500000;

// Carries no data because the message has gone to diagnostics before the throw; a catcher has
// nothing left to do but find the next statement.
struct syntax_failure {};

// How statement() reads a statement that starts with no keyword of its own.
enum class section { declarations, equations, vectors, fuses, table, machine };

class parser {
public:
    // Reads the first token at once, so cur() holds a token before any other method runs. The
    // reader and the diagnostics are kept by reference and must outlive the parser.
    parser(token_reader& tokens, diagnostics& diag) : t_(tokens), diag_(diag), cur_(tokens.next()) {}

    std::vector<module_syntax> run() {
        std::vector<module_syntax> modules;
        while (!at(token_kind::end_of_file)) {
            if (!at_word(keyword::module_)) {
                // One message covers the whole stretch of stray text, since the loop below skips
                // to the next "module" before anything else is reported.
                diag_.error(cur().where, m_expected_module, {describe(cur())});
                while (!at(token_kind::end_of_file) && !at_word(keyword::module_)) advance();
                continue;
            }
            modules.push_back(parse_module());
            // When parse_module() returned for want of "end", the token is already "module" or the
            // end of the file, so that fault does not bring a second message here.
            if (!at(token_kind::end_of_file) && !at_word(keyword::module_)) {
                diag_.error(cur().where, m_text_after_end, {describe(cur())});
                while (!at(token_kind::end_of_file) && !at_word(keyword::module_)) advance();
            }
        }
        return modules;
    }

private:
    // ------------------------------------------------------------ tokens
    // The token at hand and, once looked at, the one after it: all the
    // parser holds of the text's tokens.
    const token& cur() const { return cur_; }
    // Reads the extra token on first use and keeps it until advance() takes it. It is const, with
    // next_ mutable, so that the at_...() tests can look ahead. The reference is good until the
    // next advance().
    const token& peek() const {
        if (!next_) next_ = t_.next();
        return *next_;
    }
    void advance() {
        // Staying on the end-of-file token lets a skipping loop call this freely without reading
        // past the end.
        if (cur_.kind == token_kind::end_of_file) return;
        // A token that peek() has read must be used up first; reading from t_ here would lose it.
        if (next_) {
            cur_ = std::move(*next_);
            next_.reset();
        } else {
            cur_ = t_.next();
        }
    }
    bool at(token_kind k) const { return cur().kind == k; }
    bool at_word(keyword w) const { return cur().kind == token_kind::name && cur().word == w; }
    bool at_op(int code) const { return cur().kind == token_kind::op && cur().code == code; }

    // Reports what was expected and what stands there, then throws. It does not return, so callers
    // such as primary() need no value after it.
    [[noreturn]] void fail(const std::string& expected) {
        diag_.error(cur().where, m_expected, {expected, describe(cur())});
        throw syntax_failure{};
    }

    void expect(token_kind k, const char* shown) {
        if (!at(k)) fail(shown);
        advance();
    }

    bool accept(token_kind k) {
        if (!at(k)) return false;
        advance();
        return true;
    }

    // Takes a name that is not a hard keyword. Soft keywords pass, which is what lets a signal
    // bear the name of a section.
    name_ref expect_name(const char* what = "a name") {
        if (!at(token_kind::name)) fail(what);
        if (is_hard_keyword(cur().word)) {
            diag_.error(cur().where, m_keyword_as_name, {cur().text});
            throw syntax_failure{};
        }
        // Copied before advance(), which overwrites the token cur() refers to. The same order is
        // kept wherever a token's text or position is needed later.
        name_ref n{cur().text, cur().where};
        advance();
        return n;
    }

    string_lit expect_string(const char* what) {
        if (!at(token_kind::string)) fail(what);
        string_lit s{cur().text, cur().where};
        advance();
        return s;
    }

    // A soft keyword opens a section only where a name could not stand:
    // a name at the start of a statement is followed by ",", "=", ":=",
    // "pin", "node" or "device".
    bool at_section(keyword w) const {
        // The word is tested first, so a second token is read only when it can decide something.
        // "fuses = 3;" is then a plain statement, while "fuses in U1" opens a section.
        if (!at_word(w)) return false;
        const token& n = peek();
        if (n.kind == token_kind::comma || n.kind == token_kind::assign ||
            n.kind == token_kind::reg_assign)
            return false;
        if (n.kind == token_kind::name &&
            (n.word == keyword::pin || n.word == keyword::node || n.word == keyword::device))
            return false;
        return true;
    }
    bool at_any_section() const {
        return at_section(keyword::equations) || at_section(keyword::test_vectors) ||
               at_section(keyword::fuses) || at_section(keyword::truth_table) ||
               at_section(keyword::state_machine);
    }

    // After a syntax error: skip to the end of the statement or to the next
    // place where a statement can start.
    void synchronize() {
        // Stops in front of "end", "module" and section keywords but behind a semicolon. What it
        // stops in front of is handled by parse_module() or statement() without another syntax
        // error at that same token, so the loop in parse_module() moves forward after every
        // failure.
        for (;;) {
            if (at(token_kind::end_of_file) || at_word(keyword::end) || at_word(keyword::module_) ||
                at_any_section())
                return;
            if (at(token_kind::semicolon)) {
                advance();
                return;
            }
            advance();
        }
    }

    // ------------------------------------------------------------ module
    module_syntax parse_module() {
        module_syntax m;
        // The vector limit holds for each module by itself, so the count starts again here.
        vector_lines_ = 0;
        advance();  // module
        section where = section::declarations;
        // A bad module name does not end the module: its name stays empty, and the statements are
        // still read and checked.
        try {
            m.name = expect_name("the module name");
            accept(token_kind::semicolon);
        } catch (const syntax_failure&) {
            synchronize();
        }
        for (;;) {
            // A module without "end" is returned with all that was read of it. The token is not
            // consumed, so run() can start the next module from it.
            if (at(token_kind::end_of_file) || at_word(keyword::module_)) {
                diag_.error(cur().where, m_missing_end, {m.name.text});
                return m;
            }
            if (at_word(keyword::end)) {
                // Has to come before parse_end(), so that the message about the open case points
                // at "end".
                close_open_case();
                try {
                    parse_end(m);
                } catch (const syntax_failure&) {
                    synchronize();
                }
                return m;
            }
            try {
                // statement() changes the section through the reference, and a later failure does
                // not undo that. The statements after a bad heading are thus read as part of the
                // section it opened.
                statement(m, where);
            } catch (const syntax_failure&) {
                synchronize();
            }
        }
    }

    void parse_end(module_syntax& m) {
        position at_end = cur().where;
        advance();
        if (at(token_kind::name) && !is_hard_keyword(cur().word)) {
            // The name after "end" may be left out, and is not compared when the module's own name
            // could not be read, which would only repeat the first error.
            if (!m.name.text.empty() && cur().text != m.name.text)
                diag_.error(cur().where, m_end_name_mismatch, {cur().text, m.name.text});
            advance();
        }
        (void)at_end;
        accept(token_kind::semicolon);
    }

    // Sorts one statement by its first token. "flag" and "title" may stand in any section and
    // leave it unchanged; section keywords switch it; whatever remains is read according to the
    // current section.
    void statement(module_syntax& m, section& where) {
        if (at_any_section()) close_open_case();
        if (at_word(keyword::flag)) {
            advance();
            m.flags.push_back(expect_string("a flag string"));
            while (accept(token_kind::comma)) m.flags.push_back(expect_string("a flag string"));
            accept(token_kind::semicolon);
            return;
        }
        if (at_word(keyword::title)) {
            // Kept because the message about a second title comes after its string has been
            // consumed, and should point at the keyword.
            position at_title = cur().where;
            advance();
            string_lit s = expect_string("the title string");
            // The first title stays; a second is reported and dropped.
            if (m.title) diag_.error(at_title, m_second_title);
            else m.title = std::move(s);
            accept(token_kind::semicolon);
            return;
        }
        if (at_section(keyword::equations)) {
            advance();
            where = section::equations;
            return;
        }
        if (at_section(keyword::test_vectors)) {
            where = section::vectors;
            // Each heading adds a block of its own, even when the keyword is repeated. It is added
            // before the heading is read, for the reason given at the fuses below.
            m.vectors.emplace_back();
            vector_heading(m.vectors.back());
            return;
        }
        if (at_section(keyword::truth_table)) {
            where = section::table;
            m.tables.emplace_back();
            table_heading(m.tables.back());
            return;
        }
        if (at_section(keyword::state_machine)) {
            where = section::machine;
            case_open_ = false;
            m.machines.emplace_back();
            machine_heading(m.machines.back());
            return;
        }
        if (at_section(keyword::fuses)) {
            // The block exists before its heading is read, so that the
            // statements after a bad heading still have a block to go to.
            where = section::fuses;
            m.fuses.emplace_back();
            fuse_block& b = m.fuses.back();
            b.where = cur().where;
            advance();
            if (at_word(keyword::in)) {
                advance();
                b.device = expect_name("a device name");
            }
            return;
        }
        // The sections that use back() were entered together with a new block, so the vector has
        // an element here.
        switch (where) {
        case section::declarations: declaration_statement(m); break;
        case section::equations: m.equations.push_back(equation_statement()); break;
        case section::vectors: vector_line_statement(m); break;
        case section::fuses: m.fuses.back().statements.push_back(fuse_statement_()); break;
        case section::table: m.tables.back().rows.push_back(table_row_statement()); break;
        case section::machine: machine_statement(m.machines.back()); break;
        }
    }

    // ------------------------------------------------------------ declarations
    // "signature" and "security" are keywords only where a name could not
    // stand: before a string, a number, "in" or (security) ";".
    bool at_part_option() const {
        // Letter case does not matter for these two words. "security;" is an option, while
        // "security pin 5;" and "signature = 7;" remain declarations of a name.
        if (!at(token_kind::name) || is_hard_keyword(cur().word)) return false;
        std::string w = passlib::lower_case(cur().text);
        const token& n = peek();
        bool before_in = n.kind == token_kind::name && n.word == keyword::in;
        if (w == "signature") return n.kind == token_kind::string || n.kind == token_kind::number || before_in;
        if (w == "security") return n.kind == token_kind::semicolon || before_in;
        return false;
    }

    // To be called only after at_part_option() has said yes, since the first word is taken as
    // "security" or else "signature" without another test.
    part_option_decl part_option_statement() {
        part_option_decl o;
        o.where = cur().where;
        o.security = passlib::lower_case(cur().text) == "security";
        advance();
        if (!o.security) {
            o.value_where = cur().where;
            if (at(token_kind::string)) {
                o.text = string_lit{cur().text, cur().where};
            } else if (at(token_kind::number)) {
                o.is_number = true;
                // The full value, the too_wide mark and the spelling are all passed on without a
                // message. The 32-bit check in primary() does not apply because the token is read
                // directly.
                o.value = cur().wide_value;
                o.too_wide = cur().wider_than_64;
                o.number_text = cur().text;
            } else {
                // Reached by "signature in U1;": at_part_option() lets "in" through, so the
                // message can name the missing value instead of complaining about a declaration.
                fail("the signature in quotes or as a number");
            }
            advance();
        }
        if (at_word(keyword::in)) {
            advance();
            o.device = expect_name("a device name");
        }
        expect(token_kind::semicolon, "';'");
        return o;
    }

    // The forms are told apart before anything is consumed where possible: first the options, then
    // "NAME device", which needs one token of lookahead. Signals and values both start with a list
    // of names, so these are read once and moved into whichever record the next token calls for.
    void declaration_statement(module_syntax& m) {
        position start = cur().where;
        if (at_part_option()) {
            m.declarations.emplace_back(part_option_statement());
            return;
        }
        if (at(token_kind::name) && peek().kind == token_kind::name && peek().word == keyword::device) {
            device_decl d;
            d.name = expect_name();
            advance();  // device
            d.part = expect_string("the part name in quotes");
            expect(token_kind::semicolon, "';'");
            m.declarations.emplace_back(std::move(d));
            return;
        }
        std::vector<name_ref> names;
        names.push_back(expect_name("a declaration"));
        while (accept(token_kind::comma)) names.push_back(expect_name());
        if (at_word(keyword::pin) || at_word(keyword::node)) {
            signal_decl s;
            s.node = at_word(keyword::node);
            s.where = start;
            s.names = std::move(names);
            advance();
            // The numbers are not counted against the names here: "a, b pin 1;" is read without a
            // message and leaves two names and one number.
            s.numbers.push_back(expression());
            while (accept(token_kind::comma)) s.numbers.push_back(expression());
            if (at_word(keyword::in)) {
                advance();
                s.device = expect_name("a device name");
            }
            if (at_word(keyword::with)) {
                advance();
                do {
                    attribute a;
                    // Taken without expect_name(), so even a hard keyword is accepted as an
                    // attribute word.
                    if (!at(token_kind::name)) fail("an attribute");
                    a.word = name_ref{cur().text, cur().where};
                    advance();
                    // Of the attributes, reg_type alone has a value. unary() reads a single
                    // operand and stops in front of any binary operator.
                    if (passlib::lower_case(a.word.text) == "reg_type") a.value = unary();
                    s.attributes.push_back(std::move(a));
                } while (accept(token_kind::comma));
            }
            expect(token_kind::semicolon, "';'");
            m.declarations.emplace_back(std::move(s));
            return;
        }
        if (at(token_kind::assign)) {
            value_decl v;
            v.where = start;
            v.names = std::move(names);
            advance();
            v.values.push_back(expression());
            while (accept(token_kind::comma)) v.values.push_back(expression());
            expect(token_kind::semicolon, "';'");
            m.declarations.emplace_back(std::move(v));
            return;
        }
        // "device" is offered only after a single name, since a device declaration takes no list.
        fail(names.size() == 1 ? "'device', 'pin', 'node' or '='" : "'pin', 'node' or '='");
    }

    // ------------------------------------------------------------ equations
    equation equation_statement() {
        equation e;
        e.where = cur().where;
        if (at_word(keyword::enable)) {
            e.enable = true;
            advance();
        }
        // unary() allows a name, a prefixed name or a bracketed set as the target but stops at a
        // binary operator, so "a # b = c;" fails at "#" with the message below.
        e.target = unary();
        if (at(token_kind::assign)) {
            e.registered = false;
        } else if (at(token_kind::reg_assign)) {
            e.registered = true;
        } else {
            fail("'=' or ':='");
        }
        e.assign_where = cur().where;
        advance();
        e.value = expression();
        expect(token_kind::semicolon, "';'");
        return e;
    }

    // ------------------------------------------------------------ test vectors
    void vector_heading(vector_block& b) {
        b.where = cur().where;
        advance();  // test_vectors
        if (at_word(keyword::in)) {
            advance();
            b.device = expect_name("a device name");
        }
        expect(token_kind::left_paren, "'('");
        b.inputs = side();
        expect(token_kind::arrow, "'->'");
        b.outputs = side();
        expect(token_kind::right_paren, "')'");
    }

    // Reads one side of a vector, a table row or a heading, and the fuse list. "[a]" and "a" both
    // give one item and differ in the bracketed mark; "[]" gives no items. Ranges are possible
    // only inside the brackets, where element() reads them.
    vector_side side() {
        vector_side s;
        s.where = cur().where;
        if (accept(token_kind::left_bracket)) {
            s.bracketed = true;
            if (!at(token_kind::right_bracket)) {
                s.items.push_back(element());
                while (accept(token_kind::comma)) s.items.push_back(element());
            }
            expect(token_kind::right_bracket, "',' or ']'");
        } else {
            s.items.push_back(expression());
        }
        return s;
    }

    void vector_line_statement(module_syntax& m) {
        // Taken before parsing, because parse_vector_line() must start at the first token of the
        // line.
        std::size_t start = cur().offset;
        // Parsed for its errors; of the result only the position is used. A line with a syntax
        // error throws here and is neither counted nor stored.
        vector_line v = vector_statement();
        if (++vector_lines_ <= vector_limit) {
            m.vectors.back().lines.push_back(start);
        } else if (vector_lines_ == vector_limit + 1) {
            diag_.error(v.where, m_too_many_vectors, {m.name.text, std::to_string(vector_limit)});
        }
    }

public:
    // Shared by the first reading and by parse_vector_line(), so it must depend on nothing but the
    // tokens. A line made of a string is a comment, whose semicolon may be left out; a vector
    // needs its own.
    vector_line vector_statement() {
        vector_line v;
        v.where = cur().where;
        if (at(token_kind::string)) {
            v.comment = string_lit{cur().text, cur().where};
            advance();
            accept(token_kind::semicolon);
            return v;
        }
        v.applied = side();
        expect(token_kind::arrow, "'->'");
        v.expected = side();
        expect(token_kind::semicolon, "';'");
        return v;
    }

private:

    // ------------------------------------------------------------ truth tables
    void table_heading(truth_table_block& b) {
        b.where = cur().where;
        advance();  // truth_table
        expect(token_kind::left_paren, "'('");
        b.inputs = side();
        // The heading's arrow settles for the whole table whether it is registered; the rows are
        // written with "->" in both cases.
        if (accept(token_kind::reg_arrow)) b.registered = true;
        else expect(token_kind::arrow, "'->' or ':>'");
        b.outputs = side();
        expect(token_kind::right_paren, "')'");
        // Set last, so a heading that failed part of the way leaves the mark unset although the
        // block exists.
        b.heading_read = true;
    }

    table_row table_row_statement() {
        table_row r;
        r.where = cur().where;
        r.inputs = side();
        expect(token_kind::arrow, "'->'");
        r.outputs = side();
        expect(token_kind::semicolon, "';'");
        return r;
    }

    // ------------------------------------------------------------ state machines
    // The words of a machine are keywords only at the start of a statement
    // and where the statement expects them, so a pin may still be called
    // STATE or GOTO: "state = 1;" is an output.
    bool at_text(const char* word) const {
        // The word passed in must be in lower case, since only the token's text is folded.
        return at(token_kind::name) && !is_hard_keyword(cur().word) && passlib::lower_case(cur().text) == word;
    }
    bool at_machine_word(const char* word) const {
        if (!at_text(word)) return false;
        token_kind next = peek().kind;
        return next != token_kind::assign && next != token_kind::reg_assign && next != token_kind::comma;
    }

    void machine_heading(state_machine_block& b) {
        b.where = cur().where;
        advance();  // state_machine
        b.state_register = expression();
        if (at_word(keyword::with)) {
            advance();
            // Any name is accepted as the encoding; the two words appear here only in the message.
            b.encoding = expect_name("an encoding (binary or one_hot)");
        }
        accept(token_kind::semicolon);
    }

    // The state that statements without a name of their own belong to, which is the last one
    // declared. The pointer holds until another state is added, so it must not be kept beyond the
    // statement.
    machine_state* current_state(state_machine_block& b, const char* what) {
        if (b.states.empty()) {
            diag_.error(cur().where, m_machine_before_state, {what});
            throw syntax_failure{};
        }
        return &b.states.back();
    }

    void machine_statement(state_machine_block& b) {
        // While a case is open its arms take every statement of the machine, so this test has to
        // precede all the others.
        if (case_open_) return case_arm(b);
        if (at_machine_word("state")) {
            advance();
            machine_state s;
            s.name = expect_name("a state name");
            if (accept(token_kind::assign)) s.value = expression();
            expect(token_kind::semicolon, "';'");
            b.states.push_back(std::move(s));
            return;
        }
        if (at_machine_word("reset") || at_machine_word("recovery")) {
            // Decided before advance(), as the word is gone afterwards.
            bool reset = at_text("reset");
            position where = cur().where;
            if (!b.states.empty()) {
                diag_.error(where, m_machine_option_after_state, {cur().text});
                throw syntax_failure{};
            }
            advance();
            name_ref state = expect_name("a state name");
            std::optional<name_ref>& slot = reset ? b.reset : b.recovery;
            // A second option is reported, yet it replaces the first one, unlike a second title.
            if (slot) diag_.error(where, m_machine_second_option, {reset ? "reset" : "recovery"});
            slot = state;
            // "recovery" takes no condition; a "when" after it fails at the semicolon check.
            if (reset && at_text("when")) {
                advance();
                b.reset_condition = expression();
            }
            expect(token_kind::semicolon, "';'");
            return;
        }
        if (at_machine_word("if")) {
            machine_state* s = current_state(b, "'if'");
            // Flattens the chain into a list in source order. "if a then S1 else if b then S2 else
            // S3;" adds three transitions: to S1 with condition a, to S2 with condition b, and to
            // S3 without a condition.
            for (;;) {
                machine_transition t;
                t.where = cur().where;
                advance();  // if
                t.condition = expression();
                if (!at_text("then")) fail("'then'");
                advance();
                transition_tail(t);
                s->transitions.push_back(std::move(t));
                if (!at_text("else")) break;
                advance();
                // Leaves "if" as the current token, because the top of the loop records its
                // position and consumes it.
                if (at_text("if")) continue;
                machine_transition last;
                last.where = cur().where;
                transition_tail(last);
                s->transitions.push_back(std::move(last));
                break;
            }
            expect(token_kind::semicolon, "';' or 'else'");
            return;
        }
        if (at_machine_word("goto")) {
            machine_state* s = current_state(b, "'goto'");
            machine_transition t;
            t.where = cur().where;
            advance();
            transition_tail(t);
            expect(token_kind::semicolon, "';'");
            s->transitions.push_back(std::move(t));
            return;
        }
        if (at_machine_word("case")) {
            machine_state* s = current_state(b, "'case'");
            advance();
            // A state may hold several cases. Their selectors are gathered in one list, and each
            // arm refers to its own by index.
            s->selectors.push_back(expression());
            // Set once the selector has been read. No semicolon follows it; the next statement
            // goes straight to case_arm().
            case_open_ = true;
            return;
        }
        machine_state* s = current_state(b, "an output");
        s->outputs.push_back(machine_output_item());
        expect(token_kind::semicolon, "';'");
    }

    // "VALUE -> STATE [with outputs];", "else -> STATE ...;" or "endcase;".
    void case_arm(state_machine_block& b) {
        machine_state& s = b.states.back();
        if (at_machine_word("state")) {
            // A new state means "endcase" was left out. This call clears case_open_, without which
            // machine_statement() would come straight back here and recurse without end.
            close_open_case();
            return machine_statement(b);
        }
        if (at_machine_word("endcase")) {
            case_open_ = false;
            advance();
            expect(token_kind::semicolon, "';'");
            return;
        }
        machine_transition t;
        t.where = cur().where;
        // "else" counts as the default arm only in front of "->"; otherwise it begins a pattern
        // like any other name. The default arm gets neither a selector nor a pattern.
        if (at_text("else") && peek().kind == token_kind::arrow) {
            advance();
        } else {
            // Index of the case opened last: with two selectors in the state, the arms read now
            // get 1.
            t.selector = static_cast<int>(s.selectors.size()) - 1;
            t.pattern = expression();
        }
        expect(token_kind::arrow, "'->'");
        transition_tail(t);
        expect(token_kind::semicolon, "';'");
        s.transitions.push_back(std::move(t));
    }

    // A case the source leaves open is reported where the next part starts.
    void close_open_case() {
        if (!case_open_) return;
        case_open_ = false;
        diag_.error(cur().where, m_case_not_closed, {describe(cur())});
    }

    // "STATE [with output, ...]"
    void transition_tail(machine_transition& t) {
        // Reads the target and its outputs but not what ends them, since "else" may follow in an
        // "if" while the other callers want a semicolon.
        t.target = expect_name("a state name");
        if (!at_word(keyword::with)) return;
        advance();
        t.outputs.push_back(machine_output_item());
        while (accept(token_kind::comma)) t.outputs.push_back(machine_output_item());
    }

    // Serves the outputs of a state as well as those of a transition, and leaves the separator or
    // semicolon to the caller.
    machine_output machine_output_item() {
        machine_output o;
        o.where = cur().where;
        o.target = unary();
        if (at(token_kind::assign)) o.registered = false;
        else if (at(token_kind::reg_assign)) o.registered = true;
        else fail("'=' or ':='");
        o.assign_where = cur().where;
        advance();
        o.value = expression();
        return o;
    }

    // ------------------------------------------------------------ fuses
    fuse_statement fuse_statement_() {
        fuse_statement f;
        f.where = cur().where;
        f.fuses = side();
        expect(token_kind::assign, "'='");
        f.value = expression();
        expect(token_kind::semicolon, "';'");
        return f;
    }

    // ------------------------------------------------------------ expressions
    // Precedence, loosest first: comparisons; # $ !$ + -; & * / % << >>;
    // the prefixes ! and -. Every level groups from the left.
    expr_ptr expression() { return binary_level(passlib::op_class::relational); }

    // Reads one level of precedence. Each operand comes from the next tighter level, so "a # b &
    // c" becomes a # (b & c). The loop wraps what it has so far as the left operand, so "a - b -
    // c" becomes (a - b) - c.
    expr_ptr binary_level(passlib::op_class level) {
        expr_ptr left = level == passlib::op_class::relational     ? binary_level(passlib::op_class::additive)
                        : level == passlib::op_class::additive     ? binary_level(passlib::op_class::multiplicative)
                                                                   : unary();
        // Takes back what this call added to tree_depth_, on return and on a throw alike, so the
        // next statement does not start with the operators of a failed one.
        struct chain_guard {
            int& depth;
            int added = 0;
            ~chain_guard() { depth -= added; }
        } chain{tree_depth_};
        while (at(token_kind::op) && passlib::class_of(cur().code) == level) {
            // The count includes the chains around this one, as when a right operand is
            // parenthesized. In a chain standing alone, 2000 operators pass and the next one is
            // reported.
            if (tree_depth_ >= chain_limit) {
                diag_.error(cur().where, m_expression_too_deep, {std::to_string(chain_limit)});
                throw syntax_failure{};
            }
            ++tree_depth_;
            ++chain.added;
            auto node = std::make_unique<expr>();
            node->k = expr::kind::binary;
            node->op = cur().code;
            node->where = cur().where;
            node->text = cur().text;
            advance();
            node->items.push_back(std::move(left));
            // The right operand must not be read at this same level: the recursion would take the
            // rest of the chain and group it from the right.
            node->items.push_back(level == passlib::op_class::relational ? binary_level(passlib::op_class::additive)
                                  : level == passlib::op_class::additive ? binary_level(passlib::op_class::multiplicative)
                                                                         : unary());
            left = std::move(node);
        }
        return left;
    }

    struct depth_guard {
        parser& p;
        explicit depth_guard(parser& owner) : p(owner) {
            if (++p.depth_ > max_depth) {
                p.diag_.error(p.cur().where, m_nested_too_deeply);
                // A constructor that throws gets no destructor call, so the count is put back by
                // hand.
                --p.depth_;
                throw syntax_failure{};
            }
        }
        ~depth_guard() { --p.depth_; }
    };

    expr_ptr unary() {
        depth_guard guard(*this);
        if (at_op(passlib::op_not) || at_op(passlib::op_sub)) {
            auto node = std::make_unique<expr>();
            node->k = expr::kind::unary;
            // The lexer has one code for "-"; the prefix gets a code of its own so that later
            // steps can tell it from subtraction.
            node->op = cur().code == passlib::op_not ? passlib::op_not : passlib::op_neg;
            node->where = cur().where;
            node->text = cur().text;
            advance();
            // Recursing here allows "!!a" and binds prefixes tighter than any binary operator: "!a
            // & b" is (!a) & b. Every prefix costs one level of depth.
            node->items.push_back(unary());
            return node;
        }
        return primary();
    }

    expr_ptr primary() {
        auto node = std::make_unique<expr>();
        node->where = cur().where;
        switch (cur().kind) {
        case token_kind::name: {
            name_ref n = expect_name("an operand");
            node->k = expr::kind::name;
            node->text = n.text;
            return node;
        }
        case token_kind::number:
            // Only a signature takes more than 32 bits.
            if (cur().wide) diag_.error(cur().where, m_number_too_big, {cur().text});
            // A number that is too big has been reported without a throw, so the node is still
            // built and the rest of the statement is checked too.
            node->k = expr::kind::number;
            node->value = cur().value;
            node->text = cur().text;
            advance();
            return node;
        case token_kind::special:
            node->k = expr::kind::special;
            node->value = cur().value;
            node->text = cur().text;
            advance();
            return node;
        case token_kind::left_paren: {
            advance();
            expr_ptr inner = expression();
            expect(token_kind::right_paren, "')'");
            // Parentheses leave no node behind; the shape of the tree alone records the grouping.
            return inner;
        }
        case token_kind::left_bracket:
            advance();
            node->k = expr::kind::set;
            if (!at(token_kind::right_bracket)) {
                node->items.push_back(element());
                while (accept(token_kind::comma)) node->items.push_back(element());
            }
            expect(token_kind::right_bracket, "',' or ']'");
            return node;
        default:
            fail("an operand");
        }
    }

    // A set element: an expression, or a range "first..last".
    expr_ptr element() {
        depth_guard guard(*this);
        expr_ptr first = expression();
        if (!at(token_kind::range)) return first;
        auto node = std::make_unique<expr>();
        node->k = expr::kind::range;
        // A range is placed at its first bound. Only one ".." is taken, so "1..2..3" fails in the
        // caller, which expects a comma or a bracket.
        node->where = first->where;
        advance();
        node->items.push_back(std::move(first));
        node->items.push_back(expression());
        return node;
    }

    token_reader& t_;
    diagnostics& diag_;
    token cur_;
    // Empty unless peek() has been called since the last advance().
    mutable std::optional<token> next_;
    int depth_ = 0;
    int tree_depth_ = 0;  // binary operators above the one being read
    bool case_open_ = false;  // inside a state's "case ... endcase"
    std::size_t vector_lines_ = 0;  // of the module being read
};

}  // namespace

std::vector<module_syntax> parse_modules(const source_text& source, diagnostics& diag) {
    // The lexical errors come first, in the order of the text, as they did
    // when the whole text was read into tokens before parsing; the parser
    // then reads the tokens a second time without a word.
    token_reader check(source, diag);
    // The tokens are thrown away; this loop runs for the messages the reader sends to diag.
    while (check.next().kind != token_kind::end_of_file) {
    }
    diagnostics quiet(source, nullptr, std::numeric_limits<int>::max());
    token_reader tokens(source, quiet);
    // The reader reports to quiet but the parser to diag, so syntax errors are shown while lexical
    // ones are not repeated.
    return parser(tokens, diag).run();
}

vector_line parse_vector_line(const source_text& source, std::size_t offset) {
    diagnostics quiet(source, nullptr, std::numeric_limits<int>::max());
    token_reader tokens(source, quiet, offset);
    // No one catches syntax_failure on this path, which is why the offset has to be that of a line
    // already read without error.
    return parser(tokens, quiet).vector_statement();
}

}  // namespace parse
