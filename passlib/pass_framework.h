// The frame every pass of the chain is built on: the common command-line
// grammar, the three files of a pass, the message families, counted memory,
// the stopwatch, the date stamp and the character classes.
//
// Errors that end a run are thrown as `pass_error`, which carries the exact
// text for the error stream; only a program's `main` catches it, writes the
// text and returns the exit code (see `run_pass`). Nothing in the library
// calls exit(), so every stage can be driven in-process by the tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace passlib {

// ---------------------------------------------------------------- errors

enum class message_family {
    fatal,
    command_line,
    intermediate_file,
    internal,
    logical,
    warning,
    device_file,
};

// The one error type that ends a run. `text` is written to the error
// stream as it stands, byte for byte, by whoever catches it.
class pass_error : public std::exception {
public:
    pass_error(message_family family, int number, std::string text, int exit_code = 1)
        : family_(family), number_(number), text_(std::move(text)), exit_code_(exit_code) {}
    message_family family() const noexcept { return family_; }
    int number() const noexcept { return number_; }
    const std::string& text() const noexcept { return text_; }
    int exit_code() const noexcept { return exit_code_; }
    const char* what() const noexcept override { return text_.c_str(); }

private:
    message_family family_;
    int number_;
    std::string text_;
    int exit_code_;
};

// printf-style formatting into a std::string (one or no argument, as the
// message tables use them).
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The error stream of the process. Tests point it at a buffer.
std::ostream& err();
void set_err(std::ostream* stream);  // nullptr restores std::cerr

// How a program's messages look. The full form is RECAST/ARRAYGEN's;
// VECGRADE prefixes its library messages with "? " and its test point with
// "@ ".
struct message_style {
    std::string prefix;             // "" or "? "
    std::string test_point_prefix;  // "" or "@ "
    std::string internal_code;      // the pass's two letters for internal errors, e.g. "TH"
    // How fatal errors are introduced and named: the full form's
    // "\nFatal error: " with the library's table, or VECGRADE's
    // "\n? util: Error -- " with its own names.
    std::string fatal_lead = "\nFatal error: ";
    bool vecgrade_fatal_texts = false;
};
const message_style& style();
void set_style(message_style s);
// The two variants of the same message code: the full (and simple) form
// with the pass's internal-error letters, and VECGRADE's "? "/"@ " form.
message_style full_style(std::string internal_code);
message_style vecgrade_style(std::string internal_code = "CS");

// Fatal error n: "\nFatal error: " + text(n, arg) + "\n". Never returns.
[[noreturn]] void fatal_error(int number, std::string_view arg = {});
// Text of the fatal-error table of the current style (0 memory overflow, 1
// error writing output file, 2 empty; VECGRADE: 0 "out of memory", 1
// "trouble writing output file", 2 "out of memory (try LargeMemory version)").
const char* fatal_error_text(int number);

// Command-line error n with the argument, then "\nOptions are: %s\n".
[[noreturn]] void command_line_error(int number, std::string_view arg = {});
const char* command_line_error_text(int number);

// "\nInternal error: " + style().internal_code + number + "\n".
[[noreturn]] void internal_error(int number);

// Raises a message of any family with an exact, already formatted text.
[[noreturn]] void raise(message_family family, int number, std::string text);

// "\nTest point %d: parameter: %d\n" on the error stream; returns.
void test_point(int a, int b);

// ---------------------------------------------------------------- options

// The common option record. Every letter is accepted by every pass; a pass
// reads only the fields it documents.
struct pass_options {
    std::string a_list;  // -A texts joined by ","
    bool a_given = false;
    const char* b = nullptr;
    int c = 0, d = 0;           // value + 1, 0 when absent
    int e = 0, p = 0;           // -E: E=1,P=0; -P: P=1,E=1
    int f = 0;                  // 1 for -F/-F0/non-numeric, 2 for -F1
    int g = 0;
    const char* h = nullptr;
    const char* j = nullptr;
    int k = -1;                 // character; -1 absent, 0 for NUL
    int m = 0;
    const char* n = nullptr;
    int q = 0;                  // bit set
    int r = 0;                  // value + 1
    int s = 0;
    int t = 0;                  // value + 1
    int u = 0, v = 0;
    const char* w = nullptr;
    int x = -1;                 // character
    const char* y = nullptr;
    int z = -1;                 // character
    const char* dashdash = nullptr;
};

enum class command_form {
    full,    // RECAST, ARRAYGEN: prompting, default extensions, name checks
    simple,  // REDUCE: -I/-O only, names as typed, no prompting
};

