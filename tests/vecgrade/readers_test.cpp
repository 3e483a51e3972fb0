// The .out reader (every AG code, the header checks, J rows, T vectors) and
// the lenient JEDEC reader (L, F, V fields, warnings, the design text).
#include <gtest/gtest.h>

#include <sstream>

#include "passlib/pass_framework.h"
#include "vecgrade/jedec_reader.h"
#include "vecgrade/out_reader.h"
#include "vecgrade_test_support.h"

namespace {

using vecgrade::out_module;
using vecgrade::out_reader;
using vecgrade::out_record;

// Reads a whole .out text the way the driver walks it: header, modules,
// records; J and T bodies for a device of `pins` pins and one extra column.
struct walk_result {
    std::string error;  // text of the pass_error, empty when none
    std::string err;    // the error stream
    std::vector<uint8_t> fuses;
    vecgrade::vector_list vectors{3};
};

walk_result walk(const std::string& text, long fuse_count = 40) {
    walk_result w;
    w.fuses.assign(static_cast<std::size_t>(fuse_count), 0);
    std::istringstream in(text);
    std::ostringstream err;
    passlib::set_err(&err);
    try {
        out_reader r(in);
        r.read_header();
        out_module m;
        while (r.next_module(m)) {
            for (;;) {
                out_record rec = r.next_record(m);
                if (rec.letter == '$') break;
                if (rec.letter == 'J') r.read_fuses(w.fuses.data(), fuse_count);
                else if (rec.letter == 'T') r.read_vectors(w.vectors, 3, 1);
                else r.skip_record();
            }
        }
    } catch (const passlib::pass_error& e) {
        w.error = e.text();
    }
    passlib::set_err(nullptr);
    w.err = err.str();
    return w;
}

const std::string head = "P f;V200;\n";
const std::string module1 = "M D4\"demo S2;3P16L8 u1;5 demo;$\n";

std::string ag(int code) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "Intermediate file error: AG%03d\n", code);
    return buf;
}

TEST(OutReader, EverySyntaxErrorHasItsCode) {
    const struct {
        std::string text;
        int code;
    } cases[] = {
        {"P f;V200;\x01", 1},
        {head + "M S1;5 m;$ BP0 P1;", 2},
        {"P f V200;", 3},
        {"P f;W", 4},
        {"P f;V200 M", 5},
        {"P ;", 6},
        {"P 0000f;V200;", 7},
        {head + "X", 8},
        {head + "M F X", 9},
        {head + "M D3 abc", 10},
        {head + "M S1 5 m;$", 11},
        {head + "M S1;3" + std::string(64, 'p') + " u1;$", 12},
        {head + "M S1;9 m;$", 13},
        {head + "M S1;5 ?m;$", 14},
        {head + "M S1;5 " + std::string(32, 'n') + ";$", 16},
        {head + "M S1;5 m $", 16},
        {head + "M S1;5 m; X", 17},
        {head + "M S0;", 18},
        {head + module1 + "J 0", 19},
        {head + module1 + "JP2", 20},
        {head + module1 + "Q", 607},
        {head + module1 + "JP0 2 2;", 646},
        {head + module1 + "JP0 2,2$", 647},
        {head + module1 + "JP0 2,2;\nX", 622},
        {head + module1 + "JP0 2,2;\nR0 10", 623},
        {head + module1 + "JP0 2,2;\nR0,10;", 624},
        {head + module1 + "JP0 2,2;\nR0,10:12G4;", 611},
        {head + module1 + "JP0 2,2;\nR0,10:1234$", 625},
        {head + module1 + "TP0 D3 abc$", 630},
        {head + module1 + "TP0 0101HLLH$", 631},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(walk(c.text).error, ag(c.code));
    }
}

TEST(OutReader, HeaderChecks) {
    const std::string volm = "Intermediate file error: file not produced by VOLM 2.0x\n";
    EXPECT_EQ(walk("P 7;V200;").error, "Intermediate file error: file not produced by ARRAYGEN\n");
    EXPECT_EQ(walk("V200;").error, volm);
    EXPECT_EQ(walk("P f;V300;").error, volm);
    EXPECT_EQ(walk("\x02QP20*").error, volm + "                       : probably a JEDEC file, use the -N flag\n");
    // Release 2.0x with any last digit, and 1.1x, are read; a comment may
    // come first; NUL, CR and DEL are dropped.
    for (std::string ok : {std::string("P f;V20f;"), std::string("P 8;V110;"), std::string("P f;V201;"),
                           std::string("\"made by hand\" P\r\nf;\x7fV11a;"), std::string("P\0 f;V200;", 10)})
        EXPECT_EQ(walk(ok).error, "") << ok;
}

