// The devlib tool and the library it builds: every name and alias finds the
// same description as its single file; --check names file and line.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <filesystem>

#include "device_test_support.h"
#include "devices/device_check.h"

using namespace passlib;
using devtest::read_text;
using devtest::write_text;

namespace {

// The exit status and the merged output of one devlib run; status is -1 when the program could not
// be started or did not exit normally.
struct run_result {
    int status;
    std::string output;
};

// Runs devlib with the arguments (paths made by the tests, no shell
// characters in them) and collects what it writes.
run_result devlib(const std::string& args) {
    // The redirection folds error messages into standard output, so the single pipe carries both.
    const std::string command = std::string(VOLM_BIN_DIR) + "/devlib " + args + " 2>&1";
    run_result r{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) r.output += buffer;
    // pclose comes after the read loop has reached the end of the output, and it waits for the
    // program to give its status.
    const int status = pclose(pipe);
    // A program ended by a signal has no exit code. It becomes -1, which no test here takes for
    // one of the codes 0, 1 or 2.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Drops the folder and the last four characters, so "/x/p16l8.dev" gives "p16l8". The file name
// must be at least four characters long, which holds for paths from dev_files. A path without a
// slash works too, since npos + 1 is 0.
std::string base_name(const std::string& path) {
    std::string n = path.substr(path.find_last_of('/') + 1);
    n.resize(n.size() - 4);
    return n;
}

// part -> aliases, from an aliases file.
std::map<std::string, std::vector<std::string>> aliases_of(const std::string& path) {
    std::map<std::string, std::vector<std::string>> out;
    std::istringstream in(read_text(path));
    std::string line;
    while (std::getline(in, line)) {
        // Everything from the first # is cut, so a comment may fill a line or follow the aliases.
        if (auto h = line.find('#'); h != std::string::npos) line.resize(h);
        std::istringstream words(line);
        std::string part, alias;
        // Blank and comment lines yield no first word and are skipped. A part with no aliases gets
        // no entry, which is why expect_library_serves looks parts up with find.
        if (!(words >> part)) continue;
        while (words >> alias) out[part].push_back(alias);
    }
    return out;
}

// Every part and alias of the library in `lib_dir` loads the same model as
// the part's own file.
void expect_library_serves(const std::string& lib_dir, const std::vector<std::string>& files,
                           const std::map<std::string, std::vector<std::string>>& aliases) {
    for (const auto& file : files) {
        const std::string part = base_name(file);
        // The reference is read from the part's own file in the full form, once, and the models
        // from all the forms below are compared with it.
        auto expected = devtest::load_text(read_text(file));
        std::vector<std::string> names{part};
        if (auto it = aliases.find(part); it != aliases.end())
            names.insert(names.end(), it->second.begin(), it->second.end());
        for (std::string name : names) {
            // The lookup is made in upper case although file names and aliases may be lower case,
            // so this also tests that case does not matter. The unsigned char cast is needed
            // because toupper is undefined for negative values.
            for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            for (device_form form : {device_form::full, device_form::vecgrade, device_form::reduce}) {
                // A part whose own file the REDUCE form cannot read is skipped for that form, as
                // the library could not serve it either. The full and VECGRADE forms have no such
                // exception.
                if (form == device_form::reduce && devtest::error_of(read_text(file), form) != -1) continue;
                // The argument is the folder, a backtick and the name, for example out`P16L8, so
                // the library in that folder is the one consulted.
                auto d = load_device(lib_dir + "`" + name, form);
                EXPECT_TRUE(same_device(*d, *expected)) << name << " in " << lib_dir;
            }
        }
    }
}

class Devlib : public devtest::scratch_test {};

TEST_F(Devlib, BuildsALibraryThatServesEveryNameAndAlias) {
    const std::string out = dir("out");
    const std::string alias_file = root + "/aliases.txt";
    // The text mixes a comment line, a blank line, a trailing comment and both letter cases.
    // aliases_of reads it as p16r4 with pal16r4 and 16R4, and f82s100 with 82s100.
    write_text(alias_file, "# comment\np16r4 pal16r4 16R4\n\nf82s100 82s100  # FPLA\n");
    // A description without a final line end still gets one in the library.
    const std::string bare = root + "/bare.dev";
    std::string text = read_text(VOLM_FIXTURE_DIR "/prom32x8.dev");
    text = "'BARE' PROM 256 1 0 255 32 8 P 0 2 0 0 I 1 0 N O O 0 N N 1 N N";
    write_text(bare, text);
    std::vector<std::string> files = devtest::dev_files(VOLM_FIXTURE_DIR);
    std::string args = "-o " + out + "/volmlib.dev -a " + alias_file;
    for (const auto& f : files) args += " " + f;
    // The first run includes allforms.dev, which must make the whole build fail, even though the
    // other files are usable.
    auto r = devlib(args + " " + bare);
    ASSERT_EQ(r.status, 1) << "allforms cannot be read by REDUCE's form: " << r.output;
    EXPECT_NE(r.output.find("allforms.dev:25: REDUCE form: Device file error: 11"), std::string::npos) << r.output;
    EXPECT_FALSE(std::ifstream(out + "/volmlib.dev").good()) << "nothing written after an error";

    std::vector<std::string> usable;
    args = "-o " + out + "/volmlib.dev -a " + alias_file;
    for (const auto& f : files)
        if (f.find("allforms") == std::string::npos) usable.push_back(f);
    // The second run leaves out allforms.dev and keeps the file without a line end, so a record
    // that ran into its neighbour would show up in the lookups.
    usable.push_back(bare);
    for (const auto& f : usable) args += " " + f;
    r = devlib(args);
    ASSERT_EQ(r.status, 0) << r.output;
    // Success is silent: the output includes the error stream, so a stray warning would fail here.
    EXPECT_EQ(r.output, "");
    expect_library_serves(out, usable, aliases_of(alias_file));
    // SetUp points the library's error stream at errors, so this covers the load_device calls made
    // in this process, not the devlib program.
    EXPECT_EQ(errors.str(), "") << "no warning: every name is in the index";
}

TEST_F(Devlib, RefusesBadNamesAndKeepsTheOldLibrary) {
    const std::string out = dir("out");
    const std::string lib = out + "/volmlib.dev";
    // The marker text stands for an earlier library; finding it intact after each failed run shows
    // that a refusal leaves the target alone.
    write_text(lib, "old");
    const std::string p16l8 = VOLM_FIXTURE_DIR "/p16l8.dev";
    const std::string aliases = root + "/aliases.txt";
    // The three refusals are two aliases that differ only in case, an alias equal to its own part
    // name, and aliases for a part that is not on the command line.
    const std::pair<std::string, std::string> cases[] = {
        {"p16l8 16l8 16L8\n", "name '16l8' is listed twice"},
        {"p16l8 p16l8\n", "name 'p16l8' is listed twice"},
        {"p22v10 22v10\n", "aliases for 'p22v10', which is not among the files"},
    };
    for (const auto& [alias_text, message] : cases) {
        write_text(aliases, alias_text);
        auto r = devlib("-o " + lib + " -a " + aliases + " " + p16l8);
        EXPECT_EQ(r.status, 1) << alias_text;
        EXPECT_NE(r.output.find(message), std::string::npos) << r.output;
        EXPECT_EQ(read_text(lib), "old");
    }
    // Wrong usage exits with 2, apart from the 1 given for bad input: first no input file at all,
    // then an unknown option.
    EXPECT_EQ(devlib("-o " + lib).status, 2);
    EXPECT_EQ(devlib("-x " + p16l8).status, 2);
}

// -o replaces a regular file only: a link is written through and stays a
// link, a device or a folder is refused and left as it was; every write
// failure, of the library or of --list, is an error.
TEST_F(Devlib, WritesOverARegularFileOnlyAndReportsEveryWriteFailure) {
    const std::string out = dir("out");
    const std::string p16l8 = VOLM_FIXTURE_DIR "/p16l8.dev";
    write_text(out + "/volmlib.dev", "old");
    std::filesystem::create_symlink(out + "/volmlib.dev", out + "/link.dev");
    auto r = devlib("-o " + out + "/link.dev " + p16l8);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(std::filesystem::is_symlink(out + "/link.dev"));
    EXPECT_NE(read_text(out + "/volmlib.dev"), "old");
    // The link and its target share a folder, so the library written through the link is found
    // under its usual name volmlib.dev.
    EXPECT_EQ(load_device(out + "`P16L8")->part_name, "P16L8");

    // The folder itself is the first refused target; the device node joins the list only if mknod
    // succeeds, which usually needs privileges.
    std::vector<std::string> refused{out};
    // A private null device where the machine lets us make one.
    if (mknod((out + "/node").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) refused.push_back(out + "/node");
    for (const std::string& name : refused) {
        r = devlib("-o " + name + " " + p16l8);
        EXPECT_EQ(r.status, 1) << name << ": " << r.output;
        EXPECT_NE(r.output.find(name + ": not a regular file"), std::string::npos) << r.output;
    }
    if (refused.size() > 1) {
        // The node must still be a character device, which shows that devlib did not put a regular
        // file in its place.
        EXPECT_TRUE(std::filesystem::is_character_file(out + "/node"));
    }
    // The list to a standard output opened for reading only: every write
    // fails, as on a full disk.
    const std::string command = std::string(VOLM_BIN_DIR) + "/devlib --list " + p16l8 + " 2>" + out + "/err.txt 1<" + p16l8;
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(read_text(out + "/err.txt"), "devlib: cannot write the list\n");
}

TEST_F(Devlib, CheckNamesFileLineAndForm) {
    const std::string bad = root + "/bad.dev";
    write_text(bad, "'BAD' PAL 64 1 0 63 2 32 P 0\n1 0 0\n\nQ\n");
    auto r = devlib("--check " + bad + " " + VOLM_FIXTURE_DIR "/p16l8.dev");
    EXPECT_EQ(r.status, 1);
    // The whole output is compared. The good file adds nothing to it, and the total is 3 because
    // the one mistake is counted once for each form.
    EXPECT_EQ(r.output, bad + ":4: full form: Device file error: 04\n" + bad + ":4: VECGRADE form: ? Device file error: 04\n" +
                            bad + ":4: REDUCE form: Device file error: 04\n3 problem(s)\n");
    r = devlib("--check " VOLM_FIXTURE_DIR "/p16l8.dev " VOLM_FIXTURE_DIR "/p16r4.dev");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");
}

// Layout checks that catch authoring slips in a description.
TEST(DeviceCheck, LayoutSlipsAreReported) {
    // A shared start that declares 64 fuses as one array, 0 to 63, in two rows of 32. The cases
    // that use it add the pins, with one slip among them.
    const std::string head = "'T' PAL 64 1 0 63 2 32 P 0 ";
    // Each text is paired with the message it must cause. Three rows of 32 need 96 fuses where 64
    // exist, and fuse 16 lies inside the row that starts at 0. In the FPLA case 24 of the 32
    // columns belong to the AND part, so OR columns run from 24 to 31 and column 3 is refused.
    const std::pair<std::string, std::string> cases[] = {
        {head + "2 0 0 I 0 1 N O T 0 N N 3 Y N T 32 N\n", "pin 2 terms: 3 rows from fuse 0 run past the array"},
        {head + "2 0 0 I 0 1 N O T 16 N N 1 N N\n", "pin 2 terms: fuse 16 is not at the start of a row"},
        {head + "2 0 0 I 0 40 N O T 0 N N 1 N N\n", "pin 1: column 40 outside the row"},
        {head + "2 0 0 I 0 1 N O T 0 N N 1 E N 1 N\n", "pin 2: enable pin 1 is not of kind E"},
        {head + "2 0 0 I 0 1 N O T 0 N N 1 N Y D 1 -1 -1 2 1 -1 S -1 S N\n", "pin 2: register feedback pin 2 is not of kind I"},
        {head + "2 0 0 I 0 1 N O T 0 P 64 N N 1 N N\n", "pin 2 inversion: fuse 64 outside 0..63"},
        {"'T' PAL 64 1 0 63 2 32 P 2 2 0 0 I 0 1 N O T 0 N N 1 Y N T 63 N 2 1 1\n",
         "pin 2 enable select: fuse 64 outside 0..63"},
        {"'T' PAL 64 1 0 63 2 32 P 8388608 2 0 0 I 0 1 N O T 0 N N 1 N N 2 1 70 1\n", "pin 2 mode: fuse 70 outside 0..63"},
        {"'T' PAL 64 1 0 31 1 32 P 0 0 0 0\n", "fuses 32..63 lie in no array"},
        {"'T' PAL 64 2 0 63 2 32 P 32 63 1 32 S 0 0 0 0\n", "arrays overlap at fuse 32"},
        {"'T' PROM 64 1 0 63 8 8 P 0 2 0 0 I 3 0 N O T 0 N N 1 N N\n", "pin 1: address weight 3 is not a power of two"},
        {"'T' PROM 64 1 0 63 8 8 P 0 2 0 0 I 1 0 N O O 8 N N 1 N N\n", "pin 2: data bit beyond the word width"},
        {"'T' FPLA 64 1 0 63 2 32 I 24 0 1 0 0 O O 3 N N 1 N N\n", "pin 1: OR column 3 outside the OR part of the rows"},
    };
    for (const auto& [text, message] : cases) {
        auto problems = devices::check_description(text, "");
        // One slip may cause several problems, so the texts are joined and the message may come
        // from any of them.
        std::string all;
        for (const auto& p : problems) all += p.text + "\n";
        EXPECT_NE(all.find(message), std::string::npos) << text << " gave:\n" << all;
    }
    // The part name P16R4 matches the file name p16r4, so the comparison ignores case.
    EXPECT_TRUE(devices::check_description(read_text(VOLM_FIXTURE_DIR "/p16r4.dev"), "p16r4").empty());
    auto named = devices::check_description(read_text(VOLM_FIXTURE_DIR "/p16r4.dev"), "p16r6");
    // ASSERT stops the test here if the list is empty, since the next line reads its first
    // element.
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].text, "part name 'P16R4' does not match the file name 'p16r6'");
}

// The library built into the program folder holds every part of devices/
// under its name and every alias, and every part passes the checks.
TEST_F(Devlib, InstalledLibraryFindsEveryPartAndAlias) {
    const std::vector<std::string> parts = devtest::dev_files(VOLM_PARTS_DIR);
    // With no parts the loops below would check nothing, and parts.front() would be undefined.
    ASSERT_FALSE(parts.empty());
    std::string args = "--check";
    for (const auto& p : parts) args += " " + p;
    auto r = devlib(args);
    EXPECT_EQ(r.status, 0) << r.output;
    expect_library_serves(VOLM_BIN_DIR, parts, aliases_of(VOLM_ALIASES_FILE));
    // And through the search: the program folder on PATH.
    setenv("PATH", ("/usr/bin:" VOLM_BIN_DIR), 1);
    EXPECT_EQ(load_device(base_name(parts.front()))->part_name.size() > 0, true);
    EXPECT_EQ(errors.str(), "");
}

}  // namespace
