// Mutated PALASM 4 designs: the translator must always come back, with an
// error count, and never read or write out of bounds (run under
// AddressSanitizer in CI).
#include "../translation_run.h"
#include "../../translator_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string seed_source =
    "TITLE t\nCHIP c PAL16R4\nSTRING both 'A * B'\nSTRING loop 'loop'\n"
    "PIN 1 CLK\nPIN 2 A\nPIN 3 B\nPIN 10 GND\nPIN 11 /OE\nPIN 12 Y COMBINATORIAL\n"
    "PIN 14 Q REGISTERED\nPIN 20 VCC\nEQUATIONS\nMINIMIZE_OFF\n"
    "/Y = both + /A :+: B ; comment\nY.TRST = A\nQ := (A + B) * /Q :*: both\nQ.CLKF = CLK\n"
    "SIMULATION\nSETF /CLK A /B\nCLOCKF CLK\nCHECK Q /Y\nTRACE_ON A\n";

// Characters that mean something to the reader, and some that do not.
const std::string alphabet = "*+=:()/;.,'#\n\t PINCHIPSTRING\x1a\r\v\f\x01\xff";

std::string mutate(const std::string& s, std::mt19937& rng) { return translator_test::mutate(s, rng, alphabet); }

void expect_clean(const std::string& source) {
    translation_run r = run_translation(source);
    // A clean error or a clean run: errors are reported, and a run without
    // them closes its module.
    if (r.errors) {
        EXPECT_NE(r.report.find("demo.pds:"), std::string::npos) << source;
    } else {
        EXPECT_NE(r.vlm.find("\nend _demo;\n"), std::string::npos) << source;
    }
}

std::vector<fs::path> corpus_designs() {
    std::vector<fs::path> found;
    fs::path corpus = fs::path(VOLM_SHARED_DIR) / "corpus";
    std::error_code ec;
    for (const char* dir : {"vendor/pal8l14", "vendor/palce16v8", "pal"})
        for (const auto& e : fs::directory_iterator(corpus / dir, ec))
            if (e.path().extension() == ".pds") found.push_back(e.path());
    return found;
}

}  // namespace

TEST(Robust, MutatedSeedSources) {
    std::mt19937 rng(1992);
    for (int i = 0; i < 3000; ++i) expect_clean(mutate(seed_source, rng));
}

TEST(Robust, MutatedCorpusDesigns) {
    std::vector<fs::path> designs = corpus_designs();
    if (designs.empty()) GTEST_SKIP() << "no .pds designs in the corpus";
    std::mt19937 rng(11);
    for (const fs::path& p : designs) {
        std::ifstream in(p, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(run_translation(text).errors, 0) << p << "\n" << run_translation(text).report;
        for (int i = 0; i < 300; ++i) expect_clean(mutate(text, rng));
    }
}
