// Reading a PAL-assembler source: the raw character filter, the four header
// lines, lines of at most 99 characters, the tokens and the comments that
// wait to be written.
#pragma once

#include <istream>
#include <string>

namespace pal2volm {

enum token_class {
    and_op = 1,          // "*"
    or_op = 2,           // "+"
    equals = 3,          // "="
    xor_op = 4,          // ":+:"
    xnor_op = 5,         // ":*:"
    close_paren = 6,     // ")"
    open_paren = 7,      // "("
    identifier = 8,      // a name, or any single character in vector mode
    if_word = 9,         // "IF"
    function_table = 10, // "FUNCTION TABLE"
    description = 11,    // "DESCRIPTION"
    registered = 12,     // ":="
    end_of_source = 13,
    dash_line = 14,      // a token beginning with "-"; the rest of its line is skipped
};

struct token {
    token_class cls = end_of_source;
    std::string text;
};

// Reported by the reader for a condition in the current line; the callee
// writes the report and counts it, the reader goes on.
class error_sink {
public:
    virtual void syntax_error(int number, const std::string& offending) = 0;
    virtual void warning(int number, const std::string& detail, int file_line) = 0;

protected:
    ~error_sink() = default;
};

class source_reader {
public:
    static constexpr std::size_t line_limit = 99;
    static constexpr std::size_t header_limit = 399;
    static constexpr std::size_t identifier_limit = 31;
    static constexpr std::size_t comment_limit = 100;

    source_reader(std::istream& in, error_sink& errors) : in_(in), errors_(errors) {}

    // Skips the white space that opens the file and reads the next four
    // lines, escaping "\" and "'" for a quoted VOLM text. Returns 0, or the
    // number of the fatal error: end of file inside the header, or a header
    // that would not fit its buffer.
    int read_header(std::string& header);

    token next_token();

    // The comments collected so far, each a line break, a TAB, a double
    // quote and its text; taking them empties the list.
    bool has_comments() const { return !pending_.empty(); }
    std::string take_comments();
    void add_comment(const std::string& text);

    void set_vector_mode(bool on) { vector_mode_ = on; }
    // The rest of the current line (after the last token read); the next
    // token comes from the next line.
    std::string take_rest_of_line();
    // Every character after the current line, to the end of the source.
    std::string take_remaining_source();

    const std::string& line() const { return line_; }
    std::size_t position() const { return pos_; }
    // The number reports show before the line: a line longer than 99
    // characters counts as two.
    int line_number() const { return line_number_; }
    // The line of the file the current line stands in, and the file's line
    // of the first header line (after the white space that opens the file).
    int file_line() const { return file_line_; }
    int header_line() const { return header_line_; }

private:
    int raw_char();
    bool read_line();
    token read_identifier();

    std::istream& in_;
    error_sink& errors_;
    static constexpr int no_look = -2;
    int look_ = no_look;
    bool raw_ended_ = false;
    std::string line_;
    std::size_t pos_ = 0;
    int line_number_ = 0;
    int file_line_ = 0;
    int header_line_ = 0;
    bool line_split_ = false;  // the current line goes on in the next one
    bool source_ended_ = false;
    bool vector_mode_ = false;
    std::string pending_;
};

}  // namespace pal2volm
