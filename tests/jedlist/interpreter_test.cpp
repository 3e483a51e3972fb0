// The print-program interpreter, opcode by opcode, on small programs.
#include "listing_run.h"

#include <gtest/gtest.h>

namespace {

struct program_run {
    std::string out, err, failure;
};

program_run run_program(std::vector<jedlist::print_step> steps, std::vector<const char*> texts,
                        const std::string& fuses) {
    jedlist::part_program part{"TEST", static_cast<int>(fuses.size()) - 1, steps.data(), steps.size(),
                               texts.data(), texts.size()};
    jedlist::fuse_map map;
    for (char c : fuses) map.fuses.push_back(c == '1');
    program_run r;
    std::ostringstream out, err;
    passlib::set_err(&err);
    try {
        jedlist::run_print_program(part, map, "in.jed", out);
    } catch (const passlib::pass_error& e) {
        r.failure = e.text();
    }
    passlib::set_err(nullptr);
    r.out = out.str();
    r.err = err.str();
    return r;
}

}  // namespace

TEST(Interpreter, OpcodesPrintTheirCharacters) {
    // Fuses 0-7 hold the four pairs 11, 10, 01, 00.
    const std::string pairs = "11100100";
    struct {
        std::vector<jedlist::print_step> steps;
        const char* printed;
    } cases[] = {
        {{{0, 'x'}, {0, '|'}}, "x|"},
        {{{24, 0}}, "Input file: in.jed\n"},
        {{{8, 4}}, " L L L H"},
        {{{13, 4}}, " L L L H"},
        {{{9, 4}}, " H H H L"},
        {{{5, 3}, {20, 4}}, " H L L L"},
        {{{5, 3}, {21, 4}}, " H L L L"},
        {{{11, 4}}, " . . . A"},
        {{{14, 4}}, " . . . A"},
        {{{5, 3}, {23, 4}}, " A . . ."},
        {{{18, 4}}, " - - - ."},
        {{{10, 4}}, " - L H O"},
        {{{5, 7}, {22, 4}}, " O H L -"},
        {{{12, 4}}, " - A . O"},
        {{{25, 4}}, "-A.O"},
        {{{17, 4}}, " - . A O"},
        // Pointer moves: forward, back, absolute.
        {{{6, 6}, {8, 1}, {7, 4}, {8, 1}, {5, 0}, {8, 1}}, " H H L"},
        // A loop runs its body count times; texts are used in order.
        {{{3, 3}, {1, 0}, {8, 1}, {4, 0}}, "a Lb Lc L"},
    };
    for (const auto& c : cases) {
        program_run r = run_program(c.steps, {"a", "b", "c"}, pairs);
        EXPECT_EQ(r.out, c.printed) << c.steps[0].opcode;
        EXPECT_EQ(r.err, "");
    }
}

TEST(Interpreter, ProgramEndsAtOpcodeTwoAndSkipsUnknownOpcodes) {
    program_run r = run_program({{0, 'a'}, {99, 0}, {0, 'b'}, {2, 0}, {0, 'c'}}, {}, "0");
    EXPECT_EQ(r.out, "ab");
    EXPECT_EQ(r.err, "Diagnostic Error: Urecognized Opcode, line: 1\n");
}

TEST(Interpreter, SavedRowChoosesPairsOrSingleFuses) {
    // Opcode 15 saves ". A" from fuses 0-1. The term-active test over the
    // pairs at 2-5 finds none active (11, 00), so the saved "A" prints one
    // single fuse and skips the next; "." always prints a pair.
    program_run r = run_program({{15, 2}, {26, 2}, {16, 2}}, {}, "101100");
    EXPECT_EQ(r.out, " . A - A");
    // After 19 the row is read from its start again; with the pair 10 at
    // 6-7 the term is active and "A" prints a pair too.
    r = run_program({{15, 2}, {5, 6}, {26, 1}, {5, 2}, {19, 0}, {16, 2}}, {}, "10110010");
    EXPECT_EQ(r.out, " . A - O");
    // Anything else in the saved row is a bad fuse map and ends the run.
    r = run_program({{16, 1}}, {}, "00");
    EXPECT_EQ(r.failure, "Diagnostic Error: Bad fuse_map.\n");
}

TEST(Interpreter, ProgramCannotLeaveTheFuseMap) {
    program_run r = run_program({{5, 3}, {8, 2}}, {}, "0000");
    EXPECT_EQ(r.failure, "Diagnostic Error: Print program leaves the fuse map, line: 1\n");
    r = run_program({{1, 0}, {1, 0}}, {"only"}, "0");
    EXPECT_EQ(r.failure, "Diagnostic Error: Print program leaves the fuse map, line: 1\n");
}
