// The JEDEC fuse file of one PAL or FPLA device: head (STX, title, date,
// design title, QP/QF), one L field per array, N and V fields from the
// device's test vectors, the fuse checksum, ETX and the transmission
// checksum. Line ends are CR LF; the transmission sum counts each as 13 + 10.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "arraygen/fuse_map.h"

namespace arraygen {

class jedec_writer {
public:
    // Creates the file (fatal error 2 when it cannot be created).
    jedec_writer(const std::string& path, int checksum_mode, bool echo);
    ~jedec_writer();

    // After a logical error of the device nothing more is written.
    void set_blocked(const bool* flag) { blocked_ = flag; }

    void write_head(const std::string& part_name, const std::string& date, const std::string* design_title,
                    int pin_count, int32_t fuse_count);
    // "G1*": the programmer blows the security fuse after programming.
    void write_security();
    void write_fuses(const passlib::device_description& dev, const std::vector<uint8_t>& fuses);
    void write_note(const std::string& comment);
    // One vector: one character per pin 1..np.
    void write_vector(const std::string& pins);
    void write_tail();
    void close();

    uint16_t transmission_sum() const { return sum_; }
    uint16_t fuse_checksum() const { return fuse_sum_; }

private:
    void put(char c);
    void put(const std::string& s);
    void line_end();
    bool blocked() const { return blocked_ && *blocked_; }

    std::ofstream file_;
    std::string path_;
    int mode_;
    bool echo_;
    const bool* blocked_ = nullptr;
    uint16_t sum_ = 0;
    uint16_t fuse_sum_ = 0;
    int vectors_ = 0;
    bool closed_ = false;
};

// "L" numbers and "V" counters: 4 digits below 9999, else 5.
std::string field_number(long n);

// The 16-bit sum of the fuse bytes (fuse n is bit n mod 8 of byte n div 8,
// 1 blown or undecided).
uint16_t fuse_checksum(const std::vector<uint8_t>& fuses);

}  // namespace arraygen
