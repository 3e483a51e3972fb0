/*
 * Carries a pass from its command line to its result: run_pass wraps the body, parse_command_line
 * fills one process-wide state and opens the files, and the put functions and close_output write
 * through the output chosen there. Errors travel as exceptions: fatal_error, command_line_error
 * and internal_error build the finished text and throw it as a pass_error, which run_pass prints
 * and turns into an exit code. The style and usage_text are read at the moment of the throw, so
 * both must be set before parsing starts. State, style, error stream and allocation count are
 * plain globals without locks, so one process drives one pass at a time.
 */
#include "pass_framework.h"

#include "passlib/command_line_messages.h"
#include "passlib/program_about.h"

#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sys/stat.h>
#include <sys/time.h>

namespace passlib {

namespace {

std::ostream* err_target = nullptr;
// Names only the first three members; the fatal lead and the choice of fatal table keep the
// defaults from the struct until set_style is called.
message_style current_style{"", "", "??"};
pass_state the_state;
// Shared by mem_alloc, mem_release and the counted base class, so blocks and objects balance in
// one number.
int live_allocations = 0;

// Indexed by the fatal error number. It must stay as long as the table below, because
// fatal_error_text guards both with one range check of 0 to 2.
const char* const fatal_texts[] = {
    "memory overflow",
    "error writing output file",
    "",
};

const char* const vecgrade_fatal_texts[] = {
    "out of memory",
    "trouble writing output file",
    "out of memory (try LargeMemory version)",
};

// The 51-byte patch area: a site may put a message after the marker; as
// delivered it is empty and prints nothing.
volatile char patch_area[51] = "PATCHMESSAGE";

// The view need not end in a NUL, so it is copied into a string before it is handed to %s. A
// format without a conversion ignores the extra argument, which is how the fatal texts accept an
// arg and print nothing of it.
std::string format_one(const char* format, std::string_view arg) {
    std::string a(arg);
    return format_text(format, a.c_str());
}

}  // namespace

const char notice_line[] = "\nVOLM logic design suite, Linux build\n";

// Formats twice: the first call only measures, the second writes into a string of exactly that
// size. Measuring consumes its argument list, hence the va_copy. The + 1 lets vsnprintf put its
// NUL on the string's own terminator. An empty result or a formatting error gives an empty string.
std::string format_text(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string result(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(result.data(), result.size() + 1, format, args);
    va_end(args);
    return result;
}

std::ostream& err() { return err_target ? *err_target : std::cerr; }
void set_err(std::ostream* stream) { err_target = stream; }

const message_style& style() { return current_style; }
void set_style(message_style s) { current_style = std::move(s); }

message_style full_style(std::string internal_code) {
    message_style s;
    s.internal_code = std::move(internal_code);
    return s;
}

message_style vecgrade_style(std::string internal_code) {
    message_style s;
    s.prefix = "? ";
    s.test_point_prefix = "@ ";
    s.internal_code = std::move(internal_code);
    s.fatal_lead = "\n? util: Error -- ";
    s.vecgrade_fatal_texts = true;
    return s;
}

// A number outside the tables gives an empty text, so fatal_error still throws a well-formed
// message made of the lead and a line break.
const char* fatal_error_text(int number) {
    if (number < 0 || number > 2) return "";
    return current_style.vecgrade_fatal_texts ? vecgrade_fatal_texts[number] : fatal_texts[number];
}

// A number the catalogue does not know becomes a single blank, so format_one never receives a null
// format.
const char* command_line_error_text(int number) {
    const char* text = command_line_text(command_catalogue::passes, number);
    return text ? text : " ";
}

// The error functions of this library end here, which keeps the throw and the construction of
// pass_error in one place.
void raise(message_family family, int number, std::string text) {
    throw pass_error(family, number, std::move(text));
}

void fatal_error(int number, std::string_view arg) {
    raise(message_family::fatal, number,
          current_style.fatal_lead + format_one(fatal_error_text(number), arg) + "\n");
}

// Takes the option summary from the_state.usage_text, which reset_state leaves alone; a program
// can therefore set it before calling parse_command_line.
void command_line_error(int number, std::string_view arg) {
    raise(message_family::command_line, number,
          command_line_message(format_one(command_line_error_text(number), arg), the_state.usage_text));
}

// With internal_code "TH" and number 5 the text is "\nInternal error: TH5\n".
void internal_error(int number) {
    raise(message_family::internal, number,
          format_text("\nInternal error: %s%d\n", current_style.internal_code.c_str(), number));
}

void test_point(int a, int b) {
    err() << format_text("\n%sTest point %d: parameter: %d\n", current_style.test_point_prefix.c_str(), a, b);
}

// ---------------------------------------------------------------- options

pass_state& state() { return the_state; }

// Clears options and files but keeps usage_text, prompt_input, form and start_time. Dropping the
// owned streams closes files of an earlier run, and the raw pointers are then set back to the
// standard streams so that none is left pointing at a destroyed stream.
void reset_state() {
    the_state.options = pass_options{};
    the_state.files.input_name.clear();
    the_state.files.output_name.clear();
    the_state.files.listing_name.clear();
    the_state.files.input_given = the_state.files.output_given = the_state.files.listing_given = false;
    the_state.files.owned_input.reset();
    the_state.files.owned_output.reset();
    the_state.files.owned_listing.reset();
    the_state.files.input = &std::cin;
    the_state.files.output = &std::cout;
    the_state.files.listing = nullptr;
}

namespace {

// Decimal number of an option: digits only, empty counts as 0; -1 when
// illegal. 16-bit and not checked for overflow.
int option_number(const char* text) {
    // The cast keeps the low 16 bits: "70000" becomes 4464.
    long v = decimal_value(text);
    if (v < 0) return -1;
    return static_cast<int>(static_cast<uint16_t>(v));
}

// Stores the value plus one so that 0 can mean the option was absent: -C5 stores 6, and a bare -C
// stores 1. On an illegal number the field keeps its old value.
bool set_number(int& field, const char* value) {
    int v = option_number(value);
    if (v < 0) return false;
    field = static_cast<uint16_t>(v + 1);
    return true;
}

// Only the first character counts. An empty value stores 0, which differs from the -1 of an absent
// option; white space is refused and leaves the field as it was.
bool set_character(int& field, const char* value) {
    int c = static_cast<unsigned char>(value[0]);
    if (c != 0 && is_white(c)) return false;
    field = c;
    return true;
}

}  // namespace

// Most text options keep a pointer into arg instead of a copy, so the argument strings must
// outlive the use of the options. File names and the -A list are copied. A repeated file option
// throws from here, while a bad letter or value is returned for the caller to report with the
// whole argument.
int parse_argument(const char* arg) {
    pass_state& st = the_state;
    pass_files& f = st.files;
    pass_options& o = st.options;
    if (arg[0] != '-') {
        // The simple form takes its input through -I only, so a bare name is reported like an
        // unknown option.
        if (st.form == command_form::simple) return 1;
        if (f.input_given) command_line_error(8, arg);
        f.input_name = arg;
        f.input_given = true;
        return 0;
    }
    int letter = to_upper(static_cast<unsigned char>(arg[1]));
    // For a lone "-" the value points at the terminator instead of past it; the letter is then 0
    // and falls to the default case.
    const char* value = arg[1] ? arg + 2 : arg + 1;
    switch (letter) {
    case 'A':
        // a_given, not the text, marks the first use, so an empty first -A still gets its comma:
        // -Ax -Ay gives "x,y", and -A -Ay gives ",y".
        if (!o.a_given) {
            o.a_list = value;
            o.a_given = true;
        } else {
            o.a_list = o.a_list + "," + value;
        }
        return 0;
    case 'B': o.b = value; return 0;
    case 'C': return set_number(o.c, value) ? 0 : 5;
    case 'D': return set_number(o.d, value) ? 0 : 5;
    // -E and -P both set e; the later of the two on the line decides p.
    case 'E': o.e = 1; o.p = 0; return 0;
    case 'F': {
        int v = option_number(value);
        // Covers a bare -F, -F0 and text that is not a number, since option_number returns -1 for
        // the last; only numbers from 2 up are refused.
        if (v <= 0) { o.f = 1; return 0; }
        if (v == 1) { o.f = 2; return 0; }
        return 5;
    }
    case 'G': o.g = 1; return 0;
    case 'H': o.h = value; return 0;
    case 'I':
        // Shares input_given with the bare-name branch, so a name and an -I together are refused
        // just like two of either.
        if (f.input_given) command_line_error(8, value);
        f.input_name = value;
        f.input_given = true;
        return 0;
    case 'J': o.j = value; return 0;
    case 'K': return set_character(o.k, value) ? 0 : 5;
    case 'L':
        if (f.listing_given) command_line_error(10, value);
        f.listing_given = true;
        f.listing_name = value;
        return 0;
    case 'M': o.m = 1; return 0;
    case 'N': o.n = value; return 0;
    case 'O':
        if (f.output_given) command_line_error(9, value);
        f.output_name = value;
        f.output_given = true;
        return 0;
    case 'P': o.p = 1; o.e = 1; return 0;
    case 'Q':
        // Each digit sets its own bit, so -Q02 gives 1 | 4 = 5, and repeated -Q options add up.
        // White space ends the list; any other character is an error, with the bits before it
        // already set.
        for (const char* s = value; *s && !is_white(static_cast<unsigned char>(*s)); ++s) {
            if (*s == '0') o.q |= 1;
            else if (*s == '1') o.q |= 2;
            else if (*s == '2') o.q |= 4;
            else return 5;
        }
        return 0;
    case 'R': return set_number(o.r, value) ? 0 : 5;
    case 'S': o.s = 1; return 0;
    case 'T': return set_number(o.t, value) ? 0 : 5;
    case 'U': o.u = 1; return 0;
    case 'V': o.v = 1; return 0;
    case 'W': o.w = value; return 0;
    case 'X': return set_character(o.x, value) ? 0 : 5;
    case 'Y': o.y = value; return 0;
    case 'Z': return set_character(o.z, value) ? 0 : 5;
    case '-': o.dashdash = value; return 0;
    default: return 1;
    }
}

void parse_command_line(int argc, const char* const* argv, const char* input_ext,
                        const char* output_ext, command_form form) {
    // Must come before the form is stored and the arguments are read: parse_argument looks at the
    // form and fills fields that this call would clear.
    reset_state();
    pass_state& st = the_state;
    st.form = form;
    for (int i = 1; i < argc; ++i) {
        int result = parse_argument(argv[i]);
        if (result != 0) command_line_error(result, argv[i]);
    }
    pass_files& f = st.files;
    if (form == command_form::full) {
        if (f.listing_given && f.listing_name.empty()) command_line_error(3, "");
        // Compares the names as typed, before extensions are added. open_pass_files checks again
        // with same_file, which also finds two spellings of one file.
        if (f.input_given && f.output_given && !f.input_name.empty() && !f.output_name.empty() &&
            f.input_name == f.output_name)
            command_line_error(4);
        if (f.listing_given && f.input_given && f.listing_name == f.input_name) command_line_error(6);
        if (f.listing_given && f.output_given && f.listing_name == f.output_name) command_line_error(7);
        // Names live in 64-byte buffers: 63 characters at most.
        if (f.input_name.size() > 63 || f.output_name.size() > 63) command_line_error(11);
    } else {
        // The simple form makes the same comparisons but sets no length limit. Testing input_name
        // alone is enough below, since an equal output name is then non-empty too.
        if (f.listing_given && f.listing_name.empty()) command_line_error(3, "");
        if (f.input_given && f.output_given && !f.input_name.empty() && f.input_name == f.output_name)
            command_line_error(4);
        if (f.listing_given && f.input_given && f.listing_name == f.input_name) command_line_error(6);
        if (f.listing_given && f.output_given && f.listing_name == f.output_name) command_line_error(7);
    }
    // Taken before the files are opened, so a time measured from it includes any wait at the
    // prompts.
    st.start_time = time_of_day();
    open_pass_files(input_ext, output_ext);
}

// A '.' anywhere counts, also in a folder part, so "./in" stays as it is. With a four-character
// ext, a 59-character name grows to 63 and passes, while one of 60 reaches 64 and is refused.
void add_default_extension(std::string& name, const char* ext) {
    if (name.find('.') != std::string::npos) return;
    if (name.size() + std::strlen(ext) >= 64) command_line_error(11);
    name += ext;
}

// The same file under two names (a link, "./x", a different spelling of
// the directory): opening the second for writing would destroy the first.
bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    if (a.empty() || b.empty()) return false;
    // A name that cannot be looked up is treated as no match, so an output that does not exist yet
    // raises no conflict.
    if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool is_directory(const std::string& name) {
    struct stat st {};
    return stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// Asks on the error stream to keep the question out of the pass's output. End of input counts as
// an empty answer, and one trailing carriage return is dropped.
std::string prompt(const char* question) {
    err() << question;
    err().flush();
    std::istream& in = the_state.prompt_input ? *the_state.prompt_input : std::cin;
    std::string line;
    if (!std::getline(in, line)) line.clear();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

// Expects the state left by reset_state and the parser. The order is input, output, listing: each
// file to be written is compared with those already opened before it is truncated. An empty name
// leaves the standard stream in place, or no listing.
void open_pass_files(const char* input_ext, const char* output_ext) {
    pass_state& st = the_state;
    pass_files& f = st.files;
    bool full = st.form == command_form::full;
    // The hint appears only when a question will follow and the answers come from std::cin, not
    // from a prompt_input set by the caller.
    if (full && (!f.input_given || !f.output_given) && !the_state.prompt_input && answers_from_terminal(std::cin))
        err() << file_prompt_hint;
    if (full && !f.input_given) {
        f.input_name = prompt("Input file? ");
        // The parser checked only names from the command line, so an answer typed here needs the
        // limit again.
        if (f.input_name.size() > 63) command_line_error(11);
    }
    if (!f.input_name.empty()) {
        if (full) add_default_extension(f.input_name, input_ext);
        auto in = std::make_unique<std::ifstream>(f.input_name, std::ios::binary);
        if (!*in || is_directory(f.input_name)) command_line_error(2, f.input_name);
        // Ownership moves into the state and the raw pointer only borrows from it; both stay valid
        // until reset_state.
        f.owned_input = std::move(in);
        f.input = f.owned_input.get();
    }
    if (full && !f.output_given) {
        f.output_name = prompt("Output file? ");
        if (f.output_name.size() > 63) command_line_error(11);
    }
    if (!f.output_name.empty()) {
        if (full) add_default_extension(f.output_name, output_ext);
        // Has to run before the ofstream below, whose trunc mode would empty the input, and after
        // the extension is added, so that the final names are compared.
        if (same_file(f.input_name, f.output_name)) command_line_error(4);
        auto o = std::make_unique<std::ofstream>(f.output_name, std::ios::binary | std::ios::trunc);
        if (!*o) command_line_error(3, f.output_name);
        f.owned_output = std::move(o);
        f.output = f.owned_output.get();
    }
    if (f.listing_given && !f.listing_name.empty()) {
        if (same_file(f.listing_name, f.input_name)) command_line_error(6);
        // The output file exists by now, even if it was just created, so a listing that names it
        // by another path is found.
        if (same_file(f.listing_name, f.output_name)) command_line_error(7);
        auto l = std::make_unique<std::ofstream>(f.listing_name, std::ios::binary | std::ios::trunc);
        if (!*l) command_line_error(3, f.listing_name);
        f.owned_listing = std::move(l);
        f.listing = f.owned_listing.get();
    }
    if (f.input == &std::cin) err() << "Input from terminal (stdin)\n";
}

// Falls back to std::cout while no state has been set up, so run_pass can flush even when a body
// fails before parsing.
std::ostream& out() { return the_state.files.output ? *the_state.files.output : std::cout; }

void put_char(int c) {
    // Straight into the stream's buffer (a pass echoes whole files a
    // character at a time): what put does without a sentry per character.
    std::ostream& o = out();
    std::streambuf* buffer = o.rdbuf();
    // A byte of 255 is not mistaken for a failure, because sputc returns it as 255 and eof is a
    // different value. The bad bit set below makes later writes and close_output fail too.
    if (!o || !buffer || buffer->sputc(static_cast<char>(c)) == std::char_traits<char>::eof()) {
        o.setstate(std::ios::badbit);
        fatal_error(1);
    }
}

void put_text(std::string_view text) {
    std::ostream& o = out();
    o.write(text.data(), static_cast<std::streamsize>(text.size()));
    // The stream buffers, so a full disk may show up only at a later write or in close_output.
    if (!o) fatal_error(1);
}

void put_newline(std::ostream& stream) { stream.put('\n'); }

void put_spaces(std::ostream& stream, int count) {
    for (int i = 0; i < count; ++i) stream.put(' ');
}

// Call it after the last write: errors held back by buffering surface here. An owned file is also
// closed and tested again, since closing can fail too; standard output is only flushed. The cast
// is needed because owned_output is held as a plain ostream, which has no close.
void close_output() {
    std::ostream& o = out();
    o.flush();
    if (!o) fatal_error(1);
    if (the_state.files.owned_output) {
        auto* file = dynamic_cast<std::ofstream*>(the_state.files.owned_output.get());
        if (file) {
            file->close();
            if (!*file) fatal_error(1);
        }
    }
    if (the_state.files.listing) the_state.files.listing->flush();
}

// ---------------------------------------------------------------- memory

int alloc_count() { return live_allocations; }
void set_alloc_count(int value) { live_allocations = value; }

// The count rises before the checks, so a call that ends in an error has already been counted.
void* mem_alloc(std::size_t bytes) {
    ++live_allocations;
    if (bytes == 0) internal_error(5);
    void* block = std::calloc(1, bytes);
    if (!block) fatal_error(0);
    return block;
}

// Accepts only blocks from mem_alloc or copy_text, since it ends in free and lowers the shared
// count by one.
void mem_release(void* block) {
    --live_allocations;
    if (!block) internal_error(2);
    std::free(block);
}

void mem_release_if(void* block) {
    if (block) mem_release(block);
}

// The extra byte is never written, because mem_alloc returns zeroed memory and so supplies the
// terminator. It also means an empty text asks for one byte and does not run into internal error
// 5.
char* copy_text(std::string_view text) {
    char* copy = static_cast<char*>(mem_alloc(text.size() + 1));
    std::memcpy(copy, text.data(), text.size());
    return copy;
}

// Each construction, copies included, is matched by one destructor call. Assignment makes no new
// object and leaves the count alone. There is no move constructor, so moving a counted base copies
// and counts it.
counted::counted() noexcept { ++live_allocations; }
counted::counted(const counted&) noexcept { ++live_allocations; }
counted::~counted() { --live_allocations; }

// ---------------------------------------------------------------- time

uint32_t time_of_day() {
    // Local time is used. 01:02:03.45 gives 3723 seconds, times 100 plus 45, which is 372345.
    timeval tv{};
    gettimeofday(&tv, nullptr);
    time_t now = tv.tv_sec;
    tm local{};
    localtime_r(&now, &local);
    return ((static_cast<uint32_t>(local.tm_hour) * 60 + local.tm_min) * 60 + local.tm_sec) * 100 +
           static_cast<uint32_t>(tv.tv_usec / 10000);
}

long elapsed_seconds(uint32_t start, uint32_t end) {
    // Subtracts in signed long so that a passed midnight shows as a negative span. From 8639900 to
    // 100 the span is -8639800; adding the 8640000 hundredths of a day gives 200, which rounds to
    // 2 seconds.
    long span = static_cast<long>(end) - static_cast<long>(start);
    if (span < 0) span += 24L * 60 * 60 * 100;
    return (span + 50) / 100;
}

// month must be 1 to 12, as it picks three letters by offset: month 3 starts at 6, "Mar". Hour 0
// prints as 12 AM, 12 as 12 PM and 13 as 01 PM.
std::string date_stamp(int year, int month, int day, int hour, int minute) {
    static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    int h12 = hour > 12 ? hour - 12 : (hour == 0 ? 12 : hour);
    return format_text("%02d-%.3s-%02d %02d:%02d %s", day, months + 3 * (month - 1), year % 100, h12, minute,
                       hour >= 12 ? "PM" : "AM");
}

std::string date_stamp() {
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0, while the other overload takes the full year
    // and months from 1.
    return date_stamp(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
}

// ---------------------------------------------------------------- texts

int find_text(std::string_view key, const char* const* table, int count) {
    // Binary search: the table must be in ascending byte order, upper case before lower case, or
    // entries are missed. A count of 0 skips the loop and gives -1.
    int low = 0, high = count - 1;
    while (low <= high) {
        int mid = (low + high) / 2;
        int cmp = key.compare(table[mid]);
        if (cmp == 0) return mid;
        if (cmp < 0) high = mid - 1;
        else low = mid + 1;
    }
    return -1;
}

bool is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(int c) { return is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool is_line_break(int c) { return c == 10 || c == 11 || c == 12; }
// Carriage return belongs here and not to the line breaks, so a CR LF pair counts as one break.
bool is_ignored(int c) { return c == 0 || c == 13 || c == 127; }
bool is_control(int c) { return (c >= 0 && c < 31) || c == 127; }
bool is_white(int c) { return c == ' ' || c == '\t' || is_line_break(c); }
// What remains is 1 to 8 and 14 to 30.
bool is_illegal(int c) { return is_control(c) && !is_ignored(c) && !is_line_break(c) && !is_white(c); }
bool is_name_start(int c) { return is_letter(c) || c == '_' || c == '~'; }
bool is_name_char(int c) { return is_letter(c) || is_digit(c) || c == '_' || c == '~'; }

// Expects a character that passed is_hex_digit; nothing is checked here. 'A' is 65 - 55 = 10 and
// 'a' is 97 - 87 = 10.
int hex_value(int c) {
    if (c <= '9') return c - '0';
    if (c <= 'F') return c - 55;
    return c - 87;
}

// Valid for 0 to 15, with upper-case letters from 10 on.
int hex_digit(int value) { return value < 10 ? '0' + value : 'A' + value - 10; }

long decimal_value(std::string_view text) {
    uint32_t v = 0;  // wraps like the 16-bit original's callers expect
    for (char ch : text) {
        if (!is_digit(static_cast<unsigned char>(ch))) return -1;
        v = v * 10 + static_cast<uint32_t>(ch - '0');
    }
    // Clearing the top bit keeps the result from ever being negative, so -1 means a non-digit and
    // nothing else. "2147483648" therefore gives 0.
    return static_cast<long>(v & 0x7fffffffu);
}

int to_upper(int c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
int to_lower(int c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
void upper_text(std::string& text) {
    // The unsigned cast keeps bytes above 127 from turning negative; to_upper changes only a to z
    // and passes them through.
    for (char& ch : text) ch = static_cast<char>(to_upper(static_cast<unsigned char>(ch)));
}
std::string lower_case(std::string text) {
    for (char& ch : text) ch = static_cast<char>(to_lower(static_cast<unsigned char>(ch)));
    return text;
}

std::string unsigned_text(unsigned value) {
    std::string text = std::to_string(value);
    // 99999 is the largest value accepted.
    if (text.size() > 5) internal_error(4);
    return text;
}

// ---------------------------------------------------------------- running

const char* patch_message() { return const_cast<const char*>(patch_area) + 12; }

void write_banner(const char* pass_name, const char* version, const char* notice, bool patch_slot) {
    err() << "\n" << release_text(pass_name, version) << notice;
    if (patch_slot) err() << patch_message();
}

int run_pass(const std::function<int()>& body) {
    auto report = [](const pass_error& e) {
        // Flushed first so that output already produced comes before the message when both streams
        // share a terminal.
        out().flush();
        err() << e.text();
        err().flush();
        return e.exit_code();
    };
    // pass_error and bad_alloc both derive from std::exception, so their handlers must stand
    // before the general one. Exceptions of other types pass through to the caller.
    try {
        return body();
    } catch (const pass_error& e) {
        return report(e);
    } catch (const std::bad_alloc&) {
        try {
            // Throws on purpose, so that the text comes from the current style's table and is
            // reported by the same path as any other pass_error.
            fatal_error(0);
        } catch (const pass_error& e) {
            return report(e);
        }
    } catch (const std::exception& e) {
        // Anything else a stage lets through (a container sized from a bad
        // input, a file system error) ends the run as a fatal error that
        // says what happened, never as an abort.
        return report(pass_error(message_family::fatal, 0, style().fatal_lead + e.what() + "\n"));
    }
    // Not reached in practice, as the body and the handlers return and fatal_error always throws;
    // it closes the path after the inner try.
    return 1;
}

}  // namespace passlib
