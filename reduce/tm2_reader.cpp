/*
 * Walks the .tm2 stream record by record and, once a B block's equations are read, writes the C
 * block made from them. The reader holds one current character and echoes characters as it reads
 * them, so switching copying off and on around a read decides what reaches the output. Control
 * passes from the header to each module's F, D, S and A records and then to its body, where a B
 * block becomes reduced records or, for a device of kind 'R', stays as trees. Symbols, used
 * devices, the loaded device and the reduction choice live in the shared run state, set before the
 * equations need them.
 */
#include "reduce/tm2_reader.h"

#include <algorithm>

#include "passlib/pass_framework.h"
#include "passlib/token_stream.h"
#include "reduce/equation_parser.h"
#include "reduce/messages.h"
#include "reduce/output_checks.h"
#include "reduce/presto.h"
#include "reduce/prime_implicants.h"
#include "reduce/reduce_state.h"
#include "reduce/simple_reductions.h"
#include "reduce/sop_records.h"
#include "reduce/tm3_writer.h"

namespace reduce {

// Stored 3 means choice 2, and 0 leaves the choice alone. Once the command line has made a choice,
// a value from the file is still range-checked but has no effect. Both options are cleared at the
// end so that the next call sees just what its own argument stored.
void apply_reduction_choice(int stored_value, choice_source source) {
    run_state& st = state();
    bool from_command_line = source == choice_source::command_line;
    if (stored_value != 0) {
        int choice = stored_value - 1;
        // Stored 5 would be choice 4, the number of exact_choice; it is refused here because this
        // function grants that choice through -M alone.
        if (choice > 3) {
            if (from_command_line) choice_error(choice);
            file_error(335);
        }
        if (from_command_line || !st.choice_from_command_line) st.reduction_choice = choice;
        if (from_command_line) st.choice_from_command_line = true;
    }
    // -M takes the place of any -R beside it.
    if (passlib::state().options.m != 0) {
        if (from_command_line || !st.choice_from_command_line) st.reduction_choice = exact_choice;
        if (from_command_line) st.choice_from_command_line = true;
    }
    passlib::state().options.r = 0;
    passlib::state().options.m = 0;
}

namespace {

// An F record's text goes through the library's argument parser as one
// argument. The files are open by now: the parse must not touch their names
// or given-flags (a "-I" in a file would otherwise end the run as a second
// input name), so they are set aside around it.
void apply_file_option(const std::string& argument) {
    passlib::pass_files& files = passlib::state().files;
    std::string input = files.input_name, output = files.output_name, listing = files.listing_name;
    bool input_given = files.input_given, output_given = files.output_given, listing_given = files.listing_given;
    files.input_given = files.output_given = files.listing_given = false;
    // Cleared before the parse, so a non-zero value afterwards came from this argument. An
    // argument without -R or -M leaves both at 0 and the choice unchanged.
    passlib::state().options.r = 0;
    passlib::state().options.m = 0;
    (void)passlib::parse_argument(argument.c_str());
    files.input_name = input;
    files.output_name = output;
    files.listing_name = listing;
    files.input_given = input_given;
    files.output_given = output_given;
    files.listing_given = listing_given;
    apply_reduction_choice(passlib::state().options.r, choice_source::file);
}

// The T, X and B methods start with the record's letter as the current character and must finish
// beyond the record's closing '$'. If one stopped on it, body() would take that '$' for the end of
// the module.
class tm2_reader {
public:
    explicit tm2_reader(std::istream& in) : in_(in, [](int number) { file_error(number); }, tm2_lexical_codes()) {}

    void run() {
        // Copying must be on before header() reads the first character, since a character is
        // echoed at the moment of reading and cannot be recovered later.
        in_.set_copy(true);
        header();
        for (;;) {
            in_.skip_white();
            if (in_.current() == passlib::end_of_file) break;
            if (in_.current() != 'M') file_error(301);
            in_.next_char();
            module();
        }
    }

private:
    int current() const { return in_.current(); }
    unsigned symbol_count() const { return static_cast<unsigned>(state().symbols.size()); }

