// The shipped examples go through the real chain with the device library
// found beside the programs, without any setting.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Runs volm through the shell on each listed example and judges it by its exit status and by the
// files left in that example's own output folder. The file checks are compiled in only with the
// chain programs they name, so a partial build still tests the exit status.
TEST(examples, each_goes_through_the_chain_that_is_built) {
    for (const char* name : {"decoder", "counter", "enable", "gal_decoder", "gal_counter", "traffic_light",
                             "seven_segment", "updown_counter"}) {
        fs::path out = fs::current_path() / ("tmp_example_" + std::string(name));
        // Files left by an earlier run would otherwise satisfy the exists checks below.
        fs::remove_all(out);
        // The log sits beside the output folder because the shell opens it before volm starts,
        // when the folder has just been removed.
        std::string command = std::string("env -u VOLMDEV '") + VOLM_PROGRAM_DIR + "/volm' '" + VOLM_SOURCE_DIR +
                              "/examples/" + name + ".vlm' -o '" + out.string() + "' >'" + out.string() +
                              ".log' 2>&1 </dev/null";
        int status = std::system(command.c_str());
        // WEXITSTATUS means something only after a normal exit; a failure here also ends the loop,
        // leaving later examples untried.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << name << ": see " << out << ".log";
#if defined(VOLM_HAS_RECAST)
        EXPECT_FALSE(fs::exists(out / (std::string(name) + ".tm1")));  // an intermediate, removed
#endif
#if defined(VOLM_HAS_RECAST) && defined(VOLM_HAS_REDUCE) && defined(VOLM_HAS_ARRAYGEN) && defined(VOLM_HAS_VOLMLIB)
        EXPECT_TRUE(fs::exists(out / (std::string(name) + ".jed"))) << name;  // named after the design
        EXPECT_FALSE(fs::exists(out / "u1.jed")) << name;
        EXPECT_TRUE(fs::exists(out / (std::string(name) + ".out"))) << name;
#endif
#if defined(VOLM_HAS_VECGRADE)
        EXPECT_TRUE(fs::exists(out / (std::string(name) + ".rpt"))) << name;
#endif
    }
}

}  // namespace
