// The chain driver: its options, the order of the passes and their command
// lines, stopping at a failing or missing pass, and what it leaves behind.
// The real PARSE runs; the later passes are stand-in scripts that log their
// command line and write the file named by -O.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "volm/driver.h"

namespace {

namespace fs = std::filesystem;

// Returns the whole file, or an empty string when it cannot be opened. A comparison with expected
// text then fails, but a test that needs to know whether the file exists has to ask separately.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces any earlier content. The file is closed on return, which matters for the scripts, since
// the system may refuse to run a program that is still open for writing.
void write(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

struct option_case {
    std::vector<std::string> args;
    const char* error;  // nullptr when accepted
};

TEST(driver_options, accepted_and_refused_command_lines) {
    const option_case cases[] = {
        {{"d.vlm"}, nullptr},
        {{"d.vlm", "-r", "3", "-t", "87", "-o", "out", "-d", "devs", "-k"}, nullptr},
        {{"--reduce", "0", "--type", "JEDEC", "--keep", "d.pal"}, nullptr},
        {{"-p", "d.asm"}, nullptr},
        {{"d.pal", "--for", "gal22v10"}, nullptr},
        {{"d.pal", "--for", "P16L8"}, "volm: --for takes GAL16V8, GAL20V8 or GAL22V10, not 'P16L8'"},
        {{"d.pal", "--for"}, "volm: --for needs a value"},
        {{}, "volm: no design given"},
        {{"d.vlm", "-r", "4"}, "volm: reduction choices are 0, 1, 2, 3, not 4"},
        {{"d.vlm", "-r", "x"}, "volm: -r needs a number, not 'x'"},
        {{"d.vlm", "-t", "84"}, "volm: fuse file types are jedec, 82, 83, 87, 88, not 84"},
        {{"d.vlm", "-o"}, "volm: -o needs a value"},
        {{"d.vlm", "-q"}, "volm: unknown option '-q'"},
        {{"a.vlm", "b.vlm"}, "volm: only one design at a time, not also 'b.vlm'"},
    };
    for (const option_case& c : cases) {
        // A row without an error text only has to be accepted; the values are checked after the
        // loop. A refused row must throw invalid_argument with exactly this text, and an exception
        // of another type leaves the loop and fails the test.
        if (!c.error) {
            EXPECT_NO_THROW(volm::parse_driver_arguments(c.args));
            continue;
        }
        try {
            volm::parse_driver_arguments(c.args);
            ADD_FAILURE() << "accepted: " << c.error;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
    // One full command line checked field by field. The type jedec is stored as 0, which is why
    // the chain test below expects -D0 on ARRAYGEN's command line.
    volm::driver_options o = volm::parse_driver_arguments({"d.vlm", "-r", "3", "-t", "jedec", "-o", "out", "-k"});
    EXPECT_EQ(o.reduction, 3);
    EXPECT_EQ(o.output_type, 0);
    EXPECT_EQ(o.output_dir, "out");
    EXPECT_TRUE(o.keep);
    EXPECT_FALSE(o.pal);
    EXPECT_TRUE(volm::parse_driver_arguments({"--pal", "d.txt"}).pal);
    EXPECT_EQ(o.target, "");
    // The target is stored in capitals however it was typed, so gal16v8 becomes GAL16V8.
    EXPECT_EQ(volm::parse_driver_arguments({"d.pal", "--for", "gal16v8"}).target, "GAL16V8");
}

// Gives each test its own folder tree with a programs folder and a place for the output. A test
// writes a design with design(), starts the driver with run(), and then looks at err_, at calls()
// and at the files in out_. Programs can be replaced or removed before the run to play a failing
// or missing pass.
class chain : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder carries the test's name, so tests do not disturb each other. It is cleared
        // here and not after the test, so the files of a failed run can still be looked at.
        root_ = fs::current_path() / ("tmp_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        bin_ = root_ / "bin";
        // The output folder is only named, not created: in most tests the driver has to create it.
        out_ = root_ / "out";
        fs::create_directories(bin_);
        fs::create_symlink(VOLM_PARSE_PROGRAM, bin_ / "parse");
        for (const char* pass : {"recast", "reduce", "arraygen", "vecgrade"}) stand_in(pass, 0);
        // A search path inherited from the caller's environment would otherwise show up in the
        // logged value and could change which device file is found.
        unsetenv("VOLMDEV");
    }

    // A pass that logs its command line (and the device search) and
    // writes the files its -O and -L name.
    void stand_in(const std::string& name, int exit_code) {
        fs::path p = bin_ / name;
        write(p, "#!/bin/sh\necho \"" + name + " $*\" >> calls.log\necho \"$VOLMDEV\" > volmdev.log\n"
                 "for a; do case $a in -O?*|-L?*) echo made > \"${a#-?}\";; esac; done\nexit " +
                     std::to_string(exit_code) + "\n");
        // The shell scripts need the execute permission, which a newly written file does not have.
        fs::permissions(p, fs::perms::owner_all);
    }

    fs::path design(const std::string& name, const std::string& text) {
        fs::path p = root_ / name;
        write(p, text);
        return p;
    }

    // Parses the arguments and runs the chain on the test's programs folder. What the run writes
    // to standard error ends up in err_, replacing the text of the previous run. The arguments are
    // parsed before the capture starts, so a refused command line throws without leaving the
    // capture open.
    int run(const std::vector<std::string>& args) {
        volm::driver_options o = volm::parse_driver_arguments(args);
        testing::internal::CaptureStderr();
        int code = volm::run_chain(o, bin_.string());
        err_ = testing::internal::GetCapturedStderr();
        return code;
    }

    std::string calls() { return read(out_ / "calls.log"); }

    fs::path root_, bin_, out_;
    std::string err_;
};

// The two designs differ only in the test vectors, and that decides whether VECGRADE has anything
// to do.
const char with_vectors[] =
    "module d; U1 device 'P16L8'; A pin 1; Y pin 19;\nequations Y = !A;\n"
    "test_vectors (A -> Y) 0 -> 1; 1 -> 0;\nend d;\n";
const char without_vectors[] = "module d; U1 device 'P16L8'; A pin 1; Y pin 19;\nequations Y = !A;\nend d;\n";

std::string devices() { return std::string(VOLM_SOURCE_DIR) + "/tests/fixtures/devices"; }

TEST_F(chain, runs_every_pass_on_the_previous_output_and_removes_the_intermediates) {
    fs::path d = design("d.vlm", with_vectors);
    // The real PARSE turns d.vlm into d.tm1. From there each logged command reads the file the one
    // before it wrote: tm1, tm2, tm3, then d.out, from which VECGRADE makes the report.
    ASSERT_EQ(run({d.string(), "-o", out_.string(), "-d", devices(), "-r", "2", "-t", "jedec"}), 0) << err_;
    EXPECT_EQ(calls(),
              "recast -Id.tm1 -Od.tm2\n"
              "reduce -Id.tm2 -Od.tm3 -R2\n"
              "arraygen -Id.tm3 -Od.out -D0\n"
              "vecgrade -Id.out -Ld.rpt -UC\n");
    EXPECT_FALSE(fs::exists(out_ / "d.tm1"));
    EXPECT_FALSE(fs::exists(out_ / "d.tm2"));
    EXPECT_FALSE(fs::exists(out_ / "d.tm3"));
    EXPECT_TRUE(fs::exists(out_ / "d.out"));
    // The device folder is searched first, then the programs' folder.
    EXPECT_EQ(read(out_ / "volmdev.log"),
              fs::relative(fs::absolute(devices()), out_).string() + ";../bin\n");
}

TEST_F(chain, keeps_the_intermediates_on_request_and_skips_vecgrade_without_vectors) {
    fs::path d = design("d.vlm", without_vectors);
    // Compared with the run before, -k keeps the three tm files, leaving out -t drops -D from
    // ARRAYGEN's line, and a design without vectors ends the log at ARRAYGEN.
    ASSERT_EQ(run({d.string(), "-o", out_.string(), "-d", devices(), "-k"}), 0) << err_;
    EXPECT_EQ(calls(), "recast -Id.tm1 -Od.tm2\nreduce -Id.tm2 -Od.tm3 -R2\narraygen -Id.tm3 -Od.out\n");
    EXPECT_TRUE(fs::exists(out_ / "d.tm1"));
    EXPECT_TRUE(fs::exists(out_ / "d.tm2"));
    EXPECT_TRUE(fs::exists(out_ / "d.tm3"));
}

// REDUCE minimises with PRESTO unless the command line or a flag of the
// design chooses.
TEST_F(chain, reduce_gets_presto_unless_the_command_line_or_the_design_chooses) {
    const std::string flagged = "module d; flag '-r0'; U1 device 'P16L8'; A pin 1; Y pin 19;\nequations Y = !A;\nend d;\n";
    struct {
        const char* what;
        std::string text;
        std::vector<std::string> extra;
        const char* reduce;
    } cases[] = {
        {"no choice", without_vectors, {}, "reduce -Id.tm2 -Od.tm3 -R2\n"},
        {"the command line", without_vectors, {"-r", "1"}, "reduce -Id.tm2 -Od.tm3 -R1\n"},
        {"the design's flag", flagged, {}, "reduce -Id.tm2 -Od.tm3\n"},
        {"the command line over the design's flag", flagged, {"-r", "3"}, "reduce -Id.tm2 -Od.tm3 -R3\n"},
    };
    for (const auto& c : cases) {
        // The log is appended to, so without this the search below would find the line of the
        // first case each time.
        fs::remove_all(out_);
        std::vector<std::string> args{design("d.vlm", c.text).string(), "-o", out_.string(), "-d", devices()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        ASSERT_EQ(run(args), 0) << c.what << err_;
        std::string log = calls();
        std::size_t at = log.find("reduce ");
        ASSERT_NE(at, std::string::npos) << c.what << log;
        // Cuts out the one line of REDUCE, its line feed included, so that an extra option at the
        // end would be noticed.
        EXPECT_EQ(log.substr(at, log.find('\n', at) + 1 - at), c.reduce) << c.what;
    }
}

TEST_F(chain, stops_at_the_first_failing_pass_and_names_it) {
    stand_in("reduce", 1);
    fs::path d = design("d.vlm", with_vectors);
    EXPECT_EQ(run({d.string(), "-o", out_.string(), "-d", devices()}), 1);
    EXPECT_EQ(calls(), "recast -Id.tm1 -Od.tm2\nreduce -Id.tm2 -Od.tm3 -R2\n");
    EXPECT_NE(err_.find("volm: REDUCE failed (exit code 1); the chain stops there"), std::string::npos) << err_;
    EXPECT_FALSE(fs::exists(out_ / "d.tm3"));
}

TEST_F(chain, a_design_with_errors_stops_at_parse) {
    fs::path d = design("d.vlm", "module d; U1 device 'P16L8'; A pin 1;\nequations Q = A;\nend d;\n");
    // The name Q is never declared, and it stands in column 11 of the second line, after the ten
    // characters of the keyword and its space. No log file may exist, since a design with errors
    // must not reach RECAST.
    EXPECT_EQ(run({d.string(), "-o", out_.string(), "-d", devices()}), 1);
    EXPECT_FALSE(fs::exists(out_ / "calls.log"));
    EXPECT_NE(err_.find("d.vlm:2:11: error: undeclared name 'Q'"), std::string::npos) << err_;
    EXPECT_NE(err_.find("volm: PARSE failed"), std::string::npos);
}

TEST_F(chain, runs_as_far_as_the_chain_is_built) {
    fs::remove(bin_ / "reduce");
    fs::path d = design("d.vlm", with_vectors);
    // A missing program is not a failure: the exit code is 0 and a message says where the chain
    // ended. This sets it apart from a pass that runs and fails.
    EXPECT_EQ(run({d.string(), "-o", out_.string(), "-d", devices()}), 0);
    EXPECT_EQ(calls(), "recast -Id.tm1 -Od.tm2\n");
    EXPECT_NE(err_.find("volm: REDUCE is not built (no reduce next to volm); the chain stops after RECAST"),
              std::string::npos)
        << err_;
    // The last file written is the run's result and stays; earlier ones go.
    EXPECT_TRUE(fs::exists(out_ / "d.tm2"));
    EXPECT_FALSE(fs::exists(out_ / "d.tm1"));
}

TEST_F(chain, finds_devices_in_its_own_folder_without_any_setting) {
    // With no -d and no VOLMDEV, the programs' folder is the one place where the part can be
    // found.
    fs::copy_file(devices() + "/p16l8.dev", bin_ / "p16l8.dev");
    fs::path d = design("d.vlm", without_vectors);
    EXPECT_EQ(run({d.string(), "-o", out_.string()}), 0) << err_;
    EXPECT_NE(calls().find("arraygen"), std::string::npos);
}

TEST_F(chain, a_pal_source_goes_through_pal2volm_first) {
    fs::path vlm = design("made.vlm", without_vectors);
    fs::path p = bin_ / "pal2volm";
    // This script takes the output name from its second argument, so it also depends on the order
    // of -I and -O. The design to copy is given by its full path, because the script runs in the
    // output folder.
    write(p, "#!/bin/sh\necho \"pal2volm $*\" >> calls.log\ncp '" + vlm.string() + "' \"${2#-O}\"\n");
    fs::permissions(p, fs::perms::owner_all);
    fs::path d = design("x.pal", "PAL16L8\n");
    EXPECT_EQ(run({d.string(), "-o", out_.string(), "-d", devices()}), 0) << err_;
    // The source is named relative to the output folder, one level up. The translated x.vlm takes
    // the design's stem, and so do the files after it.
    EXPECT_EQ(calls().substr(0, calls().find('\n')), "pal2volm -I../x.pal -Ox.vlm");
    EXPECT_NE(calls().find("recast -Ix.tm1 -Ox.tm2"), std::string::npos);
    EXPECT_TRUE(fs::exists(out_ / "x.vlm"));
}

// A PAL2VOLM stand-in that logs its command line and writes the given
// VOLM text to the file its -O names.
void pal2volm_stand_in(const fs::path& bin, const fs::path& vlm) {
    fs::path p = bin / "pal2volm";
    // Looks for -O among all the arguments, so it works in any position. The copy has the given
    // text whatever the PAL source says, so these tests check the driver's choice of passes and
    // not the translation.
    write(p, "#!/bin/sh\necho \"pal2volm $*\" >> calls.log\n"
             "for a; do case $a in -O?*) cp '" + vlm.string() + "' \"${a#-O}\";; esac; done\n");
    fs::permissions(p, fs::perms::owner_all);
}

// The file names in a folder, sorted because the iteration order is not specified. Comparing whole
// lists also catches files that should not be there.
std::vector<std::string> files_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(chain, p_says_the_design_is_a_pal_source_whatever_its_extension) {
    pal2volm_stand_in(bin_, design("made.vlm", without_vectors));
    struct {
        const char* name;
        // The last row has no option: the extension .PAL in capitals is enough by itself.
        std::vector<std::string> options;
    } cases[] = {{"a.pds", {"-p"}}, {"b.palasm", {"--pal"}}, {"c.asm", {"-p"}}, {"d.txt", {"-p"}}, {"e.PAL", {}}};
    for (const auto& c : cases) {
        fs::remove_all(out_);
        fs::path d = design(c.name, "PAL16L8\n");
        std::vector<std::string> args{d.string(), "-o", out_.string(), "-d", devices()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(run(args), 0) << c.name << "\n" << err_;
        std::string stem = fs::path(c.name).stem().string();
        EXPECT_EQ(calls().substr(0, calls().find('\n')), "pal2volm -I../" + std::string(c.name) + " -O" + stem + ".vlm")
            << c.name;
        EXPECT_NE(calls().find("recast -I" + stem + ".tm1"), std::string::npos) << c.name << calls();
    }
}

TEST_F(chain, another_extension_is_translated_when_its_first_line_names_a_pal_part) {
    pal2volm_stand_in(bin_, design("made.vlm", without_vectors));
    // The part stands on the second line behind two spaces, so the blank line and the indent must
    // be skipped when the driver looks for the first line.
    const char pal_text[] = "\n  PAL16L8\nT\nU\nV\nI1 GND\nO1 VCC\nO1 = I1\n";
    struct {
        const char* name;
        const char* text;
        bool translated;
    } cases[] = {
        {"a.asm", pal_text, true},
        {"b.txt", pal_text, true},
        {"c.palasm", "pal16r4 design\n", true},  // a GAL on the first line goes to GAL2VOLM (its own tests)
        {"d.txt", without_vectors, false},      // a VOLM source under another extension
        {"e.asm", "PALETTE 1\n", false},        // "PAL" without a part number
        {"f.vlm", pal_text, false},              // .vlm is VOLM: PARSE reads it and refuses
    };
    for (const auto& c : cases) {
        fs::remove_all(out_);
        fs::path d = design(c.name, c.text);
        // The exit code is checked only for the translated rows. Among the others some designs are
        // refused by PARSE, which is not the point here.
        int code = run({d.string(), "-o", out_.string(), "-d", devices()});
        const std::string note = "volm: '" + d.string() + "' begins with the part line";
        // When PARSE refuses the design there is no log file; the empty string then passes the
        // check that PAL2VOLM did not run.
        std::string first = fs::exists(out_ / "calls.log") ? calls().substr(0, calls().find('\n')) : "";
        if (c.translated) {
            EXPECT_EQ(code, 0) << c.name << err_;
            EXPECT_NE(err_.find(note), std::string::npos) << c.name << err_;
            // Searching backwards from position 0 can match only at the start of the text, so this
            // tests for a prefix.
            EXPECT_EQ(first.rfind("pal2volm -I../" + std::string(c.name), 0), 0u) << c.name << first;
        } else {
            EXPECT_EQ(err_.find(note), std::string::npos) << c.name << err_;
            EXPECT_EQ(first.rfind("pal2volm", 0), std::string::npos) << c.name << first;
        }
    }
    // Not taken for a PAL source and refused by PARSE: the driver says what -p does.
    fs::path d = design("g.asm", "TITLE x\nPAL16L8\n");
    EXPECT_EQ(run({d.string(), "-o", out_.string(), "-d", devices()}), 1);
    EXPECT_NE(err_.find("volm: if '" + d.string() + "' is a PAL-assembler source, say so with -p\n"), std::string::npos)
        << err_;
}

TEST_F(chain, a_long_design_name_works_under_a_short_one_and_the_files_get_the_name) {
    // 66 characters: the passes' names (63 at most) cannot hold it.
    const std::string name = "breadboardinglabs__DeskPro386_16__PALASM__D4-SROMA__D4-SROMA_rev_b";
    // The working name is five characters of prefix and the last 45 of the design's name, 50 in
    // all. With a four-character extension it makes 54, which is inside the limit of 63.
    const std::string work = "volm~" + name.substr(name.size() - 45);
    pal2volm_stand_in(bin_, design("made.vlm", with_vectors));
    fs::path d = design(name + ".pal", "PAL16L8\n");
    ASSERT_EQ(run({d.string(), "-o", out_.string(), "-d", devices(), "-k"}), 0) << err_;
    EXPECT_EQ(calls(),
              "pal2volm -I../" + name + ".pal -O" + work + ".vlm\n"
              "recast -I" + work + ".tm1 -O" + work + ".tm2\n"
              "reduce -I" + work + ".tm2 -O" + work + ".tm3 -R2\n"
              "arraygen -I" + work + ".tm3 -O" + work + ".out\n"
              "vecgrade -I" + work + ".out -L" + work + ".rpt -UC\n");
    EXPECT_NE(err_.find("volm: the passes take file names of at most 63 characters; they work on this design as '" +
                        work + "' and its files get the name '" + name + "' at the end\n"),
              std::string::npos)
        << err_;
    std::vector<std::string> left = files_in(out_);
    // The full list of what may remain. A file still under the working name would show up here as
    // an extra entry.
    std::vector<std::string> expected{name + ".out", name + ".pos", name + ".rpt", name + ".tm1", name + ".tm2",
                                      name + ".tm3", name + ".vlm", ".volm-files", "calls.log",  "volmdev.log"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    // The files are this run's: the .vlm is PAL2VOLM's, the .tm1 PARSE's.
    EXPECT_EQ(read(out_ / (name + ".vlm")), with_vectors);
    EXPECT_EQ(read(out_ / (name + ".tm1")).substr(0, 3), "P1;");

    // Without -k the intermediates go; a stale work file of an earlier run
    // that was cut off is not taken for this run's.
    fs::remove_all(out_);
    fs::create_directories(out_);
    // Put there before the run under the very name REDUCE's output will have. After the failing
    // REDUCE neither this file nor the new one may remain, under the working name or under the
    // design's.
    write(out_ / (work + ".tm3"), "stale");
    stand_in("reduce", 1);
    EXPECT_EQ(run({d.string(), "-o", out_.string(), "-d", devices()}), 1);
    left = files_in(out_);
    // Only the translated .vlm stays from this run, as it is not among the intermediates that are
    // removed without -k.
    expected = {name + ".vlm", ".volm-files", "calls.log", "volmdev.log"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

TEST_F(chain, a_design_path_too_long_for_parse_is_read_through_a_link) {
    // The two folder names, their separators and the file name come to 77 characters even without
    // the path to the test's folder, so the design's path is over 63 wherever the tests run.
    fs::path deep = root_ / std::string(40, 'a') / std::string(30, 'b');
    fs::create_directories(deep);
    fs::path d = deep / "d.vlm";
    write(d, with_vectors);
    ASSERT_EQ(run({d.string(), "-o", out_.string(), "-d", devices()}), 0) << err_;
    EXPECT_NE(err_.find("is a longer name than PARSE takes (63 characters); it reads the design as 'volm~d.vlm' in "
                        "the output folder\n"),
              std::string::npos)
        << err_;
    EXPECT_EQ(calls().substr(0, calls().find('\n')), "recast -Id.tm1 -Od.tm2");
    // symlink_status looks at the link itself. A plain exists would follow it and report a link
    // left without its target as gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(out_ / "volm~d.vlm")));
    // Removing the link must leave the file it points to untouched.
    EXPECT_EQ(read(d), with_vectors);

    // PARSE's messages name the design as it was given, not the link it
    // read; the link goes when it fails too.
    write(d, "module d; U1 device 'P16L8'; A pin 1;\nequations Q = A;\nend d;\n");
    // The failing run uses the same output folder, so a link left by the first run would be in its
    // way. The message has to start a line with the full path, line and column of the design as
    // given.
    EXPECT_EQ(run({d.string(), "-o", out_.string(), "-d", devices()}), 1);
    EXPECT_NE(err_.find("\n" + d.string() + ":2:11: error: undeclared name 'Q'\n"), std::string::npos) << err_;
    EXPECT_EQ(err_.find("volm~d.vlm:"), std::string::npos) << err_;
    EXPECT_FALSE(fs::exists(fs::symlink_status(out_ / "volm~d.vlm")));
}

// A folder or design name with a component longer than the system takes
// is reported as a name it cannot use, and no pass runs.
TEST_F(chain, names_the_system_refuses_are_reported) {
    // Common file systems take at most 255 bytes for one component, so 300 characters are refused
    // wherever the component stands in the path.
    const std::string long_part(300, 'n');
    fs::path d = design("d.vlm", without_vectors);
    struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{d.string(), "-o", (root_ / long_part).string()}, "volm: cannot use output folder '" + (root_ / long_part).string() + "'"},
        {{d.string(), "-o", (root_ / long_part / "sub").string()}, "volm: cannot use output folder '"},
        {{(root_ / long_part / "d.vlm").string(), "-o", out_.string()}, "volm: cannot open design '" + (root_ / long_part / "d.vlm").string() + "'"},
        {{(root_ / (long_part + ".vlm")).string(), "-o", out_.string()}, "volm: cannot open design '"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), 1) << c.args[0] << "\n" << err_;
        // The message must be the very first thing written, so nothing else may be reported before
        // it.
        EXPECT_EQ(err_.rfind(c.message, 0), 0u) << err_;
        EXPECT_NE(err_.find("File name too long"), std::string::npos) << err_;
    }
    EXPECT_FALSE(fs::exists(out_ / "calls.log"));
}

TEST_F(chain, refuses_a_run_that_would_write_over_the_design) {
    pal2volm_stand_in(bin_, design("made.vlm", without_vectors));
    fs::create_directories(out_);
    const std::string source = "PAL16L8\nT\nU\nV\n";
    // The design lies in the output folder under the name the translation would get: stem d with
    // .vlm. With -p the PAL2VOLM step would replace the source it is about to read.
    write(out_ / "d.vlm", source);  // a PAL source, named .vlm
    EXPECT_EQ(run({(out_ / "d.vlm").string(), "-p", "-o", out_.string(), "-d", devices()}), 1);
    EXPECT_NE(err_.find("volm: the run would write its .vlm file over the design '" + (out_ / "d.vlm").string() +
                        "'; give another output folder (-o)\n"),
              std::string::npos)
        << err_;
    // The refusal has to come before any pass runs, so the source keeps its text and no log is
    // made.
    EXPECT_EQ(read(out_ / "d.vlm"), source);
    EXPECT_FALSE(fs::exists(out_ / "calls.log"));
}

}  // namespace

TEST_F(chain, a_program_folder_too_long_for_the_device_search_is_given_through_a_link) {
    // The passes refuse a device-search entry that leaves no room for a
    // part's file name in 64 characters: the driver links such a folder
    // into the output folder for the run.
    fs::path long_bin = root_ / "a-folder-name-long-enough-that-the-device-search-refuses-it" / "bin";
    fs::create_directories(long_bin.parent_path());
    fs::rename(bin_, long_bin);
    bin_ = long_bin;
    fs::copy_file(devices() + "/p16l8.dev", bin_ / "p16l8.dev");
    fs::path probe = bin_ / "arraygen";
    write(probe, "#!/bin/sh\nfor d in $(echo \"$VOLMDEV\" | tr ';' ' '); do [ -f \"$d/p16l8.dev\" ] && echo \"$d\" > found.log; done\n"
                 "for a; do case $a in -O?*) echo made > \"${a#-?}\";; esac; done\nexit 0\n");
    fs::permissions(probe, fs::perms::owner_all);
    fs::path d = design("d.vlm", without_vectors);
    ASSERT_EQ(run({d.string(), "-o", out_.string()}), 0) << err_;
    // The entry is the bare name of the link, which resolves because the passes run in the output
    // folder.
    EXPECT_EQ(read(out_ / "found.log"), "volm~dev1\n");
    // The link serves this run only and must be gone afterwards, checked without following it.
    EXPECT_FALSE(fs::exists(fs::symlink_status(out_ / "volm~dev1")));
}
