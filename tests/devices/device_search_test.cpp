// Finding a description: single files and libraries along ".", VOLMDEV and
// PATH or a directory list given with a backquote; the name limits, the
// warning for a library without the part, and the messages of each form.
#include <gtest/gtest.h>

#include <filesystem>

#include "device_test_support.h"

using namespace passlib;
using devtest::write_text;

namespace {

// A description whose part name tells where it was found.
std::string description(const std::string& tag) {
    return "'" + tag + "' PAL 64 1 0 63 2 32 P 0 1 0 0 I 0 1 N\n";
}

// A library in the documented layout: index offset, descriptions, index.
std::string library(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string body, index;
    const std::size_t head = 11;
    for (const auto& [name, text] : entries) {
        index += name + ".dev " + std::to_string(head + body.size()) + "\n";
        body += text;
    }
    char first[16];
    std::snprintf(first, sizeof first, "%010zu\n", head + body.size());
    return first + body + std::to_string(entries.size()) + " entries\n" + index;
}

class DeviceSearch : public devtest::scratch_test {
protected:
    std::string found(const std::string& name, device_form form = device_form::full) {
        auto d = load_device(name, form);
        return d->part_name;
    }
    // The failure of a load: family and text.
    pass_error failure(const std::string& name, device_form form = device_form::full) {
        try {
            load_device(name, form);
        } catch (const pass_error& e) {
            return e;
        }
        ADD_FAILURE() << name << " loaded";
        return pass_error(message_family::fatal, -1, "");
    }
    int warnings() const {
        const std::string text = errors.str();
        int n = 0;
        for (std::size_t at = text.find("can't find device"); at != std::string::npos;
             at = text.find("can't find device", at + 1))
            ++n;
        return n;
    }
    std::string cwd() const { return root + "/cwd"; }
};

TEST_F(DeviceSearch, UpperCaseNameFindsLowerCaseFileAndLibraryEntry) {
    write_text(cwd() + "/p16l8.dev", description("FILE"));
    EXPECT_EQ(found("P16L8"), "FILE");
    const std::string lib = dir("lib");
    write_text(lib + "/volmlib.dev", library({{"P22V10", description("ENTRY")}}));
    setenv("VOLMDEV", lib.c_str(), 1);
    EXPECT_EQ(found("p22V10"), "ENTRY");
    EXPECT_EQ(warnings(), 0);
}

TEST_F(DeviceSearch, OrderOfDirectoriesAndOfFileBeforeLibrary) {
    const std::string a = dir("a"), b = dir("b"), c = dir("c");
    // A single file beats the library of the same directory.
    write_text(a + "/volmlib.dev", library({{"part", description("LIB_A")}}));
    write_text(a + "/part.dev", description("FILE_A"));
    setenv("VOLMDEV", (a + ";" + b).c_str(), 1);
    EXPECT_EQ(found("part"), "FILE_A");
    // A library in an earlier directory beats a single file in a later one.
    std::filesystem::remove(a + "/part.dev");
    write_text(b + "/part.dev", description("FILE_B"));
    EXPECT_EQ(found("part"), "LIB_A");
    // "." comes first, then VOLMDEV, then PATH; ":" separates too.
    write_text(c + "/other.dev", description("PATH_C"));
    setenv("PATH", ("/nonexistent:" + c).c_str(), 1);
    EXPECT_EQ(found("other"), "PATH_C");
    write_text(b + "/other.dev", description("VOLMDEV_B"));
    EXPECT_EQ(found("other"), "VOLMDEV_B");
    write_text(cwd() + "/other.dev", description("DOT"));
    EXPECT_EQ(found("other"), "DOT");
}

TEST_F(DeviceSearch, WarningOncePerLoadWhenLibrariesLackThePart) {
    const std::string a = dir("a"), b = dir("b"), c = dir("c");
    write_text(a + "/volmlib.dev", library({{"x1", description("X1")}}));
    write_text(b + "/volmlib.dev", library({{"x2", description("X2")}}));
    write_text(c + "/part.dev", description("C"));
    setenv("VOLMDEV", (a + ";" + b).c_str(), 1);
    setenv("PATH", c.c_str(), 1);
    EXPECT_EQ(found("PART"), "C");
    EXPECT_EQ(errors.str(), "\nWarning: can't find device part in library file, searching path...\n");
    EXPECT_EQ(found("part"), "C");
    EXPECT_EQ(warnings(), 2) << "once per load, again for the next load";
    errors.str("");
    EXPECT_EQ(found("part", device_form::vecgrade), "C");
    EXPECT_EQ(errors.str(), "\n? Warning: can't find device 'part' in library file, searching path...\n");
}

TEST_F(DeviceSearch, UnreadableLibrariesAreSearchedPast) {
    const std::string good = dir("good");
    write_text(good + "/part.dev", description("GOOD"));
    const std::string broken[] = {
        "",                                              // empty
        "abc\n",                                         // no index offset
        "0000099999\n",                                  // offset beyond the end
        "0000000011\nnot a count\n",                     // no count
        "0000000011\n1 entries\npart.dev x\n",           // no entry offset
        "0000000011\n1 entries\npartx.dev 11\n",         // only a longer name
        "0000000011\n0 entries\npart.dev 11\n",          // count says none
    };
    std::string volmdev;
    for (std::size_t i = 0; i < std::size(broken); ++i) {
        const std::string d = dir("bad" + std::to_string(i));
        write_text(d + "/volmlib.dev", broken[i]);
        volmdev += d + ";";
    }
    setenv("VOLMDEV", (volmdev + good).c_str(), 1);
    EXPECT_EQ(found("part"), "GOOD");
    EXPECT_EQ(warnings(), 1);
}

TEST_F(DeviceSearch, IndexNamesAreCaseInsensitiveAndEntriesReadAtTheirOffset) {
    const std::string lib = dir("lib");
    std::string text = library({{"ONE", description("ONE")}, {"Two", description("TWO")}});
    write_text(lib + "/volmlib.dev", text);
    setenv("VOLMDEV", lib.c_str(), 1);
    EXPECT_EQ(found("two"), "TWO");
    EXPECT_EQ(found("One"), "ONE");
    // A broken entry is a device file error, not a reason to search on.
    write_text(lib + "/volmlib.dev", library({{"bad", "'BAD' PAL 64 1 0 63 2 32 Q\n"}}));
    const pass_error e = failure("bad");
    EXPECT_EQ(e.family(), message_family::device_file);
    EXPECT_EQ(e.text(), "\nDevice file error: 16\n");
}

TEST_F(DeviceSearch, NotFoundMessagesOfEachForm) {
    const std::string a = dir("a");
    setenv("VOLMDEV", a.c_str(), 1);
    pass_error e = failure("P16X9");
    EXPECT_EQ(e.family(), message_family::fatal);
    EXPECT_EQ(e.text(), "\nFatal error: can't open device file 'p16x9.dev'\n");
    EXPECT_EQ(e.exit_code(), 1);
    EXPECT_EQ(failure("P16X9", device_form::reduce).text(), "\nFatal error: can't open device file 'p16x9.dev'\n");
    EXPECT_EQ(failure("P16X9", device_form::vecgrade).text(), "\n? Fatal error: can't open device file 'p16x9.dev'\n");
    // With a directory list, the last full path tried.
    EXPECT_EQ(failure("/nowhere;" + a + "`P16X9").text(),
              "\nFatal error: can't open device file '" + a + "/volmlib.dev'\n");
}

TEST_F(DeviceSearch, DirectoryListReplacesTheSearchList) {
    const std::string a = dir("a"), b = dir("b");
    write_text(cwd() + "/part.dev", description("DOT"));
    write_text(b + "/part.dev", description("B"));
    EXPECT_EQ(found(a + ";" + b + "`PART"), "B");
    EXPECT_EQ(found(a + "\\;" + b + "/`PART"), "B") << "trailing separators";
    EXPECT_EQ(failure(a + "`part").family(), message_family::fatal) << "\".\" is not searched";
    EXPECT_EQ(found("`part"), "DOT") << "an empty list is the current directory";
    EXPECT_EQ(found("./`part"), "DOT");
}

TEST_F(DeviceSearch, NameLimits) {
    const std::string too_long = "\nFatal error: device file name is too long (limit = 64 characters)\n";
    // A directory whose full file name is exactly 64 characters.
    const std::string name = "part";
    std::string deep = root + "/";
    deep += std::string(64 - 4 - name.size() - deep.size() - 1, 'd');
    std::filesystem::create_directories(deep);
    ASSERT_EQ((deep + "/" + name + ".dev").size(), 64u);
    write_text(deep + "/" + name + ".dev", description("DEEP"));
    EXPECT_EQ(found(deep + "`" + name), "DEEP");
    setenv("VOLMDEV", deep.c_str(), 1);
    EXPECT_EQ(found(name), "DEEP");
    // One character more: the fatal error, for VOLMDEV and for a list.
    EXPECT_EQ(failure(name + "x").text(), too_long);
    EXPECT_EQ(failure(deep + "`" + name + "x").text(), too_long);
    // An entry of 65 characters is refused even before the name is added.
    const std::string entry65 = root + "/" + std::string(65 - root.size() - 1, 'e');
    ASSERT_EQ(entry65.size(), 65u);
    setenv("VOLMDEV", entry65.c_str(), 1);
    EXPECT_EQ(failure(name).text(), too_long);
    EXPECT_EQ(failure(name, device_form::vecgrade).text(),
              "\n? Fatal error: file name too long (limit is 64 characters)\n");
    EXPECT_EQ(failure(entry65 + "`" + name).text(), too_long);
}

// A part is loaded under the name NAME.dev, so the longest name that loads
// is 60 characters, in the current folder or from a library; a longer one
// (the text allows 63) is refused with that limit before any search.
TEST_F(DeviceSearch, PartNamesLongerThanTheLoadLimitAreRefusedWithIt) {
    const std::string longest(60, 'p'), over(61, 'p'), text_limit(63, 'p');
    write_text(cwd() + "/" + longest + ".dev", description("LONGEST"));
    EXPECT_EQ(found(longest), "LONGEST");
    const std::string lib = dir("lib");
    write_text(lib + "/volmlib.dev", library({{over, description("OVER")}, {text_limit, description("TEXT")}}));
    setenv("VOLMDEV", lib.c_str(), 1);
    for (const std::string& name : {over, text_limit}) {
        EXPECT_EQ(failure(name).text(),
                  "\nFatal error: device name '" + name + "' is too long (limit = 60 characters)\n");
        EXPECT_EQ(failure(name, device_form::vecgrade).text(),
                  "\n? Fatal error: device name '" + name + "' too long (limit is 60 characters)\n");
        EXPECT_EQ(failure(lib + "`" + name).text(),
                  "\nFatal error: device name '" + name + "' is too long (limit = 60 characters)\n");
    }
}

TEST_F(DeviceSearch, LongPathEntriesArePassedOver) {
    const std::string lib = dir("lib");
    write_text(lib + "/volmlib.dev", library({{"part", description("LIB")}}));
    const std::string long_entry = "/usr/" + std::string(70, 'l');
    const std::string fits_alone = root + "/" + std::string(62 - root.size(), 'f');  // 63 with the name too long
    setenv("PATH", (long_entry + ":" + fits_alone + ":" + lib).c_str(), 1);
    EXPECT_EQ(found("part"), "LIB");
    EXPECT_EQ(errors.str(), "");
}

}  // namespace
