// Through the whole chain: volm grades a shipped example's vectors and, on
// request, generates vectors; the include file VECGRADE writes compiles with
// PARSE inside the design it came from, and every vector in it passes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "vecgrade_test_support.h"

namespace {

namespace fs = std::filesystem;
using vgtest::contains;

#if defined(VECGRADE_CHAIN)
int shell(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string volm(const std::string& design, const std::string& out, const std::string& extra, int& code) {
    std::string log = out + ".log";
    code = shell("env -u VOLMDEV '" + vgtest::library_dir() + "/volm' '" + design + "' -o '" + out + "' " + extra +
                 " > '" + log + "' 2>&1 < /dev/null");
    return vgtest::read_file(log);
}
#endif

TEST(Chain, IncludeFileCompilesBackIntoItsDesign) {
#if !defined(VECGRADE_CHAIN)
    GTEST_SKIP() << "the chain is not part of this build";
#else
    int total_generated = 0;  // the enable example's own vectors already reach every fault
    for (const char* name : {"counter", "decoder", "enable"}) {
        SCOPED_TRACE(name);
        vgtest::temp_dir dir;
        std::string source = std::string(VOLM_EXAMPLES) + "/" + name + ".vlm";
        int code = 0;
        // Grading alone writes the report and no vector file.
        std::string log = volm(source, dir.file("graded"), "", code);
        ASSERT_EQ(code, 0) << log;
        EXPECT_TRUE(fs::exists(dir.file("graded/" + std::string(name) + ".rpt")));
        EXPECT_FALSE(fs::exists(dir.file("graded/" + std::string(name) + ".inc")));
        EXPECT_FALSE(contains(log, "fails")) << log;

        log = volm(source, dir.file("first"), "-g", code);
        ASSERT_EQ(code, 0) << log;
        std::string include = vgtest::read_file(dir.file("first/" + std::string(name) + ".inc"));  // volm names it after the design
        ASSERT_TRUE(contains(include, "test_vectors in U1")) << log;
        std::string report = vgtest::read_file(dir.file("first/" + std::string(name) + ".rpt"));
        EXPECT_TRUE(contains(report, "Coverage of known faults = ")) << report;

        std::string design = vgtest::read_file(source);
        std::size_t end = design.rfind("end ");
        ASSERT_NE(end, std::string::npos);
        std::ofstream(dir.file(std::string(name) + ".vlm"), std::ios::binary)
            << design.substr(0, end) << include << design.substr(end);
        log = volm(dir.file(std::string(name) + ".vlm"), dir.file("again"), "", code);
        ASSERT_EQ(code, 0) << log;
        EXPECT_FALSE(contains(log, "fails")) << log;
        // Every vector passed: the seed vectors now are the design's own
        // and the generated ones together.
        std::string again = vgtest::read_file(dir.file("again/" + std::string(name) + ".rpt"));
        auto number_after = [](const std::string& text, const std::string& label) {
            std::size_t at = text.find(label);
            return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
        };
        int seeds = number_after(report, "Seed vectors:");
        int generated = number_after(report, "Generated vectors:");
        total_generated += generated;
        EXPECT_EQ(number_after(again, "Seed vectors:"), seeds + generated) << again;
    }
    EXPECT_GT(total_generated, 0);
#endif
}

// An always-driven output that another equation reads back is seen at its
// power-up level from the first vector on: Y's enable reads Z, which shows
// 0 at power-up, so Y is driven in the first vector (the model once let the
// first vector settle with Z's columns not yet written, and Y floated).
TEST(Chain, AnOutputReadBackIsSeenFromTheFirstVector) {
#if !defined(VECGRADE_CHAIN)
    GTEST_SKIP() << "the chain is not part of this build";
#else
    vgtest::temp_dir dir;
    std::ofstream(dir.file("readback.vlm"), std::ios::binary) << "module readback;\n"
                                                                 "U1 device 'GAL22V10';\n"
                                                                 "A, B pin 1, 2;\n"
                                                                 "Y, Z pin 15, 16;\n"
                                                                 "equations\n"
                                                                 "    Z = A & B;\n"
                                                                 "    enable Y = !Z;\n"
                                                                 "    Y = 1;\n"
                                                                 "test_vectors ([A, B] -> [Y, Z])\n"
                                                                 "    [0, 0] -> [1, 0];\n"
                                                                 "    [1, 1] -> [.Z., 1];\n"
                                                                 "    [0, 0] -> [1, 0];\n"
                                                                 "end readback;\n";
    int code = 0;
    std::string log = volm(dir.file("readback.vlm"), dir.file("out"), "", code);
    EXPECT_EQ(code, 0) << log;
    EXPECT_FALSE(contains(log, "fails")) << log;
    EXPECT_TRUE(fs::exists(dir.file("out/readback.jed"))) << log;
#endif
}

}  // namespace
