// The message catalogue and its reporters.
#include <gtest/gtest.h>

#include <sstream>

#include "arraygen/messages.h"
#include "passlib/pass_framework.h"

namespace agtest {
namespace {

// Checks the exact texts of the message reporters, which reach the caller in two ways. Logical
// errors and warnings are written to the pass's error stream, which this guard redirects into a
// string and resets to null when it goes out of scope. Fatal, intermediate file and internal
// errors are thrown as pass_error.
struct captured {
    std::ostringstream err;
    captured() { passlib::set_err(&err); }
    ~captured() { passlib::set_err(nullptr); }
};

// The fixed text for a normal return makes a reporter that fails to throw show up as a mismatch.
std::string thrown_text(const std::function<void()>& f) {
    try {
        f();
    } catch (const passlib::pass_error& e) {
        return e.text();
    }
    return "(returned)";
}

TEST(Catalogue, MisuseOfAReporterIsAnInternalError) {
    {
        captured c;
        EXPECT_EQ(thrown_text([] { arraygen::fatal(arraygen::m_not_output, "x"); }), "\nInternal error: FH412\n");
        EXPECT_EQ(c.err.str(), "Previous error was 3\n");
    }
    {
        // A fresh capture, so the expected string holds only this block's two lines.
        captured c;
        EXPECT_EQ(thrown_text([] { arraygen::logical(25, "x"); }), "\nInternal error: FH412\n");
        EXPECT_EQ(thrown_text([] { arraygen::logical(57, "x"); }), "\nInternal error: FH401\n");
        EXPECT_EQ(c.err.str(), "Previous error was 25\nPrevious error was 57\n");
    }
}

TEST(Catalogue, FamiliesPrintTheirHeads) {
    // The logical error flag outlives a test, so it is cleared before and after use.
    arraygen::clear_run_errors();
    captured c;
    arraygen::logical_count(arraygen::m_too_many_terms, 2, "Q1");
    arraygen::logical(arraygen::m_fuse_range, 2048L);
    arraygen::logical(arraygen::m_mode0_set, 14L);
    arraygen::warning(401);
    arraygen::warning(402);
    // Number 7 prints a placeholder text and a second line with the number itself.
    arraygen::warning(7);
    EXPECT_EQ(c.err.str(),
              "Logical error: 2 too many terms for output 'Q1'\n"
              "Logical error: fuse number '2048' is out of range\n"
              "Logical error: MODE 0 was set for pin '14' via the enable equation\n"
              "Warning: no reset/preset equation for output pin\n"
              "Warning: clk equ for comb output isn't necessary\n"
              "Warning: ---unused\nWarning: previous error number was FH7\n");
    EXPECT_TRUE(arraygen::run_had_logical_error());
    arraygen::clear_run_errors();
    EXPECT_EQ(thrown_text([] { arraygen::fatal(arraygen::m_cant_open, "u1.jed"); }),
              "\nFatal error: unable to open output file 'u1.jed'\n");
    EXPECT_EQ(thrown_text([] { arraygen::intermediate(420); }), "\nIntermediate file error: FG420\n");
}

}  // namespace
}  // namespace agtest
