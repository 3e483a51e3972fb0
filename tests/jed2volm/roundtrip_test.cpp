// Fuse maps read back, compiled again by volm and compared by function with
// the map they came from: a random design on every PAL, GAL and FPLA of
// the library, every corpus file of a library part, the PALs moved onto
// GALs, and the vendor's two PAL-to-GAL16V8 conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <regex>

#include "jed2volm/function_compare.h"
#include "jed2volm/fuse_reading.h"
#include "jed2volm/vlm_writer.h"
#include "jed_run.h"
#include "passlib/pass_framework.h"

namespace {

using namespace jed2volm;

struct devices_here {
    devices_here() { setenv("VOLMDEV", VOLM_BIN_DIR, 1); }
} devices_here_;

std::vector<std::string> library_parts() {
    std::vector<std::string> parts;
    for (const auto& e : fs::directory_iterator(fs::path(VOLM_SOURCE_DIR) / "devices" / "parts")) {
        std::string stem = e.path().stem().string();
        if (e.path().extension() == ".dev" && stem.rfind("prom", 0) != 0) parts.push_back(stem);
    }
    std::sort(parts.begin(), parts.end());
    return parts;
}

function_verdict compare(const read_design& a, const read_design& b) {
    if (a.device->kind == 'F') return compare_read_function(a, b);
    return compare_function(*a.device, a.fuses, *b.device, b.fuses);
}

std::string verdict_text(const function_verdict& v) {
    if (!v.same) return "DIFFERS: " + v.difference;
    return std::string("same function ") + (v.exhaustive ? "on every input and register state (" : "on random states (") +
           std::to_string(v.cases) + " cases)";
}

struct trip {
    std::string error;        // a refusal of JED2VOLM, or volm's failure
    function_verdict verdict;
    int volm_code = -1;
};

// Reads `jedec` for `part`, writes the design (for `target` if given),
// compiles it and compares the new map with `reference` read for `ref_part`.
trip travel(const std::string& jedec, const std::string& part, const std::string& target, const fs::path& folder,
            const std::string& ref_part = {}) {
    trip t;
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ostringstream quiet;
    passlib::set_err(&quiet);
    std::string vlm;
    read_design original;
    try {
        original = read_fuses(jedec, part);
        write_options o;
        o.module_name = "trip";
        o.target = target;
        vlm = write_volm(original, o);
    } catch (const passlib::pass_error& e) {
        t.error = e.text();
    }
    passlib::set_err(nullptr);
    if (!t.error.empty()) return t;
    spill(folder / "trip.vlm", vlm);
    chain_result r = run_volm(folder / "trip.vlm", folder / "out");
    t.volm_code = r.code;
    if (r.code != 0) {
        t.error = "volm exit " + std::to_string(r.code) + ": " + r.messages.substr(r.messages.size() > 600 ? r.messages.size() - 600 : 0);
        return t;
    }
    passlib::set_err(&quiet);
    read_design again = read_fuses(slurp(folder / "out" / "trip.jed"), target.empty() ? original.part : target);
    read_design reference = ref_part.empty() ? std::move(original) : read_fuses(jedec, ref_part);
    passlib::set_err(nullptr);
    t.verdict = compare(reference, again);
    return t;
}

TEST(RoundTrip, ARandomDesignOnEveryLibraryPartProgramsItsFunctionAgain) {
    uint32_t seed = 1;
    for (const std::string& part : library_parts()) {
        auto device = passlib::load_device(part);
        std::string jedec = jedec_text(random_fuses(*device, seed++));
        trip t = travel(jedec, part, "", fs::current_path() / "tmp_jed_parts" / part);
        std::cout << "  " << device->part_name << ": " << (t.error.empty() ? verdict_text(t.verdict) : t.error.substr(0, 200)) << "\n";
        EXPECT_TRUE(t.error.empty()) << part << ": " << t.error;
        EXPECT_TRUE(t.verdict.same) << part << ": " << t.verdict.difference;
    }
}

TEST(RoundTrip, EveryCorpusFileOfALibraryPartProgramsItsFunctionAgain) {
    int read = 0;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(VOLM_SHARED_DIR) / "corpus" / "jed")) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        std::string jedec = slurp(f);
        std::ostringstream quiet;
        passlib::set_err(&quiet);
        std::string part;
        try {
            part = read_fuses(jedec, "").part;
        } catch (const passlib::pass_error& e) {
            std::cout << "  " << f.filename().string() << ": not read (" << e.text().substr(0, e.text().find('\n', 1)) << ")\n";
        }
        passlib::set_err(nullptr);
        if (part.empty()) continue;
        ++read;
        trip t = travel(jedec, "", "", fs::current_path() / "tmp_jed_corpus" / f.stem());
        std::cout << "  " << f.filename().string() << " (" << part << "): "
                  << (t.error.empty() ? verdict_text(t.verdict) : t.error) << "\n";
        EXPECT_TRUE(t.error.empty()) << f << ": " << t.error;
        EXPECT_TRUE(t.verdict.same) << f << ": " << t.verdict.difference;
    }
    EXPECT_GT(read, 0) << "no corpus file named a library part";
}

