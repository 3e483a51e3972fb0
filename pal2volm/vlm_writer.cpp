#include "pal2volm/vlm_writer.h"

#include "pal2volm/messages.h"
#include "pal2volm/vlm_text.h"
#include "passlib/pass_framework.h"

#include <algorithm>
#include <ostream>

namespace pal2volm {

namespace {

bool ends_section(token_class c) { return c == function_table || c == description || c == end_of_source; }
bool is_or_like(token_class c) { return c == or_op || c == xor_op || c == xnor_op; }

}  // namespace

int translate(std::istream& source, std::ostream& out, const std::string& module_name, const std::string& file_name) {
    vlm_writer writer(source, out, module_name, file_name);
    return writer.run();
}

vlm_writer::vlm_writer(std::istream& source, std::ostream& out, std::string module_name, std::string file_name)
    : reader_(source, *this), out_(out), module_name_(std::move(module_name)), file_name_(std::move(file_name)) {}

int vlm_writer::run() {
    if (header_and_device()) title_device_and_pins();
    if (good()) declarations_and_equations();
    if (good()) table_description_and_end();
    out_.flush();
    if (!out_) passlib::fatal_error(1);
    return errors_;
}

// ------------------------------------------------------------ reporting

void vlm_writer::syntax_error(int number, const std::string& offending) {
    report(number, offending, true, reader_.file_line());
}

// "FILE:LINE: " in front of a message, the way compilers and editors find
// the place.
static std::string place(const std::string& file, int line) {
    return line > 0 ? passlib::format_text("%s:%d: ", file.c_str(), line) : file + ": ";
}

// The numbered line and a caret under the place where reading stopped,
// then the file and line, the family, number, text and the offending text.
void vlm_writer::report(int number, const std::string& offending, bool with_position, int file_line) {
    ++errors_;
    std::ostream& e = passlib::err();
    if (with_position)
        e << passlib::format_text("%d>\t", reader_.line_number()) << reader_.line() << "\n"
          << std::string(reader_.position(), '-') << "-------^\n";
    e << place(file_name_, file_line) << translation_family(number) << " " << number << ": "
      << translation_error_text(number) << "  " << offending << "\n\n";
}

// A warning is no error: the translation goes on and its count stays.
void vlm_writer::warning(int number, const std::string& detail, int file_line) {
    passlib::err() << place(file_name_, file_line) << translation_family(number) << " " << number << ": "
                   << translation_error_text(number) << "  " << detail << "\n";
}

void vlm_writer::put(std::string_view text) {
    if (capture_) {
        capture_->append(text);
        return;
    }
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out_) passlib::fatal_error(1);
}

void vlm_writer::flush_comments() {
    if (reader_.has_comments()) put(reader_.take_comments());
}

// ------------------------------------------------------------ stage 1

bool vlm_writer::header_and_device() {
    if (int e = reader_.read_header(header_)) {
        report(e, "", false, reader_.file_line());
        return false;
    }
    take_header_as_ascii();
    std::size_t start = 0;
    while (start < header_.size() && !passlib::is_digit(static_cast<unsigned char>(header_[start]))) ++start;
    if (start == header_.size()) {
        report(no_device_found, "", false, 0);
        return false;
    }
    std::size_t end = start;
    while (end < header_.size() && !passlib::is_white(static_cast<unsigned char>(header_[end]))) ++end;
    std::string name = header_.substr(start, end - start);
    const int part_line =
        reader_.header_line() + static_cast<int>(std::count(header_.begin(), header_.begin() + static_cast<long>(start), '\n'));
    device_ = find_device(name);
    if (!device_) {
        // Parts were marked with their speed and power grades (PAL16L8B,
        // 16R4A-2), and the marking was copied into sources as it stood.
        device_ = find_marked_device(name);
        if (!device_) {
            report(no_such_device, name, false, part_line);
            return false;
        }
        warning(part_marking_read, name + " as PAL" + device_->name, part_line);
    }
    return true;
}

// The title goes into the JEDEC file's header: a header line holding
// characters outside ASCII (a "Ø" for an O) gets "?" for each, and says so.
void vlm_writer::take_header_as_ascii() {
    std::string ascii;
    int line = reader_.header_line();
    for (std::size_t from = 0; from < header_.size(); ++line) {
        std::size_t end = header_.find('\n', from);
        std::string text = header_.substr(from, end - from);
        std::string taken = ascii_text(text);
        if (taken != text) {
            std::string shown;  // without the escapes of the quoted title
            for (std::size_t i = 0; i < taken.size(); ++i) shown += taken[i] == '\\' ? taken[++i] : taken[i];
            warning(header_outside_ascii, shown, line);
        }
        ascii += taken + "\n";
        from = end + 1;
    }
    header_ = ascii;
}

