// A design source held in memory, and the diagnostics written against it.
//
// The text is filtered the way every file of the suite is read: NUL, CR and
// DEL are dropped, Ctrl-Z ends the text. Diagnostics are written the way
// compilers write them: "file:line:column: error: message", then the source
// line and a caret under the column.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace parse {

struct position {
    int line = 0;    // from 1; 0 means "no position"
    int column = 0;  // from 1, counted in characters of the filtered text
};

class source_text {
public:
    source_text(std::string name, std::string_view raw);

    const std::string& name() const { return name_; }
    const std::string& text() const { return text_; }
    std::string_view line_text(int line) const;
    position position_of(std::size_t offset) const;

private:
    std::string name_;
    std::string text_;
    std::vector<std::size_t> line_starts_;
};

struct diagnostic {
    position where;
    int number = 0;
    std::string text;
};

class diagnostics {
public:
    // Diagnostics beyond `limit` are dropped and end the compilation.
    diagnostics(const source_text& source, std::ostream* stream, int limit = 50);

    void error(position where, int number, const std::vector<std::string>& args = {});
    // Shown like an error, but neither counted nor kept: the design still compiles.
    void warning(position where, int number, const std::vector<std::string>& args = {});
    // A line "Note: ..." on what PARSE decided for the design.
    void note(int number, const std::vector<std::string>& args = {});
    int count() const { return static_cast<int>(list_.size()); }
    const source_text& source() const { return source_; }
    bool full() const { return full_; }
    const std::vector<diagnostic>& list() const { return list_; }

private:
    void show(position where, const char* kind, const std::string& text);

    const source_text& source_;
    std::ostream* stream_;
    int limit_;
    bool full_ = false;
    std::vector<diagnostic> list_;
};

// Thrown when the error limit is reached; the compiler stops at once.
struct error_limit_reached {};

}  // namespace parse
