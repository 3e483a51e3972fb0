// The equation sources of the vendor corpus (corpus/vendor/*/NAME.eqn beside
// the NAME.jed the vendor's assembler made from it) through the whole chain
// (volm): our JEDEC file must program the vendor's fuses exactly, and read
// back by jedutil it must show, output by output, the vendor's polarity,
// register, product terms (as a set; the order is the fuse map's) and
// enable.
//
// Exact fuse equality holds for every pair of the corpus: the vendor's
// assembler puts each product term in the row of its place in the source,
// and so does the chain, since the translated module keeps its terms as
// written (flag '-r0'); on the PAL20X registered outputs both put the first
// two terms of a four-term sum in the first half of the exclusive OR. The
// comparison of jedutil's readings stays beside it so that a failure says
// which output differs, and in what.
#include "../jedlist/jedutil_view.h"
#include "../translator_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path vendor_dir = fs::path(VOLM_SHARED_DIR) / "corpus" / "vendor";

using translator_test::jedec_fuses;
using translator_test::slurp;

// "PAL16R6" from the source's chip line.
std::string chip_part(const std::string& source) {
    std::smatch m;
    std::regex chip(R"((^|\n)\s*chip\s+\S+\s+(\S+))", std::regex::icase);
    return std::regex_search(source, m, chip) ? m[2].str() : "";
}

std::vector<std::string> pair_names() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& dir : fs::directory_iterator(vendor_dir, ec))
        for (const auto& f : fs::directory_iterator(dir.path(), ec))
            if (f.path().extension() == ".eqn" && fs::exists(fs::path(f.path()).replace_extension(".jed")))
                names.push_back(f.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

fs::path source_of(const std::string& name) {
    for (const auto& dir : fs::directory_iterator(vendor_dir))
        if (fs::exists(dir.path() / (name + ".eqn"))) return dir.path() / (name + ".eqn");
    return {};
}

struct chain_run {
    bool done = false;
    std::string log;
    fs::path jed;
};

chain_run run_volm(const fs::path& source, const fs::path& dir) {
    chain_run r;
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string cmd = "cd '" + dir.string() + "' && '" VOLM_PROGRAM "' '" + fs::absolute(source).string() +
                      "' -o . >log.txt 2>&1";
    r.done = std::system(cmd.c_str()) == 0;
    r.log = slurp(dir / "log.txt");
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".jed") r.jed = e.path();
    return r;
}

// The fuses where two maps differ, as "fuse (row R, column C)".
std::string fuse_differences(const std::string& ours, const std::string& theirs, int row_length) {
    std::string listed;
    int shown = 0;
    for (std::size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i) {
        if (ours[i] == theirs[i]) continue;
        if (++shown > 12) return listed + " ...";
        listed += " " + std::to_string(i) + " (row " + std::to_string(i / row_length) + ", column " +
                  std::to_string(i % row_length) + ", ours " + ours[i] + ")";
    }
    return listed;
}

std::string sorted_terms(std::vector<std::set<std::string>> terms) {
    std::vector<std::string> t;
    for (const auto& term : terms) {
        std::string s;
        for (const auto& l : term) s += l + " ";
        t.push_back(s);
    }
    std::sort(t.begin(), t.end());
    std::string all;
    for (const auto& s : t) all += "[" + s + "]";
    return all;
}

