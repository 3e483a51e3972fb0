/*
 * Turns the command line into an open fuse file, a listing stream and the part to list. Parsing
 * only records what was given; choosing the part and opening the files are separate steps that
 * read those settings. Each of them falls back when its value is missing: a prompt for the part,
 * standard input for the fuse file, standard output for the listing.
 */
#include "jedlist/command_line.h"

#include "jedlist/messages.h"
#include "passlib/pass_framework.h"
#include "passlib/program_about.h"

#include <iostream>

namespace jedlist {

settings parse_arguments(int argc, const char* const* argv) {
    settings s;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        int letter = arg[0] == '-' ? passlib::to_upper(static_cast<unsigned char>(arg[1])) : 0;
        // Values are attached to the letter, in either case: -ix.jed gives x.jed. A bare -I leaves
        // the name empty but marks it as given, and open_named_files then reads standard input.
        const char* value = arg[0] == '-' && arg[1] ? arg + 2 : arg;
        switch (letter) {
        case 'I':
            if (s.input_given) command_line_error(second_input, value);
            s.input_name = value;
            s.input_given = true;
            break;
        case 'O':
            if (s.output_given) command_line_error(second_output, value);
            s.output_name = value;
            s.output_given = true;
            break;
        case 'N':
            if (s.device_given) command_line_error(second_device, value);
            s.device = value;
            s.device_given = true;
            break;
        default: command_line_error(illegal_argument, arg);
        }
    }
    // Compares spellings only; open_named_files repeats the check on the files themselves.
    if (s.input_given && s.output_given && !s.input_name.empty() && s.input_name == s.output_name)
        command_line_error(same_names);
    return s;
}

// Drops one leading F in either case and raises the rest: f16v8 becomes 16V8.
std::string part_name_of(const std::string& typed) {
    std::string name = !typed.empty() && (typed[0] == 'F' || typed[0] == 'f') ? typed.substr(1) : typed;
    passlib::upper_text(name);
    return name;
}

const part_program& select_part(const settings& s, std::istream& answers, std::ostream& prompt_out) {
    constexpr std::size_t answer_limit = 100;
    std::string typed = s.device;
    // Tests the flag and not the text, so a bare -N is looked up as an empty name without a
    // prompt.
    if (!s.device_given) {
        if (passlib::answers_from_terminal(answers)) prompt_out << text::device_prompt_hint;
        prompt_out << text::device_prompt;
        prompt_out.flush();
        // End of input counts as an empty answer. A carriage return left by a DOS line end would
        // spoil the lookup, so it is removed.
        if (!std::getline(answers, typed)) typed.clear();
        if (!typed.empty() && typed.back() == '\r') typed.pop_back();
        if (typed.size() > answer_limit) typed.resize(answer_limit);
    }
    std::string name = part_name_of(typed);
    const part_program* part = find_part(name);
    if (!part) command_line_error(unknown_device, name);
    return *part;
}

open_files open_named_files(const settings& s) {
    open_files f;
    if (!s.input_name.empty()) {
        f.owned_input = std::make_unique<std::ifstream>(s.input_name, std::ios::binary);
        if (!*f.owned_input || passlib::is_directory(s.input_name)) command_line_error(cannot_open_input, s.input_name);
        // Points to a heap object held by the unique_ptr, so the address stays good when the
        // struct is moved to the caller. For the standard streams the owner stays empty and
        // nothing is closed.
        f.input = f.owned_input.get();
        f.input_name = s.input_name;
    } else {
        f.input = &std::cin;
        f.input_name = "stdin";
        passlib::err() << "Input from terminal (stdin)\n";
    }
    if (!s.output_name.empty()) {
        // As files, not names: "./x.jed" or a link would replace the fuse
        // file with its own listing.
        if (passlib::same_file(s.input_name, s.output_name)) command_line_error(same_names);
        f.owned_listing = std::make_unique<std::ofstream>(s.output_name, std::ios::binary | std::ios::trunc);
        if (!*f.owned_listing) command_line_error(cannot_open_output, s.output_name);
        f.listing = f.owned_listing.get();
    } else {
        f.listing = &std::cout;
    }
    return f;
}

}  // namespace jedlist