// ------------------------------------------------------------ stage 2

void vlm_writer::title_device_and_pins() {
    put(module_line(module_name_));
    passlib::err() << "Module " << module_name_ << ";\n";
    put(title_text(header_, "PAL2VOLM"));
    put(device_line(device_->name));

    pins_ = std::make_unique<pin_table>(*device_);
    for (int p = 1; p <= pins_->count(); ++p) {
        token t = reader_.next_token();
        if (t.cls == end_of_source) {
            report(unexpected_end, "", false, reader_.file_line());
            break;
        }
        if (t.cls != identifier) syntax_error(not_a_pin_identifier, t.text);
        else pins_->set_from_list(p, t.text);
        flush_comments();
    }
    pin_list_end_ = reader_.file_line();
}

// ------------------------------------------------------------ stage 3

void vlm_writer::declarations_and_equations() {
    pins_->rename();
    write_declarations();
    put("equations\n");
    tok_ = reader_.next_token();
    skip_names_line();
    flush_comments();
    while (!ends_section(tok_.cls)) equation();
}

// Some designers listed the pins they left unused on a line of their own
// after the pin list ("NOTUSED NOTUSED NOTUSED NOTUSED"). Such a line, names
// alone on a line of its own, is no equation: an equation has its "=" or
// ":=" and its operators on the line its output opens. Any other line is
// read as an equation.
void vlm_writer::skip_names_line() {
    if (tok_.cls != identifier || reader_.file_line() == pin_list_end_) return;
    const std::string& line = reader_.line();
    std::string code = line.substr(0, line.find(';'));
    if (code.find_first_of("=:()*+") != std::string::npos) return;
    std::vector<std::string> names;
    for (std::size_t at = code.find_first_not_of(" \t"); at != std::string::npos;
         at = code.find_first_not_of(" \t", at)) {
        std::size_t end = std::min(code.find_first_of(" \t", at), code.size());
        std::string name = code.substr(at, end - at);
        passlib::upper_text(name);
        if (name[0] == '-' || name == "IF" || name == "FUNCTION" || name == "DESCRIPTION") return;
        names.push_back(name);
        at = end;
    }
    if (names.empty() || names[0] != tok_.text) return;
    warning(names_line_skipped, join(names, " "), reader_.file_line());
    std::string rest = reader_.take_rest_of_line();
    if (std::size_t semi = rest.find(';'); semi != std::string::npos) reader_.add_comment(rest.substr(semi + 1));
    tok_ = reader_.next_token();
}

// The constants every module declares, then one declaration per pin type
// (power, input, output, input/output) of the pins whose names are unique.
void vlm_writer::write_declarations() {
    std::vector<pin_group> groups;
    for (int type = power; type <= input_output; ++type) {
        pin_group& g = groups.emplace_back();
        for (int p = 1; p <= pins_->count(); ++p) {
            if (device_->type_of(p) != type || (*pins_)[p].duplicate) continue;
            g.names.push_back((*pins_)[p].volm_name);
            g.pins.push_back(p);
        }
    }
    put(declarations(groups));
}

// One equation, with its enable condition when it opens with IF. Every
// token is written behind the comments read before it; "=" and ":=" get a
// TAB, "+", ":+:" and ":*:" and lines of more than 14 tokens go on to a new
// line indented by two TABs.
void vlm_writer::equation() {
    std::string opening;  // the output's translation when an enable named it
    if (tok_.cls == if_word) {
        opening = enable_condition();
        if (ends_section(tok_.cls) || tok_.cls == if_word) return;
    }
    put("\n");
    // An exclusive OR (or NOR) outside parentheses divides the right side
    // into two sums, which bind tighter than it; in VOLM "$" binds as "#"
    // does, so each sum is put in parentheses. The equation is collected
    // first so that the opening one can go in after the assignment.
    std::string text;
    capture_ = &text;
    std::size_t right_side = std::string::npos;
    bool divided = false;
    int depth = 0;
    int count = 0;
    bool first = true;
    for (;;) {
        bool assigns = tok_.cls == equals || tok_.cls == registered;
        bool breaks = !assigns && (is_or_like(tok_.cls) || count > 14);
        bool divides = depth == 0 && right_side != std::string::npos &&
                       (tok_.cls == xor_op || tok_.cls == xnor_op);
        if (divides) {
            if (!divided) text.insert(right_side, "( ");
            divided = true;
            put(")");
        }
        if (reader_.has_comments()) {
            flush_comments();
            // A comment runs to its line end: the token must not follow it there.
            if (!breaks) {
                put("\n");
                if (!first) {
                    put("\t\t");
                    count = 0;
                }
            }
        }
        if (first && tok_.cls == identifier) {
            put("\t");
            mark_driven(tok_);
        }
        if (assigns) {
            put("\t");
            count = 1;
        } else if (breaks) {
            put("\n\t\t");
            if (!is_or_like(tok_.cls) && (tok_.cls == and_op || tok_.cls == identifier)) put("\t");
            count = 1;
        } else {
            ++count;
        }
        put((first && !opening.empty() ? opening : translate_token(tok_)) + " ");
        if (assigns && right_side == std::string::npos) right_side = text.size();
        if (divides) put("( ");
        if (tok_.cls == open_paren) ++depth;
        if (tok_.cls == close_paren) --depth;
        token_class previous = tok_.cls;
        first = false;
        tok_ = reader_.next_token();
        if (ends_section(tok_.cls) || tok_.cls == if_word) break;
        if (tok_.cls == identifier && (previous == identifier || previous == close_paren)) break;
    }
    if (divided) put(") ");
    put(";\n");
    capture_ = nullptr;
    put(text);
    flush_comments();
}

