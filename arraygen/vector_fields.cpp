/*
 * Builds the V field of one test vector by choosing, for each pin, between the applied and the
 * expected character according to the pin's kind. The two helpers translate the characters and
 * return 0 for one they do not accept, which jedec_vector turns into an error.
 */
#include "arraygen/vector_fields.h"

#include <cstring>

#include "arraygen/messages.h"

namespace arraygen {

namespace {

// 0 when the character is not one the kind accepts.
char as_input(char c) {
    if (c == '.' || c == 'X') return 'X';
    // strchr also matches the terminating NUL, but returning c is then 0 and still means refused.
    if ((c >= '0' && c <= '9') || std::strchr("CKPFZ", c)) return c;
    return 0;
}

char as_output(char expected, char applied) {
    if (expected == '0') return 'L';
    if (expected == '1') return 'H';
    if ((expected >= '2' && expected <= '9') || std::strchr("ZPKCF", expected)) return expected;
    // With no expectation, an applied 0 or 1 is passed on; anything else leaves the pin untested.
    if (expected == 'X') return (applied == '0' || applied == '1') ? applied : 'N';
    if (expected == '.') return 'N';
    return 0;
}

}  // namespace

std::string jedec_vector(const passlib::device_description& d, const std::string& applied,
                         const std::string& expected) {
    std::string v;
    for (int p = 1; p <= d.pin_count; ++p) {
        // Both strings need at least pin_count characters; columns after that are not read here.
        char a = applied[static_cast<std::size_t>(p - 1)];
        char e = expected[static_cast<std::size_t>(p - 1)];
        char c = 0;
        switch (d.pin(p).pin_kind) {
        case passlib::pin_kind::input:
        case passlib::pin_kind::clock:
        case passlib::pin_kind::enable:
        case passlib::pin_kind::clock_2:
        case passlib::pin_kind::clock_input:
            c = as_input(a);
            if (!c) intermediate(431);
            break;
        case passlib::pin_kind::output:
        case passlib::pin_kind::checked:
            c = as_output(e, a);
            if (!c) intermediate(432);
            break;
        case passlib::pin_kind::bidirectional:
        case passlib::pin_kind::feedback_select:
            // Without an expectation the pin counts as an input: applied 1 with expected X gives
            // 1, while expected 0 gives L whatever is applied.
            c = (e == 'X' || e == '.') ? as_input(a) : as_output(e, a);
            if (!c) intermediate(433);
            break;
        case passlib::pin_kind::ground:
        case passlib::pin_kind::not_connected:
        case passlib::pin_kind::supply: c = 'N'; break;
        default: internal(427);
        }
        v.push_back(c);
    }
    return v;
}

}  // namespace arraygen