// Output by output, what jedutil shows differently in the two files.
std::vector<std::string> reading_differences(const jedutil_view& ours, const jedutil_view& theirs) {
    std::vector<std::string> d;
    std::set<int> pins;
    for (const auto& [pin, o] : ours.outputs) pins.insert(pin);
    for (const auto& [pin, o] : theirs.outputs) pins.insert(pin);
    for (int pin : pins) {
        auto a = ours.outputs.find(pin), b = theirs.outputs.find(pin);
        std::string p = "pin " + std::to_string(pin) + ": ";
        if (a == ours.outputs.end() || b == theirs.outputs.end()) {
            d.push_back(p + (a == ours.outputs.end() ? "missing in ours" : "missing in the vendor's"));
            continue;
        }
        const jedutil_output &x = a->second, &y = b->second;
        if (x.active_low != y.active_low) d.push_back(p + "polarity");
        if (x.registered != y.registered) d.push_back(p + "register");
        if (sorted_terms(x.terms) != sorted_terms(y.terms)) d.push_back(p + "terms " + sorted_terms(x.terms) + " vs " + sorted_terms(y.terms));
        if (x.has_xor != y.has_xor || sorted_terms(x.xor_terms) != sorted_terms(y.xor_terms))
            d.push_back(p + "exclusive-OR terms " + sorted_terms(x.xor_terms) + " vs " + sorted_terms(y.xor_terms));
        if (x.has_enable != y.has_enable || sorted_terms(x.enable) != sorted_terms(y.enable))
            d.push_back(p + "enable " + sorted_terms(x.enable) + " vs " + sorted_terms(y.enable));
    }
    return d;
}

int row_length_of(const std::string& part) { return part.find("20") == 3 ? 40 : 32; }

class vendor_pair : public ::testing::TestWithParam<std::string> {};

TEST_P(vendor_pair, programs_the_vendors_fuses) {
    const fs::path source = source_of(GetParam());
    const fs::path vendor_jed = fs::path(source).replace_extension(".jed");
    const std::string part = chip_part(slurp(source));
    ASSERT_FALSE(part.empty()) << source;

    chain_run r = run_volm(source, fs::current_path() / ("vendor_" + GetParam()));
    ASSERT_TRUE(r.done) << r.log;
    ASSERT_FALSE(r.jed.empty()) << r.log;

    const std::string ours = jedec_fuses(r.jed), theirs = jedec_fuses(vendor_jed);
    ASSERT_FALSE(theirs.empty()) << vendor_jed;
    ASSERT_EQ(ours.size(), theirs.size());
    EXPECT_TRUE(ours == theirs) << "fuses that differ:" << fuse_differences(ours, theirs, row_length_of(part));

    if (!have_jedutil()) GTEST_SKIP() << "jedutil (mame-tools) is not installed";
    jedutil_view a = run_jedutil(r.jed.string(), part), b = run_jedutil(vendor_jed.string(), part);
    ASSERT_TRUE(a.ran && b.ran) << a.text << b.text;
    for (const std::string& d : reading_differences(a, b)) ADD_FAILURE() << d;
}

INSTANTIATE_TEST_SUITE_P(corpus, vendor_pair, ::testing::ValuesIn(pair_names()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

TEST(vendor_corpus, holds_pairs) {
    if (!fs::is_directory(vendor_dir)) GTEST_SKIP() << "no vendor corpus at " << vendor_dir;
    EXPECT_GE(pair_names().size(), 10u);
}

// The split of a four-term sum on a PAL20X registered output is the
// exclusive OR written out: the vendor's PAL20X10 source with each sum's
// second "+" written ":+:" programs the same fuses.
TEST(vendor_corpus, written_exclusive_or_is_the_split_sum) {
    const fs::path source = source_of("pal20x10");
    if (source.empty()) GTEST_SKIP() << "no pal20x10 pair";
    std::istringstream lines(slurp(source));
    std::string line, rewritten;
    int plus_seen = 0;
    while (std::getline(lines, line)) {
        if (line.find(":=") != std::string::npos) plus_seen = 0;
        if (!line.empty() && line.back() == '+' && ++plus_seen == 2) line.replace(line.size() - 1, 1, ":+:");
        rewritten += line + "\n";
    }
    ASSERT_NE(rewritten.find(":+:"), std::string::npos);
    fs::path dir = fs::current_path() / "vendor_written_xor";
    fs::create_directories(dir);
    fs::path written = dir / "xor20x10.eqn";
    std::ofstream(written, std::ios::binary) << rewritten;
    chain_run r = run_volm(written, dir / "run");
    ASSERT_TRUE(r.done) << r.log;
    EXPECT_EQ(jedec_fuses(r.jed), jedec_fuses(fs::path(source).replace_extension(".jed")));
}

}  // namespace
