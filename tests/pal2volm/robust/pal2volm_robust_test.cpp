// Random and mutated sources: the translator must always come back, with
// an error count, and never read or write out of bounds (run under
// AddressSanitizer in CI).
#include "../translation_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

// The seed holds four header lines, twenty pin names, equations with and without IF, a function
// table and a description, so an edit can land in any of these sections.
const std::string seed_source =
    "PAL16R4\nCOUNTER 'A' \\ \"B\"\nC\nD\n"
    "CLK /RESET I1 I2 ; comment\nI3 I4 I5 I6 I7 GND\n"
    "/OE O1 /Q3 Q2 Q1 Q0 O2 NC NC VCC\n"
    "Q0 := /Q0 * RESET\n"
    "Q1 := Q0 :+: Q1 + /Q0 :*: Q1 ; toggle\n"
    "IF (VCC) O1 = I1 * I2 + /I3\n"
    "IF ((I4 * /I5) + I6) /O2 = Q0 * Q1 * I1 * I2 * I3 * I4 * I5 * I6 * I7 * CLK * Q2\n"
    "FUNCTION TABLE\nCLK /OE I1 O1 Q0\n------\nC L H H L remark\nC H L L Z\n------\n"
    "DESCRIPTION\nsome \"text\"\n";

// Characters that mean something to the reader, and some that do not.
const std::string alphabet = "*+=:()/;-\n\t .,'\"\\HLXZC01IF\x1a\r\v\f\x01\xff";

// Works on its own copy of the text, while the generator is shared by reference, so each call
// carries on the random sequence and gives different edits.
std::string mutate(std::string s, std::mt19937& rng) {
    std::uniform_int_distribution<int> op(0, 3);
    int edits = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < edits; ++i) {
        // The position may equal the size, which lets an insertion append. Overwriting must skip
        // that position, since there is no character there to replace; erasing near the end simply
        // stops at the end.
        std::size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
        char c = alphabet[rng() % alphabet.size()];
        switch (op(rng)) {
        case 0: s.insert(at, 1, c); break;
        case 1: if (at < s.size()) s.erase(at, 1 + rng() % 4); break;
        case 2: if (at < s.size()) s[at] = c; break;
        default: s.insert(at, std::string(1 + rng() % 150, c)); break;  // long lines and names
        }
    }
    return s;
}

void expect_translates(const std::string& source) {
    translation_run r = run_translation(source);
    EXPECT_GE(r.errors, 0);
    // A clean translation always closes its module.
    if (r.errors == 0) {
        // The name comes from the default module argument of run_translation, so the two must
        // change together.
        EXPECT_NE(r.vlm.find("\nend _demo;\n"), std::string::npos) << source;
    }
}

}  // namespace

TEST(Robust, MutatedSeedSources) {
    std::mt19937 rng(1986);
    for (int i = 0; i < 3000; ++i) expect_translates(mutate(seed_source, rng));
}

TEST(Robust, RandomBytesAfterAValidHeader) {
    std::mt19937 rng(42);
    for (int i = 0; i < 1500; ++i) {
        std::string s = "PAL22V10\nA\nB\nC\n";
        std::size_t n = rng() % 600;
        // About two bytes in three come from the alphabet and the rest take any value from 0 to
        // 255.
        for (std::size_t k = 0; k < n; ++k)
            s.push_back(rng() % 3 ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng() % 256));
        expect_translates(s);
    }
}

TEST(Robust, MutatedCorpusSources) {
    std::filesystem::path dir = std::filesystem::path(VOLM_SHARED_DIR) / "corpus" / "pal";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no corpus at " << dir;
    std::mt19937 rng(7);
    // One generator serves all files and the directory order is unspecified, so a file's mutations
    // depend on which files came before it.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (int i = 0; i < 40; ++i) expect_translates(mutate(text, rng));
    }
}
