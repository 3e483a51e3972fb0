// The status line on the error stream: a label, progress dots that wrap
// after column 60, and an end that writes a line end only when needed.
#pragma once

#include <string>

namespace vecgrade {

class status_line {
public:
    void label(const std::string& text);
    void dot();
    // A dot written with the lines around it, a few thousand characters
    // at a time (or at the next flush), for loops that write nothing else
    // between their dots.
    void queue_dot();
    void end();
    int column() const { return column_; }
    // Something else wrote a complete line: the column is back at 0.
    void reset() {
        flush();
        column_ = 0;
    }
    // Writes the dots not yet written; call before writing anything else.
    void flush();

private:
    int column_ = 0;
    // Dots since the last write: the error stream is unbuffered, and one
    // write per dot cost as much as grading the vector (one per line, a
    // tenth of a fast run's time).
    std::string dots_;
    static constexpr std::size_t queued_bytes = 4096;
};

}  // namespace vecgrade
