/*
 * Flattens a PROM memory into bytes, formats them as Motorola S-records or Intel hex and writes
 * the text to disk. The byte list is padded to whole 32-byte records first, and both formatters
 * rely on that. The output type selects the formatter, the byte order of wide words and the
 * addressing form. The file class only stores finished text and ends the run when opening, writing
 * or closing fails.
 */
#include "arraygen/hex_writer.h"

#include <vector>

#include "passlib/pass_framework.h"

namespace arraygen {

namespace {

// Type 87 puts the high byte of a wide word first, type 88 the low byte: 0x1234 becomes 12 34 or
// 34 12. Otherwise only the low 8 bits of a word are kept.
std::vector<uint8_t> image_bytes(const prom_memory& mem, int output_type) {
    bool two = (output_type == 87 || output_type == 88) && mem.width > 8;
    std::vector<uint8_t> bytes;
    for (int a = 0; a < mem.addresses(); ++a) {
        unsigned w = mem.word(a);
        if (!two) {
            bytes.push_back(static_cast<uint8_t>(w & 0xff));
        } else if (output_type == 87) {
            bytes.push_back(static_cast<uint8_t>(w >> 8));
            bytes.push_back(static_cast<uint8_t>(w & 0xff));
        } else {
            bytes.push_back(static_cast<uint8_t>(w & 0xff));
            bytes.push_back(static_cast<uint8_t>(w >> 8));
        }
    }
    // The record writers read 32 bytes per record without a bounds check, so the list must end on
    // a full record. Ten wide words give 20 bytes and 12 zeros.
    std::size_t step = two ? 2 : 1;
    while (bytes.size() % 32) bytes.insert(bytes.end(), step, 0);
    return bytes;
}

std::string hex2(unsigned v) { return passlib::format_text("%02X", v & 0xffu); }

std::string motorola(const std::vector<uint8_t>& bytes, int output_type) {
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); at += 32) {
        unsigned address = static_cast<unsigned>(at);
        unsigned sum;
        if (output_type == 87 && address > 0xffff) {
            text += "S224" + hex2(address >> 16) + hex2(address >> 8) + hex2(address);
            // 0x24 is the record's byte count: 3 address bytes, 32 data bytes and the checksum.
            // The shorter form below has 2 address bytes, hence 0x23.
            sum = 0x24 + ((address >> 16) & 0xff) + ((address >> 8) & 0xff) + (address & 0xff);
        } else {
            text += "S123" + hex2(address >> 8) + hex2(address);
            sum = 0x23 + ((address >> 8) & 0xff) + (address & 0xff);
        }
        for (std::size_t i = 0; i < 32; ++i) {
            text += hex2(bytes[at + i]);
            sum += bytes[at + i];
        }
        text += hex2(0xff - (sum & 0xff)) + "\r\n";
    }
    // The end record with start address 0. Its byte count (3) is what
    // every S-record reader checks; a count of 0 would be refused.
    text += "S9030000FC\r\n";
    return text;
}

std::string intel(const std::vector<uint8_t>& bytes, int output_type) {
    std::string text;
    unsigned segment = 0;
    unsigned offset = 0;
    int records = 0;
    auto segment_record = [&] {
        unsigned sum = 0x02 + 0x02 + ((segment >> 8) & 0xff) + (segment & 0xff);
        text += ":02000002" + hex2(segment >> 8) + hex2(segment) + hex2(0x100 - (sum & 0xff)) + "\r\n";
        // 0x40 paragraphs of 16 bytes are 1024 bytes, exactly the 32 records of 32 bytes written
        // before the next segment record, so the offset restarts at 0.
        segment += 0x40;
        offset = 0;
    };
    if (output_type == 88) segment_record();
    for (std::size_t at = 0; at < bytes.size(); at += 32) {
        text += ":20" + hex2(offset >> 8) + hex2(offset) + "00";
        unsigned sum = 0x20 + ((offset >> 8) & 0xff) + (offset & 0xff);
        for (std::size_t i = 0; i < 32; ++i) {
            text += hex2(bytes[at + i]);
            sum += bytes[at + i];
        }
        // Two's complement, so all bytes of the record add up to 0 modulo 256; hex2 masks the
        // 0x100 of a zero sum to 00.
        text += hex2(0x100 - (sum & 0xff)) + "\r\n";
        offset = (offset + 32) & 0xffff;
        if (output_type == 88 && ++records % 32 == 0) segment_record();
    }
    text += ":00000001FF\r\n";
    return text;
}

}  // namespace

const char* hex_extension(int output_type) {
    switch (output_type) {
    case 82: return ".p82";
    case 83: return ".p83";
    case 87: return ".p87";
    case 88: return ".p88";
    }
    internal(431);
}

std::string hex_file_text(const prom_memory& mem, int output_type) {
    std::vector<uint8_t> bytes = image_bytes(mem, output_type);
    if (output_type == 82 || output_type == 87) return motorola(bytes, output_type);
    if (output_type == 83 || output_type == 88) return intel(bytes, output_type);
    internal(432);
}

hex_file::hex_file(const std::string& path) {
    file_.open(path, std::ios::binary | std::ios::trunc);
    if (!file_) fatal(m_cant_open, path);
}

void hex_file::write(const std::string& text) {
    file_.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!file_) fatal(m_write_hex);
}

// Buffered data may fail only when flushed here, so the stream is checked again.
void hex_file::close() {
    if (closed_) return;
    closed_ = true;
    file_.close();
    if (!file_) fatal(m_write_hex);
}

}  // namespace arraygen
