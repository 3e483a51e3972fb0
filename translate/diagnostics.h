// Messages at a place in a translator's source. Each translator keeps its
// own table of numbered texts; what they share is how a message is filled
// in and shown: "FILE:LINE:COLUMN: error: TEXT" (or "warning: "), the source
// line and a caret under the column, on the error stream.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace translate {

// Where a message points: line and column from 1.
struct place {
    int line = 0;
    int column = 0;
};

struct numbered_text {
    int number;
    const char* text;
};

// The text of `number` in `table`; "%s" places are filled in order by
// `args`. A number not in the table gives "".
std::string fill_text(std::span<const numbered_text> table, int number, const std::vector<std::string>& args);

// Writes one message with its line and caret; `lines` is the source as read
// so far (a place past its end shows no line).
void write_message(const std::string& file_name, const std::vector<std::string>& lines, const char* kind, place at,
                   const std::string& text);

// A translator's reporter: its numbers and its texts, errors counted,
// warnings not.
template <typename Number, std::string (*text_of)(Number, const std::vector<std::string>&)>
class diagnostics {
public:
    diagnostics(std::string file_name, const std::vector<std::string>& lines) : file_(std::move(file_name)), lines_(lines) {}
    void error(place at, Number number, const std::vector<std::string>& args = {}) {
        ++count_;
        write_message(file_, lines_, "error", at, text_of(number, args));
    }
    void warning(place at, Number number, const std::vector<std::string>& args = {}) {
        write_message(file_, lines_, "warning", at, text_of(number, args));
    }
    int count() const { return count_; }

private:
    std::string file_;
    const std::vector<std::string>& lines_;
    int count_ = 0;
};

}  // namespace translate
