// PROM mapping and the four hex formats, read back with srec_cat.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>

#include "harness.h"
#include "passlib/pass_framework.h"

namespace agtest {
namespace {

// Only the low byte is printed, so callers may pass a whole offset, or 0x100 when a checksum comes
// out as zero.
std::string h2(unsigned v) { return passlib::format_text("%02X", v & 0xffu); }

// An Intel data record computed here: ":20", offset, "00", data, checksum.
std::string intel_record(unsigned offset, const std::string& bytes) {
    // The sum starts with the byte count 0x20 and both offset bytes; record type 00 adds nothing.
    // The count is fixed, so bytes must hold exactly 32 characters.
    unsigned sum = 0x20 + (offset >> 8) + (offset & 0xff);
    std::string t = ":20" + h2(offset >> 8) + h2(offset) + "00";
    // Reading each character as unsigned char matters: a signed '\xff' would count as -1 in the
    // sum instead of 255.
    for (unsigned char b : bytes) {
        t += h2(b);
        sum += b;
    }
    // The checksum brings the whole record to 0 modulo 256. For 32 bytes of FF at offset 0 the sum
    // is 0x20 + 0x1FE0 = 0x2000, so it is 00.
    return t + h2(0x100 - (sum & 0xff)) + "\r\n";
}

// A type 02 record sets the base of the offsets after it to segment times 16. Its sum starts with
// the count 2 and the type 2: segment 0x40 gives 0x44 and the checksum BC.
std::string intel_segment(unsigned segment) {
    unsigned sum = 2 + 2 + (segment >> 8) + (segment & 0xff);
    return ":02000002" + h2(segment >> 8) + h2(segment) + h2(0x100 - (sum & 0xff)) + "\r\n";
}

// The memory image as srec_cat reads it (every record's checksum checked).
std::string read_back(const scratch& s, const std::string& file, const char* format) {
    std::string bin = s.path("image.bin");
    std::string cmd = "srec_cat " + s.path(file) + " " + format + " -o " + bin + " -binary 2>" + s.path("srec.err");
    int rc = std::system(cmd.c_str());
    // A failure is recorded with srec_cat's own messages and the function goes on, since an ASSERT
    // cannot be used in a function that returns a value.
    EXPECT_EQ(rc, 0) << s.read("srec.err");
    return s.read("image.bin");
}

// Tests use this to leave out the read-back when the tool is absent; their comparisons with
// literal or computed records run regardless.
bool have_srec_cat() { return std::system("command -v srec_cat >/dev/null 2>&1") == 0; }

std::string prom_tm3(const std::string& part, const std::vector<std::string>& pins, const std::string& sec2,
                     const std::string& after = "") {
    // The module is P0 and the device P1, so the first entry of pins is P2. An entry starts with 1
    // and the pin number in hex: "1a P1 0 A0" is pin 10.
    std::vector<std::string> entries = {"5m", "3" + part + " U1"};
    entries.insert(entries.end(), pins.begin(), pins.end());
    // The header section stays empty: a complement is written in the PROM equation itself.
    std::string sec1;
    return tm3_header() + tm3_module("", entries, "BP1\n$\nCP1\n" + sec1 + "#\n" + sec2 + "$\n" + after);
}

// Without equations the words keep their starting value, all ones.
TEST(Prom, AllOnes32x8InFormat83) {
    scratch s;
    result r = s.run(prom_tm3("PROM32X8", {}, ""), {"-D83"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(s.read("u1.p83"), ":20000000" + std::string(64, 'F') + "00\r\n:00000001FF\r\n");
    EXPECT_NE(r.out.find("#\n$JP1 20,20;\n\nR0,10:FFFF;\n"), std::string::npos) << r.out;
    if (have_srec_cat()) { EXPECT_EQ(read_back(s, "u1.p83", "-intel"), std::string(32, '\xff')); }
}

TEST(Prom, Words1024InFormat88HaveSegmentRecords) {
    scratch s;
    result r = s.run(prom_tm3("AGP1KX8", {}, ""), {"-D88"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::string expected = intel_segment(0);
    for (unsigned off = 0; off < 1024; off += 32) expected += intel_record(off, std::string(32, '\xff'));
    // The file closes with a segment record for the address after the data, 1024 / 16 = 0x40, even
    // though no data follows it.
    expected += intel_segment(0x40) + ":00000001FF\r\n";
    EXPECT_EQ(s.read("u1.p88"), expected);
    // Checks the helper itself against a record written out by hand.
    EXPECT_EQ(intel_segment(0x40), ":020000020040BC\r\n");
    if (have_srec_cat()) { EXPECT_EQ(read_back(s, "u1.p88", "-intel"), std::string(1024, '\xff')); }
}

TEST(Prom, WideWordsInFormat87TakeTwoBytesHighFirst) {
    // AGP64X12: D0 (bit 0) = A0, D1 (bit 1, inverting output) = !A1.
    scratch s;
    // By list order P2 is A0, P3 is A1, P4 is D0 and P5 is D1.
    result r = s.run(prom_tm3("AGP64X12", {"11 P1 0 A0", "12 P1 0 A1", "17 P1 0 D0", "18 P1 0 D1"},
                              "P4=P2;\nP5=!P3;\n"),
                     {"-D87"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::string image;
    for (int a = 0; a < 64; ++a) {
        // The ten bits without an equation stay 1, which gives the 0xffc. At address 1 the word is
        // 0xffd, stored as the bytes 0F FD.
        unsigned w = 0xffc | (a & 1) | (((a >> 1) & 1) << 1);  // !(!A1) on an inverting output
        image.push_back(static_cast<char>(w >> 8));
        image.push_back(static_cast<char>(w & 0xff));
    }
    std::string text = s.read("u1.p87");
    std::string first = "S1230000";
    // An S1 record counts its two address bytes, 32 data bytes and the checksum: 35, or 0x23. The
    // address here is 0 and adds nothing.
    unsigned sum = 0x23;
    for (int i = 0; i < 32; ++i) {
        first += h2(static_cast<unsigned char>(image[static_cast<std::size_t>(i)]));
        sum += static_cast<unsigned char>(image[static_cast<std::size_t>(i)]);
    }
    // Motorola records end in the ones' complement of the sum, unlike the two's complement of the
    // Intel ones.
    first += h2(0xff - (sum & 0xff)) + "\r\n";
    EXPECT_EQ(text.substr(0, first.size()), first);
    EXPECT_EQ(text.substr(text.size() - 12), "S9030000FC\r\n");
    int records = 0;
    // Data digits are hex and cannot contain an S, so each match is the start of a record. 64
    // words of two bytes make 128 bytes, four records of 32.
    for (std::string::size_type at = 0; (at = text.find("S123", at)) != std::string::npos; ++at) ++records;
    EXPECT_EQ(records, 4);
    if (have_srec_cat()) { EXPECT_EQ(read_back(s, "u1.p87", "-motorola"), image); }
}

TEST(Prom, Format82RefusesWideWordsBeforeMapping) {
    scratch s;
    result r = s.run(prom_tm3("AGP64X12", {"17 P1 0 D0"}, "P2=N0;\n"), {"-D82"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Command line error: illegal type of output file for wide PROM's with wordsize>8\n"
                         "Options are: [-Iinfile] [-Ooutfile] [-Jpath] [-Cn] [-Dn] [-Kn]\n"),
              std::string::npos)
        << r.err;
    // Neither a hex file nor a J block may exist, which shows that the refusal comes before any
    // mapping.
    EXPECT_FALSE(s.exists("u1.p82"));
    EXPECT_EQ(r.out.find("JP1"), std::string::npos);
}

TEST(Prom, UnreachableWordsAndConstantZero) {
    // AGP64X8 has 5 address pins (weights 1..16): words 32..63 are cleared.
    // D0 (bit 0) = 0 clears bit 0 everywhere.
    scratch s;
    result r = s.run(prom_tm3("AGP64X8", {"16 P1 0 D0"}, "P2=N0;\n"), {"-D82"});
    ASSERT_EQ(r.code, 0) << r.err;
    // FE is the all-ones word with bit 0 cleared.
    std::string image = std::string(32, '\xfe') + std::string(32, '\0');
    if (have_srec_cat()) { EXPECT_EQ(read_back(s, "u1.p82", "-motorola"), image); }
    EXPECT_NE(r.out.find("\nUP1\n6 1 1;\n7 1 0;\n"), std::string::npos) << r.out;
}

TEST(Prom, WrongOutputTypesAndLogicalErrors) {
    {
        scratch s;
        // No -D option is given, so the default output type, JEDEC, applies and must be refused
        // without leaving a file.
        result r = s.run(prom_tm3("PROM32X8", {}, ""));
        EXPECT_NE(r.err.find("\nFatal error: PROMs can not be output to a JEDEC file\n"), std::string::npos);
        EXPECT_FALSE(s.exists("u1.jed"));
    }
    // Each equation has one fault. P2 is A0, P3 is D0 and P4 is CE, so the cases are an enable, an
    // input as target, a registered form and an operand that is no address.
    struct c {
        const char* sec2;
        const char* message;
    } cases[] = {
        {"WP3=P2;\n", "Logical error: 'D0' can not be enabled\n"},
        {"P2=P3;\n", "Logical error: 'A0' is not an output pin\n"},
        {"P3:P2;\n", "Logical error: 'D0' is not a registered pin\n"},
        {"P3=P4;\n", "Logical error: 'CE' in not an input pin\n"},
    };
    for (const c& k : cases) {
        scratch s;
        result r = s.run(prom_tm3("PROM32X8", {"1a P1 0 A0", "11 P1 0 D0", "1f P1 0 CE"}, k.sec2), {"-D83"});
        EXPECT_EQ(r.code, 1) << k.sec2;
        EXPECT_NE(r.err.find(k.message), std::string::npos) << k.sec2 << r.err;
        // The file is still written.
        EXPECT_TRUE(s.exists("u1.p83"));
    }
    scratch s;
    // The array has 32 x 8 = 256 fuses, 0 to 255, so hex 100 is the first one outside it.
    result r = s.run(prom_tm3("PROM32X8", {}, "", "XP1\n100:0;\n$\n"), {"-D83"});
    EXPECT_NE(r.err.find("Logical error: fuse number '256' is out of range\n"), std::string::npos) << r.err;
}

TEST(Prom, ANonInputReferenceIsReadWithWeightOne) {
    // D0 = A1 & CE: CE (pin 15) is no address input, so it reads as
    // weight 1 and D0 is high where A1 and A0 are. The equation after the
    // error is not evaluated: D1 = 0 leaves bit 1 as it started.
    scratch s;
    // P2 is A0, P3 D0, P4 CE, P5 A1 and P6 D1, so the first equation is D0 = A1 & CE.
    result r = s.run(prom_tm3("PROM32X8", {"1a P1 0 A0", "11 P1 0 D0", "1f P1 0 CE", "1b P1 0 A1", "12 P1 0 D1"},
                              "P3=P5&P4;\nP6=N0;\n"),
                     {"-D83"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Logical error: 'CE' in not an input pin\n"), std::string::npos) << r.err;
    std::string words;
    // Only addresses 3, 7, 11 and so on have both A1 and A0 high and keep bit 0; bit 1 is 1 in
    // every word.
    for (int a = 0; a < 32; ++a) words.push_back(static_cast<char>(a % 4 == 3 ? 0xff : 0xfe));
    EXPECT_EQ(s.read("u1.p83"), intel_record(0, words) + ":00000001FF\r\n");
    // Fuses run from each word's bit 7 down: words 0-1 FE FE, 2-3 FE FF.
    EXPECT_NE(r.out.find("\nR0,10:FEFE;\nR10,10:FEFF;\nR20,10:FEFE;\n"), std::string::npos) << r.out;
    if (have_srec_cat()) { EXPECT_EQ(read_back(s, "u1.p83", "-intel"), words); }
}

// A random equation over up to ten address inputs, written as REDUCE
// writes PROM trees, and its value at an address.
struct expr {
    int kind = 0;  // 0 input, 1 constant, 2 and, 3 or, 4 xor, 5 xnor
    // For kind 0 the number of the address bit, for kind 1 the constant itself, 0 or 1.
    int input = 0;
    bool complemented = false;
    // The operands, set for kinds 2 to 5 only; eval and text do not touch them for a leaf.
    std::unique_ptr<expr> a, b;

    bool eval(unsigned address) const {
        bool v;
        switch (kind) {
        case 0: v = (address >> input) & 1u; break;
        case 1: v = input != 0; break;
        case 2: v = a->eval(address) && b->eval(address); break;
        case 3: v = a->eval(address) || b->eval(address); break;
        case 4: v = a->eval(address) != b->eval(address); break;
        default: v = a->eval(address) == b->eval(address); break;
        }
        // Comparing with the flag inverts the value when complemented is set.
        return v != complemented;
    }
    std::string text() const {
        std::string bang = complemented ? "!" : "";
        switch (kind) {
        case 0: return bang + passlib::format_text("P%x", 2 + input);
        case 1: return bang + "N" + std::to_string(input);
        // A plain AND is written without parentheses, which relies on & binding tighter than the
        // other operators. Operands of kinds 3 to 5 bring their own.
        case 2: return (complemented ? "!(" : "") + a->text() + "&" + b->text() + (complemented ? ")" : "");
        default: {
            // Indexed by kind, so the first three places are fillers.
            static const char* ops[] = {"", "", "", "|", "Q58", "Q61"};
            return bang + "(" + a->text() + "\n" + ops[kind] + b->text() + ")";
        }
        }
    }
};

std::unique_ptr<expr> random_expr(std::mt19937& rng, int depth) {
    auto e = std::make_unique<expr>();
    // Depth 0 forces a leaf and so ends the recursion; above that one node in four is a leaf
    // anyway.
    if (depth == 0 || rng() % 4 == 0) {
        e->kind = rng() % 10 == 0 ? 1 : 0;
        e->input = static_cast<int>(e->kind ? rng() % 2 : rng() % 10);
    } else {
        e->kind = 2 + static_cast<int>(rng() % 4);
        e->a = random_expr(rng, depth - 1);
        e->b = random_expr(rng, depth - 1);
    }
    // The order of the draws decides the design, so an added or moved rng() call changes every
    // later equation of the test.
    e->complemented = rng() % 3 == 0;
    return e;
}

TEST(Prom, EveryWordIsTheEquationsAtItsAddress) {
    if (!have_srec_cat()) GTEST_SKIP() << "srec_cat not installed";
    // The fixed seed makes a failing equation come back in the next run.
    std::mt19937 rng(1987);
    for (int round = 0; round < 8; ++round) {
        // AGP1KX8: inputs A0..A9 are symbols P2..Pb, outputs D0..D7 (pins
        // 12..19, bit 6 inverting) are Pc..P13.
        std::vector<std::string> pins;
        static const int address_pins[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11};
        for (int i = 0; i < 10; ++i) pins.push_back(passlib::format_text("1%x P1 0 A%d", address_pins[i], i));
        for (int b = 0; b < 8; ++b) pins.push_back(passlib::format_text("1%x P1 0 D%d", 12 + b, b));
        std::vector<std::unique_ptr<expr>> eqs;
        std::vector<bool> header_complement;
        std::string sec2;
        for (int b = 0; b < 8; ++b) {
            eqs.push_back(random_expr(rng, 4));
            header_complement.push_back(rng() % 2 == 0);
            std::string rhs = eqs.back()->text();
            // The header complement wraps the whole right side once more, on top of any complement
            // inside the expression.
            sec2 += passlib::format_text("P%x=", 12 + b) + (header_complement.back() ? "!(" + rhs + ")" : rhs) + ";\n";
        }
        // Fuse statements: fuse n is bit 7 - n mod 8 of word n div 8.
        std::vector<std::pair<unsigned, int>> statements;
        std::string x = "XP1\n";
        for (int k = 0; k < 6; ++k) {
            // 1024 words of 8 bits give fuses 0 to 8191.
            unsigned fuse = rng() % 8192;
            int bit = static_cast<int>(rng() % 2);
            statements.emplace_back(fuse, bit);
            x += passlib::format_text("%x:%x;\n", fuse, bit);
        }
        scratch s;
        result r = s.run(prom_tm3("AGP1KX8", pins, sec2, x + "$\n"), {"-D88"});
        ASSERT_EQ(r.code, 0) << r.err << sec2;
        std::string image = read_back(s, "u1.p88", "-intel");
        // The size must be right before the loop below indexes the image.
        ASSERT_EQ(image.size(), 1024u);
        for (unsigned a = 0; a < 1024; ++a) {
            unsigned want = 0;
            for (int b = 0; b < 8; ++b) {
                bool v = eqs[static_cast<std::size_t>(b)]->eval(a) != header_complement[static_cast<std::size_t>(b)];
                if (b == 6) v = !v;  // inverting output
                if (v) want |= 1u << b;
            }
            // Statements are applied in the order written, so if two draws hit the same fuse the
            // later one wins. Fuse 13 is in word 1 and is bit 7 - 5 = 2.
            for (const auto& st : statements)
                if (st.first / 8 == a) {
                    unsigned bit = 7 - st.first % 8;
                    want = st.second ? (want | (1u << bit)) : (want & ~(1u << bit));
                }
            ASSERT_EQ(static_cast<unsigned char>(image[a]), want) << "address " << a << "\n" << sec2;
        }
    }
}

}  // namespace
}  // namespace agtest