    // Accepts an optional quoted text, then the P word, then the V release. End of file inside the
    // quotes, a missing P or a wrong low digit all give the same error; a release other than
    // chain_release gives its own.
    void header() {
        in_.next_char();
        in_.skip_white();
        if (current() == '"') {
            in_.next_char();
            while (current() != '"') {
                if (current() == passlib::end_of_file) not_produced_by_recast();
                in_.next_char();
            }
            in_.next_char();
        }
        in_.skip_white();
        // The P was echoed as it was read; its word is written here with
        // REDUCE's bit added.
        in_.set_copy(false);
        if (current() != 'P') not_produced_by_recast();
        in_.next_char();
        unsigned word = in_.read_hex();
        if ((word & 0xf) != 3) not_produced_by_recast();
        // Setting bit 4 turns the required low digit 3 into 7, so 13 is written as 13 | 4 = 17 in
        // hex. The ';' is written here too, because read_hex() already read it as the current
        // character while copying was off.
        passlib::put_text(passlib::format_text("%x;", word | 4));
        in_.set_copy(true);
        in_.expect(';', 348);
        in_.expect('V', 346);
        if (in_.read_hex() != passlib::chain_release) not_produced_by_release();
        in_.expect(';', 349);
    }

    // F records come first so that a choice they make is in force for this module's blocks. A
    // module without an S record has no body: after its F and D records it must close with '$' at
    // once.
    void module() {
        run_state& st = state();
        // Reset for each module; symbol_table() relies on -1 to detect a second module symbol, and
        // the check after it to detect a missing one.
        st.module_symbol = -1;
        file_records();
        title_record();
        if (symbol_table()) {
            if (st.module_symbol < 0) file_error(331);
            end_open_line();
            say(passlib::format_text(text(message_id::module_name), symbol(st.module_symbol).name.c_str()));
            skip_a_records();
            body();
            release_module();
        }
        in_.expect('$', 300);
    }

    // Takes any number of F records in order, so a later option overrides an earlier one from the
    // file. An empty argument is skipped without touching the options.
    void file_records() {
        in_.skip_white();
        while (current() == 'F') {
            in_.next_char();
            in_.expect('D', 332);
            std::string argument = in_.read_counted_text(333, 325);
            in_.next_char();
            if (!argument.empty()) apply_file_option(argument);
            in_.skip_white();
        }
    }

    void title_record() {
        in_.skip_white();
        if (current() != 'D') return;
        in_.next_char();
        in_.read_counted_text(302, 325);
        in_.next_char();
    }

    // Returns false, consuming nothing but white space, when no S record follows. Otherwise entry
    // i of the list becomes symbol i, the index by which later references name it.
    bool symbol_table() {
        run_state& st = state();
        in_.skip_white();
        if (current() != 'S') return false;
        in_.next_char();
        unsigned count = in_.read_hex();
        if (count == 0 || count >= 0x8000) file_error(334);
        st.symbols.assign(count, symbol_entry{});
        in_.expect(';', 303);
        for (unsigned i = 0; i < count; ++i) {
            symbol_entry& entry = st.symbols[i];
            in_.skip_white();
            // The kind is a single digit. End of file becomes -1 and, like any character outside
            // '1' to '5', ends in error 305 without being consumed.
            entry.kind = current() == passlib::end_of_file ? -1 : current() - '0';
            if (entry.kind >= 1 && entry.kind <= 5) in_.next_char();
            switch (entry.kind) {
            case 1:
            case 2:
                entry.pin_number = static_cast<int>(in_.read_hex());
                entry.device_ref = static_cast<int>(in_.read_reference(count));
                entry.flags = static_cast<int>(in_.read_hex());
                entry.name = symbol_name();
                break;
            case 3:
                in_.skip_white();
                // The loop stops at 64 characters. A part name of exactly 64 followed by white
                // space is accepted, while a 65th character gives error 342 instead of being cut
                // off.
                while (entry.part_name.size() < 64 && current() != passlib::end_of_file &&
                       !passlib::is_white(current())) {
                    entry.part_name.push_back(static_cast<char>(current()));
                    in_.next_char();
                }
                if (entry.part_name.size() == 64 && current() != passlib::end_of_file &&
                    !passlib::is_white(current()))
                    file_error(342);
                entry.name = symbol_name();
                break;
            // Passes over the entry up to and including its ';'. The symbol keeps its index but
            // has no name.
            case 4: in_.skip_until(';'); break;
            case 5:
                if (st.module_symbol >= 0) file_error(304);
                st.module_symbol = static_cast<int>(i);
                entry.name = symbol_name();
                break;
            default: file_error(305);
            }
        }
        in_.expect('$', 309);
        return true;
    }

    // A name: a letter or "_", then letters, digits and "_", at most 31
    // characters, then ";".
    std::string symbol_name() {
        in_.skip_white();
        int c = current();
        if (!(passlib::is_letter(c) || c == '_')) file_error(306);
        std::string name;
        while (passlib::is_letter(c) || passlib::is_digit(c) || c == '_') {
            // Tested before the character is added, so 31 characters pass and the 32nd raises the
            // error.
            if (name.size() == 31) file_error(307);
            name.push_back(static_cast<char>(c));
            in_.next_char();
            c = current();
        }
        in_.expect(';', 308);
        return name;
    }

