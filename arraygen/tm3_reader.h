// The character and token reader of the .tm3 stream.
//
// The current character is the one look-ahead character. When the reader
// moves past it, it is, by the reader's mode, copied to the .out file
// (copy), kept back to be written later (hold: the white space and record
// head after a device's C block, written after the inserted blocks), or
// dropped (quiet: the pass set of the header, which is rewritten). So the
// current character is never yet written, and a block written to the .out
// lands in front of it. NUL, CR
// and DEL are dropped, Ctrl-Z ends the input, other control characters are
// FG404. With the diagnostic echo on, each character also goes to the error
// stream.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "passlib/pass_framework.h"

namespace arraygen {

constexpr int eof_char = -1;

class tm3_reader {
public:
    enum class mode { copy, hold, quiet };

    explicit tm3_reader(std::istream& in) : in_(in) {}

    int current() const { return current_; }
    void next();
    void set_mode(mode m) { mode_ = m; }
    mode get_mode() const { return mode_; }
    void set_echo(bool on) { echo_ = on; }
    // The held characters, cleared.
    std::string take_held();

    void skip_white();
    // Skips to c and past it (end of input first: FG403).
    void skip_until(int c);
    // White space, then c (else `number`), then past it.
    void expect(int c, int number);
    // Hexadecimal numbers: 16 bits (FG406 no digit, FG442 overflow) and 32
    // bits for fuse numbers and values.
    unsigned read_hex16();
    uint32_t read_hex32();
    // "P" (FG414) and an index below count (FG415).
    unsigned read_reference(unsigned count);
    // After "D": length, double quote (quote_error), that many characters
    // (end of input: FG403). Leaves the reader after the text.
    std::string read_counted(int quote_error);
    // A design name: a letter, "_", "~" or "!" (FG410), then name
    // characters, at most 31 (FG411).
    std::string read_name();

private:
    std::istream& in_;
    int current_ = eof_char;
    bool ended_ = false;
    mode mode_ = mode::copy;
    bool echo_ = false;
    std::string held_;
};

// One entry of a module's symbol table.
struct symbol : passlib::counted {
    int kind = 0;               // 1, 2 pin or node; 3 device; 4 skipped; 5 module
    unsigned pin_number = 0;
    unsigned device_ref = 0;
    unsigned attributes = 0;
    std::string part_name;      // kind 3
    std::string name;           // the design name (empty for kind 4)

    unsigned input_storage() const { return (attributes >> 2) & 3; }
    unsigned feedback_mode() const { return (attributes >> 4) & 3; }
    unsigned register_attribute() const { return (attributes >> 6) & 7; }
};

struct symbol_table {
    std::vector<symbol> entries;
    int module_entry = -1;
};

// Reads "S" count ";" entries "$" (the "S" is current).
void read_symbol_table(tm3_reader& r, symbol_table& table);

}  // namespace arraygen
