// Robustness: random and mutated .out and JEDEC inputs end in a clean run or
// one clean error, never a crash (run again under AddressSanitizer).
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "passlib/pass_framework.h"
#include "vecgrade_test_support.h"

namespace {

std::string mutate(std::string text, std::mt19937& rng) {
    std::uniform_int_distribution<int> byte(0, 255);
    int edits = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < edits && !text.empty(); ++k) {
        std::size_t at = rng() % text.size();
        switch (rng() % 4) {
        case 0: text[at] = static_cast<char>(byte(rng)); break;
        case 1: text.erase(at, 1 + rng() % 8); break;
        case 2: text.insert(at, 1, "0123456789ABCDEFPRJTXUSM$;,:\"D \n"[rng() % 32]); break;
        case 3: text.resize(at); break;
        }
    }
    return text;
}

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
    std::mt19937 rng(7);
    for (int n = 0; n < 150; ++n) {
        std::string path = dir.write("m.out", n == 0 ? good : mutate(good, rng));
        expect_clean(vgtest::run({"-I" + path, "-Ucg", "-L" + dir.file("r.rpt"), "-O", "-J" + dir.file("")}));
    }
}

TEST(Robustness, MutatedJedecFiles) {
    vgtest::device_path devices(vgtest::fixture_devices());
    vgtest::temp_dir dir;
    std::vector<uint8_t> fuses(2048, 1);
    for (int f = 0; f < 64; ++f) fuses[static_cast<std::size_t>(f)] = f % 3 == 0;
    const std::string good = vgtest::jedec_text(fuses, 20, {"01XXXXXXXNXXXXXXXXHN", "10XXXXXXXNXXXXXXXXLN"});
    std::mt19937 rng(9);
    for (int n = 0; n < 150; ++n) {
        std::string path = dir.write("m.jed", n == 0 ? good : mutate(good, rng));
        expect_clean(vgtest::run({"-I" + path, "-NP16L8", "-Ucg", "-O" + dir.file("o.jed"), "-L" + dir.file("r.rpt")}));
    }
}

}  // namespace
