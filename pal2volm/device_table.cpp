/*
 * Answers whether a name is a known PAL device or a reserved word of the source language. Both
 * device lookups return a pointer into the static table, valid for the whole run, or nullptr.
 * find_marked_device reduces a full chip marking to a plain table name and leaves the search
 * itself to find_device.
 */
#include "pal2volm/device_table.h"

#include "passlib/pass_framework.h"

#include <string>

namespace pal2volm {

namespace {

// Ground is pin n/2 and the supply pin n of every part. The first row is a
// placeholder that no source name can match.
const device_row rows[] = {
    {"*NOPAL", 0, ""},
    {"10H8", 20, "11111111101222222220"},
    {"10L8", 20, "11111111101222222220"},
    {"12H6", 20, "11111111101122222210"},
    {"12L6", 20, "11111111101122222210"},
    {"14H4", 20, "11111111101112222110"},
    {"14L4", 20, "11111111101112222110"},
    {"16A4", 20, "11111111101332222330"},
    {"16C1", 20, "11111111101111221110"},
    {"16CP1", 20, "11111111101111221110"},
    {"16H2", 20, "11111111101111221110"},
    {"16H8", 20, "11111111101233333320"},
    {"16HD8", 20, "11111111101233333320"},
    {"16L2", 20, "11111111101111221110"},
    {"16L8", 20, "11111111101233333320"},
    {"16LD8", 20, "11111111101233333320"},
    {"16P8", 20, "11111111101233333320"},
    {"16R4", 20, "11111111101332222330"},
    {"16RP4", 20, "11111111101332222330"},
    {"16R6", 20, "11111111101322222230"},
    {"16RP6", 20, "11111111101322222230"},
    {"16R8", 20, "11111111101222222220"},
    {"16RP8", 20, "11111111101222222220"},
    {"16X4", 20, "11111111101332222330"},
    {"12H10", 24, "111111111110122222222220"},
    {"12L10", 24, "111111111110122222222220"},
    {"14H8", 24, "111111111110112222222210"},
    {"14L8", 24, "111111111110112222222210"},
    {"16H6", 24, "111111111110111222222110"},
    {"16L6", 24, "111111111110111222222110"},
    {"18H4", 24, "111111111110111122221110"},
    {"18L4", 24, "111111111110111122221110"},
    {"20C1", 24, "111111111110111112211110"},
    {"20CP1", 24, "111111111110111112211110"},
    {"20H2", 24, "111111111110111112211110"},
    {"20L10", 24, "111111111110123333333320"},
    {"20L2", 24, "111111111110111112211110"},
    {"20L8", 24, "111111111110112333333210"},
    {"20R4", 24, "111111111110113322223310"},
    {"20RS4", 24, "111111111110113322223310"},
    {"20R6", 24, "111111111110113222222310"},
    {"20R8", 24, "111111111110112222222210"},
    {"20RS8", 24, "111111111110112222222210"},
    {"20X10", 24, "111111111110122222222220"},
    {"20X4", 24, "111111111110133322223330"},
    {"20X8", 24, "111111111110132222222230"},
    {"22V10", 24, "111111111110133333333330"},
    {"20RS10", 24, "111111111110122222222220"},
    {"10P8", 20, "11111111101222222220"},
    {"12P6", 20, "11111111101122222210"},
    {"14P4", 20, "11111111101112222110"},
    {"16P2", 20, "11111111101111221110"},
    {"18P8", 20, "11111111101333333330"},
    {"6L16", 24, "222111111220222222222220"},
    {"8L14", 24, "221111111120222222222220"},
};
// Counts the placeholder too, so valid device indexes run from 1 to row_count - 1.
constexpr int row_count = sizeof rows / sizeof rows[0];

// Sorted byte-wise for find_text.
const char* const reserved_words[] = {
    "!$",   "#",    "$",      "&",     "(",     ")",     "*",     "+",
    ":*:",  ":+:",  ":=",     "=",     "CASE",  "DEVICE", "ELSE", "ENABLE",
    "END",  "ENDCASE", "FALSE", "FLAG", "GOTO", "IF",    "IN",    "MACRO",
    "MODULE", "NODE", "PIN",  "THEN",  "TITLE", "TRUE",  "USING", "|",
};
// Taken from the array, so a word can be added without touching a count, provided it goes in at
// its sorted place.
constexpr int reserved_count = sizeof reserved_words / sizeof reserved_words[0];

}  // namespace

// The comparison is exact and the table is in upper case, so "16l8" is not found here. The search
// starts at 1 to pass over the placeholder.
const device_row* find_device(std::string_view name) {
    for (int i = 1; i < row_count; ++i)
        if (name == rows[i].name) return &rows[i];
    return nullptr;
}

// Accepts a name in either case, followed by speed or package letters. "16l8-25cn" is upper-cased
// and fails the exact search; the runs "16", "L" and "8" then end at index 4, the tail "-25CN" is
// acceptable, and "16L8" is looked up.
const device_row* find_marked_device(std::string_view marking) {
    std::string name(marking);
    passlib::upper_text(name);
    if (const device_row* exact = find_device(name)) return exact;
    std::size_t i = 0;
    // Moves i over the longest run of digits or letters and reports whether there was at least
    // one. Being greedy, it reads "16L825" as ending in "825", which matches no row.
    auto run = [&](bool digits) {
        std::size_t from = i;
        while (i < name.size() && (digits ? passlib::is_digit(name[i]) : passlib::is_letter(name[i]))) ++i;
        return i > from;
    };
    // The calls share i and must run in this order. A marking with a leading prefix such as
    // "PAL16L8" fails at the first, as it does not begin with a digit.
    if (!run(true) || !run(false) || !run(true)) return nullptr;
    // The tail may hold only letters, digits and hyphens; a space or a dot rejects the whole
    // marking.
    for (std::size_t g = i; g < name.size(); ++g)
        if (!passlib::is_digit(name[g]) && !passlib::is_letter(name[g]) && name[g] != '-') return nullptr;
    // The view into the local name is used only during the call, and the result points into the
    // table, so nothing refers to the string after it is gone.
    return find_device(std::string_view(name).substr(0, i));
}

// Works on an upper-cased copy, so "Module" and "MODULE" are both reserved. find_text gives an
// index, and 0 is a valid match, hence the test against zero with >=.
bool is_reserved_word(std::string_view name) {
    std::string key(name);
    passlib::upper_text(key);
    return passlib::find_text(key, reserved_words, reserved_count) >= 0;
}

}  // namespace pal2volm