    void skip_a_records() {
        for (;;) {
            in_.skip_white();
            if (current() != 'A') return;
            in_.skip_until('$');
        }
    }

    // Leaves the module's closing '$' as the current character for module() to consume. S, F and A
    // are known letters that come too late at this point, so they get a different error from an
    // unknown letter.
    void body() {
        for (;;) {
            in_.skip_white();
            switch (current()) {
            case '$': return;
            case 'B': b_block(); break;
            case 'T': t_record(); break;
            case 'X': x_record(); break;
            case 'S':
            case 'F':
            case 'A': file_error(310);
            default: file_error(311);
            }
            release_block();
        }
    }

    // Entries run to a ';' and the record to its '$'. A D entry is read by its count instead, so
    // the search for ';' does not apply to it.
    void t_record() {
        in_.next_char();
        in_.read_reference(symbol_count());
        for (;;) {
            in_.skip_white();
            if (current() == '$') {
                in_.next_char();
                return;
            }
            if (current() == 'D') {
                in_.next_char();
                in_.read_counted_text(339, 327);
                in_.next_char();
                continue;
            }
            in_.skip_until(';');
        }
    }

    // Fuse statements: copied through to ARRAYGEN, which reads them after
    // the C block.
    void x_record() {
        in_.next_char();
        in_.read_reference(symbol_count());
        in_.skip_until('$');
    }

    // The symbol must be of kind 3, the kind that carries a part name, since that name selects the
    // device to load. A device may have one B block per module; a second gives error 318.
    void b_block() {
        run_state& st = state();
        in_.next_char();
        int index = static_cast<int>(in_.read_reference(symbol_count()));
        in_.skip_white();
        const symbol_entry& device_symbol = symbol(index);
        if (device_symbol.kind != 3) file_error(330);
        end_open_line();
        say(passlib::format_text(text(message_id::device_name), device_symbol.name.c_str()));
        st.current_device = index;
        if (std::find(st.used_devices.begin(), st.used_devices.end(), index) != st.used_devices.end())
            file_error(318);
        st.used_devices.push_back(index);
        st.device = passlib::load_device(device_symbol.part_name, passlib::device_form::reduce);
        if (st.device->kind == 'R') prom_block();
        else reducing_block();
    }

    // Turns each equation into a record as it is read, then minimises the finished list according
    // to the choice: 1 stops after the simple reductions, 2 treats the block as a whole, 3 and
    // exact_choice go record by record. The C block is written in every case, but a logical error
    // skips the minimising.
    void reducing_block() {
        run_state& st = state();
        if (st.reduction_choice != 0) {
            say(text(message_id::simple_reductions));
            reset_progress();
        }
        record_list records;
        flat_sum flat;
        while (current() != '$') {
            // A plain sum of products is read into `flat` rather than a tree
            // when it is to be reduced (a minterm list has tens of
            // thousands of literals).
            node_ptr equation = st.reduction_choice != 0 ? parse_equation(in_, symbol_count(), flat)
                                                          : parse_equation(in_, symbol_count());
            bool inverted = check_equation(*equation);
            // Without reductions a sum written for an active-low output
            // arrives here complemented, which is no sum of products: only
            // such an equation gets the simple reductions, and a note says so.
            const expr_node* right = equation->second.get();
            // A complemented leaf such as !P3 is already a valid term, so only an operator under
            // the complement has to be multiplied out.
            bool needs_reduction = inverted && right && !right->is_leaf() && right->polarity == complemented;
            if (st.reduction_choice == 0 && !needs_reduction) {
                int output = split_target(*equation).leaf->code;
                records.push_back(convert_equation(*equation, symbol(output).name));
            } else if (st.reduction_choice == 0) {
                int output = split_target(*equation).leaf->code;
                end_open_line();
                say(passlib::format_text(text(message_id::complement_reduced), symbol(output).name.c_str()));
                records.push_back(convert_reduced(*equation, simple_reductions(*equation->second)));
            } else if (keeps_exclusive_or(*equation)) {
                // Tested before the flat forms: the two operands are reduced separately so that
                // the exclusive OR survives as two sums.
                const expr_node& right = *equation->second;
                records.push_back(
                    convert_reduced(*equation, simple_reductions(*right.first), simple_reductions(*right.second)));
            } else if (!flat.term_ends.empty() && equation->second->polarity == true_polarity) {
                records.push_back(convert_reduced(*equation, simple_reductions(flat)));
            } else if (!flat.term_ends.empty()) {
                // Complemented by the checks: the tree, with the stand-in's
                // polarity, is multiplied out as written.
                uint8_t polarity = equation->second->polarity;
                equation->second = flat_tree(flat);
                equation->second->polarity = polarity;
                records.push_back(convert_reduced(*equation, simple_reductions(*equation->second)));
            } else {
                records.push_back(convert_reduced(*equation, simple_reductions(*equation->second)));
            }
            equation.reset();
            in_.skip_white();
        }
        passlib::put_char('\n');
        // The block's '$' has been echoed by now. Copying stays off during minimising and is
        // restored before the C block.
        in_.set_copy(false);
        end_dot_line();
        if (st.logical_error_count == 0 && st.reduction_choice == 2) {
            say(text(message_id::presto_block));
            reset_progress();
            minimise_block(records);
            end_dot_line();
        }
        if (st.logical_error_count == 0 && st.reduction_choice == 3) {
            say(text(message_id::presto_per_pin));
            reset_progress();
            // One call per record, each announced by its signal name, with a prefix for an enable
            // equation.
            for (std::size_t i = 0; i < records.size(); ++i) {
                say("\n");
                if (records[i]->enable_flag) say(text(message_id::enable_prefix));
                say(symbol(records[i]->output_signal).name);
                reset_progress();
                minimise_records(records, i, 1);
            }
            say("\n");
        }
        if (st.logical_error_count == 0 && st.reduction_choice == exact_choice) {
            say(text(message_id::exact_minimum));
            reset_progress();
            for (std::size_t i = 0; i < records.size(); ++i) {
                // Only a proven result is the true minimum and may be compared with the product
                // lines of the pin. The other two outcomes are reported with the input limit or
                // the number of terms kept.
                exact_result result = minimise_exact(records, i);
                const char* name = symbol(records[i]->output_signal).name.c_str();
                if (result == exact_result::proven) {
                    note_short_of_terms(*records[i]);
                    continue;
                }
                end_open_line();
                if (result == exact_result::too_wide)
                    say(passlib::format_text(text(message_id::exact_too_wide), name, exact_input_limit));
                else
                    say(passlib::format_text(text(message_id::exact_search_limit), name,
                                             static_cast<int>(records[i]->first_sum.size() + records[i]->second_sum.size())));
            }
            end_dot_line();
        }
        in_.set_copy(true);
        write_c_block(st.current_device, records);
        passlib::put_char('\n');
        in_.set_copy(false);
        // Moves off the block's '$' so that body() does not see it as the module's end. The
        // character read here is not echoed; the newline just written takes its place.
        in_.next_char();
        in_.set_copy(true);
    }

