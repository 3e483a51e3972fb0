/*
 * Keeps a design source as filtered text with an index of line starts, and reports problems
 * against it. The constructor drops unwanted bytes first and builds the index afterwards, so
 * offsets, lines and columns all refer to the filtered text. Diagnostics look up the source line
 * through that index to print it above a caret. Errors are also collected in a list, whose length
 * decides when the compilation is stopped by an exception.
 */
#include "parse/source_text.h"

#include <algorithm>

#include "parse/messages.h"

namespace parse {

source_text::source_text(std::string name, std::string_view raw) : name_(std::move(name)) {
    text_.reserve(raw.size());
    for (char ch : raw) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == 26) break;  // Ctrl-Z ends the text
        if (c == 0 || c == '\r' || c == 127) continue;
        text_ += ch;
    }
    line_starts_.push_back(0);
    for (std::size_t i = 0; i < text_.size(); ++i)
        if (text_[i] == '\n') line_starts_.push_back(i + 1);
}

std::string_view source_text::line_text(int line) const {
    if (line < 1 || static_cast<std::size_t>(line) > line_starts_.size()) return {};
    std::size_t start = line_starts_[static_cast<std::size_t>(line - 1)];
    std::size_t end = text_.find('\n', start);
    if (end == std::string::npos) end = text_.size();
    return std::string_view(text_).substr(start, end - start);
}

position source_text::position_of(std::size_t offset) const {
    auto it = std::upper_bound(line_starts_.begin(), line_starts_.end(), offset);
    std::size_t line = static_cast<std::size_t>(it - line_starts_.begin());
    std::size_t start = line_starts_[line - 1];
    return position{static_cast<int>(line), static_cast<int>(offset - start + 1)};
}

diagnostics::diagnostics(const source_text& source, std::ostream* stream, int limit)
    : source_(source), stream_(stream), limit_(limit) {}

void diagnostics::error(position where, int number, const std::vector<std::string>& args) {
    if (full_) throw error_limit_reached{};
    diagnostic d{where, number, message_text(number, args)};
    show(where, "error", d.text);
    list_.push_back(std::move(d));
    // The error that reaches the limit is itself shown and kept before the closing message and the
    // throw.
    if (count() >= limit_) {
        full_ = true;
        if (stream_) *stream_ << source_.name() << ": error: " << message_text(m_too_many_errors) << "\n";
        throw error_limit_reached{};
    }
}

void diagnostics::warning(position where, int number, const std::vector<std::string>& args) {
    show(where, "warning", message_text(number, args));
}

void diagnostics::note(int number, const std::vector<std::string>& args) {
    if (stream_) *stream_ << "Note: " << message_text(number, args) << "\n";
}

void diagnostics::show(position where, const char* kind, const std::string& text) {
    if (stream_) {
        std::ostream& s = *stream_;
        s << source_.name();
        if (where.line > 0) s << ":" << where.line << ":" << where.column;
        s << ": " << kind << ": " << text << "\n";
        if (where.line > 0) {
            std::string_view line = source_.line_text(where.line);
            s << line << "\n";
            // The caret line copies the tabs of the source line so that the
            // caret stands under the column whatever the tab width.
            std::string caret;
            for (int i = 0; i + 1 < where.column && static_cast<std::size_t>(i) < line.size(); ++i)
                caret += line[static_cast<std::size_t>(i)] == '\t' ? '\t' : ' ';
            s << caret << "^\n";
        }
    }
}

}  // namespace parse
