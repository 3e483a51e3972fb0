/*
 * Turns the raw source into header text, tokens and pending comments. Characters pass through
 * raw_char, which read_header uses directly and read_line uses to fill line_; next_token then
 * moves pos_ along line_ and fetches a new line when it runs out. The header must be read first,
 * as tokens start where it stopped. Comments met between tokens gather in pending_ until the
 * caller takes them.
 */
#include "pal2volm/source_reader.h"

#include "pal2volm/messages.h"
#include "passlib/pass_framework.h"

namespace pal2volm {

namespace {

bool is_blank(int c) { return c == ' ' || c == '\t'; }

// Characters that end an identifier (besides white space and the line end).
bool ends_identifier(int c) {
    // '/' is not in the list, so "/Q" stays one token, while "Q:=" splits after the Q.
    return is_blank(c) || c == '+' || c == '=' || c == ':' || c == ')' || c == '(' || c == '*' || c == ';';
}

std::string quotes_to_apostrophes(std::string text) {
    for (char& ch : text)
        if (ch == '"') ch = '\'';
    return text;
}

}  // namespace

// The source as a text file: CR is dropped and Ctrl-Z ends it.
int source_reader::raw_char() {
    // A character that read_line looked at and put back comes first; it has already been through
    // the filter below.
    if (look_ != no_look) {
        int c = look_;
        look_ = no_look;
        return c;
    }
    if (raw_ended_) return -1;
    for (;;) {
        int c = in_.get();
        if (c == std::char_traits<char>::eof() || c == 0x1a) {
            // The flag makes the end final: text behind a Ctrl-Z is not read by a later call.
            raw_ended_ = true;
            return -1;
        }
        if (c != '\r') return static_cast<unsigned char>(c);
    }
}

int source_reader::read_header(std::string& header) {
    header.clear();
    int c = raw_char();
    for (; c != -1 && passlib::is_white(c); c = raw_char())
        if (passlib::is_line_break(c)) ++file_line_;
    header_line_ = file_line_ + 1;
    int overflow = 0;
    auto store = [&](char ch) {
        // Characters over the limit are dropped but reading goes on, so a file that also ends
        // inside the header reports unexpected_end instead.
        if (header.size() >= header_limit) overflow = header_too_long;
        else header.push_back(ch);
    };
    for (int lines = 0; lines < 4; ++lines) {
        // The first line's opening character is already in c, from the skip over white space.
        if (lines > 0) c = raw_char();
        bool held = false;  // the file has this line: the end of file is after the last
        while (c != -1 && !passlib::is_line_break(c)) {
            if (c == '\\' || c == '\'') store('\\');
            store(static_cast<char>(c));
            held = true;
            c = raw_char();
        }
        if (held || c != -1) ++file_line_;
        if (c == -1) return unexpected_end;
        store('\n');
        ++line_number_;
    }
    return overflow;
}

// A line of at most 99 characters; a longer one goes on as the next line,
// unless its comment has begun by then: people padded their comments out
// to wide listings, and the rest of one is no equation text.
bool source_reader::read_line() {
    line_.clear();
    pos_ = 0;
    if (source_ended_) return false;
    int c = raw_char();
    if (c == -1) {
        source_ended_ = true;
        return false;
    }
    // The second part of a split line stands in the same file line, so line_number_ alone goes up.
    if (!line_split_) ++file_line_;
    line_split_ = false;
    ++line_number_;
    while (c != -1 && !passlib::is_line_break(c)) {
        line_.push_back(static_cast<char>(c));
        // A line of 120 characters without a ';' becomes lines of 99 and 21. With exactly 99, the
        // look ahead uses up the line break, so no empty line follows.
        if (line_.size() == line_limit) {
            // A line end right after the 99th character ends this line;
            // anything else begins the next one.
            int next = raw_char();
            if (next == -1 || passlib::is_line_break(next)) break;
            if (line_.find(';') != std::string::npos) {
                for (; next != -1 && !passlib::is_line_break(next); next = raw_char())
                    line_.push_back(static_cast<char>(next));
                errors_.warning(long_comment_line, passlib::format_text("%zu characters", line_.size()),
                                file_line_);
                break;
            }
            // The 100th character is already taken from the stream and has to open the next line.
            look_ = next;
            line_split_ = true;
            break;
        }
        c = raw_char();
    }
    return true;
}

std::string source_reader::take_comments() {
    std::string c;
    c.swap(pending_);
    return c;
}

void source_reader::add_comment(const std::string& text) {
    pending_ += "\n\t\"";
    // The text is cut to comment_limit, and its double quotes become apostrophes because a double
    // quote is the mark that opens a comment in the output.
    pending_ += quotes_to_apostrophes(text.substr(0, comment_limit));
}

std::string source_reader::take_rest_of_line() {
    std::string rest = line_.substr(pos_);
    pos_ = line_.size();
    return rest;
}

std::string source_reader::take_remaining_source() {
    // What is left of the current line is dropped. The rest comes straight from raw_char, so the
    // line limit does not split it.
    pos_ = line_.size();
    std::string rest;
    for (int c = raw_char(); c != -1; c = raw_char()) rest.push_back(static_cast<char>(c));
    source_ended_ = true;
    return rest;
}

token source_reader::read_identifier() {
    std::size_t start = pos_;
    // A name of 40 characters comes out as two tokens, of 31 and 9.
    while (pos_ < line_.size() && pos_ - start < identifier_limit &&
           !ends_identifier(static_cast<unsigned char>(line_[pos_])))
        ++pos_;
    token t{identifier, line_.substr(start, pos_ - start)};
    passlib::upper_text(t.text);
    if (t.text == "IF") t.cls = if_word;
    else if (t.text == "DESCRIPTION") t.cls = description;
    else if (t.text == "FUNCTION") {
        // FUNCTION counts as the table heading when the next word on the same line begins with T;
        // that word is read and thrown away. Otherwise it stays an ordinary identifier.
        std::size_t p = pos_;
        while (p < line_.size() && is_blank(static_cast<unsigned char>(line_[p]))) ++p;
        if (p < line_.size() && passlib::to_upper(static_cast<unsigned char>(line_[p])) == 'T') {
            pos_ = p;
            read_identifier();
            t = {function_table, "FUNCTION TABLE"};
        }
    }
    return t;
}

token source_reader::next_token() {
    for (;;) {
        while (pos_ < line_.size() && is_blank(static_cast<unsigned char>(line_[pos_]))) ++pos_;
        if (pos_ >= line_.size()) {
            if (!read_line()) return {end_of_source, ""};
            continue;
        }
        char c = line_[pos_];
        if (c == ';') {
            ++pos_;
            add_comment(take_rest_of_line());
            continue;
        }
        // In vector mode "HLXC" gives four tokens even without blanks. Comments are handled before
        // this test, and '-' falls through to end the table as a dash_line.
        if (vector_mode_ && c != '-') {
            ++pos_;
            return {identifier, std::string(1, c)};
        }
        switch (c) {
        case '(': ++pos_; return {open_paren, "("};
        case ')': ++pos_; return {close_paren, ")"};
        case '=': ++pos_; return {equals, "="};
        case '+': ++pos_; return {or_op, "+"};
        case '*': ++pos_; return {and_op, "*"};
        case '-': pos_ = line_.size(); return {dash_line, "-"};
        case ':': {
            ++pos_;
            char next = pos_ < line_.size() ? line_[pos_] : '\0';
            // The characters must touch: ": =" reports the colon, skips it and then returns a
            // plain equals.
            if (next == '=') {
                ++pos_;
                return {registered, ":="};
            }
            if (next == '+' || next == '*') {
                ++pos_;
                token t = next == '+' ? token{xor_op, ":+:"} : token{xnor_op, ":*:"};
                // A missing second colon is reported, but the operator is still returned so that
                // the equation can be read on.
                if (pos_ < line_.size() && line_[pos_] == ':') ++pos_;
                else errors_.syntax_error(colon_expected, "");
                return t;
            }
            errors_.syntax_error(invalid_colon, "");
            continue;
        }
        default: return read_identifier();
        }
    }
}

}  // namespace pal2volm
