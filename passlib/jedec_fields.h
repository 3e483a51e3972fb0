// The JEDEC field reader that every program reading fuse files goes
// through: the design text before the first "*", the "*"-separated fields
// up to the ETX, the fuse map of the F and L fields, the QF fuse count and
// the V fields' cells. N, G, D, C, M, P, R, S, T and the other Q fields are
// skipped, so neither the fuse checksum nor the transmission checksum is
// checked.
//
// The programs differ in how strict they read, so those rules are options;
// what a program says about a file is its own, so the reader only raises
// events and the program words them (or ends the run) from its own table.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace passlib {

// How a fuse map holds a fuse after reading.
constexpr uint8_t jedec_intact = 1;  // "0" in an F or L field
constexpr uint8_t jedec_blown = 0;   // "1"

struct jedec_rules {
    // NUL and CR are dropped before anything else (lines may end in CR LF)
    // and Ctrl-Z ends the text. Otherwise NUL and CR separate like blanks
    // and Ctrl-Z is an ordinary character.
    bool text_file_characters = false;
    // VT separates like a blank.
    bool vertical_tab_separates = false;
    // Field letters may be lower case.
    bool lower_case_fields = false;
    // ETX ends the fields; otherwise it opens a field that is skipped like
    // the others, and reading goes on to the end of the file.
    bool etx_ends_fields = true;
    // A fuse value other than 0 or 1 (in an L field, or as an F field's
    // value) is blown; otherwise it is intact.
    bool odd_value_blown = true;
    // An F field cut by the end of the file still sets every fuse (to the
    // value of an odd character); otherwise it sets none.
    bool cut_default_applies = false;
};

enum class jedec_event {
    file_ends_before_etx,  // also a file without a single "*"
    unknown_field,         // the field's character as it stands in the file
    default_after_fuses,   // an F field after an L field; its default is still applied
    odd_fuse_character,    // an L-field character other than 0, 1 or a separator (the character)
    fuse_beyond_map,       // one per L-field fuse at or past the fuse count; it is not stored
    missing_star,          // a QF or L field that the end of the file cuts, or a QF with more than its number
    fuse_count_differs,    // after the last field: QF given and not the fuse count
    fuses_missing,         // after the last field: no F field, and the L fields stop before the last fuse
};

struct jedec_handlers {
    // Raised in file order; a handler may throw to end the run, and reading
    // goes on when it returns. `character` is the field or fuse character
    // of the events that name one, else 0.
    std::function<void(jedec_event event, int character)> event;
    // Each V field: the cells after its number and the separators before
    // them, up to its "*". Without a handler V fields are skipped.
    std::function<void(std::string_view cells)> vector;
};

constexpr std::size_t jedec_design_text_limit = 800;

struct jedec_file {
    std::string design_text;  // before the first "*", STX dropped, at most jedec_design_text_limit characters
    long declared_fuses = -1;  // the QF field's count, -1 without one
};

// Sets fuses (jedec_intact or jedec_blown) of `fuses` as the F and L fields
// give them; a fuse no field names keeps its value.
jedec_file read_jedec_fields(std::istream& in, std::span<uint8_t> fuses, const jedec_rules& rules,
                             const jedec_handlers& handlers);

}  // namespace passlib
