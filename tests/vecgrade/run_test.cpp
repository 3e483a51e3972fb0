// Whole runs: the .out path with its modules and devices, the JEDEC path,
// the status line, the coverage line and the run's closing lines.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../full_disk.h"
#include "passlib/pass_framework.h"
#include "vecgrade/messages.h"
#include "vecgrade/status.h"
#include "vecgrade_test_support.h"

namespace {

using vgtest::contains;
using vgtest::run;

const std::string banner = "\nVECGRADE Version 1.20\n";
const std::string complete = "VECGRADE complete. Time: 0 seconds\n";

// P16L8 fixture: pin 19 = /(pin 2 & pin 3), always enabled; every other
// product line intact (always LOW).
std::vector<uint8_t> nand_fuses() {
    std::vector<uint8_t> f(2048, 1);
    for (int c = 0; c < 32; ++c) f[static_cast<std::size_t>(c)] = 0;       // enable row of pin 19: always HIGH
    for (int c = 0; c < 32; ++c) f[static_cast<std::size_t>(32 + c)] = 0;  // first term of pin 19
    f[32 + 0] = 1;                                                        // pin 2 true column
    f[32 + 4] = 1;                                                        // pin 3 true column
    return f;
}

// Pins 1..20 applied then expected: pin 19 expects `out`.
std::string t_vector(char in2, char in3, char out) {
    std::string applied(20, 'X'), expect(20, 'X');
    applied[1] = in2;
    applied[2] = in3;
    expect[18] = out;
    return applied + expect + ";\n";
}

std::string out_file(const std::vector<std::string>& vectors) {
    std::string s = "P f;V200;\nM D4\"demo S5;3P16L8 u1;1 2 P0 0 a;1 3 P0 0 b;1 13 P0 0 y;5 demo;$\n"
                    "BP0 P3=P1&P2;$\nCP0 P3=P1&P2;$";
    s += vgtest::j_block(0, nand_fuses(), 2, 64);
    s += "\nUP0\n13 7 1;\n$\nTP0\n";
    for (const std::string& v : vectors) s += v;
    return s + "$\n$\n";
}

TEST(Run, OutPathGradesEachDevice) {
    vgtest::device_path devices(vgtest::fixture_devices());
    vgtest::temp_dir dir;
    std::string in = dir.write("demo.out", out_file({t_vector('0', '0', 'H'), t_vector('1', '1', 'L'),
                                                     t_vector('0', '1', 'H'), t_vector('1', '0', 'H'),
                                                     t_vector('1', '1', 'H'), t_vector('0', '0', 'H')}));
    vgtest::run_result r = run({"-I" + in, "-Uc"});
    EXPECT_EQ(r.exit_code, 0);
    // Four vectors pass, the fifth fails: four dots, the message on a line
    // of its own; the passing vectors expose the term's stuck-at-0 faults
    // (vector 2) and both stuck-at-1 faults (vectors 3 and 4), the enable
    // row has no intact fuse.
    EXPECT_EQ(r.err, banner + "module demo\n_device u1\ngrading....\nVector 5 fails\n pin 19 expected H, simulated L\n\n 100.0% coverage of device u1\n" +
                         complete);
}

TEST(Run, DeviceWithoutFusesIsIgnored) {
    vgtest::device_path devices(vgtest::fixture_devices());
    vgtest::temp_dir dir;
    std::string in = dir.write("t.out", "P f;V200;\nM S3;3P16L8 first;3P16L8 second;5 two;$\n"
                                        "TP1\n" + t_vector('0', '0', 'H') + "$\n" +
                                        "BP0 P1=P1;$" + vgtest::j_block(0, nand_fuses(), 2, 64) + "\n$\n");
    std::string report = dir.file("t.rpt");
    vgtest::run_result r = run({"-I" + in, "-L" + report});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, banner + "module two\n_device second\nWarning - no fuses specified, device ignored\n"
                              "_device first\nproducing report\n 0.0% coverage of device first\n" + complete);
    std::string text = vgtest::read_file(report);
    std::size_t body = text.find("\n\n");
    ASSERT_NE(body, std::string::npos);
    EXPECT_EQ(text.substr(0, 23), "VECGRADE Version 1.20  ");
    EXPECT_EQ(text.substr(body, text.find("Warning -") + 45 - body),
              "\n\nInput file: " + in + "\n"
              + std::string(26, '=') + " two " + std::string(26, '=') + "\n" +
              std::string(21, '-') + " second (P16L8) " + std::string(20, '-') + "\n\n"
              "Warning - no fuses specified, device ignored\n");
}