// The file state of a pass (one per run).
struct pass_files {
    std::string input_name, output_name;
    std::string listing_name;
    bool input_given = false, output_given = false, listing_given = false;
    std::istream* input = nullptr;   // standard input unless a file was opened
    std::ostream* output = nullptr;  // standard output unless a file was opened
    std::ostream* listing = nullptr; // only when -L named a file
    std::unique_ptr<std::istream> owned_input;
    std::unique_ptr<std::ostream> owned_output, owned_listing;
};

// Process-wide state of the frame, reset by `parse_command_line`.
struct pass_state {
    pass_options options;
    pass_files files;
    std::string usage_text;
    uint32_t start_time = 0;
    command_form form = command_form::full;
    // Where prompts read their answers (standard input unless a test sets it).
    std::istream* prompt_input = nullptr;
};
pass_state& state();
void reset_state();

// Parses argv[1..argc-1], applies the name checks, takes the start time and
// opens the files (with prompting and default extensions in the full form).
void parse_command_line(int argc, const char* const* argv, const char* input_ext,
                        const char* output_ext, command_form form = command_form::full);
// 0 when accepted, else a command-line error number (1 or 5); reports 8, 9
// and 10 itself.
int parse_argument(const char* arg);
void open_pass_files(const char* input_ext, const char* output_ext);
// Appends ext unless name contains a '.'; command-line error 11 when the
// result would not fit the 64-byte buffer.
void add_default_extension(std::string& name, const char* ext);

// True when both names exist and are one file (device and inode): a link,
// "./x" or another spelling of the folder. Every program checks each file it
// writes against each file it reads with this before opening it for writing.
bool same_file(const std::string& a, const std::string& b);
// True when the name is a folder: opening one for reading succeeds, so input
// files are checked with this and refused as "unable to open input file".
bool is_directory(const std::string& name);

// The output stream of the pass.
std::ostream& out();
void put_char(int c);
void put_text(std::string_view text);
void put_newline(std::ostream& stream);
void put_spaces(std::ostream& stream, int count);
// Flushes the output and reports a failed write as fatal error 1.
void close_output();

// ---------------------------------------------------------------- memory

// Counted memory: every per-module object of a pass derives from `counted`
// (or holds a `counted_block`) so that the count of live allocations is real
// and each pass can check at its end that everything was given back.
int alloc_count();
void set_alloc_count(int value);
void* mem_alloc(std::size_t bytes);      // zero-filled; 0 bytes is internal error 5
void mem_release(void* block);           // uncounts; a null block is internal error 2
void mem_release_if(void* block);        // does nothing for a null block
char* copy_text(std::string_view text);  // counted copy, release with mem_release

struct counted {
    counted() noexcept;
    counted(const counted&) noexcept;
    counted& operator=(const counted&) noexcept { return *this; }
    ~counted();
};

// ---------------------------------------------------------------- time

// Hundredths of a second since midnight.
uint32_t time_of_day();
// Elapsed whole seconds since start, rounded: (end - start + 50) / 100. A
// run that passes midnight (end below start) counts the day's wrap.
long elapsed_seconds(uint32_t start, uint32_t end);
// "%02d-%.3s-%02d %02d:%02d %s" (day, month, year mod 100, 12-hour clock).
std::string date_stamp();
std::string date_stamp(int year, int month, int day, int hour, int minute);

// ---------------------------------------------------------------- texts

int find_text(std::string_view key, const char* const* table, int count);

bool is_letter(int c);
bool is_digit(int c);
bool is_hex_digit(int c);
bool is_line_break(int c);
bool is_ignored(int c);
bool is_control(int c);
bool is_white(int c);
bool is_illegal(int c);
bool is_name_start(int c);
bool is_name_char(int c);

int hex_value(int c);
int hex_digit(int value);
long decimal_value(std::string_view text);  // -1 on any non-digit; empty is 0
int to_upper(int c);
int to_lower(int c);
void upper_text(std::string& text);
std::string lower_case(std::string text);  // a copy with A-Z made a-z
std::string unsigned_text(unsigned value);  // more than five digits: internal error 4

// ---------------------------------------------------------------- running

// The banner: "\n<NAME> Version %s%s" then the patch slot (empty as
// delivered; the simple form has no slot).
void write_banner(const char* pass_name, const char* version, const char* notice, bool patch_slot = true);
// The maker's notice line: begins and ends with a line break, so that the
// messages after the banner start on a line of their own.
extern const char notice_line[];
// The text of the banner's patch-message line (empty unless a build sets it).
const char* patch_message();

// Runs body(); a pass_error is written to the error stream and turned into
// its exit code; running out of memory (std::bad_alloc) is fatal error 0;
// any other exception is a fatal error with its text, exit code 1.
// Returns body's own result when it returns normally.
int run_pass(const std::function<int()>& body);

}  // namespace passlib
