// Helpers of VECGRADE's tests: running the program in-process with scripted
// standard input, temporary folders, and the synthetic devices.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "passlib/device_file.h"

namespace vgtest {

struct run_result {
    int exit_code = 0;
    std::string out;  // standard output (prompts, report with -L)
    std::string err;  // the error stream
};

// Runs VECGRADE with the arguments (without the program name) and the given
// standard input; the banner and every message land in `err`.
run_result run(const std::vector<std::string>& args, const std::string& input = "");

// A fresh folder under the system's temporary folder, removed at the end.
class temp_dir {
public:
    temp_dir();
    ~temp_dir();
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // Writes a file (bytes as given) and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

std::string read_file(const std::string& path);

// Sets VOLMDEV for the lifetime of the object.
class device_path {
public:
    explicit device_path(const std::string& value);
    ~device_path();

private:
    std::string old_;
    bool had_ = false;
};

std::string fixture_devices();
// A small PAL of 20 rows of 32 columns: four inputs on columns 0-7, one
// output (pin 5, rows 0-1), one i/o pin (6, columns 10/11, terms on rows
// 3-4) with a term enable (row 2), a clock (7), a registered output (8,
// rows 6-7) clocked by 7, fed back on columns 8/9 through node 11, enabled
// by pin 9; ground, supply.
extern const std::string small_pal;
// A device description from text, or from the fixture folder by file name.
std::unique_ptr<passlib::device_description> device_from_text(const std::string& text);
std::unique_ptr<passlib::device_description> fixture_device(const std::string& file);
// A part of the installed library (build/bin/volmlib.dev), or null when the
// library or the part is missing.
std::unique_ptr<passlib::device_description> library_device(const std::string& name);
std::string library_dir();

// A JEDEC file body: STX, a head, QP/QF, one L field per 32 fuses from a
// fuse array (1 = intact), the V fields given, ETX.
std::string jedec_text(const std::vector<uint8_t>& intact, int pins, const std::vector<std::string>& vectors);

// True when `haystack` contains `needle`.
bool contains(const std::string& haystack, const std::string& needle);

}  // namespace vgtest

namespace vgtest {
// The J block of a fuse array (1 = intact) as ARRAYGEN writes it.
std::string j_block(int device_index, const std::vector<uint8_t>& intact, int used_rows, int rows);
}  // namespace vgtest
