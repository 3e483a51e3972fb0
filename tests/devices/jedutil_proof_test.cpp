// Every part of the library that jedutil knows, proven to the fuse: random
// fuse maps (and all intact, all blown) read through the description's
// layout give the same equations as jedutil reads from the same fuses; and
// the same for the real fuse files of the shared corpus.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

#include "device_test_support.h"
#include "fuse_reader.h"

using namespace passlib;

namespace {

std::set<std::string> jedutil_devices() {
    std::set<std::string> out;
    FILE* pipe = popen("jedutil -viewlist 2>/dev/null", "r");
    if (!pipe) return out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::string s(buffer);
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
        out.insert(s);
    }
    pclose(pipe);
    return out;
}

// Our part name -> jedutil's, or "" where jedutil does not know the part or
// reads it differently from the part's data (see docs/devices.md).
std::string jedutil_name(const std::string& part) {
    static const std::set<std::string> differs = {"P20C1"};
    if (differs.count(part)) return "";
    static const std::set<std::string> known = jedutil_devices();
    if (part == "P18P8") return known.count("AMPAL18P8") ? "AMPAL18P8" : "";  // jedutil knows it by its maker's name
    std::string name = part;
    if (part[0] == 'P' && std::isdigit(static_cast<unsigned char>(part[1]))) name = "PAL" + part.substr(1);
    else if (part[0] == 'F' && std::isdigit(static_cast<unsigned char>(part[1]))) name = part.substr(1);
    if (auto dash = name.find('_'); dash != std::string::npos) name.resize(dash);  // GAL16V8_R -> GAL16V8
    return known.count(name) ? name : "";
}

devtest::jedutil_style style_of(const std::string& device) {
    if (device.rfind("PAL20X", 0) == 0) return devtest::jedutil_style::enable_as_term;
    if (device.find("22V10") != std::string::npos) return devtest::jedutil_style::registered_enable_as_term;
    return devtest::jedutil_style::omit_never_enabled;
}

// Fuses the description lets the design choose: polarity, register and
// enable selections. Every other single fuse keeps the value its array
// fixes (S intact, A blown), so that the part stays in the mode described.
std::set<long> chosen_fuses(const device_description& d) {
    std::set<long> out;
    for (const auto& p : d.pins) {
        for (const storage* s : {&p.input_path.storage, &p.output_path.storage})
            if (s->storage_kind != storage_kind::none && s->storage_kind != storage_kind::registered) out.insert(s->select_fuse);
        if (!p.has_output) continue;
        const output_path& o = p.output_path;
        if (o.inversion.kind != inversion_kind::none && o.inversion.kind != inversion_kind::inverted) out.insert(o.inversion.fuse);
        if (o.enable.letter == 'F' || o.enable.letter == 'P' || o.enable.letter == 'A') out.insert(o.enable.fuse);
        if (o.term_group.kind == term_group_kind::fuse_xor) out.insert(o.term_group.selector_fuse);
    }
    return out;
}

void fix_mode_fuses(const device_description& d, devtest::fuse_list& f) {
    const std::set<long> chosen = chosen_fuses(d);
    for (const auto& a : d.arrays) {
        if (a.rows > 0) continue;
        for (long i = a.first_fuse; i <= a.last_fuse && i < static_cast<long>(f.size()); ++i)
            if (!chosen.count(i)) f[static_cast<std::size_t>(i)] = a.array_kind == 'A' ? 1 : 0;
    }
}

devtest::fuse_list uniform_map(const device_description& d, char value) {
    devtest::fuse_list f(static_cast<std::size_t>(d.fuse_count), value);
    fix_mode_fuses(d, f);
    return f;
}

devtest::fuse_list random_map(const device_description& d, std::mt19937& random) {
    devtest::fuse_list f(static_cast<std::size_t>(d.fuse_count), 1);
    for (auto& v : f) v = static_cast<char>(random() % 2);
    fix_mode_fuses(d, f);
    for (const auto& a : d.arrays) {
        if (a.rows <= 0 || a.row_length <= 1) continue;
        for (int r = 0; r < a.rows; ++r) {
            const long first = a.first_fuse + static_cast<long>(r) * a.row_length;
            const int choice = static_cast<int>(random() % 10);
            const int kept = a.array_kind == 'P' ? a.row_length : a.kept_fuses;
            for (int c = 0; c < a.row_length; ++c) {
                char v = 1;
                if (choice == 0) v = 0;                                  // all intact: never true
                else if (choice >= 4 && c < kept) v = random() % 9 == 0 ? 0 : 1;  // a few literals
                if (c >= kept) v = static_cast<char>(random() % 2);      // OR part of an FPLA row
                f[static_cast<std::size_t>(first + c)] = v;
            }
        }
    }
    return f;
}

class JedutilProof : public devtest::scratch_test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        const std::string saved = path ? path : "/usr/bin:/bin";
        devtest::scratch_test::SetUp();
        setenv("PATH", saved.c_str(), 1);  // jedutil is found on the caller's PATH
        if (!devtest::have_jedutil()) GTEST_SKIP() << "jedutil (Debian mame-tools) is not installed";
    }
    // Compares our reading of `fuses` with jedutil's; returns false on a difference.
    bool agree(const device_description& d, const std::string& device, const devtest::fuse_list& fuses,
               const std::string& what) {
        const std::string path = root + "/probe.jed";
        devtest::write_jedec(path, fuses);
        bool ok = false;
        auto theirs = devtest::jedutil_equations(path, device, ok);
        EXPECT_TRUE(ok) << device << " refused " << what;
        const std::string diff = devtest::differences(theirs, devtest::model_equations(d, fuses, style_of(device)));
        EXPECT_EQ(diff, "") << d.part_name << " as " << device << ", " << what;
        return diff.empty();
    }
};

