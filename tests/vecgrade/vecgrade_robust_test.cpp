// Robustness: random and mutated .out and JEDEC inputs end in a clean run or
// one clean error, never a crash (run again under AddressSanitizer).
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>

#include "passlib/pass_framework.h"
#include "vecgrade_test_support.h"

namespace {

// Applies one to four random edits to a copy of the text. The generator comes in by reference, so
// each call carries on its sequence and gives a different mutant. The loop stops once the text is
// empty, because the position is taken modulo the size and a size of 0 would divide by zero.
std::string mutate(std::string text, std::mt19937& rng) {
    std::uniform_int_distribution<int> byte(0, 255);
    int edits = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < edits && !text.empty(); ++k) {
        std::size_t at = rng() % text.size();
        switch (rng() % 4) {
        case 0: text[at] = static_cast<char>(byte(rng)); break;
        // Removes one to eight bytes; erase stops at the end of the string, so a count that
        // reaches past it is harmless.
        case 1: text.erase(at, 1 + rng() % 8); break;
        // The literal holds exactly 32 characters, so the modulus reaches each of them but not the
        // terminating null. They are characters the two formats use, which lets more mutants get
        // past the first syntax check.
        case 2: text.insert(at, 1, "0123456789ABCDEFPRJTXUSM$;,:\"D \n"[rng() % 32]); break;
        // Cuts the text off at the chosen position; position 0 empties it and ends the loop.
        case 3: text.resize(at); break;
        }
    }
    return text;
}

// The program runs inside the test process, so a crash would end the whole test program rather
// than show up as an exit code. What remains to check is that the code is 0 or 1, and that a run
// claiming success also printed its completion line.
void expect_clean(const vgtest::run_result& r) {
    EXPECT_TRUE(r.exit_code == 0 || r.exit_code == 1);
    if (r.exit_code == 0) {
        EXPECT_TRUE(vgtest::contains(r.err, "VECGRADE complete. Time:"));
    }
}

TEST(Robustness, MutatedOutFiles) {
    vgtest::device_path devices(vgtest::fixture_devices());
    vgtest::temp_dir dir;
    const std::string good =
        "P f;V200;\nM D4\"demo S4;3P16L8 u1;1 2 P0 0 a;1 13 P0 0 y;5 demo;$\n"
        "BP0 P2=P1;$ CP0 P2=P1;$\nJP0 2,40;\nR0,10:0000;\nR10,10:FFFF;\nR20,10:7FFF;\n$\nUP0\n13 7 1;\n$\n"
        "TP0 D4\"note X0XXXXXXXNXXXXXXXXXN XXXXXXXXXXXXXXXXXXHX;\nX1XXXXXXXNXXXXXXXXXN XXXXXXXXXXXXXXXXXXLX;\n$\n$\n";
    // The fixed seed gives the same generator sequence on each run, so a failing round can be
    // repeated.
    std::mt19937 rng(7);
    for (int n = 0; n < 150; ++n) {
        // Round 0 uses the unchanged text, so the starting point itself goes through the same
        // check.
        std::string path = dir.write("m.out", n == 0 ? good : mutate(good, rng));
        expect_clean(vgtest::run({"-I" + path, "-Ucg", "-L" + dir.file("r.rpt"), "-O", "-J" + dir.file("")}));
    }
}

TEST(Robustness, MutatedJedecFiles) {
    vgtest::device_path devices(vgtest::fixture_devices());
    vgtest::temp_dir dir;
    std::vector<uint8_t> fuses(2048, 1);
    // Leaves every third of the first 64 fuses intact: 0, 3, 6 and so on stay 1 while 1, 2, 4 and
    // 5 become 0. Fuses from 64 on keep their 1.
    for (int f = 0; f < 64; ++f) fuses[static_cast<std::size_t>(f)] = f % 3 == 0;
    const std::string good = vgtest::jedec_text(fuses, 20, {"01XXXXXXXNXXXXXXXXHN", "10XXXXXXXNXXXXXXXXLN"});
    std::mt19937 rng(9);
    for (int n = 0; n < 150; ++n) {
        std::string path = dir.write("m.jed", n == 0 ? good : mutate(good, rng));
        expect_clean(vgtest::run({"-I" + path, "-NP16L8", "-Ucg", "-O" + dir.file("o.jed"), "-L" + dir.file("r.rpt")}));
    }
}

