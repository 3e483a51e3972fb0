// What PAL2VOLM writes for the real PAL sources of the shared corpus
// compiles, and RECAST accepts the result. Parts are stood in for by a
// 24-pin description, so that the test does not depend on which parts the
// library holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "passlib/pass_framework.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

parse::device_info any_part(const std::string& part) {
    parse::device_info d;
    d.part_name = part;
    d.pins = 24;
    d.fuse_count = 6000;
    return d;
}

TEST(corpus, every_pal2volm_translation_compiles) {
#ifndef VOLM_PAL2VOLM_PROGRAM
    GTEST_SKIP() << "PAL2VOLM is not part of this build";
#else
    fs::path pal_dir = fs::path(VOLM_SHARED_DIR) / "corpus" / "pal";
    if (!fs::is_directory(pal_dir)) GTEST_SKIP() << "no corpus at " << pal_dir;
    std::string dir = parse_test::temp_dir("corpus");
    int translated = 0;
    for (const fs::directory_entry& f : fs::directory_iterator(pal_dir)) {
        fs::copy_file(f.path(), fs::path(dir) / "d.pal", fs::copy_options::overwrite_existing);
        if (parse_test::run_program(VOLM_PAL2VOLM_PROGRAM, {"-Id.pal", "-Od.vlm"}, dir) != 0) continue;  // the source has errors
        ++translated;
        std::string report;
        parse::compile_result r = parse::compile_source(f.path().filename().string(),
                                                        parse_test::read_file(dir + "/d.vlm"), any_part, nullptr);
        std::ostringstream shown;
        for (const parse::diagnostic& d : r.errors) shown << d.where.line << ":" << d.where.column << ": " << d.text << "\n";
        // u602 leaves a "+" dangling before its next equation: a slip of the
        // source, which PAL2VOLM passes on and PARSE points at.
        if (f.path().filename() == "lisper__sun2-fpga__rtl__u602.pal") {
            EXPECT_FALSE(r.errors.empty()) << f.path().filename();
            continue;
        }
        EXPECT_TRUE(r.errors.empty()) << f.path().filename() << "\n" << shown.str();
#ifdef VOLM_RECAST_PROGRAM
        if (!r.errors.empty()) continue;
        parse_test::write_file(dir + "/d.tm1", r.tm1);
        std::string err;
        EXPECT_EQ(parse_test::run_program(VOLM_RECAST_PROGRAM, {"-Id.tm1", "-Od.tm2"}, dir, &err), 0)
            << f.path().filename() << "\n" << err;
#endif
    }
    EXPECT_GT(translated, 0);
#endif
}

}  // namespace