// A header that names a "22V10" with the GAL22V10's 5892 fuses (QF) is a
// GAL22V10: read as the P22V10 (5828 fuses) its signature and mode fuses
// would be too many, fuse by fuse.
TEST(RoundTrip, AFileNamingA22v10WithTheGalsFuseCountIsReadAsTheGal) {
    const fs::path f = fs::path(VOLM_SHARED_DIR) / "corpus" / "jed" / "RichCini__LomasBoards__Color_Magic__pals__u16__U16.jed";
    if (!fs::exists(f)) GTEST_SKIP() << f << " not in the corpus";
    const std::string jedec = slurp(f);
    ASSERT_NE(jedec.find("QF5892"), std::string::npos);
    std::ostringstream said;
    passlib::set_err(&said);
    read_design d = read_fuses(jedec, "");
    passlib::set_err(nullptr);
    EXPECT_EQ(d.part, "GAL22V10");
    EXPECT_EQ(said.str().find("Too many fuses"), std::string::npos) << said.str();
    EXPECT_EQ(said.str().find("Warning"), std::string::npos) << said.str();
    // Named by -N, the part stays the one given.
    passlib::set_err(&said);
    EXPECT_EQ(read_fuses(jedec, "P22V10").part, "P22V10");
    passlib::set_err(nullptr);
}

// Which GAL each PAL moves onto, and whether a random design on it can:
// no GAL has an output on the P6L16's and P8L14's pins 1 to 3, nor the
// GAL20V8 on pins 14 and 23; the 20X parts' exclusive ORs move only where
// their single sum fits the 22V10's cell (the test below).
struct move_case {
    const char* part;
    const char* target;
    bool moves;
    const char* refusal;  // a piece of the message when it does not
};
const move_case moves[] = {
    {"p10h8", "GAL16V8", true, ""},   {"p10l8", "GAL16V8", true, ""},   {"p10p8", "GAL16V8", true, ""},
    {"p12h6", "GAL16V8", true, ""},   {"p12l6", "GAL16V8", true, ""},   {"p12p6", "GAL16V8", true, ""},
    {"p14h4", "GAL16V8", true, ""},   {"p14l4", "GAL16V8", true, ""},   {"p14p4", "GAL16V8", true, ""},
    {"p16h2", "GAL16V8", true, ""},   {"p16l2", "GAL16V8", true, ""},   {"p16p2", "GAL16V8", true, ""},
    {"p16h8", "GAL16V8", true, ""},   {"p16l8", "GAL16V8", true, ""},   {"p16p8", "GAL16V8", true, ""},
    {"p16r4", "GAL16V8", true, ""},   {"p16r6", "GAL16V8", true, ""},   {"p16r8", "GAL16V8", true, ""},
    {"p16rp4", "GAL16V8", true, ""},  {"p16rp6", "GAL16V8", true, ""},  {"p16rp8", "GAL16V8", true, ""},
    {"p16c1", "GAL16V8", true, ""},
    {"p14h8", "GAL20V8", true, ""},   {"p14l8", "GAL20V8", true, ""},   {"p16h6", "GAL20V8", true, ""},
    {"p16l6", "GAL20V8", true, ""},   {"p18h4", "GAL20V8", true, ""},   {"p18l4", "GAL20V8", true, ""},
    {"p20h2", "GAL20V8", true, ""},   {"p20l2", "GAL20V8", true, ""},   {"p20l8", "GAL20V8", true, ""},
    {"p20r4", "GAL20V8", true, ""},   {"p20r6", "GAL20V8", true, ""},   {"p20r8", "GAL20V8", true, ""},
    {"p12h10", "GAL22V10", true, ""}, {"p12l10", "GAL22V10", true, ""}, {"p20l10", "GAL22V10", true, ""},
    {"p20r4", "GAL22V10", true, ""},  {"p20r8", "GAL22V10", true, ""},  {"p20l8", "GAL22V10", true, ""},
    {"p12h10", "GAL20V8", false, "has no output on pin"},
    {"p6l16", "GAL22V10", false, "has no output on pin"},
    {"p8l14", "GAL22V10", false, "has no output on pin"},
};

