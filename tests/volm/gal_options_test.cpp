// The signature and the security fuse of the GALs through the whole chain:
// the JEDEC file holds the signature bytes where jedutil reads them (byte 0
// at the first signature fuse, its most significant bit first) and the G
// field when the security fuse is asked for; a part without signature fuses
// refuses a signature at its source line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int run(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool have_jedutil() { return run("command -v jedutil >/dev/null 2>&1") == 0; }

// A fresh folder for one case, beside the test program.
fs::path scratch(const std::string& name) {
    fs::path p = fs::current_path() / ("tmp_gal_options_" + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Runs volm on `source` in `dir`; returns its exit code, its messages in `log`.
int run_volm(const fs::path& dir, const std::string& source, std::string& log) {
    std::ofstream(dir / "design.vlm", std::ios::binary) << source;
    int rc = run("cd '" + dir.string() + "' && env -u VOLMDEV '" + VOLM_PROGRAM_DIR +
                 "/volm' design.vlm -o out >volm.log 2>&1 </dev/null");
    log = read_file(dir / "volm.log");
    return rc;
}

// jedutil's binary form: a 32-bit big-endian fuse count, then fuse n as bit
// n mod 8 of byte n div 8.
struct fuse_image {
    uint32_t count = 0;
    std::vector<uint8_t> bytes;
    int fuse(uint32_t n) const { return (bytes.at(n / 8) >> (n % 8)) & 1; }
};

fuse_image jedutil_fuses(const fs::path& jed) {
    fs::path bin = jed.parent_path() / "fuses.bin";
    fuse_image image;
    if (run("jedutil -convert '" + jed.string() + "' '" + bin.string() + "' >/dev/null 2>&1") != 0) return image;
    std::string data = read_file(bin);
    if (data.size() < 4) return image;
    for (int i = 0; i < 4; ++i) image.count = image.count << 8 | static_cast<uint8_t>(data[static_cast<std::size_t>(i)]);
    image.bytes.assign(data.begin() + 4, data.end());
    return image;
}

struct signature_case {
    const char* name;
    const char* part;             // as the design writes it
    const char* jedutil_part;     // for jedutil -view
    int output_pin;
    const char* statements;       // put after the device line
    uint32_t fuse_count;
    uint32_t first_signature_fuse;
    std::vector<uint8_t> signature;  // the 8 bytes, byte 0 first
    bool security;
};

const std::vector<signature_case> signature_cases = {
    {"gal16v8_text", "GAL16V8", "GAL16V8", 19, "signature 'VOLM1.0';\n", 2194, 2056,
     {'V', 'O', 'L', 'M', '1', '.', '0', 0}, false},
    {"gal16v8_hex_and_security", "GAL16V8_C", "GAL16V8", 19, "signature 0x0123456789ABCDEF;\nsecurity;\n", 2194, 2056,
     {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}, true},
    {"gal16v8_simple_security_only", "GAL16V8_S", "GAL16V8", 19, "security in U1;\n", 2194, 2056,
     {0, 0, 0, 0, 0, 0, 0, 0}, true},
    {"gal20v8_text_and_security", "GAL20V8", "GAL20V8", 22, "security;\nsignature 'ABCDEFGH' in U1;\n", 2706, 2568,
     {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, true},
    {"gal22v10_hex", "GAL22V10", "GAL22V10", 23, "signature 0xFEDCBA9876543210;\n", 5892, 5828,
     {0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10}, false},
    {"gal22v10_short_number", "GAL22V10", "GAL22V10", 23, "signature 0x4142;\n", 5892, 5828,
     {0, 0, 0, 0, 0, 0, 0x41, 0x42}, false},
};

std::string design_for(const signature_case& c) {
    return std::string("module ues;\nU1 device '") + c.part + "';\n" + c.statements +
           "A, B pin 2, 3;\nY pin " + std::to_string(c.output_pin) + ";\nequations\n    Y = A & B;\nend ues;\n";
}

TEST(GalOptions, SignatureAndSecurityFuseReachTheJedecFileAsJedutilReadsThem) {
    if (!have_jedutil()) GTEST_SKIP() << "jedutil is not installed";
    for (const signature_case& c : signature_cases) {
        SCOPED_TRACE(c.name);
        fs::path dir = scratch(c.name);
        std::string log;
        ASSERT_EQ(run_volm(dir, design_for(c), log), 0) << log;
        fs::path jed = dir / "out" / "design.jed";
        std::string text = read_file(jed);
        ASSERT_FALSE(text.empty()) << log;

        fuse_image image = jedutil_fuses(jed);
        ASSERT_EQ(image.count, c.fuse_count) << "jedutil did not read the file";
        std::vector<uint8_t> read_back;
        for (uint32_t k = 0; k < 8; ++k) {
            uint8_t byte = 0;
            for (uint32_t b = 0; b < 8; ++b) byte = static_cast<uint8_t>(byte << 1 | image.fuse(c.first_signature_fuse + 8 * k + b));
            read_back.push_back(byte);
        }
        EXPECT_EQ(read_back, c.signature);
        // The AND array still holds the design: one term of two literals.
        EXPECT_EQ(run("jedutil -view '" + jed.string() + "' " + c.jedutil_part + " >'" + (dir / "view.txt").string() +
                      "' 2>&1"),
                  0);
        std::string view = read_file(dir / "view.txt");
        EXPECT_NE(view.find("o" + std::to_string(c.output_pin) + " = i2 & i3"), std::string::npos) << view;

        // The security fuse is the JEDEC G field, on a line of its own
        // before the fuse list; without the request there is none.
        std::size_t g = text.find("\r\nG1*\r\n");
        if (c.security) {
            EXPECT_NE(g, std::string::npos) << text.substr(0, 200);
            EXPECT_LT(g, text.find("\r\nL0000 "));
        } else {
            EXPECT_EQ(g, std::string::npos);
        }
    }
}

struct refused_case {
    const char* name;
    const char* part;
    const char* statements;  // the design's line 3
    const char* message;
};

const refused_case refused_cases[] = {
    {"pal16l8", "P16L8", "signature 'ABCDEFGH';",
     "design.vlm:3:1: error: U1 is a P16L8, which has no signature fuses (the GAL16V8, GAL20V8 and GAL22V10 have "
     "them)"},
    {"pal22v10", "22V10", "signature 0x01;",
     "design.vlm:3:1: error: U1 is a P22V10, which has no signature fuses; 'GAL22V10' names the GAL22V10's fuse map, "
     "which has them"},
    {"text_too_long", "GAL22V10", "signature 'StateMachine0';",
     "design.vlm:3:11: error: a signature is 8 bytes, and 'StateMachine0' has 13 characters"},
    {"number_too_wide", "GAL16V8", "signature 0x123456789ABCDEF01;",
     "design.vlm:3:11: error: a signature is 8 bytes, and '0x123456789ABCDEF01' has more"},
    {"second_signature", "GAL16V8", "signature 'A'; signature 'B';", "design.vlm:3:16: error: U1 already has a signature (line 3)"},
};

TEST(GalOptions, APartWithoutSignatureFusesOrABadSignatureIsRefusedAtItsSourceLine) {
    for (const refused_case& c : refused_cases) {
        SCOPED_TRACE(c.name);
        fs::path dir = scratch(std::string("refused_") + c.name);
        std::string source = std::string("module ues;\nU1 device '") + c.part + "';\n" + c.statements +
                             "\nA, B pin 2, 3;\nY pin 19;\nequations\n    Y = A & B;\nend ues;\n";
        std::string log;
        EXPECT_EQ(run_volm(dir, source, log), 1) << log;
        // PARSE's messages name the design as it was typed, not from the output folder.
        EXPECT_NE(log.find("\n" + std::string(c.message) + "\n"), std::string::npos) << log;
        EXPECT_FALSE(fs::exists(dir / "out" / "design.jed"));
    }
}

}  // namespace
