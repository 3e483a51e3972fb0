// Real fuse files written by other tools and programmers: VECGRADE reads
// each with the library part and -N without a false error, and the fuse
// array it reads equals the one jedutil (an independent JEDEC reader) reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "passlib/pass_framework.h"
#include "vecgrade/jedec_reader.h"
#include "vecgrade/test_model.h"
#include "vecgrade_test_support.h"

namespace {

// One fuse file and the library parts that may describe it. Each entry becomes a test of its own,
// which compares the fuses with jedutil and then runs the whole program on the file.
struct corpus_file {
    const char* file;
    std::vector<const char*> parts;  // library names, the first one found is used
};

const corpus_file corpus[] = {
    {"54weasels__sun3_60__pal__jedec__1564-02.jed", {"P16R4"}},
    {"54weasels__sun3_60__pal__jedec__1567-01.jed", {"P16L8"}},
    {"54weasels__sun3_60__pal__jedec__1580-01.jed", {"P16R6"}},
    {"54weasels__sun3_60__pal__jedec__1581-01.jed", {"P20L8"}},
    {"54weasels__sun3_60__pal__jedec__1587-01.jed", {"P20R4"}},
    {"54weasels__sun3_60__pal__jedec__1588-01.jed", {"P20R6"}},
    {"54weasels__sun3_60__pal__jedec__1594-01.jed", {"P16R8"}},
    {"54weasels__sun3_60__pal__jedec__1595-01.jed", {"P20X10"}},
    {"54weasels__sun3_60__pal__jedec__1596-01.jed", {"P20X8"}},
    {"RichCini__LomasBoards__Color_Magic__pals__u16__U16.jed", {"GAL22V10"}},
    {"breadboardinglabs__DeskPro386_16__PALASM__D4-SCMDD__D4-SCMDD.jed", {"GAL16V8_C", "G16V8C"}},
    {"breadboardinglabs__DeskPro386_16__PALASM__D4-SMSCD__D4-SMSCD.jed", {"GAL16V8_R", "G16V8R"}},
    {"dev-zzo__jedisasm__examples__J102-U14-PAL16L8.JED", {"P16L8"}},
    {"habib256__POM2__docs__Chat_Mauve_eve_PLA.jed", {"F82S100"}},
    {"mamedev__mame__src__regtests__jedutil__jeds__pal10h8__pal10h8.jed", {"P10H8"}},
    {"mamedev__mame__src__regtests__jedutil__jeds__pal10l8__pal10l8.jed", {"P10L8"}},
    {"mamedev__mame__src__regtests__jedutil__jeds__pal12l6.jed", {"P12L6"}},
    {"mamedev__mame__src__regtests__jedutil__jeds__pal14h4.jed", {"P14H4"}},
    {"mamedev__mame__src__regtests__jedutil__jeds__pal16c1__pal16c1.jed", {"P16C1"}},
    {"mamedev__mame__src__regtests__jedutil__jeds__pal16h2__pal16h2.jed", {"P16H2"}},
    {"mamedev__mame__src__regtests__jedutil__jeds__pal16l2.jed", {"P16L2"}},
    {"mamedev__mame__src__regtests__jedutil__jeds__pal16rp4__pal16rp4.jed", {"P16RP4"}},
    {"mamedev__mame__src__regtests__jedutil__jeds__pal20l10__pal20l10.jed", {"P20L10"}},
    {"mamedev__mame__src__regtests__jedutil__jeds__pal20x4__pal20x4.jed", {"P20X4"}},
    {"mamedev__mame__src__regtests__jedutil__jeds__pls153__pls153.jed", {"F82S153"}},
};

std::string corpus_dir() { return std::string(VOLM_SHARED_DIR) + "/corpus/jed"; }

// The command succeeds only where jedutil is installed. Without it the fuse comparison is left out
// and the other checks still run.
bool have_jedutil() { return std::system("jedutil -viewlist > /dev/null 2>&1") == 0; }

// jedutil's fuse map of a JEDEC file: 1 = blown, as in the file.
bool jedutil_fuses(const std::string& jed, const std::string& bin, std::vector<uint8_t>& blown) {
    std::string cmd = "jedutil -convert '" + jed + "' '" + bin + "' > /dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) {
        // jedutil refuses a transmission checksum that does not match the
        // bytes (files whose line ends were changed after writing): read a
        // copy with the dummy checksum 0000 instead.
        std::string text = vgtest::read_file(jed);
        std::size_t etx = text.find('\x03');
        // The checksum is the four characters after ETX. A file without ETX, or with fewer than
        // four characters behind it, cannot be patched and counts as a failure.
        if (etx == std::string::npos || etx + 5 > text.size()) return false;
        text.replace(etx + 1, 4, "0000");
        std::string copy = bin + ".jed";
        std::ofstream(copy, std::ios::binary) << text;
        cmd = "jedutil -convert '" + copy + "' '" + bin + "' > /dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return false;
    }
    std::string bytes = vgtest::read_file(bin);
    if (bytes.size() < 4) return false;
    uint32_t count = 0;
    // The output starts with the fuse count in four bytes, highest first, so 00 00 08 00 means
    // 2048 fuses.
    for (int i = 0; i < 4; ++i) count = (count << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    blown.assign(count, 0);
    // Fuses are packed eight to a byte, lowest bit first: fuse 10 is bit 2 of byte 5, counting the
    // four bytes of the header. If the file is too short, the remaining fuses stay 0.
    for (uint32_t f = 0; f < count && 4 + f / 8 < bytes.size(); ++f)
        blown[f] = (static_cast<unsigned char>(bytes[4 + f / 8]) >> (f % 8)) & 1;
    return true;
}

class CorpusFile : public ::testing::TestWithParam<corpus_file> {};

TEST_P(CorpusFile, ReadsLikeJedutilWithoutFalseErrors) {
    const corpus_file& c = GetParam();
    std::string path = corpus_dir() + "/" + c.file;
    // The corpus may be absent on a machine, and then the test is skipped and does not fail.
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "corpus not found: " << path;
    std::unique_ptr<passlib::device_description> device;
    std::string part;
    // The parts are tried in order, and the name that was found is kept because the program run
    // below needs it for -N.
    for (const char* name : c.parts)
        if ((device = vgtest::library_device(name))) {
            part = name;
            break;
        }
    if (!device) GTEST_SKIP() << "no library part for " << c.file;

    std::vector<uint8_t> intact(static_cast<std::size_t>(device->fuse_count), 0);
    vecgrade::vector_list vectors(device->pin_count);
    std::ostringstream err;
    // Messages from the reader are collected in err, so an empty string afterwards proves that it
    // reported nothing. The stream is local, so the redirection is undone before the test goes on.
    passlib::set_err(&err);
    std::ifstream in(path, std::ios::binary);
    vecgrade::read_jedec(in, intact.data(), device->fuse_count, vectors);
    passlib::set_err(nullptr);
    EXPECT_EQ(err.str(), "") << part;

    if (have_jedutil()) {
        vgtest::temp_dir dir;
        std::vector<uint8_t> blown;
        ASSERT_TRUE(jedutil_fuses(path, dir.file("f.bin"), blown));
        EXPECT_EQ(static_cast<long>(blown.size()), static_cast<long>(device->fuse_count)) << part;
        // If the counts differ, the check above has already reported it. Comparing only the common
        // part keeps the loop inside both arrays.
        std::size_t n = std::min(blown.size(), intact.size());
        int differ = 0;
        // The two arrays have opposite senses, 1 for intact in one and 1 for blown in the other,
        // so equal values mean that the readers disagree.
        for (std::size_t f = 0; f < n; ++f) differ += intact[f] == blown[f];
        EXPECT_EQ(differ, 0) << part << ": fuses read differently from jedutil";
    }

    // The whole program: a clean run, or the device is one the model does
    // not simulate (FPLAs, GALs) and the run says so.
    vecgrade::test_model model;
    // Whether the model accepts the device decides which outcome the program must show: exit code
    // 0 with a coverage line, or exit code 1 with a fatal error that names the part.
    bool supported = model.build(*device, intact.data());
    vgtest::device_path devices(vgtest::library_dir());
    vgtest::run_result r = vgtest::run({"-I" + path, "-N" + part, "-Uc"});
    if (supported) {
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_FALSE(vgtest::contains(r.err, "Illegal JEDEC field")) << r.err;
        EXPECT_FALSE(vgtest::contains(r.err, "Too many fuses")) << r.err;
        EXPECT_TRUE(vgtest::contains(r.err, "coverage")) << r.err;
    } else {
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_TRUE(vgtest::contains(r.err, "Fatal error: device " + part + " not supported\n")) << r.err;
    }
}

std::string name_of(const ::testing::TestParamInfo<corpus_file>& info) {
    std::string s;
    // Test names may hold only letters, digits and underscores, so other characters become
    // underscores and the name stops at the first dot: "1564-02.jed" gives "1564_02". Two files
    // that differ only in replaced characters would clash. The cast is needed because isalnum is
    // undefined for negative values.
    for (const char* p = info.param.file; *p && *p != '.'; ++p) s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return s;
}

INSTANTIATE_TEST_SUITE_P(Jed, CorpusFile, ::testing::ValuesIn(corpus), name_of);

}  // namespace
