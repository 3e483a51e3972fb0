// What a run leaves and says, through the real chain: the files named after
// the design, the record of which design wrote them, failing vectors at
// their line with exit code 2, PROM designs, and designs with nothing to
// build. Then the readers the driver uses for this, on their own.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "volm/results.h"

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Sorted because a directory is listed in no fixed order and the tests compare whole lists. Byte
// order puts ".volm-files" first and "gal-u1.jed" before "gal.out". The folder has to exist, or
// the iterator throws.
std::vector<std::string> files_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const char and_failing[] =
    "module andgate;\nU1 device 'P16L8';\nA pin 1; B pin 2; Y pin 19;\nequations\nY = A & B;\n"
    "test_vectors ([A, B] -> Y)\n[0,0] -> 0;\n[1,0] -> 1;\n[1,1] -> 1;\nend andgate;\n";
const char and_passing[] =
    "module andgate;\nU1 device 'P16L8';\nA pin 1; B pin 2; Y pin 19;\nequations\nY = A & B;\n"
    "test_vectors ([A, B] -> Y)\n[0,0] -> 0;\n[1,0] -> 0;\n[1,1] -> 1;\nend andgate;\n";
// Two devices without test vectors: the lists below expect one .jed per device for it and no .rpt.
const char two_devices[] =
    "module two;\nU1 device 'P16L8';\nA pin 1; Y pin 19;\nU2 device 'P16L8';\nB pin 1; Z pin 19;\n"
    "equations\nY = !A;\nZ = !B;\nend two;\n";
// (addr == 1) is a single bit, so 0x06 is cut to its lowest bit, 0, and the equation gives 0 at
// address 1 where the vector asks for 6. The design therefore ends with exit code 0 only as long
// as its vectors aren't checked.
const char rom[] =
    "module rom;\nU1 device 'PROM32X8';\nA0 pin 10; A1 pin 11; A2 pin 12; A3 pin 13; A4 pin 14;\n"
    "D0 pin 1; D1 pin 2; D2 pin 3; D3 pin 4; D4 pin 5; D5 pin 6; D6 pin 7; D7 pin 9;\n"
    "addr = [A4, A3, A2, A1, A0];\ndata = [D7, D6, D5, D4, D3, D2, D1, D0];\n"
    "equations\ndata = (addr == 1) & 0x06;\ntest_vectors (addr -> data)\n1 -> 6;\nend rom;\n";

class results : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::current_path() / ("tmp_results_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "work");
    }

    // Runs volm in `dir` (relative to root) with the arguments as a shell
    // line; keeps its messages in err_ and returns its exit code.
    int volm(const std::string& dir, const std::string& args) {
        // The log lies in root_, outside work and out, so it doesn't show up in the file lists the
        // tests compare.
        fs::path log = root_ / "volm.log";
        std::string command = "cd '" + (root_ / dir).string() + "' && env -u VOLMDEV '" VOLM_PROGRAM_DIR "/volm' " +
                              args + " >'" + log.string() + "' 2>&1 </dev/null";
        int status = std::system(command.c_str());
        err_ = read(log);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool says(const std::string& text) const { return err_.find(text) != std::string::npos; }

    fs::path root_;
    std::string err_;
};

#if defined(VOLM_HAS_RECAST) && defined(VOLM_HAS_REDUCE) && defined(VOLM_HAS_ARRAYGEN) && \
    defined(VOLM_HAS_VECGRADE) && defined(VOLM_HAS_VOLMLIB)

TEST_F(results, files_are_named_after_the_design) {
    struct {
        const char* design;
        const char* text;
        const char* options;
        std::vector<std::string> files;  // what the run leaves, besides the record
    } cases[] = {
        {"dec.vlm", and_passing, "", {"dec.jed", "dec.out", "dec.rpt"}},
        {"two.vlm", two_devices, "", {"two-u1.jed", "two-u2.jed", "two.out"}},
        {"gen.vlm", and_passing, "-g", {"gen.inc", "gen.jed", "gen.out", "gen.rpt"}},
        {"rom.vlm", rom, "", {"rom.out", "rom.p88"}},  // a PROM gets Intel hex without -t
        {"rom.vlm", rom, "-t 83", {"rom.out", "rom.p83"}},
        {"rom.vlm", rom, "-t 82", {"rom.out", "rom.p82"}},
    };
    for (const auto& c : cases) {
        // The runs pass no -o, so the results land in the folder volm runs in. It is emptied for
        // each case because the list must match exactly; the design sits one level up and stays
        // out of it.
        fs::remove_all(root_ / "work");
        fs::create_directories(root_ / "work");
        write(root_ / c.design, c.text);
        ASSERT_EQ(volm("work", std::string("../") + c.design + " " + c.options), 0) << c.design << "\n" << err_;
        std::vector<std::string> expected = c.files;
        expected.push_back(".volm-files");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(files_in(root_ / "work"), expected) << c.design << " " << c.options;
        std::string listing;
        for (const std::string& f : c.files) listing += " " + f;
        EXPECT_TRUE(says("files in .:" + listing + "\n")) << err_;
        // Every file left is recorded as this design's.
        const std::string record = read(root_ / "work" / ".volm-files");
        // A record line is the file's name, a tab and the design's resolved path; resolved,
        // because the command names it as "../dec.vlm".
        for (const std::string& f : c.files)
            EXPECT_NE(record.find(f + "\t" + fs::weakly_canonical(root_ / c.design).string() + "\n"), std::string::npos)
                << record;
    }
}