TEST(OutReader, ModuleFrameAndSymbols) {
    std::istringstream in(head + "M FD4\"a.vl FD2\"xy D5\"title S5;"
                                 "3P16R4 chip;1 13 P0 2d out_13;2 20 P0 0 buried;4 what ever;5 top;$"
                                 " A P0 anything $ $");
    std::ostringstream err;
    passlib::set_err(&err);
    out_reader r(in);
    r.read_header();
    out_module m;
    ASSERT_TRUE(r.next_module(m));
    passlib::set_err(nullptr);
    EXPECT_EQ(err.str(), "module top\n");
    EXPECT_EQ(m.description, "title");
    ASSERT_EQ(m.symbols.size(), 5u);
    EXPECT_EQ(m.symbols[0].part_name, "P16R4");
    EXPECT_EQ(m.symbols[0].name, "chip");
    EXPECT_EQ(m.symbols[1].pin_number, 0x13);
    EXPECT_EQ(m.symbols[1].device_index, 0);
    // Attribute word 2d = 10 11 01: bits 2-3, 0-1 and 4-5.
    EXPECT_EQ(m.symbols[1].attr_a, 3);
    EXPECT_EQ(m.symbols[1].attr_b, 1);
    EXPECT_EQ(m.symbols[1].attr_c, 2);
    EXPECT_EQ(m.symbols[2].kind, vecgrade::symbol::node);
    EXPECT_EQ(m.symbols[3].kind, vecgrade::symbol::other);
    EXPECT_EQ(m.symbols[4].name, "top");
    EXPECT_EQ(r.next_record(m).letter, '$');
    EXPECT_FALSE(r.next_module(m));
}

TEST(OutReader, FuseRows) {
    // Fuses 0 and 17 intact (the 2048-fuse example), a row of 6 fuses whose
    // last digit is read whole but only its leading bits count, and a row
    // reaching past the fuse count.
    walk_result w = walk(head + module1 + "JP0 2,40;\nR0,10:8000;\nR10,10:4000;\nR20,6:FF;\nR28,10:FFFF;\n$ $", 42);
    ASSERT_EQ(w.error, "");
    std::vector<uint8_t> want(42, 0);
    want[0] = want[17] = want[40] = want[41] = 1;
    for (int f = 32; f < 38; ++f) want[static_cast<std::size_t>(f)] = 1;
    EXPECT_EQ(w.fuses, want);
}

TEST(OutReader, VectorsKeepTheFirstPinsAndAdjustFromTheExpectation) {
    // Three pins and one extra column: four applied, four expected.
    walk_result w = walk(head + module1 +
                         "TP0\nD9\"a $; \"x\" 0KP1 HLZ0;\n"
                         "C.Xq ..1.;\n"
                         "1 0 z H . . . . ; $ $");
    ASSERT_EQ(w.error, "");
    ASSERT_EQ(w.vectors.count(), 3);
    auto codes = [&](int v) {
        std::string s;
        for (int p = 0; p < 3; ++p) {
            s += vecgrade::value_char(vecgrade::applied(w.vectors.row(v)[p]));
            s += vecgrade::value_char(vecgrade::expected(w.vectors.row(v)[p]));
        }
        return s;
    };
    EXPECT_EQ(codes(0), "1H0LZZ");  // expected H, L, Z set the applied value
    EXPECT_EQ(codes(1), "CXXX1H");  // "." and unknown characters are X; 1 expects H
    EXPECT_EQ(codes(2), "1X0XXX");  // lower-case z is no value character
    EXPECT_EQ(w.vectors.number(2), 3);
}

TEST(OutReader, CharacterTable) {
    const std::string chars = "01CHKLPXZ.q";
    const std::string applied = "01C1K0PXZXX";
    const std::string expected = "LHCHKLPXZXX";
    for (std::size_t i = 0; i < chars.size(); ++i) {
        EXPECT_EQ(vecgrade::value_char(vecgrade::out_applied_code(chars[i])), applied[i]) << chars[i];
        EXPECT_EQ(vecgrade::value_char(vecgrade::out_expected_code(chars[i])), expected[i]) << chars[i];
    }
}

TEST(OutReader, EchoOfDebugLetterM) {
    std::istringstream in("P f;V200;");
    std::ostringstream echo;
    out_reader r(in, &echo);
    r.read_header();
    EXPECT_EQ(echo.str(), "P f;V200;");
}

// ---------------------------------------------------------------- JEDEC

struct jedec_result {
    vecgrade::jedec_contents contents;
    std::vector<uint8_t> fuses;
    vecgrade::vector_list vectors{4};
    std::string err;
};

