// The JEDEC file as text, with its checksums recomputed here from the
// bytes and fuses of the file.
#include <gtest/gtest.h>

#include "harness.h"
#include "mini.h"
#include "passlib/pass_framework.h"

namespace agtest {
namespace {

std::string join_rows(const std::vector<std::string>& rows) {
    std::string t;
    for (std::size_t i = 0; i < rows.size(); ++i) t += rows[i] + (i + 1 < rows.size() ? "\r\n" : "*\r\n");
    return t;
}

// AGMINI with IO5 = !(A & !B): rows 0-8 unused, row 9 always enabled,
// row 10 A and /B intact, row 11 unused; the S fuses intact.
std::string mini_fuse_fields() {
    std::vector<std::string> rows(9, "00000000");
    rows.push_back("11111111");
    rows.push_back("01101111");
    rows.push_back("00000000");
    return "L0000 \r\n" + join_rows(rows) + "L0096 \r\n" + join_rows(std::vector<std::string>(8, "0"));
}

TEST(Jedec, ExactFileInChecksumMode2) {
    scratch s;
    result r = s.run(mini_tm3("P6=!(P6);\n", "P6=!(P2&!P3);\n", "", "a*b"));
    ASSERT_EQ(r.code, 0) << r.err;
    std::string j = s.read("u1.jed");
    unsigned fuses = fuse_sum_of(jedec_fuses(j));
    unsigned xmit = transmission_sum(j);
    std::string expected = "\x02VOLM(tm) Version 2.02a  JEDEC file for: AGMINI\r\nCreated on: DATE\r\na b*\r\nQP8* QF104*\r\n" +
                           mini_fuse_fields() + passlib::format_text("C%04X*\r\n\x03%04X\r\n", fuses, xmit);
    EXPECT_EQ(without_date(j), expected);
    // The fuse checksum by hand: bytes of 8 fuses, 1 for blown. Rows 0-8
    // give 9 zero bytes, row 9 FF, row 10 (fuses 81, 82 and 84-87 blown)
    // F6, row 11 and the S fuses 00.
    EXPECT_EQ(fuses, 0xFFu + 0xF6u);
    // The transmission sum covers the real date line too.
    unsigned by_hand = 0;
    for (char c : j.substr(0, j.find('\x03') + 1)) by_hand += static_cast<unsigned char>(c);
    EXPECT_EQ(xmit, by_hand & 0xffffu);
}

TEST(Jedec, ChecksumModes0And1) {
    {
        scratch s;
        ASSERT_EQ(s.run(mini_tm3("P6=!(P6);\n", "P6=!(P2&!P3);\n"), {"-C0"}).code, 0);
        EXPECT_EQ(without_date(s.read("u1.jed")),
                  "VOLM(tm) Version 2.02a  JEDEC file for: AGMINI\r\nCreated on: DATE\r\nmini*\r\nQP8* QF104*\r\n" +
                      mini_fuse_fields() + "\r\n");
    }
    {
        scratch s;
        ASSERT_EQ(s.run(mini_tm3("P6=!(P6);\n", "P6=!(P2&!P3);\n"), {"-C1"}).code, 0);
        std::string j = s.read("u1.jed");
        EXPECT_EQ(j.substr(j.size() - 18), "*\r\nC01F5*\r\n\x03" "0000\r\n");
    }
}

TEST(Jedec, FuseChecksumTakesTheLastPartialByte) {
    // AGRPOL has 86 fuses; its last byte holds fuses 80-85, the polarity
    // fuses: 80 blown for Q3 positive, 81 intact (pin 4 unused), 82-85 the
    // selector of Q5 positive (only 83 intact).
    scratch s;
    result r = s.run(tm3_header() + tm3_module("", {"5m", "3AGRPOL U1", "12 P1 0 A", "13 P1 0 Q3", "15 P1 0 Q5"},
                                               "BP1\n$\nCP1\nP3:(P3);\nP4:(P4);\n#\nP3:(P2);\nP4:(P2);\n$\n"));
    ASSERT_EQ(r.code, 0) << r.err;
    std::string j = s.read("u1.jed");
    std::string bits = jedec_fuses(j);
    ASSERT_EQ(bits.size(), 86u);
    ASSERT_EQ(bits.substr(80), "101011");
    // Bytes of 8 fuses from fuse 0, fuse n at bit n mod 8, 1 for blown;
    // the 16-bit sum of the bytes.
    unsigned sum = 0;
    for (std::size_t n = 0; n < bits.size(); ++n)
        if (bits[n] == '1') sum += 1u << (n % 8);
    // Rows 0 and 4 (A on fuses 0 and 40) give FE 03 twice, fuses 80-85 35.
    EXPECT_EQ(sum & 0xffffu, 2 * (0xFEu + 0x03u) + 0x35u);
    EXPECT_NE(j.find(passlib::format_text("\r\nC%04X*\r\n\x03", sum & 0xffffu)), std::string::npos) << j;
}

TEST(Jedec, FieldNumbersRowsAndTitle) {
    // AGBIG: a second array starting at fuse 9999, rows of 3333 fuses.
    scratch s;
    std::string t = tm3_header() + tm3_module("***", {"5m", "3AGBIG U1", "11 P1 0 A", "12 P1 0 O"},
                                              "BP1\n$\nCP1\nP2=(P2);\n#\nP2=(!P1);\n$\n");
    // P1 is the device; use A (P2) as input and O (P3) as output.
    t = tm3_header() + tm3_module("***", {"5m", "3AGBIG U1", "11 P1 0 A", "12 P1 0 O"},
                                  "BP1\n$\nCP1\nP3=(P3);\n#\nP3=(!P2);\n$\n");
    result r = s.run(t);
    ASSERT_EQ(r.code, 0) << r.err;
    std::string j = s.read("u1.jed");
    EXPECT_NE(j.find("\r\n   *\r\nQP4* QF10007*\r\n"), std::string::npos);  // "*" become blanks
    EXPECT_NE(j.find("*\r\nL09999 \r\n0000\r\n0000*\r\n"), std::string::npos);
    std::string::size_type l0 = j.find("L0000 \r\n") + 8;
    EXPECT_EQ(j.substr(l0, 3333), "10" + std::string(3331, '1'));
    EXPECT_EQ(j.substr(l0 + 3333, 2), "\r\n");
}

TEST(Jedec, SixtyFourRowsOf32OnThe16L8) {
    scratch s;
    std::string t = tm3_header() + tm3_module("", {"5m", "3P16L8 U1", "11 P1 0 A", "1c P1 0 Y"},
                                              "BP1\n$\nCP1\nP3=!(P3);\n#\nP3=!(P2);\n$\n");
    ASSERT_EQ(s.run(t).code, 0);
    std::string j = s.read("u1.jed");
    std::string::size_type a = j.find("L0000 \r\n") + 8, b = j.find('*', a);
    std::string body = j.substr(a, b - a);
    int lines = 0;
    for (std::string::size_type at = 0; at <= body.size(); at += 34) {
        EXPECT_EQ(body.substr(at, 32).find_first_not_of("01"), std::string::npos);
        ++lines;
    }
    EXPECT_EQ(lines, 64);
    EXPECT_EQ(body.size(), 64u * 32 + 63 * 2);
}

TEST(Jedec, OutputExpectedXTakesTheAppliedLevel) {
    // Pin 3 is an output: expected X with applied 1 gives 1, with applied
    // X gives N; pin 4 is bidirectional, its expected "." takes the
    // applied value.
    scratch s;
    result r = s.run(mini_tm3("P6=!(P6);\n", "P6=!(P2);\n", "TP1\n0010XXXX..X.....;\n00XXXXXX..X.....;\n$\n"));
    ASSERT_EQ(r.code, 0) << r.err;
    std::string j = s.read("u1.jed");
    EXPECT_NE(j.find("V0001 0010XNNN*\r\nV0002 00NXXNNN*\r\n"), std::string::npos) << j;
}

}  // namespace
}  // namespace agtest