    // The count of an exactly minimised sum is the fewest the output can
    // have: when a PAL output has fewer product lines, the designer learns
    // what a part would need before ARRAYGEN refuses it.
    void note_short_of_terms(const output_record& record) {
        run_state& st = state();
        // Limited to plain outputs of kind 'P' devices. An exclusive-OR record has two sums, so
        // the size of first_sum would not be its full count.
        if (st.device->kind != 'P' || record.xor_flag || record.enable_flag) return;
        const symbol_entry& output = symbol(record.output_signal);
        // Pin numbers count from 1 and must lie within the device's pin list before pin() is asked
        // for one.
        if (output.pin_number < 1 || output.pin_number > static_cast<int>(st.device->pins.size())) return;
        int lines = st.device->pin(output.pin_number).output_path.term_group.available_terms();
        int needed = static_cast<int>(record.first_sum.size());
        // With 8 lines, 8 terms pass silently and 9 produce the note. A count of 0 or less gives
        // nothing to compare with.
        if (lines <= 0 || needed <= lines) return;
        end_open_line();
        say(passlib::format_text(text(message_id::exact_short_of_terms), output.name.c_str(), needed, lines));
    }

    // Keeps all equations as parsed, without checks or reductions, because write_prom_block() goes
    // through the list twice.
    void prom_block() {
        std::vector<node_ptr> equations;
        while (current() != '$') {
            equations.push_back(parse_equation(in_, symbol_count()));
            in_.skip_white();
        }
        passlib::put_char('\n');
        write_prom_block(state().current_device, equations);
        in_.next_char();
    }

    // Runs after T and X records too, which load no device, hence the test. The outputs collected
    // for one block must not carry over into the next.
    void release_block() {
        run_state& st = state();
        if (st.device) passlib::release_device(st.device);
        st.block_outputs.clear();
    }

    void release_module() {
        run_state& st = state();
        st.symbols.clear();
        st.used_devices.clear();
        // A choice from an F record lasts for its module; the next one starts again from 1, unless
        // the command line fixed the choice.
        if (!st.choice_from_command_line) st.reduction_choice = 1;
    }

    passlib::token_reader in_;
};

}  // namespace

void reduce_stream(std::istream& in) { tm2_reader(in).run(); }

}  // namespace reduce
