/*
 * Settles PAL2VOLM's input and output names from the arguments or by prompting, opens the streams
 * and derives the module name. parse_arguments comes first, and its given flags tell
 * open_named_files which names to ask for. The output is opened last, since opening it empties the
 * file.
 */
#include "pal2volm/command_line.h"

#include "pal2volm/messages.h"
#include "passlib/pass_framework.h"
#include "passlib/program_about.h"

#include <iostream>

namespace pal2volm {

namespace {

// Names live in 129-byte buffers.
constexpr std::size_t name_limit = 128;

// A dot anywhere in the name, even in a directory part, stops the extension; an empty name stays
// empty. The length is checked afterwards, so 124 characters plus ".pal" just fit.
void add_extension(std::string& name, const char* ext) {
    if (!name.empty() && name.find('.') == std::string::npos) name += ext;
    if (name.size() > name_limit) command_line_error(name_too_long, name);
}

// End of input counts as an empty answer. The question goes to the error stream because standard
// output may carry the result.
std::string ask(const char* question, std::istream& answers) {
    passlib::err() << question;
    passlib::err().flush();
    std::string line;
    if (!std::getline(answers, line)) line.clear();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

file_names parse_arguments(int argc, const char* const* argv, const char* input_extension) {
    file_names n;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        int letter = arg[0] == '-' ? passlib::to_upper(static_cast<unsigned char>(arg[1])) : 'I';
        // For a lone "-" the value stops at the terminator instead of stepping past it; its letter
        // is then NUL and the argument is refused.
        const char* value = arg[0] == '-' ? (arg[1] ? arg + 2 : arg + 1) : arg;
        if (letter == 'I') {
            if (n.input_given) command_line_error(second_input, value);
            n.input = value;
            n.input_given = true;
        } else if (letter == 'O') {
            if (n.output_given) command_line_error(second_output, value);
            n.output = value;
            n.output_given = true;
        } else {
            command_line_error(illegal_argument, arg);
        }
    }
    add_extension(n.input, input_extension);
    add_extension(n.output, ".vlm");
    // An option with no name is an error, unlike an empty answer at the prompt, which selects a
    // standard stream.
    if (n.input_given && n.input.empty()) command_line_error(cannot_open_input, "");
    if (n.output_given && n.output.empty()) command_line_error(cannot_open_output, "");
    if (n.input_given && n.output_given && n.input == n.output) command_line_error(same_names);
    return n;
}

open_files open_named_files(file_names names, std::istream& answers) {
    open_files f;
    if ((!names.input_given || !names.output_given) && passlib::answers_from_terminal(answers))
        passlib::err() << passlib::file_prompt_hint;
    if (!names.input_given) {
        names.input = ask("Input file [.pal]? ", answers);
        add_extension(names.input, ".pal");
    }
    if (names.input.empty()) {
        f.input = &std::cin;
    } else {
        f.owned_input = std::make_unique<std::ifstream>(names.input, std::ios::binary);
        // On some systems a directory opens for reading without an error, hence the separate test.
        if (!*f.owned_input || passlib::is_directory(names.input)) command_line_error(cannot_open_input, names.input);
        // The pointer refers to the heap object that owned_input holds, so it stays valid when the
        // struct is moved.
        f.input = f.owned_input.get();
    }
    if (!names.output_given) {
        names.output = ask("Output file [.vlm]? ", answers);
        add_extension(names.output, ".vlm");
    }
    if (names.output.empty()) {
        f.output = &std::cout;
    } else {
        // As files, not names: "./x.pal" or a link would truncate the source.
        if (!names.input.empty() && (names.input == names.output || passlib::same_file(names.input, names.output)))
            command_line_error(same_names);
        // Truncation happens here, after the input has opened and the two names are known to be
        // different files.
        f.owned_output = std::make_unique<std::ofstream>(names.output, std::ios::binary | std::ios::trunc);
        if (!*f.owned_output) command_line_error(cannot_open_output, names.output);
        f.output = f.owned_output.get();
    }
    if (f.input == &std::cin) {
        passlib::err() << "Input from terminal (stdin)\n";
        f.input_name = "stdin";
    } else {
        f.input_name = names.input;
    }
    return f;
}

std::string module_name_of(const std::string& input_name) {
    std::string collected;
    // "my-chip.v2.pal" collects "pal", drops it at the dot, drops "v2" likewise, then collects
    // "chip" and stops at the hyphen, giving "_chip". An empty name gives "_".
    for (std::size_t i = input_name.size(); i-- > 0;) {
        int c = static_cast<unsigned char>(input_name[i]);
        if (c == '.') collected.clear();
        else if (passlib::is_letter(c) || passlib::is_digit(c)) collected.insert(collected.begin(), static_cast<char>(c));
        else break;
    }
    return "_" + collected;
}

}  // namespace pal2volm