// "IF (" condition ")" output: writes the enable line and returns the
// output's translation for the equation that follows (empty when the
// condition could not be read).
std::string vlm_writer::enable_condition() {
    constexpr std::size_t most_kept = 100;
    tok_ = reader_.next_token();
    if (tok_.cls != open_paren) {
        syntax_error(missing_open_paren, tok_.text);
        return "";
    }
    std::vector<std::string> kept;
    bool too_many = false;
    for (int depth = 1;;) {
        tok_ = reader_.next_token();
        if (tok_.cls == end_of_source) {
            report(unexpected_end, "", false, reader_.file_line());
            return "";
        }
        if (tok_.cls == open_paren) ++depth;
        if (tok_.cls == close_paren && --depth == 0) break;
        if (kept.size() == most_kept) {
            if (!too_many) syntax_error(enable_too_long, tok_.text);
            too_many = true;
            continue;
        }
        kept.push_back(translate_token(tok_));
    }
    tok_ = reader_.next_token();
    if (tok_.cls != identifier) {
        syntax_error(expected_pin_identifier, tok_.text);
        return "";
    }
    std::string output = translate_token(tok_);
    put(enable_line(output[0] == '!' ? output.substr(1) : output, kept));
    return output;
}

// The output an equation opens with drives its pin; an input/output pin no
// equation drives is an input of the function table.
void vlm_writer::mark_driven(const token& target) {
    const std::string& t = target.text;
    if (int pin = pins_->find(t[0] == '/' ? t.substr(1) : t)) (*pins_)[pin].has_equation = true;
}

std::string vlm_writer::translate_token(const token& t) {
    switch (t.cls) {
    case and_op: return "&";
    case or_op: return "#";
    case xor_op: return "$";
    case xnor_op: return "!$";
    case identifier: break;
    default: return t.text;
    }
    bool slash = t.text[0] == '/';
    std::string name = slash ? t.text.substr(1) : t.text;
    int pin = pins_->find(name);
    if (pin == 0) {
        if (!is_reserved_word(name)) syntax_error(undefined_pin, t.text);
        return t.text;
    }
    const pin_entry& e = (*pins_)[pin];
    std::string bang = e.inverted != slash ? "!" : "";
    if (pin == device_->supply_pin()) return bang + "TRUE";
    if (pin == device_->ground_pin()) return bang + "FALSE";
    if (e.duplicate) {
        syntax_error(duplicate_pin, t.text);
        return t.text;
    }
    return bang + e.volm_name;
}

// ------------------------------------------------------------ stage 4

void vlm_writer::table_description_and_end() {
    if (tok_.cls == function_table) write_function_table();
    if (tok_.cls != end_of_source) write_description();
    flush_comments();
    put(end_line(module_name_));
}