TEST_F(results, two_designs_in_one_folder_keep_their_files_and_a_file_of_another_run_is_named) {
    write(root_ / "dec38.vlm", and_passing);
    write(root_ / "gal.vlm", two_devices);
    ASSERT_EQ(volm("work", "../dec38.vlm"), 0) << err_;
    ASSERT_EQ(volm("work", "../gal.vlm"), 0) << err_;
    EXPECT_EQ(files_in(root_ / "work"),
              (std::vector<std::string>{".volm-files", "dec38.jed", "dec38.out", "dec38.rpt", "gal-u1.jed",
                                        "gal-u2.jed", "gal.out"}));
    EXPECT_FALSE(says("writes over")) << err_;

    // The same run again: its own files, nothing to say.
    ASSERT_EQ(volm("work", "../dec38.vlm"), 0) << err_;
    EXPECT_FALSE(says("writes over")) << err_;

    // Another design of the same name writes over them, and says so; a
    // file of the device's name that the user keeps there stays as it is.
    write(root_ / "other" / "dec38.vlm", and_passing);
    write(root_ / "work" / "u1.jed", "mine");
    // The same file name from another folder gives the same result names, but the resolved path
    // differs from the recorded one, and that tells the two designs apart.
    ASSERT_EQ(volm("work", "../other/dec38.vlm"), 0) << err_;
    const std::string first = fs::weakly_canonical(root_ / "dec38.vlm").string();
    for (const char* f : {"dec38.out", "dec38.rpt", "dec38.jed"})
        EXPECT_TRUE(says("volm: writes over '" + std::string(f) + "', which the run of '" + first + "' wrote\n"))
            << f << "\n" << err_;
    EXPECT_EQ(read(root_ / "work" / "u1.jed"), "mine");

    // A file no run wrote is named too.
    write(root_ / "work" / "gal-u1.jed", "by hand");
    // The record still lists gal-u1.jed from the first run of gal.vlm; it has to go, or the file
    // would count as that design's own.
    fs::remove(root_ / "work" / ".volm-files");
    ASSERT_EQ(volm("work", "../gal.vlm"), 0) << err_;
    EXPECT_TRUE(says("volm: writes over 'gal-u1.jed', which no volm run wrote in this folder\n")) << err_;
}

TEST_F(results, a_failing_vector_fails_the_run_at_its_line_and_leaves_no_fuse_file) {
    write(root_ / "and.vlm", and_failing);
    EXPECT_EQ(volm(".", "and.vlm -o out"), 2) << err_;
    EXPECT_TRUE(says("Vector 2 fails\n pin 19 expected H, simulated L\n")) << err_;  // VECGRADE's own
    // VECGRADE gives the number of the vector and of the pin; volm turns these into the line in
    // the design, 8 for vector 2, and the signal name Y.
    EXPECT_TRUE(says("and.vlm:8: vector 2 fails: pin Y expected H, simulated L\n")) << err_;
    EXPECT_TRUE(says("volm: and.jed removed: a test vector of U1 fails")) << err_;
    EXPECT_TRUE(says("volm: and.vlm: test vectors fail (exit code 2); files in out: and.out and.rpt\n")) << err_;
    EXPECT_FALSE(says(" done, last pass")) << err_;
    // The fuse file is gone while .out and .rpt stay, so the folder holds no .jed for a design its
    // vectors contradict.
    EXPECT_EQ(files_in(root_ / "out"), (std::vector<std::string>{".volm-files", "and.out", "and.rpt"}));

    // The same design with the vector right: exit 0 and its JEDEC file.
    write(root_ / "and.vlm", and_passing);
    EXPECT_EQ(volm(".", "and.vlm -o out"), 0) << err_;
    EXPECT_TRUE(fs::exists(root_ / "out" / "and.jed"));
}

TEST_F(results, a_prom_design_gets_its_hex_file_and_its_vectors_a_note) {
    write(root_ / "rom.vlm", rom);
    EXPECT_EQ(volm(".", "rom.vlm -o out"), 0) << err_;
    EXPECT_TRUE(says("volm: VECGRADE does not model the PROM32X8 (U1); its test vectors are not checked\n")) << err_;
    EXPECT_FALSE(says("VECGRADE Version")) << err_;  // not run at all
    // The check begins at the colon, so it doesn't depend on how the design's name is shown. 6 is
    // 110 in binary, whose lowest bit is the 0 in the message; column 22 is where 0x06 starts.
    EXPECT_TRUE(says(":8:22: warning: the constant 6 meets a single-bit operand of '&' and is cut to one bit, 0; "
                     "a set of one signal per bit keeps every bit\n"
                     "data = (addr == 1) & 0x06;\n"
                     "                     ^\n"))
        << err_;
    // The first Intel hex record: 2 data bytes, address 0000, type 02 (segment base), base 0000.
    // The bytes add up to 04, and the checksum FC brings the sum to 100 hex, which is 0 in one
    // byte.
    EXPECT_EQ(read(root_ / "out" / "rom.p88").substr(0, 15), ":020000020000FC");
}