TEST(Retarget, EveryPalAGalCanEmulateMovesWithItsFunctionAndTheOthersAreRefusedWithTheOutput) {
    uint32_t seed = 100;
    for (const move_case& m : moves) {
        auto device = passlib::load_device(m.part);
        std::string jedec = jedec_text(random_fuses(*device, seed++));
        trip t = travel(jedec, m.part, m.target, fs::current_path() / "tmp_jed_moves" / (std::string(m.part) + "-" + m.target), m.part);
        std::cout << "  " << device->part_name << " -> " << m.target << ": "
                  << (t.error.empty() ? verdict_text(t.verdict) : "refused: " + t.error.substr(0, t.error.find('\n', 1)))
                  << "\n";
        if (m.moves) {
            EXPECT_TRUE(t.error.empty()) << m.part << " -> " << m.target << ": " << t.error;
            EXPECT_TRUE(t.verdict.same) << m.part << " -> " << m.target << ": " << t.verdict.difference;
        } else {
            EXPECT_NE(t.error.find(m.refusal), std::string::npos) << m.part << " -> " << m.target << ": " << t.error;
            EXPECT_NE(t.error.find("cannot move"), std::string::npos) << t.error;
        }
    }
}

TEST(Retarget, TheTwentyXRegistersExclusiveOrIsOneSumOnTheGal22v10OrRefusedNamingTheOutput) {
    for (const char* part : {"p20x4", "p20x8", "p20x10"}) {
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            auto device = passlib::load_device(part);
            std::string jedec = jedec_text(random_fuses(*device, 300 + seed));
            trip t = travel(jedec, part, "GAL22V10", fs::current_path() / "tmp_jed_xor" / (std::string(part) + std::to_string(seed)), part);
            std::cout << "  " << part << " seed " << seed << " -> GAL22V10: "
                      << (t.error.empty() ? verdict_text(t.verdict) : "refused: " + t.error.substr(0, t.error.find('\n', 1))) << "\n";
            if (t.error.empty()) EXPECT_TRUE(t.verdict.same) << part << ": " << t.verdict.difference;
            else EXPECT_TRUE(std::regex_search(t.error, std::regex("output 'Q[0-9]+' cannot move: .*exclusive OR"))) << t.error;
        }
        // On the GAL20V8 the registers of pins 14 and 23 have no cell.
        auto device = passlib::load_device(part);
        trip t = travel(jedec_text(random_fuses(*device, 7)), part, "GAL20V8", fs::current_path() / "tmp_jed_xor" / "g20", part);
        EXPECT_NE(t.error.find("cannot move"), std::string::npos) << part;
    }
}

