// Mutated sources: the translator always comes back with an error count,
// never reads or writes out of bounds (run under AddressSanitizer in CI),
// and a clean translation always closes its module.
#include "gal_run.h"
#include "../translator_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

// Covers many forms in one valid-looking source for the mutations to break: inverted pins, a sum
// continued on the next line, dotted suffixes, AR and SP, constants, and an equation after
// DESCRIPTION.
const std::string seed_source =
    "GAL22V10 ; part\nSIGNATURE_LONGER\n"
    "CLK /A B C D E F G H I J GND\n"
    "NC /Y Z Q0 Q1 O1 O2 O3 O4 O5 O6 VCC\n"
    "Y = A * /B + C ; comment\n  + D\n"
    "Q0.R = /Q0 * E +\n   Q1\n"
    "O1.T = GND\nO1.E = F * G\n"
    "AR = H\nSP = I * /J\n/Z = VCC\n"
    "DESCRIPTION:\nY = not read\n";

const std::string alphabet = "*+=/;.:\n\t .RTEAGNDVCCSPX01_\r\f\x01\xff";

std::string mutate(const std::string& s, std::mt19937& rng) { return translator_test::mutate(s, rng, alphabet); }

// Either outcome must be consistent: with no errors the module is closed under the name _t that
// run_gal2volm passes, otherwise the report cites the default file name t.pld. The source is
// printed on failure, so the case can be replayed.
void expect_clean_outcome(const std::string& source) {
    gal_run r = run_gal2volm(source);
    if (r.errors == 0) {
        EXPECT_NE(r.vlm.find("\nend _t;\n"), std::string::npos) << source;
    } else {
        EXPECT_NE(r.report.find("t.pld:"), std::string::npos) << source;
    }
}

}  // namespace

TEST(Robust, MutatedSeedSource) {
    std::mt19937 rng(1993);
    // Each round mutates the unchanged seed source, so damage does not pile up from round to
    // round.
    for (int i = 0; i < 3000; ++i) expect_clean_outcome(mutate(seed_source, rng));
}

TEST(Robust, RandomBytesAfterAPartLine) {
    std::mt19937 rng(5);
    for (int i = 0; i < 1500; ++i) {
        // Odd rounds carry a signature, even ones an empty signature line.
        std::string s = i % 2 ? "GAL16V8\nSIG\n" : "GAL22V10\n\n";
        // From 0 to 599 bytes follow; at 0 the source ends right after its header. About two in
        // three come from the alphabet, the rest are arbitrary.
        std::size_t n = rng() % 600;
        for (std::size_t k = 0; k < n; ++k)
            s.push_back(rng() % 3 ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng() % 256));
        expect_clean_outcome(s);
    }
}

TEST(Robust, MutatedCorpusSources) {
    std::filesystem::path dir = std::filesystem::path(VOLM_SHARED_DIR) / "corpus" / "galasm";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no corpus at " << dir;
    std::mt19937 rng(11);
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() == ".jed" || entry.path().extension() == ".md" || entry.path().extension() == ".tsv")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (int i = 0; i < 40; ++i) expect_clean_outcome(mutate(text, rng));
    }
}