#endif

// Stands outside the #if above, so it runs in builds without the later passes too; it can, since
// the run ends before RECAST.
TEST_F(results, a_design_with_nothing_to_build_is_an_error) {
    struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "e.vlm: error: the design holds no module, so there is nothing to build (a design starts with "
             "'module NAME;')\n"},
        {"\" only a comment\n", "e.vlm: error: the design holds no module"},
        {"module m;\nequations\nend m;\n", "e.vlm: error: the design declares no device, so there is no fuse file to make\n"},
    };
    for (const auto& c : cases) {
        fs::remove_all(root_ / "out");
        write(root_ / "e.vlm", c.text);
        EXPECT_EQ(volm(".", "e.vlm -o out"), 1) << c.text << "\n" << err_;
        EXPECT_TRUE(says(c.message)) << c.text << "\n" << err_;
        EXPECT_FALSE(says(" done, last pass")) << err_;
        EXPECT_FALSE(says("RECAST Version")) << err_;
        // files_in throws if out isn't there, so the run must have created the folder even though
        // it fails. The record may be in it and is left out of the count.
        std::vector<std::string> left = files_in(root_ / "out");
        left.erase(std::remove(left.begin(), left.end(), ".volm-files"), left.end());
        EXPECT_TRUE(left.empty()) << c.text << " left " << (left.empty() ? "" : left.front());
    }
}

#if defined(VOLM_HAS_VOLMLIB)
TEST_F(results, a_pass_run_by_its_full_path_from_another_folder_finds_the_library_beside_it) {
    write(root_ / "work" / "and.vlm", and_passing);
    // PATH holds just the system folders and VOLMDEV is unset, so neither can lead parse to its
    // library; what is left is the place of the program itself.
    std::string command = "cd '" + (root_ / "work").string() + "' && env -u VOLMDEV PATH=/usr/bin:/bin '" +
                          VOLM_PROGRAM_DIR "/parse' -Iand.vlm -Oand.tm1 >'" + (root_ / "parse.log").string() +
                          "' 2>&1 </dev/null";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << read(root_ / "parse.log");
    EXPECT_TRUE(fs::exists(root_ / "work" / "and.tm1"));
    // Beside the .tm1, the positions volm reads: the vector's line among them.
    EXPECT_NE(read(root_ / "work" / "and.pos").find("\nvector U1 2 8:1\n"), std::string::npos)
        << read(root_ / "work" / "and.pos");
}
#endif

TEST(result_names, one_device_takes_the_design_name_several_add_the_reference) {
    // The number of devices decides, not the reference: with 1, "U1" is dropped; with 2 or 3 the
    // reference is added in small letters, so "Ctl" becomes "ctl".
    EXPECT_EQ(volm::result_name("dec38", "U1", 1, ".jed"), "dec38.jed");
    EXPECT_EQ(volm::result_name("dec38", "U1", 2, ".jed"), "dec38-u1.jed");
    EXPECT_EQ(volm::result_name("gal", "Ctl", 3, ".inc"), "gal-ctl.inc");
}

TEST(grading_messages, failures_by_device_with_their_pins_and_a_part_not_modelled) {
    // A failure takes its device from the last _device line before it, and its pins from the pin
    // lines that follow directly. Vector 3 gets pins 19 and 18; under Vector 1 an empty line and
    // other text come between, so pin 5 is dropped.
    volm::grading_messages m = volm::read_grading_messages(
        "module m\n_device U1\ngrading..\nVector 3 fails\n pin 19 expected H, simulated L\n"
        " pin 18 expected L, simulated Z\n\n_device U2\ngrading.\nVector 1 fails\n\nnot a pin line\n"
        " pin 5 expected H, simulated L\n? Fatal error: device PROM32X8 not supported\n");
    // An ASSERT, as the lines below index the list; an EXPECT would go on and read past the end of
    // a shorter one.
    ASSERT_EQ(m.failures.size(), 2u);
    EXPECT_EQ(m.failures[0].device, "U1");
    EXPECT_EQ(m.failures[0].number, 3);
    ASSERT_EQ(m.failures[0].pins.size(), 2u);
    EXPECT_EQ(m.failures[0].pins[1].pin, 18);
    EXPECT_EQ(m.failures[0].pins[1].expected, 'L');
    EXPECT_EQ(m.failures[0].pins[1].simulated, 'Z');
    EXPECT_EQ(m.failures[1].device, "U2");
    EXPECT_TRUE(m.failures[1].pins.empty());  // a pin line after other text belongs to no vector
    EXPECT_EQ(m.unsupported, "PROM32X8");
}

}  // namespace
