// Reader of ARRAYGEN's .out fuse-map file: the header, the modules with
// their symbol tables, the record letters, the fuse (J) and vector (T)
// records. Syntax errors end the run as "Intermediate file error: AG%03d".
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "vecgrade/vectors.h"

namespace vecgrade {

struct symbol {
    enum kind_t : uint8_t { pin = 1, node = 2, device = 3, other = 4, module = 5 } kind = other;
    int pin_number = 0;      // kinds 1, 2
    int device_index = 0;    // kinds 1, 2: the owning device's symbol index
    int attr_a = 0;          // attribute bits 2-3
    int attr_b = 0;          // attribute bits 0-1
    int attr_c = 0;          // attribute bits 4-5
    std::string part_name;   // kind 3
    std::string name;        // design name (kinds 1, 2, 3, 5)
};

struct out_module {
    std::string description;  // the module's descriptive string
    std::string name;         // from the kind-5 entry, empty when none
    std::vector<symbol> symbols;
};

struct out_record {
    char letter = 0;   // B C J T X U or $
    int device = -1;   // for B C J T
};

class out_reader {
public:
    // `echo`: debug letter M, every character read goes there.
    out_reader(std::istream& in, std::ostream* echo = nullptr);

    void read_header();
    // False at the end of the file. Writes "module %s" for a named module.
    bool next_module(out_module& module);
    out_record next_record(const out_module& module);
    // Skips the body of a record up to and including its "$".
    void skip_record();
    // Reads the body of a J record into `fuses` (1 = intact), fuse_count
    // entries; fuses not listed stay as they are.
    void read_fuses(uint8_t* fuses, long fuse_count);
    // Reads the body of a T record: vectors of `pins` + `extra` columns per
    // group, the first `pins` kept and appended to `list`.
    void read_vectors(vector_list& list, int pins, int extra);

private:
    // The next character: a printable one or a line end straight from the
    // block (nothing to drop or check), anything else through advance_slow.
    void advance() {
        if (at_ < filled_ && !echo_) {
            const unsigned char c = static_cast<unsigned char>(block_[at_]);
            if ((c >= ' ' && c < 127) || c == '\n') {
                ++at_;
                current_ = c;
                return;
            }
        }
        advance_slow();
    }
    void advance_slow();
    // The current character is a printable one other than a blank (what
    // token() would stop at, with nothing to skip).
    bool skip_white_is_done() const { return current_ > ' ' && current_ < 127; }
    void skip_white();
    int token();  // skip white, the current character
    void expect(int c, int code);
    unsigned hex(int digit_code = 6);
    std::string counted_string(int quote_code);
    [[noreturn]] void version_refused();

    int next_byte();
    std::size_t bytes_left();

    std::istream& in_;
    std::ostream* echo_;
    int current_ = -1;
    // The input is read in blocks and parsed from memory: a character at a
    // time through the stream costs more than the rest of a grading run.
    std::vector<char> block_;
    std::size_t at_ = 0, filled_ = 0;
};

// The applied and expected codes of a .out vector character.
uint8_t out_applied_code(int c);
uint8_t out_expected_code(int c);

}  // namespace vecgrade