// `volm old.pal --for GAL`: the PAL source compiled for its own part, read
// back and compiled for the GAL, must program what the PAL programs, and
// its function table must pass on the GAL; a PAL the GAL cannot take is
// refused with JED2VOLM's reason and leaves no fuse file.
TEST(Retarget, APalSourceCompiledForAGalProgramsThePalsFunction) {
    const fs::path fixtures = fs::path(VOLM_SOURCE_DIR) / "tests" / "pal2volm" / "fixtures";
    // The output folder relative, as a user gives it.
    auto volm = [](const fs::path& source, const std::string& extra, const fs::path& folder) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        return run_program(std::string("'") + VOLM_PROGRAM + "' '" + source.string() + "' -o '" + fs::relative(folder).string() + "'" + extra,
                           folder.parent_path() / (folder.filename().string() + ".log"));
    };
    for (const auto& [file, gal] : {std::pair{"counter16r4", "GAL16V8"}, std::pair{"select20l8", "GAL20V8"}}) {
        const fs::path source = fixtures / (std::string(file) + ".pal");
        const fs::path base = fs::current_path() / "tmp_jed_pal_for" / file;
        chain_result pal = volm(source, "", base / "pal");
        ASSERT_EQ(pal.code, 0) << pal.messages;
        chain_result moved = volm(source, std::string(" --for ") + gal, base / "gal");
        ASSERT_EQ(moved.code, 0) << moved.messages;
        EXPECT_NE(moved.messages.find(std::string("read back for the ") + gal), std::string::npos) << moved.messages;
        std::ostringstream quiet;
        passlib::set_err(&quiet);
        read_design original = read_fuses(slurp(base / "pal" / (std::string(file) + ".jed")), "");
        read_design again = read_fuses(slurp(base / "gal" / (std::string(file) + ".jed")), gal);
        passlib::set_err(nullptr);
        EXPECT_EQ(again.family, gal);
        function_verdict v = compare_function(*original.device, original.fuses, *again.device, again.fuses);
        std::cout << "  " << file << ".pal --for " << gal << " (" << again.part << "): " << verdict_text(v) << "\n";
        EXPECT_TRUE(v.same) << file << ": " << v.difference;
        EXPECT_FALSE(fs::exists(base / "gal" / (std::string(file) + "~for"))) << "work folder left behind";
    }
    const fs::path base = fs::current_path() / "tmp_jed_pal_for" / "toggle20x10";
    chain_result refused = volm(fixtures / "toggle20x10.pal", " --for GAL16V8", base);
    EXPECT_EQ(refused.code, 1) << refused.messages;
    EXPECT_NE(refused.messages.find("moves only onto a part of as many pins"), std::string::npos) << refused.messages;
    EXPECT_FALSE(fs::exists(base / "toggle20x10.jed"));
}

// The vendor's conversions of a PAL10H8 and a PAL10L8: the PAL map is built
// from the GAL file's own equations (its design written for the PAL), moved
// back onto the GAL16V8 by JED2VOLM and volm, and must program what the
// vendor's GAL file programs.
TEST(Retarget, TheVendorsPal10h8AndPal10l8ConversionsProgramTheSameFunctionAsOurs) {
    const fs::path dir = fs::path(VOLM_SHARED_DIR) / "corpus" / "vendor" / "gal16v8";
    for (const auto& [file, pal] : {std::pair{"pal10h8-to-gal16v8.jed", "P10H8"}, std::pair{"pal10l8-to-gal16v8.jed", "P10L8"}}) {
        std::string vendor = slurp(dir / file);
        fs::path folder = fs::current_path() / "tmp_jed_vendor" / pal;
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ostringstream quiet;
        passlib::set_err(&quiet);
        read_design gal = read_fuses(vendor, "GAL16V8");
        write_options o;
        o.module_name = "pal";
        std::string vlm = write_volm(gal, o);
        passlib::set_err(nullptr);
        vlm = std::regex_replace(vlm, std::regex("device '[A-Z0-9_]+'"), std::string("device '") + pal + "'");
        spill(folder / "pal.vlm", vlm);
        chain_result r = run_volm(folder / "pal.vlm", folder / "pal");
        ASSERT_EQ(r.code, 0) << r.messages;
        trip t = travel(slurp(folder / "pal" / "pal.jed"), pal, "GAL16V8", folder / "moved");
        ASSERT_TRUE(t.error.empty()) << t.error;
        passlib::set_err(&quiet);
        read_design ours = read_fuses(slurp(folder / "moved" / "out" / "trip.jed"), "GAL16V8");
        read_design theirs = read_fuses(vendor, "GAL16V8");
        passlib::set_err(nullptr);
        function_verdict v = compare_function(*theirs.device, theirs.fuses, *ours.device, ours.fuses);
        std::cout << "  " << file << " (" << theirs.part << ") against ours (" << ours.part << "): " << verdict_text(v) << "\n";
        EXPECT_TRUE(v.same) << file << ": " << v.difference;
    }
}

}  // namespace