TEST(Run, JedecPathHeaderAndUnsupportedDevice) {
    vgtest::device_path devices(vgtest::fixture_devices());
    vgtest::temp_dir dir;
    std::string in = dir.write("n.jed", vgtest::jedec_text(nand_fuses(), 20, {"X11XXXXXXNXXXXXXXXLN"}));
    std::string report = dir.file("n.rpt");
    vgtest::run_result r = run({"-I" + in, "-NP16L8", "-UC", "-L" + report});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, banner + "grading.\nproducing report\n 50.0% coverage \n" + complete);
    std::string text = vgtest::read_file(report);
    std::string rule(57, '=');
    EXPECT_TRUE(contains(text, "\n\n" + rule + "\nInput file: " + in + " Device type: P16L8\n\n"));

    std::string prom = dir.write("p.jed", "*L0 0*\x03");
    r = run({"-I" + prom, "-NPROM32X8"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, banner + "Fatal error: device PROM32X8 not supported\n");
}

TEST(Run, StandardInputAndNothingSelected) {
    vgtest::device_path devices(vgtest::fixture_devices());
    vgtest::run_result r = run({"-NP16L8"}, vgtest::jedec_text(nand_fuses(), 20, {"X11XXXXXXNXXXXXXXXLN"}));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, banner + "Input from terminal (stdin)\n 0.0% coverage \n" + complete);
}

TEST(Run, JedecFileGivenWithoutDeviceNameStopsAtItsStx) {
    vgtest::temp_dir dir;
    std::string in = dir.write("x.jed", vgtest::jedec_text(nand_fuses(), 20, {}));
    vgtest::run_result r = run({"-I" + in});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, banner + "Intermediate file error: file not produced by VOLM 2.0x\n"
                              "                       : probably a JEDEC file, use the -N flag\n");
}

