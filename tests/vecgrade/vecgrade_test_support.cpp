/*
 * Runs the program inside the test process and builds the inputs its tests feed it: device
 * descriptions, JEDEC texts and fuse blocks. A test normally sets the device search with a
 * device_path object, makes a temp_dir, writes an input there and passes its path to run, which
 * returns the exit code and both output streams. The error stream set through passlib and the
 * VOLMDEV variable are shared by the whole process, so each helper that changes one puts it back.
 * These helpers are therefore not meant for tests running in parallel threads.
 */
#include "vecgrade_test_support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "passlib/pass_framework.h"
#include "vecgrade/run.h"

namespace vgtest {

const std::string small_pal =
    "'SMALL' PAL 640 1 0 639 20 32 P 0\n"
    "10 1 0\n"
    "I 0 1 N\nI 2 3 N\nI 4 5 N\nI 6 7 N\n"
    "O T 0 N N 2 N N\n"
    "P 10 11 N T 96 Y N 2 Y N T 64 N\n"
    "C 0\n"
    "O T 192 Y N 2 E I 9 Y D 1 7 -1 11 7 -1 S -1 S N\n"
    "E\n"
    "G\n"
    "I 8 9 N\n";

// Messages go to a local stream for the length of the run. The error stream is set back to null
// before the function returns, since otherwise passlib would keep a pointer to a destroyed object.
run_result run(const std::vector<std::string>& args, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out, err;
    passlib::set_err(&err);
    vecgrade::console con{&in, &out};
    run_result r;
    r.exit_code = passlib::run_pass([&] { return vecgrade::run_program(args, con); });
    passlib::set_err(nullptr);
    r.out = out.str();
    r.err = err.str();
    return r;
}

temp_dir::temp_dir() {
    static std::mt19937_64 seed{std::random_device{}()};
    for (;;) {
        path_ = std::filesystem::temp_directory_path() / ("vecgrade-test-" + std::to_string(seed()));
        // create_directory returns false when the folder already exists, and the loop then tries
        // another random name; other failures throw.
        if (std::filesystem::create_directory(path_)) break;
    }
}

temp_dir::~temp_dir() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// Binary mode keeps line ends such as CR LF as given. The stream closes on return, so the caller
// can hand the path to a run at once.
std::string temp_dir::write(const std::string& name, const std::string& bytes) const {
    std::string p = file(name);
    std::ofstream o(p, std::ios::binary);
    o << bytes;
    return p;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Remembers whether the variable was set at all, so that the destructor can tell an empty old
// value from an absent one.
device_path::device_path(const std::string& value) {
    if (const char* v = std::getenv("VOLMDEV")) {
        old_ = v;
        had_ = true;
    }
    setenv("VOLMDEV", value.c_str(), 1);
}

device_path::~device_path() {
    if (had_) setenv("VOLMDEV", old_.c_str(), 1);
    else unsetenv("VOLMDEV");
}

std::string fixture_devices() { return VECGRADE_FIXTURE_DEVICES; }

std::unique_ptr<passlib::device_description> device_from_text(const std::string& text) {
    std::istringstream in(text + "\n");
    return passlib::read_device(in, passlib::device_form::vecgrade);
}

std::unique_ptr<passlib::device_description> fixture_device(const std::string& file) {
    std::ifstream in(fixture_devices() + "/" + file, std::ios::binary);
    return passlib::read_device(in, passlib::device_form::vecgrade);
}

std::string library_dir() { return VOLM_BIN_DIR; }

std::unique_ptr<passlib::device_description> library_device(const std::string& name) {
    if (!std::filesystem::exists(library_dir() + "/volmlib.dev")) return nullptr;
    std::ostringstream sink;
    // Loading a missing part may print messages; they go to a throwaway stream.
    passlib::set_err(&sink);
    std::unique_ptr<passlib::device_description> d;
    try {
        d = passlib::load_device(library_dir() + "`" + name, passlib::device_form::vecgrade);
    } catch (const passlib::pass_error&) {
        d = nullptr;
    }
    passlib::set_err(nullptr);
    return d;
}

std::string jedec_text(const std::vector<uint8_t>& intact, int pins, const std::vector<std::string>& vectors) {
    std::string s = "\x02test file\r\n*QP" + std::to_string(pins) + "* QF" + std::to_string(intact.size()) + "*\r\n";
    // Each field covers 32 fuses and starts with the number of its first fuse, so 2048 fuses give
    // 64 fields from L0 to L2016. An intact fuse is written as 0 and a blown one as 1, the reverse
    // of the array.
    for (std::size_t f = 0; f < intact.size(); f += 32) {
        s += "L" + std::to_string(f) + " ";
        for (std::size_t k = f; k < f + 32 && k < intact.size(); ++k) s += intact[k] ? '0' : '1';
        s += "*\r\n";
    }
    int n = 1;
    for (const std::string& v : vectors) s += "V" + std::to_string(n++) + " " + v + "*\r\n";
    // The literal is split because the hex escape would otherwise take the zeros as more of its
    // digits.
    s += "\x03""0000\r\n";
    return s;
}

bool contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

}  // namespace vgtest

namespace vgtest {

std::string j_block(int device_index, const std::vector<uint8_t>& intact, int used_rows, int rows) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "\nJP%x %x,%x;\n", device_index, used_rows, rows);
    std::string s = buf;
    // Packs 16 fuses into a word with the first fuse in the top bit, and skips words that are all
    // zero. With only fuses 16 and 31 intact, the one line is R10,10:8001, its numbers in hex.
    // Places past the end of the array count as 0.
    for (std::size_t start = 0; start < intact.size(); start += 16) {
        unsigned word = 0;
        for (std::size_t k = 0; k < 16; ++k)
            word = (word << 1) | (start + k < intact.size() && intact[start + k] ? 1u : 0u);
        if (!word) continue;
        std::snprintf(buf, sizeof buf, "R%zx,10:%04X;\n", start, word);
        s += buf;
    }
    return s + "$";
}

}  // namespace vgtest
