#include "translate/diagnostics.h"

#include "passlib/pass_framework.h"

#include <ostream>

namespace translate {

std::string fill_text(std::span<const numbered_text> table, int number, const std::vector<std::string>& args) {
    const char* format = "";
    for (const numbered_text& t : table)
        if (t.number == number) format = t.text;
    std::string text;
    std::size_t next = 0;
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            if (next < args.size()) text += args[next++];
            ++p;
        } else {
            text += *p;
        }
    }
    return text;
}

void write_message(const std::string& file_name, const std::vector<std::string>& lines, const char* kind, place at,
                   const std::string& text) {
    std::ostream& e = passlib::err();
    e << file_name << ":" << at.line << ":" << at.column << ": " << kind << ": " << text << "\n";
    if (at.line >= 1 && static_cast<std::size_t>(at.line) <= lines.size()) {
        const std::string& line = lines[static_cast<std::size_t>(at.line - 1)];
        e << line << "\n";
        // Tabs stay tabs so that the caret stands under the column however
        // the terminal expands them.
        std::string caret;
        for (int i = 1; i < at.column && static_cast<std::size_t>(i) <= line.size(); ++i)
            caret += line[static_cast<std::size_t>(i - 1)] == '\t' ? '\t' : ' ';
        e << caret << "^\n";
    }
}

}  // namespace translate