TEST_F(JedutilProof, EveryKnownPartReadsLikeJedutil) {
    std::mt19937 random(2024);
    int proven = 0;
    std::set<std::string> names;
    for (const auto& file : devtest::dev_files(VOLM_PARTS_DIR)) {
        auto d = devtest::load_text(devtest::read_text(file));
        const std::string device = jedutil_name(d->part_name);
        if (device.empty() || d->kind == 'R') continue;
        bool good = agree(*d, device, uniform_map(*d, 0), "all intact") && agree(*d, device, uniform_map(*d, 1), "all blown");
        for (int i = 0; good && i < 12; ++i) good = agree(*d, device, random_map(*d, random), "random map " + std::to_string(i));
        proven += good;
        if (good) names.insert(d->part_name);
    }
    EXPECT_GE(proven, 49);  // every part jedutil knows, as of this library
    for (const char* must : {"P16L8", "P16RP8", "P20X10", "P22V10", "GAL22V10", "F82S100", "F82S153", "GAL16V8_R4",
                             "GAL16V8_C", "GAL16V8_S", "GAL20V8_R", "GAL20V8_C", "GAL20V8_S", "P10P8", "P12P6", "P14P4",
                             "P16P2", "P18P8", "P6L16", "P8L14"})
        EXPECT_TRUE(names.count(must)) << must << " was not proven";
}

// Real fuse files from other tools and programmers.
TEST_F(JedutilProof, CorpusFilesReadLikeJedutil) {
    const std::string dir = VOLM_SHARED_DIR "/corpus/jed/";
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no shared corpus";
    const std::pair<const char*, const char*> files[] = {
        {"54weasels__sun3_60__pal__jedec__1564-02.jed", "P16R4"},
        {"54weasels__sun3_60__pal__jedec__1567-01.jed", "P16L8"},
        {"54weasels__sun3_60__pal__jedec__1580-01.jed", "P16R6"},
        {"54weasels__sun3_60__pal__jedec__1581-01.jed", "P20L8"},
        {"54weasels__sun3_60__pal__jedec__1587-01.jed", "P20R4"},
        {"54weasels__sun3_60__pal__jedec__1588-01.jed", "P20R6"},
        {"54weasels__sun3_60__pal__jedec__1594-01.jed", "P16R8"},
        {"54weasels__sun3_60__pal__jedec__1595-01.jed", "P20X10"},
        {"54weasels__sun3_60__pal__jedec__1596-01.jed", "P20X8"},
        {"dev-zzo__jedisasm__examples__J102-U14-PAL16L8.JED", "P16L8"},
        {"mamedev__mame__src__regtests__jedutil__jeds__pal10h8__pal10h8.jed", "P10H8"},
        {"mamedev__mame__src__regtests__jedutil__jeds__pal10l8__pal10l8.jed", "P10L8"},
        {"mamedev__mame__src__regtests__jedutil__jeds__pal12l6.jed", "P12L6"},
        {"mamedev__mame__src__regtests__jedutil__jeds__pal14h4.jed", "P14H4"},
        {"mamedev__mame__src__regtests__jedutil__jeds__pal16c1__pal16c1.jed", "P16C1"},
        {"mamedev__mame__src__regtests__jedutil__jeds__pal16h2__pal16h2.jed", "P16H2"},
        {"mamedev__mame__src__regtests__jedutil__jeds__pal16l2.jed", "P16L2"},
        {"mamedev__mame__src__regtests__jedutil__jeds__pal16rp4__pal16rp4.jed", "P16RP4"},
        {"mamedev__mame__src__regtests__jedutil__jeds__pal20l10__pal20l10.jed", "P20L10"},
        {"mamedev__mame__src__regtests__jedutil__jeds__pal20x4__pal20x4.jed", "P20X4"},
        {"habib256__POM2__docs__Chat_Mauve_eve_PLA.jed", "F82S100"},
        {"mamedev__mame__src__regtests__jedutil__jeds__pls153__pls153.jed", "F82S153"},
        {"RichCini__LomasBoards__Color_Magic__pals__u16__U16.jed", "GAL22V10"},
        {"breadboardinglabs__DeskPro386_16__PALASM__D4-SCMDD__D4-SCMDD.jed", "GAL16V8_C"},
        {"breadboardinglabs__DeskPro386_16__PALASM__D4-SMSCD__D4-SMSCD.jed", "GAL16V8_R4"},
    };
    for (const auto& [file, part] : files) {
        const std::string path = dir + file;
        if (!std::filesystem::exists(path)) {
            ADD_FAILURE() << "missing corpus file " << file;
            continue;
        }
        auto d = load_device(std::string(VOLM_PARTS_DIR) + "`" + part);
        const devtest::fuse_list fuses = devtest::read_jedec(path, d->fuse_count);
        ASSERT_EQ(fuses.size(), static_cast<std::size_t>(d->fuse_count)) << file;
        const std::string device = jedutil_name(part);
        ASSERT_FALSE(device.empty()) << part;
        bool ok = false;
        auto theirs = devtest::jedutil_equations(path, device, ok);
        if (!ok) {
            // jedutil refuses a transmission checksum that no longer matches
            // (files whose line ends were changed after they were written):
            // it reads a copy with the same fuses instead.
            const std::string copy = root + "/copy.jed";
            devtest::write_jedec(copy, fuses);
            theirs = devtest::jedutil_equations(copy, device, ok);
        }
        ASSERT_TRUE(ok) << file;
        EXPECT_EQ(devtest::differences(theirs, devtest::model_equations(*d, fuses, style_of(device))), "") << file;
    }
}

}  // namespace
