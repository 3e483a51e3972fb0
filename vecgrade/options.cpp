/*
 * Turns the command line, or the answers to prompts when there are no arguments, into settings and
 * opens the streams the run will use. parse_arguments only records what was typed;
 * process_command_line then fills in defaults, refuses conflicting combinations, and opens the
 * input, output and report in that order. The action letters go through the same reader for -U and
 * for the Options prompt. Checks that can refuse a command line on its names or formats come
 * before the first output file is created, since opening one truncates it.
 */
#include "vecgrade/options.h"

#include <istream>
#include <ostream>

#include "passlib/pass_framework.h"
#include "passlib/program_about.h"
#include "vecgrade/debug_print.h"
#include "vecgrade/messages.h"

namespace vecgrade {

namespace {

using passlib::err;

// Ends the run by raising, so callers need no return after it. An empty text is passed where
// everything the user should see has already been written.
[[noreturn]] void end_with(const std::string& text) {
    passlib::raise(passlib::message_family::fatal, 0, text);
}

// -X and -Z: 1/H give 1, 0/L give 0.
int level_value(const std::string& value) {
    // Only the first character counts, so "high" gives 1. The -1 for an empty or unknown value is
    // what parse_arguments tests for before raising its error.
    if (value.empty()) return -1;
    switch (passlib::to_upper(static_cast<unsigned char>(value[0]))) {
    case '1': case 'H': return 1;
    case '0': case 'L': return 0;
    default: return -1;
    }
}

// Decimal digits read with the usual integer conversion into a 16-bit
// signed number; returns the index after the last digit.
std::size_t read_count(const std::string& text, std::size_t i, int16_t& into) {
    // Unsigned arithmetic lets a very long digit string wrap around instead of overflowing a
    // signed type, which would be undefined.
    uint32_t value = 0;
    while (i < text.size() && passlib::is_digit(static_cast<unsigned char>(text[i]))) {
        value = value * 10 + static_cast<uint32_t>(text[i] - '0');
        ++i;
    }
    // Keeps the low 16 bits only: 300 stays 300, while 65537 becomes 1.
    into = static_cast<int16_t>(static_cast<uint16_t>(value));
    return i;
}

// Allows one output format per run. Any format bit other than the requested one raises error 16,
// so "-Ujv" is refused while "-Ujj" passes because the same bit is merely set again.
void set_format(settings& s, uint16_t bit) {
    if ((s.actions & act_formats) & ~bit) command_line_error(16);
    s.actions |= bit;
}

// The action letters shared by -U and the "Options" prompt; an iteration
// count may stand among them. Returns false for a letter that is not one.
bool apply_action(settings& s, char c) {
    // Matches upper-case letters only; read_actions converts before calling. Bits are added and
    // not cleared, so repeated letters do no harm.
    switch (c) {
    case 'C': s.actions |= act_coverage; return true;
    case 'G': s.actions |= act_generate; return true;
    case 'S': s.actions |= act_sort; return true;
    case 'O': s.actions |= act_no_minimise; return true;
    case 'P': s.actions |= act_preload; return true;
    default: return false;
    }
}

// Walks an action text: digits give the iteration count, every other
// character goes to `other` (upper-cased) when it is not an action letter.
template <typename Other>
void read_actions(settings& s, const std::string& value, Other other) {
    // The loop header has no increment because a number spans several characters: read_count
    // returns the index after it, and the continue skips the ++i below. "c20g" sets coverage, 20
    // iterations, then generate. A second number replaces the first.
    for (std::size_t i = 0; i < value.size();) {
        char c = static_cast<char>(passlib::to_upper(static_cast<unsigned char>(value[i])));
        if (passlib::is_digit(static_cast<unsigned char>(c))) {
            i = read_count(value, i, s.iterations);
            continue;
        }
        // The handler gets the upper-case letter to decide on and the character as typed to quote
        // in a message.
        if (!apply_action(s, c)) other(c, value[i]);
        ++i;
    }
}

// Here V means the generic format and A means VOLM, unlike the Output format prompt, where V is
// VOLM. Any other leftover character, a blank included, raises error 13.
void parse_u(settings& s, const std::string& value) {
    read_actions(s, value, [&](char c, char) {
        switch (c) {
        case 'A': set_format(s, act_volm); break;
        case 'V': set_format(s, act_generic); break;
        case 'J': set_format(s, act_jedec); break;
        default: command_line_error(13);
        }
    });
}

// ---------------------------------------------------------------- prompting

const char* const help_rows[] = {
    "",
    "  -Iinfile\tinput filename  (allowed formats: JEDEC or output from VOLM)",
    "",
    "____If JEDEC input file format then these options are valid____",
    "  -Ndevice\tdevice type (required)",
    "  -Ooutfile\toutput filename",
    "  -U[vj]\toutput formats (default is 'j')",
    "\tj: JEDEC\tv: Generic",
    "",
    "____If VOLM input file format then these options are valid____",
    "  -O\t\tgenerate output files (VECGRADE determines the names)",
    "  -U[avj]\toutput formats (default is 'a')",
    "\tj: JEDEC\tv: Generic\ta: VOLM",
    "",
    "____These options are valid with either JEDEC or VOLM input____",
    "  -Llistfile\treport filename",
    "  -U[cgops]\taction options\t\to: do NOT minimize the vectors",
    "\tc: do coverage analysis\t\tp: check preload functioning",
    "\tg: generate new test vectors\ts: sort the generated vectors",
    "  -Xc -Zc\tset the value of don't cares/Hi-Zs to 'c'",
    "  -Jdirectory\tdirectory where output files are written",
    "  -Ydirectory\tdirectory where device description files are stored",
};

// Strips blanks and tabs only. For a line made up of them b reaches e, and the result is empty,
// which ask() treats as no answer.
std::string trim(const std::string& line) {
    std::size_t b = 0, e = line.size();
    while (b < e && (line[b] == ' ' || line[b] == '\t')) ++b;
    while (e > b && (line[e - 1] == ' ' || line[e - 1] == '\t')) --e;
    return line.substr(b, e - b);
}

// Prompt text, " (choices)", " [default]", ": "; an empty answer takes the
// default.
std::string ask(console& con, const char* question, const std::string& choices, const std::string& fallback) {
    std::ostream& o = *con.out;
    o << question;
    if (!choices.empty()) o << " (" << choices << ")";
    if (!fallback.empty()) o << " [" << fallback << "]";
    o << ": ";
    // The question has no newline, so it could otherwise sit in the buffer while the program waits
    // for the answer.
    o.flush();
    std::string line;
    // End of input counts as an empty line and so takes the default; the format loop below relies
    // on this to finish.
    if (!std::getline(*con.in, line)) line.clear();
    // A carriage return left by a CRLF line must go before trim, which does not remove it and
    // would stop at it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string answer = trim(line);
    return answer.empty() ? fallback : answer;
}

// The directory part of a name, with its separator ("" when none).
std::size_t directory_length(const std::string& name) {
    // Accepts both separators. The result doubles as an offset to the file name: "pal/u1.jed"
    // gives 4, and a name without a directory gives 0.
    std::size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

// The name cut at its last "." (a dot in the directory part does not count).
std::string base_name(const std::string& name) {
    // For "a.b/u1" the last dot is at 1 and the directory part is 4 long, so the name is returned
    // uncut; "pal/u1.jed" becomes "pal/u1".
    std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot < directory_length(name)) return name;
    return name.substr(0, dot);
}

// Needs at least one character before the suffix and accepts it all lower or all upper case, not
// mixed.
bool ends_with_out(const std::string& name) {
    if (name.size() <= 4) return false;
    std::string tail = name.substr(name.size() - 4);
    return tail == ".out" || tail == ".OUT";
}

// The part name after "JEDEC file for: " in the text before the first "*".
std::string device_from_jedec_head(const std::string& input_name) {
    // A file that cannot be opened just yields no suggested device; the failure is reported later,
    // when process_command_line opens the input.
    std::ifstream in(input_name, std::ios::binary);
    if (!in) return {};
    std::string line;
    static const std::string key = "JEDEC file for: ";
    while (std::getline(in, line)) {
        std::size_t star = line.find('*');
        std::string head = star == std::string::npos ? line : line.substr(0, star);
        std::size_t at = head.find(key);
        if (at != std::string::npos) {
            std::string rest = line.substr(at + key.size());
            // The file is opened in binary mode, so a CRLF line still carries its carriage return
            // here.
            while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ' || rest.back() == '\t'))
                rest.pop_back();
            return rest;
        }
        // Tested after the search, so the text before the star on this last line is still
        // examined.
        if (star != std::string::npos) break;
    }
    return {};
}

// Asks in dependency order: the input name supplies the defaults for the device, output and report
// names, and the input type decides which formats are offered. Questions whose setting is already
// present are skipped.
void prompt_for_settings(settings& s, console& con) {
    if (passlib::answers_from_terminal(*con.in)) *con.out << text(msg::prompt_hint);
    s.input_name = ask(con, "Input file", "", "");
    if (s.input_name.empty()) {
        for (const char* row : help_rows) *con.out << row << "\n";
        con.out->flush();
        end_with("");
    }
    s.input_given = true;
    std::string base = base_name(s.input_name);

    if (s.device_name.empty() && !ends_with_out(s.input_name)) {
        std::string fallback = device_from_jedec_head(s.input_name);
        s.device_name = ask(con, "Device type", "", fallback);
        if (s.device_name.empty()) err() << text(msg::no_device_warning);
    }

    if (!s.has(act_coverage | act_generate)) {
        std::string answer = ask(con, "Options", "Coverage,Generate", "CG");
        read_actions(s, answer, [](char c, char typed) {
            if (c != ' ') err() << passlib::format_text(text(msg::prompt_invalid_char), typed);
        });
        if (!s.has(act_coverage | act_generate)) err() << text(msg::no_function_warning);
    }

    if (s.has(act_generate) && !s.output_flag) {
        // No name is asked for when the input is not JEDEC, as process_command_line refuses an
        // output name there with error 17.
        if (!s.jedec_input()) {
            s.output_flag = true;
        } else {
            std::size_t dir = directory_length(s.input_name);
            // Puts a P before the file name, not before the directory: "pal/u1.jed" has dir 4 and
            // base "pal/u1", giving "pal/Pu1.JED". The min keeps substr from throwing on an offset
            // past the end.
            std::string fallback = s.input_name.substr(0, dir) + "P" + base.substr(std::min(dir, base.size())) + ".JED";
            s.output_name = ask(con, "Output file", "", fallback);
            s.output_flag = true;
        }
    }

    if (s.output_flag && !(s.actions & act_formats)) {
        bool jedec = s.jedec_input();
        // Repeats until a usable format is given. Both defaults are accepted by the tests below,
        // so an empty answer or end of input ends the loop.
        for (;;) {
            std::string answer = jedec ? ask(con, "Output format", "Jedec,Generic", "Jedec")
                                       : ask(con, "Output format", "Volm,Jedec,Generic", "Volm");
            char c = static_cast<char>(passlib::to_upper(static_cast<unsigned char>(answer.empty() ? 0 : answer[0])));
            if (c == 'A' || c == 'V') {
                if (!jedec) { s.actions |= act_volm; break; }
                err() << text(msg::prompt_volm_jedec);
                continue;
            }
            if (c == 'J') { s.actions |= act_jedec; break; }
            if (c == 'G') { s.actions |= act_generic; break; }
            err() << passlib::format_text(text(msg::prompt_illegal), answer.c_str());
        }
    }

    if (!s.list_given) {
        std::string answer = ask(con, "List file", "", base + ".RPT");
        s.list_given = true;
        // A "-" becomes an empty name with list_given set, the same state a bare -L leaves, and
        // sends the report to the console.
        s.list_name = answer == "-" ? std::string() : answer;
    }
}

}  // namespace

// Each value is glued to its letter: the letter is at index 1 and the value starts at index 2. A
// second -I, -O or -L is an error, while for -N, -J and -Y the last one wins. No file is touched
// here.
settings parse_arguments(const std::vector<std::string>& args) {
    settings s;
    for (const std::string& arg : args) {
        if (arg.empty() || arg[0] != '-') {
            if (arg == "whatversion" || arg == "WHATVERSION")
                end_with(passlib::format_text(text(msg::version_line), version_text, version_suffix));
            command_line_error(1, arg);
        }
        // A lone "-" gives letter 0, which no case matches, so it ends in error 1.
        char letter = arg.size() > 1 ? static_cast<char>(passlib::to_upper(static_cast<unsigned char>(arg[1]))) : 0;
        std::string value = arg.size() > 2 ? arg.substr(2) : std::string();
        switch (letter) {
        case 'I':
            if (s.input_given) command_line_error(8, value);
            s.input_name = value;
            s.input_given = true;
            break;
        case 'O':
            if (s.output_flag) command_line_error(9, value);
            // The flag is kept apart from the name because a bare -O is meaningful: it requests
            // output without naming a file.
            s.output_flag = true;
            s.output_name = value;
            break;
        case 'L':
            if (s.list_given) command_line_error(10, value);
            s.list_given = true;
            s.list_name = value;
            break;
        case 'J':
            s.output_dir = value;
            s.output_dir_given = true;
            break;
        case 'N': s.device_name = value; break;
        case 'Y':
            s.device_dir = value;
            s.device_dir_given = true;
            break;
        case 'U': parse_u(s, value); break;
        case 'X':
            s.dont_care = level_value(value);
            if (s.dont_care < 0) command_line_error(11);
            break;
        case 'Z':
            s.hi_z = level_value(value);
            if (s.hi_z < 0) command_line_error(12);
            break;
        case '-':
            // Non-letters after "--" are skipped silently, and the letters add up over several
            // such arguments.
            for (char c : value)
                if (passlib::is_letter(static_cast<unsigned char>(c)))
                    s.debug |= debug_bit(static_cast<char>(passlib::to_upper(static_cast<unsigned char>(c))));
            break;
        default: command_line_error(1, arg);
        }
    }
    return s;
}

settings process_command_line(const std::vector<std::string>& args, console& con, run_files& files) {
    settings s = parse_arguments(args);
    // An argument list that merely lacks -I does not prompt; the input then comes from con.in.
    if (args.empty()) prompt_for_settings(s, con);
    if (s.debugging('Z')) {
        write_debug_letters(err());
        end_with("");
    }
    // Must follow the prompts, which may already have chosen a format.
    if (!(s.actions & act_formats)) s.actions |= s.jedec_input() ? act_jedec : act_volm;
    // The directory is prefixed as typed, with no separator added, and before the comparisons
    // below so that they see the final path.
    if (s.output_dir_given && !s.output_name.empty()) s.output_name = s.output_dir + s.output_name;

    if (s.input_given && s.input_name.empty()) command_line_error(2, s.input_name);
    // Names are compared as files (device and inode) as well as text, so that
    // "./u1.jed", a -J prefix or a link never truncates the input or the
    // report before it is read.
    auto same = [](const std::string& a, const std::string& b) { return a == b || passlib::same_file(a, b); };
    if (s.input_given && s.output_flag && same(s.input_name, s.output_name)) command_line_error(4);
    if (s.list_given && s.input_given && same(s.list_name, s.input_name)) command_line_error(6);
    if (s.list_given && !s.output_name.empty() && same(s.list_name, s.output_name)) command_line_error(7);

    if (s.input_given) {
        files.owned_input = std::make_unique<std::ifstream>(s.input_name, std::ios::binary);
        // On some systems a directory opens for reading without an error, so it is refused
        // explicitly.
        if (!*files.owned_input || passlib::is_directory(s.input_name)) command_line_error(2, s.input_name);
        // files.input only borrows the stream; owned_input must live as long as it is read. The
        // output and report pointers follow the same scheme.
        files.input = files.owned_input.get();
    } else {
        files.input = con.in;
    }
    // Checked before any output file is created, so that a refused command
    // line never truncates a file the user named.
    if (s.output_flag && s.output_name.empty() && s.jedec_input()) command_line_error(15);
    if (!s.output_name.empty() && !s.jedec_input()) command_line_error(17);
    if (s.jedec_input() && s.has(act_volm)) command_line_error(19);

    if (!s.output_name.empty()) {
        // Opening with trunc empties an existing file at once, which is why the name and format
        // checks stand above.
        files.owned_output = std::make_unique<std::ofstream>(s.output_name, std::ios::binary | std::ios::trunc);
        if (!*files.owned_output) command_line_error(3, s.output_name);
        files.output = files.owned_output.get();
    }
    if (s.list_given && !s.list_name.empty()) {
        files.owned_report = std::make_unique<std::ofstream>(s.list_name, std::ios::binary | std::ios::trunc);
        if (!*files.owned_report) command_line_error(3, s.list_name);
        files.report = files.owned_report.get();
    }
    if (!s.input_given) err() << text(msg::input_from_terminal);
    // An empty list name means the console's output stream, which is borrowed and has no owner in
    // files.
    if (s.list_given && s.list_name.empty()) files.report = con.out;

    if (s.iterations > max_iterations) {
        // Warns before the value is replaced, so the message shows the count the user asked for.
        err() << passlib::format_text(text(msg::iteration_limit_capped), static_cast<int>(s.iterations));
        s.iterations = max_iterations;
    }
    return s;
}

}  // namespace vecgrade
