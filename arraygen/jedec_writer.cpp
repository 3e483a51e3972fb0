/*
 * Writes a device's JEDEC file field by field while keeping the transmission sum. Text passes
 * through the single-character put, which also handles blocking, write errors and the echo, so the
 * sum matches what was sent to the file. The caller writes the head first and the tail last. The
 * fuses must precede the tail, because the tail prints the fuse sum they leave behind.
 */
#include "arraygen/jedec_writer.h"

#include "passlib/pass_framework.h"

namespace arraygen {

// 9998 gives "9998", but 9999 already takes five digits and gives "09999".
std::string field_number(long n) {
    if (n < 0) internal(462);
    return passlib::format_text(n < 9999 ? "%04ld" : "%05ld", n);
}

// Ten blown fuses make the bytes FF and 03, so the sum is 0x0102; the incomplete last byte is
// added after the loop.
uint16_t fuse_checksum(const std::vector<uint8_t>& fuses) {
    uint16_t sum = 0;
    unsigned byte = 0;
    for (std::size_t n = 0; n < fuses.size(); ++n) {
        if (fuses[n] != intact) byte |= 1u << (n % 8);
        if (n % 8 == 7) {
            sum = static_cast<uint16_t>(sum + byte);
            byte = 0;
        }
    }
    if (fuses.size() % 8) sum = static_cast<uint16_t>(sum + byte);
    return sum;
}

jedec_writer::jedec_writer(const std::string& path, int checksum_mode, bool echo)
    : path_(path), mode_(checksum_mode), echo_(echo) {
    file_.open(path, std::ios::binary | std::ios::trunc);
    if (!file_) fatal(m_cant_open, path);
}

// Closes without checking for failure; only close() reports one.
jedec_writer::~jedec_writer() {
    if (!closed_ && file_.is_open()) file_.close();
}

void jedec_writer::put(char c) {
    // A blocked character is neither written, echoed nor summed.
    if (blocked()) return;
    file_.put(c);
    if (!file_) fatal(m_write_jedec);
    if (echo_) passlib::err().put(c);
    sum_ = static_cast<uint16_t>(sum_ + static_cast<unsigned char>(c));
}

void jedec_writer::put(const std::string& s) {
    for (char c : s) {
        if (c == '\n') line_end();
        else put(c);
    }
}

void jedec_writer::line_end() {
    put('\r');
    put('\n');
}

void jedec_writer::write_head(const std::string& part_name, const std::string& date,
                              const std::string* design_title, int pin_count, int32_t fuse_count) {
    if (mode_ != 0) put('\x02');
    put("VOLM(tm) Version 2.02a  JEDEC file for: " + part_name);
    line_end();
    put("Created on: " + date);
    line_end();
    if (design_title) {
        std::string t = *design_title;
        // An asterisk ends a JEDEC field, so one inside the title would cut it short.
        for (char& c : t)
            if (c == '*') c = ' ';
        put(t);
    }
    put("*");
    line_end();
    if (pin_count < 0 || fuse_count < 0) internal(462);
    put(passlib::format_text("QP%d* QF%ld*", pin_count, static_cast<long>(fuse_count)));
    line_end();
}

void jedec_writer::write_security() {
    put("G1*");
    line_end();
}

void jedec_writer::write_fuses(const passlib::device_description& dev, const std::vector<uint8_t>& fuses) {
    for (const passlib::fuse_array& a : dev.arrays) {
        put("L" + field_number(a.first_fuse) + " ");
        line_end();
        long in_row = 0;
        for (int64_t f = a.first_fuse; f <= a.last_fuse; ++f) {
            // Breaking before a fuse rather than after a full row avoids an empty line ahead of
            // the asterisk.
            if (in_row == a.row_length && a.row_length > 0) {
                line_end();
                in_row = 0;
            }
            // A fuse number outside the map is written as 1, like a blown fuse.
            bool is_intact = f >= 0 && f < static_cast<int64_t>(fuses.size()) && fuses[static_cast<std::size_t>(f)] == intact;
            put(is_intact ? '0' : '1');
            ++in_row;
        }
        put("*");
        line_end();
    }
    fuse_sum_ = arraygen::fuse_checksum(fuses);
}

void jedec_writer::write_note(const std::string& comment) {
    std::string t = comment;
    for (char& c : t)
        if (c == '*') c = ' ';
    put("N " + t + "*");
    line_end();
}

void jedec_writer::write_vector(const std::string& pins) {
    put("V" + field_number(++vectors_) + " " + pins + "*");
    line_end();
}

void jedec_writer::write_tail() {
    if (mode_ != 0) {
        put(passlib::format_text("C%04X*", fuse_sum_));
        line_end();
        put('\x03');
        // Taken after ETX and before the four digits, which are not part of the sum they state.
        // Mode 1 prints 0000 instead.
        uint16_t s = sum_;
        put(mode_ == 1 ? std::string("0000") : passlib::format_text("%04X", s));
    }
    line_end();
}

void jedec_writer::close() {
    if (closed_) return;
    closed_ = true;
    file_.close();
    if (!file_) fatal(m_write_jedec);
}

}  // namespace arraygen