// The header names the columns (a "/" flips the column's pin against the
// pin list), up to a line of dashes; then one vector per line, H and L
// exchanged for inverted pins, the rest of each line kept as a comment.
void vlm_writer::write_function_table() {
    std::vector<int> columns;  // pin per column, 0 where the name was refused
    for (;;) {
        tok_ = reader_.next_token();
        if (tok_.cls == dash_line || tok_.cls == end_of_source) break;
        int pin = 0;
        if (tok_.cls != identifier) {
            syntax_error(not_a_pin_identifier, tok_.text);
        } else {
            bool slash = tok_.text[0] == '/';
            pin = pins_->find(slash ? tok_.text.substr(1) : tok_.text);
            if (pin == 0) {
                syntax_error(undefined_pin, tok_.text);
            } else if ((*pins_)[pin].duplicate) {
                syntax_error(duplicate_pin, tok_.text);
                pin = 0;
            } else {
                (*pins_)[pin].inverted = (*pins_)[pin].listed_inverted != slash;
            }
        }
        columns.push_back(pin);
    }
    auto is_in = [&](int pin) {
        pin_type t = device_->type_of(pin);
        return t == input || t == input_output;
    };
    // An input/output pin is compared only when an equation drives it; the
    // table's value for one that no equation drives is what the pin is given.
    auto is_out = [&](int pin) {
        pin_type t = device_->type_of(pin);
        return t == output || (t == input_output && (*pins_)[pin].has_equation);
    };
    std::vector<std::string> in_names, out_names;
    for (int pin : columns) {
        if (pin && is_in(pin)) in_names.push_back((*pins_)[pin].volm_name);
        if (pin && is_out(pin)) out_names.push_back((*pins_)[pin].volm_name);
    }

    put("\ntest_vectors ([");
    for (std::size_t i = 0; i < in_names.size(); ++i) {
        if (i) put(",");
        put(in_names[i]);
        if ((i + 1) % 13 == 0) put("\n\t");
    }
    put("]\n\t\t->[" + join(out_names, ",") + "])\n\n");

    // The column names, written downwards as comment lines.
    std::size_t longest = 0;
    for (const auto& n : in_names) longest = std::max(longest, n.size());
    for (const auto& n : out_names) longest = std::max(longest, n.size());
    auto letters = [&](const std::vector<std::string>& names, std::size_t level) {
        for (const std::string& n : names) {
            if (n.size() < level) put("  ");
            else put(std::string(1, n[n.size() - level]) + " ");
        }
    };
    for (std::size_t level = longest; level >= 1; --level) {
        put("\t\"");
        letters(in_names, level);
        put("   ");
        letters(out_names, level);
        put("   \n");
    }
    put("\n");

    // Tables written in lower case (h l x c z) were read by the assemblers
    // people used; they are taken as upper case, with one warning at the
    // first such row.
    int lower_rows = 0, first_lower_line = 0;
    std::vector<std::string> lower_letters;
    reader_.set_vector_mode(true);
    for (;;) {
        tok_ = reader_.next_token();
        if (tok_.cls != identifier) break;
        std::vector<std::string> in_values, out_values;
        bool cut = false, lower = false;
        for (std::size_t c = 0;;) {
            char v = tok_.text[0];
            if (std::string_view("hlxcz").find(v) != std::string_view::npos) {
                if (!lower && lower_rows++ == 0) first_lower_line = reader_.file_line();
                lower = true;
                if (std::find(lower_letters.begin(), lower_letters.end(), tok_.text.substr(0, 1)) == lower_letters.end())
                    lower_letters.push_back(tok_.text.substr(0, 1));
                v = static_cast<char>(passlib::to_upper(v));
            }
            if (v != 'H' && v != 'L' && v != 'X' && v != 'C' && v != 'Z') {
                syntax_error(invalid_vector_symbol, tok_.text);
                v = 'X';
            }
            int pin = c < columns.size() ? columns[c] : 0;
            if (pin) {
                if ((*pins_)[pin].inverted && (v == 'H' || v == 'L')) v = v == 'H' ? 'L' : 'H';
                if (is_in(pin)) in_values.emplace_back(1, v);
                if (is_out(pin)) out_values.emplace_back(1, v);
            }
            if (++c >= columns.size()) break;
            tok_ = reader_.next_token();
            if (tok_.cls != identifier) {
                cut = true;
                break;
            }
        }
        if (cut) {
            // The table ended inside a vector: its values are missing.
            syntax_error(invalid_vector_symbol, tok_.text);
            break;
        }
        flush_comments();
        put("\n\t[" + join(in_values, ",") + "]->[" + join(out_values, ",") + "];");
        std::string rest = reader_.take_rest_of_line();
        if (rest.find_first_not_of(" \t") != std::string::npos) reader_.add_comment(rest);
    }
    reader_.set_vector_mode(false);
    if (lower_rows > 0)
        warning(lower_case_vectors,
                passlib::format_text("%s in %d row%s from this line on", join(lower_letters, ", ").c_str(), lower_rows,
                                     lower_rows == 1 ? "" : "s"),
                first_lower_line);
}

// Every line after the current one becomes a VOLM comment.
void vlm_writer::write_description() {
    put("\n\"");
    for (char c : reader_.take_remaining_source()) {
        put(std::string_view(c == '"' ? "'" : &c, 1));
        if (c == '\n') put("\"");
    }
}

}  // namespace pal2volm