TEST(Run, DebugPrintouts) {
    vgtest::device_path devices(vgtest::fixture_devices());
    vgtest::temp_dir dir;
    std::string in = dir.write("n.jed", vgtest::jedec_text(nand_fuses(), 20, {"X11XXXXXXNXXXXXXXXLN"}));
    vgtest::run_result r = run({"-I" + in, "-NP16L8", "-Uc", "--NoQr"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(contains(r.err, "*** Fuse Map ***\n   0: " + std::string(32, '-') + "\n  32: X---X" + std::string(27, '-') +
                                    "\n  64: " + std::string(32, 'X') + "\n"))
        << r.err;
    EXPECT_TRUE(contains(r.err, "*** Input Vectors ***\n  1: X11XXXXXXNXXXXXXXX0N -> XXXXXXXXXNXXXXXXXXLN\n")) << r.err;
    // Pin 19's term: two intact fuses, each with both faults; after the
    // vector (one HIGH term) the stuck-at-0 faults are detected.
    EXPECT_TRUE(contains(r.err, "*** Original Faults ***\n   0: " + std::string(32, '-') + " " + std::string(32, '-') +
                                    "\n  32: #---#" + std::string(27, '-') + " #---#" + std::string(27, '-') + "\n"))
        << r.err;
    EXPECT_TRUE(contains(r.err, "*** Covered Faults ***\n   0: " + std::string(32, '-') + " " + std::string(32, '-') +
                                    "\n  32: 0---0" + std::string(27, '-') + " #---#" + std::string(27, '-') + "\n"))
        << r.err;
}

TEST(StatusLine, DotsWrapAfterColumnSixty) {
    std::ostringstream err;
    passlib::set_err(&err);
    vecgrade::status_line status;
    status.label("grading");
    for (int k = 0; k < 60; ++k) status.dot();
    status.end();
    status.label("writing output");
    status.end();
    status.end();
    passlib::set_err(nullptr);
    EXPECT_EQ(err.str(), "grading" + std::string(54, '.') + "\n" + std::string(6, '.') + "\nwriting output\n");
}

TEST(Run, PerDeviceOutputFiles) {
    vgtest::device_path devices(vgtest::fixture_devices());
    vgtest::temp_dir dir;
    std::string in = dir.write("demo.out", out_file({t_vector('1', '1', 'L')}));
    // Named after the device's design name, lower case, behind the -J prefix.
    vgtest::run_result r = run({"-I" + in, "-Ucg", "-O", "-UV", "-J" + dir.file("Out-")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::string vec = vgtest::read_file(dir.file("Out-u1.vec"));
    EXPECT_EQ(vec.substr(0, 5), "* 20\n") << r.err;
    r = run({"-I" + in, "-Ucg", "-O", "-J" + dir.file("missing/")});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(contains(r.err, "Fatal error: can't open output file '" + dir.file("missing/u1.inc") + "'\n")) << r.err;
}

// Two devices whose vectors list input pin 1 among the outputs, expecting
// the C applied to it: a V field cannot carry both, and the warning about it
// comes once in the run, on the error stream and in the report, however many
// vectors and devices need it.
TEST(Run, DependentVectorWarningOncePerRun) {
    vgtest::device_path devices(vgtest::fixture_devices());
    vgtest::temp_dir dir;
    auto t_row = [](char in1, char in2, char in3, char expect1, char out19) {
        std::string applied(20, 'X'), expect(20, 'X');
        applied[0] = in1;
        applied[1] = in2;
        applied[2] = in3;
        expect[0] = expect1;
        expect[18] = out19;
        return applied + expect + ";\n";
    };
    std::string text = "P f;V200;\nM S3;3P16L8 first;3P16L8 second;5 two;$\n";
    for (int device = 0; device < 2; ++device) {
        const std::string p = "P" + std::to_string(device);
        text += "B" + p + " P1=P1;$" + vgtest::j_block(device, nand_fuses(), 2, 64) + "\nT" + p + "\n" +
                t_row('C', '0', '0', 'C', 'H') + t_row('0', '1', '1', 'X', 'L') + t_row('C', '0', '1', 'C', 'H') + "$\n";
    }
    std::string in = dir.write("two.out", text + "$\n");
    std::string report = dir.file("two.rpt");
    vgtest::run_result r = run({"-I" + in, "-Uc", "-O", "-UJ", "-J" + dir.file(""), "-L" + report});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string warning = vecgrade::text(vecgrade::msg::dependent_warning);
    EXPECT_EQ(warning,
              "\nWarning: this design is dependent on how the test vectors are applied\n"
              "         to the device.  Thus, the vectors may fail unexpectedly.\n");
    auto occurrences = [&](const std::string& hay) {
        int n = 0;
        for (std::size_t at = hay.find(warning); at != std::string::npos; at = hay.find(warning, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(occurrences(r.err), 1) << r.err;
    EXPECT_EQ(occurrences(vgtest::read_file(report)), 1);
    // It comes while the first device's file is written, before the second
    // device is read.
    EXPECT_TRUE(contains(r.err, "_device first\ngrading...\nwriting output" + warning + "\nproducing report")) << r.err;
    EXPECT_LT(r.err.find(warning), r.err.find("_device second"));
    // Both files hold every vector, the expected code printed where the
    // pair has no character of its own.
    for (const char* name : {"first.jed", "second.jed"}) {
        std::string jed = vgtest::read_file(dir.file(name));
        EXPECT_TRUE(contains(jed, "V0001 C00XXXXXXNXXXXXXXXHN*")) << name << "\n" << jed;
        EXPECT_TRUE(contains(jed, "V0002 011XXXXXXNXXXXXXXXLN*")) << name << "\n" << jed;
        EXPECT_TRUE(contains(jed, "V0003 C01XXXXXXNXXXXXXXXHN*")) << name << "\n" << jed;
    }
}

TEST(Run, FailedWriteIsReported) {
    vgtest::device_path devices(vgtest::fixture_devices());
    vgtest::temp_dir dir;
    std::string in = dir.write("n.jed", vgtest::jedec_text(nand_fuses(), 20, {"X11XXXXXXNXXXXXXXXLN"}));
    std::string got = full_disk::run([&] {
        vgtest::run_result r = run({"-I" + in, "-NP16L8", "-Ucg", "-O" + dir.file("out.jed")});
        return std::to_string(r.exit_code) + "\n" + r.err;
    });
    EXPECT_TRUE(got.starts_with("1\n")) << got;
    EXPECT_TRUE(contains(got, "writing output\n? util: Error -- trouble writing output file\n")) << got;
}

TEST(Messages, EveryEntryHasItsText) {
    for (int id = 0; id < static_cast<int>(vecgrade::msg::count_); ++id)
        EXPECT_STRNE(vecgrade::text(static_cast<vecgrade::msg>(id)), "") << id;
}

}  // namespace