jedec_result read(const std::string& text, long fuse_count = 8) {
    jedec_result r;
    r.fuses.assign(static_cast<std::size_t>(fuse_count), 7);
    std::istringstream in(text);
    std::ostringstream err;
    passlib::set_err(&err);
    r.contents = vecgrade::read_jedec(in, r.fuses.data(), fuse_count, r.vectors);
    passlib::set_err(nullptr);
    r.err = err.str();
    return r;
}

std::string fuse_text(const std::vector<uint8_t>& f) {
    std::string s;
    for (uint8_t b : f) s += static_cast<char>('0' + b);
    return s;
}

TEST(JedecReader, FuseFields) {
    // F sets every fuse; L fields override with 0 intact and anything else
    // blown, blanks and line breaks skipped, unpadded numbers.
    jedec_result r = read("\x02head\r\nline 2*\r\nQP4* QF8*\r\nF0*\r\nL2 1 1\r\n x*L0006   01*\x03""0000");
    EXPECT_EQ(r.contents.design_text, "head\nline 2");
    EXPECT_EQ(fuse_text(r.fuses), "11000110");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(fuse_text(read("*F1*L3 0*").fuses), "00010000");
    // Fields after the ETX are not read.
    EXPECT_EQ(fuse_text(read("*F0*\x03L0 11111111*").fuses), "11111111");
}

TEST(JedecReader, WarningsAndReadingGoesOn) {
    jedec_result r = read("*E0*L6 0000*X junk*L0 1*\x03");
    EXPECT_EQ(r.err, "Illegal JEDEC field 'E'\nToo many fuses in JEDEC file\nToo many fuses in JEDEC file\n"
                     "Illegal JEDEC field 'X'\n");
    EXPECT_EQ(fuse_text(r.fuses), "07777711");
    // Skipped fields of every listed letter warn nothing.
    EXPECT_EQ(read("*C1234*D x*G0*M y*N note*P 1 2*QF8*R0*S0*T0*\x03").err, "");
}

// A file cut short is read as far as it goes and said to be truncated; a
// whole one (ETX present, with or without its checksum) is not.
TEST(JedecReader, FileEndingBeforeItsEtxIsWarnedAbout) {
    const std::string warning = "JEDEC file ends before its ETX: it may be truncated\n";
    struct {
        const char* text;
        const char* fuses;
        bool truncated;
    } cases[] = {
        {"\x02head*QF8*L0 0101", "10107777", true},
        {"\x02head*QF8*L0 01010000*", "10101111", true},
        {"\x02head", "77777777", true},
        {"", "77777777", true},
        {"\x02head*QF8*L0 01010000*\x03", "10101111", false},
        {"\x02head*QF8*L0 01010000*\x03" "1A2B", "10101111", false},
    };
    for (const auto& c : cases) {
        jedec_result r = read(c.text);
        EXPECT_EQ(fuse_text(r.fuses), c.fuses) << c.text;
        EXPECT_EQ(r.err, c.truncated ? warning : "") << c.text;
    }
}

TEST(JedecReader, DesignTextIsCappedAndDropsStx) {
    std::string long_head(900, 'a');
    jedec_result r = read("\x02" + long_head + "*");
    EXPECT_EQ(r.contents.design_text, std::string(800, 'a'));
    EXPECT_EQ(read("no star at all").contents.design_text, "no star at all");
}

TEST(JedecReader, VectorFields) {
    jedec_result r = read("*V0001 10XN*V2 CPKZ*V3 HL?x*V0004 01*L0 0*V5 0101HHHH*");
    ASSERT_EQ(r.vectors.count(), 5);
    auto codes = [&](int v) {
        std::string s;
        for (int p = 0; p < 4; ++p) {
            s += vecgrade::value_char(vecgrade::applied(r.vectors.row(v)[p]));
            s += vecgrade::value_char(vecgrade::expected(r.vectors.row(v)[p]));
        }
        return s;
    };
    EXPECT_EQ(codes(0), "1X0XXXXX");
    EXPECT_EQ(codes(1), "CXPXKXZZ");
    EXPECT_EQ(codes(2), "1H0LXXXX");
    // A short field leaves the remaining pins X and still ends at its "*":
    // the L field after it is read as a field.
    EXPECT_EQ(codes(3), "0X1XXXXX");
    EXPECT_EQ(r.fuses[0], 1);
    // A long field has its surplus skipped.
    EXPECT_EQ(codes(4), "0X1X0X1X");
    EXPECT_EQ(r.vectors.number(4), 5);
}

}  // namespace
