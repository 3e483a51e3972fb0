/*
 * Drives ARRAYGEN inside the test process and takes its JEDEC text apart for checking. The scratch
 * constructor prepares a folder and the device search path; run() then writes the input, calls the
 * program with redirected errors and reads the output back. The remaining functions build .tm3
 * input or recompute checksums from the finished text, without calling the generator.
 */
#include "harness.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "arraygen/driver.h"
#include "passlib/pass_framework.h"

namespace agtest {

namespace fs = std::filesystem;

scratch::scratch() {
    // One generator, seeded once per process, serves every scratch, so folders differ within a run
    // and between concurrent test programs.
    static std::mt19937_64 rng{std::random_device{}()};
    dir_ = fs::temp_directory_path() / ("agtest-" + std::to_string(rng()));
    fs::create_directories(dir_);
    std::string devices = fixture("fixtures/devices") + ";" + fixture("arraygen/devices");
    setenv("VOLMDEV", devices.c_str(), 1);
}

scratch::~scratch() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void scratch::write(const std::string& name, const std::string& text) const {
    std::ofstream f(path(name), std::ios::binary);
    f << text;
}

// A file that cannot be opened reads as an empty string.
std::string scratch::read(const std::string& name) const {
    std::ifstream f(path(name), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool scratch::exists(const std::string& name) const { return fs::exists(dir_ / name); }

result scratch::run(const std::string& tm3, const std::vector<std::string>& args) const {
    write("in.tm3", tm3);
    std::vector<std::string> argv_text = {"arraygen", "-I" + path("in.tm3"), "-O" + path("in.out"),
                                          "-J" + dir_.string() + "/"};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    // These pointers refer into argv_text, which must not change from here on.
    std::vector<const char*> argv;
    for (const std::string& a : argv_text) argv.push_back(a.c_str());
    std::ostringstream err;
    passlib::set_err(&err);
    result r;
    r.code = passlib::run_pass([&] { return arraygen::run(static_cast<int>(argv.size()), argv.data()); });
    passlib::set_err(nullptr);
    // Must precede the read of in.out below, since output still buffered in an open file would be
    // missed.
    passlib::reset_state();  // closes the files of the run
    r.err = err.str();
    r.out = read("in.out");
    return r;
}

std::string tm3_header() { return "P7;\nV200;\n"; }

std::string tm3_module(const std::string& title, const std::vector<std::string>& entries, const std::string& body) {
    std::string t = "M\n";
    if (!title.empty()) t += passlib::format_text("D%x\"", static_cast<unsigned>(title.size())) + title + "\n";
    // Counts are written in hexadecimal: 16 entries give "S10;".
    t += passlib::format_text("S%x;\n", static_cast<unsigned>(entries.size()));
    for (const std::string& e : entries) t += e + ";\n";
    t += "$\n" + body + "$\n";
    return t;
}

std::string without_date(const std::string& jedec) {
    std::string::size_type a = jedec.find("Created on: ");
    if (a == std::string::npos) return jedec;
    std::string::size_type b = jedec.find("\r\n", a);
    return jedec.substr(0, a) + "Created on: DATE" + jedec.substr(b);
}

unsigned transmission_sum(const std::string& jedec) {
    std::string::size_type stx = jedec.find('\x02'), etx = jedec.find('\x03');
    unsigned sum = 0;
    for (std::string::size_type i = stx; i <= etx; ++i) sum += static_cast<unsigned char>(jedec[i]);
    return sum & 0xffffu;
}

std::string jedec_fuses(const std::string& jedec) {
    std::string bits;
    std::string::size_type at = 0;
    while ((at = jedec.find("\r\nL", at)) != std::string::npos) {
        // Starts past the line end before the L and skips to the next one, so the digits of the
        // fuse address are not taken for fuses.
        std::string::size_type start = jedec.find("\r\n", at + 2) + 2;
        std::string::size_type end = jedec.find('*', start);
        for (std::string::size_type i = start; i < end; ++i)
            if (jedec[i] == '0' || jedec[i] == '1') bits.push_back(jedec[i]);
        at = end;
    }
    return bits;
}

// The first fuse of each group of eight is bit 0: "01101111" adds F6. A short last group leaves
// its high bits zero, so "101011" adds 35 hex.
unsigned fuse_sum_of(const std::string& fuse_bits) {
    unsigned sum = 0;
    for (std::size_t byte = 0; byte * 8 < fuse_bits.size(); ++byte) {
        unsigned v = 0;
        for (std::size_t bit = 0; bit < 8 && byte * 8 + bit < fuse_bits.size(); ++bit)
            if (fuse_bits[byte * 8 + bit] == '1') v |= 1u << bit;
        sum += v;
    }
    return sum & 0xffffu;
}

std::string fixture(const std::string& relative) { return std::string(AG_TESTS_DIR) + "/" + relative; }
std::string bin_dir() { return AG_BIN_DIR; }

}  // namespace agtest
