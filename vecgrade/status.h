// The status line on the error stream: a label, progress dots that wrap
// after column 60, and an end that writes a line end only when needed.
#pragma once

#include <string>

namespace vecgrade {

class status_line {
public:
    void label(const std::string& text);
    void dot();
    void end();
    int column() const { return column_; }
    // Something else wrote a complete line: the column is back at 0.
    void reset() { column_ = 0; }

private:
    int column_ = 0;
};

}  // namespace vecgrade
