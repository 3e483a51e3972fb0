// Runs ARRAYGEN in-process on a .tm3 text written to a scratch folder and
// collects what it wrote: exit code, error stream, .out text and the
// device files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace agtest {

struct result {
    int code = 0;
    std::string err;
    std::string out;
};

// A fresh scratch folder per test; VOLMDEV points at the shared fixture
// devices and at tests/arraygen/devices.
class scratch {
public:
    scratch();
    ~scratch();
    const std::filesystem::path& dir() const { return dir_; }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void write(const std::string& name, const std::string& text) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

    // Writes in.tm3 and runs ARRAYGEN with -I, -O (in.out), -J (this folder)
    // and the extra arguments.
    result run(const std::string& tm3, const std::vector<std::string>& args = {}) const;

private:
    std::filesystem::path dir_;
};

// A .tm3 module on a device: header, "M", optional title, the symbol
// table given as entries (without the count), then the body text and the
// closing "$".
std::string tm3_module(const std::string& title, const std::vector<std::string>& entries, const std::string& body);
std::string tm3_header();

// The JEDEC text with its date line replaced by "Created on: DATE".
std::string without_date(const std::string& jedec);

// Independent checks of a JEDEC text: the sum of the bytes from STX to ETX
// and the fuse checksum of the L fields' fuses (1 = blown).
unsigned transmission_sum(const std::string& jedec);
unsigned fuse_sum_of(const std::string& fuse_bits);
// The fuse characters of all L fields, in order.
std::string jedec_fuses(const std::string& jedec);

std::string fixture(const std::string& relative);  // path below tests/
std::string bin_dir();                            // where the programs are built

}  // namespace agtest