// Every file VECGRADE writes (-O, -L, the per-device files a -J prefix
// names) is checked against the files it reads as files, not as names: the
// run is refused and the input keeps every byte.
TEST(Robustness, NeverWritesOverItsInput) {
    vgtest::device_path devices(vgtest::fixture_devices());
    vgtest::temp_dir dir;
    std::filesystem::create_directory(dir.path() / "sub");
    std::vector<uint8_t> fuses(2048, 1);
    const std::string jedec = vgtest::jedec_text(fuses, 20, {"01XXXXXXXNXXXXXXXXHN"});
    const std::string out =
        "P f;V200;\nM D4\"demo S4;3P16L8 u1;1 2 P0 0 a;1 13 P0 0 y;5 demo;$\n"
        "BP0 P2=P1;$ CP0 P2=P1;$\nJP0 2,40;\nR0,10:0000;\nR10,10:FFFF;\nR20,10:7FFF;\n$\n$\n";
    const std::string d = dir.file("");
    // The link is made before its target exists. It dangles until the loop writes u1.jed, and from
    // then on it is a second name for the input.
    std::filesystem::create_symlink(dir.path() / "u1.jed", dir.path() / "link.jed");
    struct case_row {
        std::string input, contents;
        std::vector<std::string> args;
    } cases[] = {
        {"u1.jed", jedec, {"-NP16L8", "-O" + d + "./u1.jed"}},
        {"u1.jed", jedec, {"-NP16L8", "-O" + d + "sub/../u1.jed"}},
        {"u1.jed", jedec, {"-NP16L8", "-J" + d + "./", "-Ou1.jed"}},
        {"u1.jed", jedec, {"-NP16L8", "-O" + d + "link.jed"}},
        {"u1.jed", jedec, {"-NP16L8", "-O" + d + "o.jed", "-L" + d + "./u1.jed"}},
        {"c.out", out, {"-L" + d + "./c.out"}},
        // The design's include file under -J is the input itself.
        {"u1.inc", out, {"-O", "-J" + d}},
        {"u1.jed", out, {"-UJ", "-O", "-J" + d + "sub/../"}},
    };
    // All rows share one folder, so the input is written afresh before each run and a file left by
    // an earlier row cannot decide the result.
    for (const case_row& c : cases) {
        std::string input = dir.write(c.input, c.contents);
        std::vector<std::string> args{"-I" + input};
        args.insert(args.end(), c.args.begin(), c.args.end());
        vgtest::run_result r = vgtest::run(args);
        EXPECT_EQ(r.exit_code, 1) << args.back() << "\n" << r.err;
        EXPECT_TRUE(vgtest::contains(r.err, "may not be the same")) << args.back() << "\n" << r.err;
        EXPECT_EQ(vgtest::read_file(input), c.contents) << args.back();
    }
}

// A folder is not an input file; the run writes nothing.
TEST(Robustness, RefusesAFolderAsInput) {
    vgtest::device_path devices(vgtest::fixture_devices());
    vgtest::temp_dir dir;
    std::filesystem::create_directory(dir.path() / "in");
    // The loop variable is a copy, which lets the input option be put in front of the row's own
    // arguments.
    for (std::vector<std::string> args : {std::vector<std::string>{"-NP16L8", "-O" + dir.file("o.jed")},
                                          std::vector<std::string>{"-Ucg", "-J" + dir.file("")}}) {
        args.insert(args.begin(), "-I" + dir.file("in"));
        vgtest::run_result r = vgtest::run(args);
        EXPECT_EQ(r.exit_code, 1) << r.err;
        EXPECT_TRUE(vgtest::contains(r.err, "unable to open input file `" + dir.file("in") + "'")) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "o.jed"));
    }
}

}  // namespace
