// volm -l: the listing of a fixed design is the expected text, fits 80
// columns, is the one docs/listing-example.md shows, and writing it changes
// none of the files of the chain.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int run_volm(const fs::path& out, const std::string& options) {
    fs::remove_all(out);
    std::string command = std::string("env -u VOLMDEV '") + VOLM_PROGRAM_DIR + "/volm' '" + VOLM_SOURCE_DIR +
                          "/examples/gal_signature.vlm' -o '" + out.string() + "' " + options + " >'" + out.string() +
                          ".log' 2>&1 </dev/null";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The JEDEC file without its date line, which differs from run to run.
std::string without_date(std::string jed) {
    std::size_t at = jed.find("Created on: ");
    if (at != std::string::npos) jed.erase(at, jed.find('\n', at) - at);
    std::size_t etx = jed.find('\x03');
    if (etx != std::string::npos) jed.erase(etx);  // the transmission sum counts the date
    return jed;
}

#if defined(VOLM_HAS_RECAST) && defined(VOLM_HAS_REDUCE) && defined(VOLM_HAS_ARRAYGEN) && defined(VOLM_HAS_VOLMLIB)

TEST(Listing, TheListingOfTheGalExampleIsTheExpectedTextInEightyColumns) {
    fs::path out = fs::current_path() / "tmp_listing_example";
    ASSERT_EQ(run_volm(out, "-l"), 0) << read_file(out.string() + ".log");
    std::string listing = read_file(out / "gal_signature.lst");
    std::string expected = read_file(fs::path(VOLM_SOURCE_DIR) / "tests/volm/expected/gal_signature.lst");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(listing, expected);

    std::istringstream lines(listing);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        EXPECT_LE(line.size(), 80u) << "line " << number << ": " << line;
        EXPECT_EQ(line.find('\t'), std::string::npos) << "line " << number;
    }

    // The document shows this listing, made by the command it gives.
    std::string doc = read_file(fs::path(VOLM_SOURCE_DIR) / "docs/listing-example.md");
    EXPECT_NE(doc.find("volm examples/gal_signature.vlm -o out -l"), std::string::npos);
    std::size_t start = doc.find("```\n=====");
    ASSERT_NE(start, std::string::npos);
    start += 4;
    EXPECT_EQ(doc.substr(start, doc.find("```", start) - start), expected);
}

TEST(Listing, WritingTheListingChangesNoFileOfTheChainAndTakesTheNameGiven) {
    fs::path plain = fs::current_path() / "tmp_listing_plain";
    fs::path listed = fs::current_path() / "tmp_listing_named";
    ASSERT_EQ(run_volm(plain, ""), 0);
    fs::path named = fs::current_path() / "tmp_listing_named.txt";
    fs::remove(named);
    ASSERT_EQ(run_volm(listed, "--listing '" + named.string() + "'"), 0) << read_file(listed.string() + ".log");
    EXPECT_FALSE(fs::exists(plain / "gal_signature.lst"));
    EXPECT_FALSE(fs::exists(listed / "gal_signature.lst"));
    EXPECT_EQ(read_file(named), read_file(fs::path(VOLM_SOURCE_DIR) / "tests/volm/expected/gal_signature.lst"));
    EXPECT_EQ(read_file(plain / "gal_signature.out"), read_file(listed / "gal_signature.out"));
    // The report's first line holds the time of the run.
    auto report = [](const fs::path& p) {
        std::string r = read_file(p);
        return r.substr(r.find('\n'));
    };
    EXPECT_EQ(report(plain / "gal_signature.rpt"), report(listed / "gal_signature.rpt"));
    EXPECT_EQ(without_date(read_file(plain / "gal_signature.jed")), without_date(read_file(listed / "gal_signature.jed")));
}

#endif

}  // namespace
