// The PALASM 4 designs of the corpus (corpus/vendor/pal8l14 and palce16v8,
// each NAME.pds beside the NAME.jed the vendor's assembler made from it)
// through the whole chain (volm): the AND array must be the vendor's fuse
// for fuse, with each output's rows in the order the vendor's assembler
// put them (source order, or reversed for the designs the corpus README
// names), and every other fuse equal but the exclusive-OR fuses of GAL
// cells the design uses as inputs, which do nothing. jedutil's reading of
// both files must show the same terms per output.
#include "../jedlist/jedutil_view.h"
#include "../translator_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path vendor_dir = fs::path(VOLM_SHARED_DIR) / "corpus" / "vendor";

using translator_test::jedec_fuses;
using translator_test::slurp;

// The designs whose JEDEC file holds each output's terms in reverse order.
const std::set<std::string> reversed_rows = {"pal14l4-as-palce16v8", "pal16l2-as-palce16v8"};

struct layout {
    int row_length, rows_per_output, outputs, xor_fuse, first_output_pin;  // xor_fuse: -1 for none
};

layout layout_of(const std::string& part) {
    if (part == "PAL8L14") return {16, 1, 14, -1, 0};
    return {32, 8, 8, 2048, 19};  // GAL16V8: the XOR fuse of pin 19 first
}

std::vector<fs::path> designs() {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const char* dir : {"pal8l14", "palce16v8"})
        for (const auto& e : fs::directory_iterator(vendor_dir / dir, ec))
            if (e.path().extension() == ".pds" && fs::exists(fs::path(e.path()).replace_extension(".jed")))
                found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
}

std::string part_of(const std::string& source) {
    std::smatch m;
    return std::regex_search(source, m, std::regex(R"((^|\n)\s*CHIP\s+\S+\s+(\S+))", std::regex::icase)) ? m[2].str() : "";
}

// The output pins a design drives.
std::set<int> driven_pins(const std::string& source) {
    std::set<int> pins;
    std::smatch m;
    std::regex pin(R"((^|\n)\s*PIN\s+(\d+)\s+(\w+))", std::regex::icase);
    for (auto it = std::sregex_iterator(source.begin(), source.end(), pin); it != std::sregex_iterator(); ++it) {
        std::regex target("(^|\\n)\\s*/?" + (*it)[3].str() + "\\s*:?=", std::regex::icase);
        if (std::regex_search(source, target)) pins.insert(std::stoi((*it)[2]));
    }
    return pins;
}

class vendor_design : public ::testing::TestWithParam<fs::path> {};

TEST_P(vendor_design, programs_the_vendors_function) {
    const fs::path source = GetParam();
    const std::string name = source.stem().string(), text = slurp(source), part = part_of(text);
    const layout l = layout_of(part);
    fs::path dir = fs::current_path() / ("vendor_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string cmd = "cd '" + dir.string() + "' && '" VOLM_PROGRAM "' '" + source.string() + "' -o . >log.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(dir / "log.txt");
    EXPECT_NE(slurp(dir / "log.txt").find("PDS2VOLM"), std::string::npos) << "volm did not run PDS2VOLM";
    std::string ours = jedec_fuses(dir / (name + ".jed")), theirs = jedec_fuses(fs::path(source).replace_extension(".jed"));
    ASSERT_FALSE(theirs.empty());
    ASSERT_EQ(ours.size(), theirs.size());

    const int block = l.row_length * l.rows_per_output;
    if (reversed_rows.count(name)) {
        for (int o = 0; o < l.outputs; ++o) {
            std::vector<std::string> rows;
            for (int r = 0; r < l.rows_per_output; ++r)
                rows.push_back(ours.substr(static_cast<std::size_t>(o * block + r * l.row_length), static_cast<std::size_t>(l.row_length)));
            std::reverse(rows.begin(), rows.end());
            std::string joined;
            for (const std::string& r : rows) joined += r;
            ours.replace(static_cast<std::size_t>(o * block), static_cast<std::size_t>(block), joined);
        }
    }
    std::set<int> driven = driven_pins(text);
    for (std::size_t i = 0; i < ours.size(); ++i) {
        if (ours[i] == theirs[i]) continue;
        int k = static_cast<int>(i) - l.xor_fuse;
        if (l.xor_fuse >= 0 && k >= 0 && k < 8 && !driven.count(l.first_output_pin - k)) continue;
        ADD_FAILURE() << "fuse " << i << " differs (ours " << ours[i] << ")";
    }

    if (!have_jedutil()) GTEST_SKIP() << "jedutil (mame-tools) is not installed";
    std::string view_part = part == "PAL8L14" ? "PAL8L14" : "PALCE16V8";
    jedutil_view a = run_jedutil((dir / (name + ".jed")).string(), view_part);
    jedutil_view b = run_jedutil(fs::path(source).replace_extension(".jed").string(), view_part);
    ASSERT_TRUE(a.ran && b.ran) << a.text << b.text;
    for (const auto& [pin, o] : b.outputs) {
        auto it = a.outputs.find(pin);
        if (it == a.outputs.end()) {
            ADD_FAILURE() << "pin " << pin << " missing in ours";
            continue;
        }
        std::multiset<std::set<std::string>> x(it->second.terms.begin(), it->second.terms.end()),
            y(o.terms.begin(), o.terms.end());
        EXPECT_TRUE(x == y) << "pin " << pin << ": terms differ";
        EXPECT_EQ(it->second.active_low, o.active_low) << "pin " << pin;
    }
}

INSTANTIATE_TEST_SUITE_P(corpus, vendor_design, ::testing::ValuesIn(designs()),
                         [](const ::testing::TestParamInfo<fs::path>& i) {
                             std::string n = i.param.stem().string();
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

}  // namespace
