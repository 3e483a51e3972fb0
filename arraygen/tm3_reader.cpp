/*
 * Reads the .tm3 stream one character ahead and builds tokens and the symbol table on top of that.
 * All input passes through next(), which also disposes of the character being left, so skipping or
 * parsing text still copies or holds it as the mode says. The token readers stop on the first
 * character that is not theirs, and the next reader starts there. The first next() only loads a
 * character, because current_ starts as eof_char and there is nothing to write.
 */
#include "arraygen/tm3_reader.h"

#include "arraygen/messages.h"

namespace arraygen {

void tm3_reader::next() {
    // The character being left is the one the mode disposes of: a
    // character is written when it is consumed, so that a block can always
    // be inserted in front of the current one.
    if (current_ != eof_char) {
        switch (mode_) {
        case mode::copy: passlib::put_char(current_); break;
        case mode::hold: held_.push_back(static_cast<char>(current_)); break;
        case mode::quiet: break;
        }
    }
    int c;
    for (;;) {
        // The end is sticky: after a Ctrl-Z no more bytes are fetched, even if the stream has
        // some.
        if (ended_) {
            c = eof_char;
            break;
        }
        c = in_.rdbuf() ? in_.rdbuf()->sbumpc() : std::char_traits<char>::eof();
        if (c == std::char_traits<char>::eof() || c == 26) {
            ended_ = true;
            c = eof_char;
            break;
        }
        c &= 0xff;
        // Ignored characters never become current, so they reach neither the output nor the held
        // text.
        if (!passlib::is_ignored(c)) break;
    }
    current_ = c;
    if (c == eof_char) return;
    if (passlib::is_illegal(c)) intermediate(404);
    if (echo_) passlib::err().put(static_cast<char>(c));
}

std::string tm3_reader::take_held() {
    std::string h;
    h.swap(held_);
    return h;
}

void tm3_reader::skip_white() {
    while (current_ != eof_char && passlib::is_white(current_)) next();
}

void tm3_reader::skip_until(int c) {
    while (current_ != c) {
        if (current_ == eof_char) intermediate(403);
        next();
    }
    next();
}

void tm3_reader::expect(int c, int number) {
    skip_white();
    if (current_ != c) intermediate(number);
    next();
}

unsigned tm3_reader::read_hex16() {
    skip_white();
    if (current_ == eof_char || !passlib::is_hex_digit(current_)) intermediate(406);
    unsigned v = 0;
    while (current_ != eof_char && passlib::is_hex_digit(current_)) {
        // Tests the top digit before shifting it out: 0x0fff can take another digit, 0x1000
        // cannot. Leading zeros are therefore harmless at any length.
        if (v & 0xf000u) intermediate(442);
        v = (v << 4) | static_cast<unsigned>(passlib::hex_value(current_));
        next();
    }
    return v;
}

uint32_t tm3_reader::read_hex32() {
    skip_white();
    if (current_ == eof_char || !passlib::is_hex_digit(current_)) intermediate(406);
    uint32_t v = 0;
    while (current_ != eof_char && passlib::is_hex_digit(current_)) {
        if (v & 0xf0000000u) intermediate(442);
        v = (v << 4) | static_cast<uint32_t>(passlib::hex_value(current_));
        next();
    }
    return v;
}

unsigned tm3_reader::read_reference(unsigned count) {
    skip_white();
    if (current_ != 'P') intermediate(414);
    next();
    unsigned index = read_hex16();
    if (index >= count) intermediate(415);
    return index;
}

std::string tm3_reader::read_counted(int quote_error) {
    unsigned length = read_hex16();
    skip_white();
    if (current_ != '"') intermediate(quote_error);
    std::string text;
    // Each step moves first and then reads, as the opening quote is still current. A length of 0
    // passes just that quote. Quotes inside the text are plain characters, and no closing quote is
    // looked for.
    for (unsigned i = 0; i < length; ++i) {
        next();
        if (current_ == eof_char) intermediate(403);
        text.push_back(static_cast<char>(current_));
    }
    next();
    return text;
}

std::string tm3_reader::read_name() {
    skip_white();
    if (current_ == eof_char || !(passlib::is_name_start(current_) || current_ == '!')) intermediate(410);
    std::string name(1, static_cast<char>(current_));
    next();
    while (current_ != eof_char && passlib::is_name_char(current_)) {
        if (name.size() == 31) intermediate(411);
        name.push_back(static_cast<char>(current_));
        next();
    }
    return name;
}

void read_symbol_table(tm3_reader& r, symbol_table& table) {
    r.next();  // past "S"
    unsigned count = r.read_hex16();
    if (count == 0) intermediate(430);
    r.expect(';', 407);
    table.entries.clear();
    // All entries exist before the first is read. A device reference is checked against count
    // alone, so it may point to an entry further on.
    table.entries.resize(count);
    table.module_entry = -1;
    for (unsigned i = 0; i < count; ++i) {
        symbol& s = table.entries[i];
        r.skip_white();
        // At the end of input this is -1 - '0', which is below 1 and fails the range check as
        // well.
        int kind = r.current() - '0';
        if (kind < 1 || kind > 5) intermediate(409);
        s.kind = kind;
        r.next();
        switch (kind) {
        case 1:
        case 2:
            s.pin_number = r.read_hex16();
            s.device_ref = r.read_reference(count);
            s.attributes = r.read_hex16();
            break;
        case 3:
            r.skip_white();
            while (r.current() != eof_char && !passlib::is_white(r.current())) {
                if (s.part_name.size() == 63) intermediate(441);
                s.part_name.push_back(static_cast<char>(r.current()));
                r.next();
            }
            break;
        // skip_until has already passed the ";", so the name and ";" steps after the switch must
        // be skipped. The entry still takes up its index, which keeps later references right.
        case 4: r.skip_until(';'); continue;
        case 5:
            if (table.module_entry >= 0) intermediate(408);
            table.module_entry = static_cast<int>(i);
            break;
        }
        s.name = r.read_name();
        r.expect(';', 412);
    }
    r.expect('$', 413);
}

}  // namespace arraygen
