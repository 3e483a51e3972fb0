#include "passlib/pass_framework.h"
#include "passlib/token_stream.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace passlib;

namespace {

[[noreturn]] void tg(int n) { raise(message_family::intermediate_file, n, format_text("\nIntermediate file error: TG%d\n", n)); }

int error_of(const std::string& input, const std::function<void(token_reader&)>& body) {
    std::istringstream in(input);
    token_reader r(in, tg);
    r.next_char();
    try {
        body(r);
    } catch (const pass_error& e) {
        return e.number();
    }
    return 0;
}

}  // namespace

TEST(TokenStream, ConstantsAreWrittenInSixteenBitHalves) {
    EXPECT_EQ(constant_text(0), "N0");
    EXPECT_EQ(constant_text(0x12345), "N12345");
    EXPECT_EQ(constant_text(65536), "N10000");
    EXPECT_EQ(constant_text(0xffffffffu), "Nffffffff");
}

TEST(TokenStream, SixteenBitNumbersAllowLeadingZerosButNotAFifthSignificantDigit) {
    unsigned v = 0;
    EXPECT_EQ(error_of("0000FFFF;", [&](token_reader& r) { v = r.read_hex(); }), 0);
    EXPECT_EQ(v, 0xffffu);
    EXPECT_EQ(error_of("10000;", [&](token_reader& r) { r.read_hex(); }), 214);
}

TEST(TokenStream, CountedTextIsReadWholeIncludingSeparators) {
    std::string t;
    EXPECT_EQ(error_of("D3\"a;$P1", [&](token_reader& r) {
                  r.next_char();
                  t = r.read_counted_text(212, 248);
                  r.next_char();
                  EXPECT_EQ(r.current(), 'P');
              }),
              0);
    EXPECT_EQ(t, "a;$");
}

TEST(TokenStream, FilterDropsNulCrDelAndStopsAtCtrlZ) {
    std::string seen;
    std::string input = std::string("a\r\nb") + '\0' + "\x7f" + "c\x1a" + "d";
    EXPECT_EQ(error_of(input, [&](token_reader& r) {
                  while (r.current() != end_of_file) {
                      seen.push_back(static_cast<char>(r.current()));
                      r.next_char();
                  }
              }),
              0);
    EXPECT_EQ(seen, "a\nbc");
    EXPECT_EQ(error_of("a\x01", [&](token_reader& r) { r.next_char(); }), 202);
}

TEST(TokenStream, NamesUpToThirtyOneCharacters) {
    EXPECT_EQ(error_of(std::string(31, 'a') + ";", [&](token_reader& r) { r.read_name(); }), 0);
    EXPECT_EQ(error_of(std::string(32, 'a') + ";", [&](token_reader& r) { r.read_name(); }), 231);
}

TEST(TokenStream, HeaderAcceptanceByPass) {
    struct row { pass_id pass; unsigned set; bool ok; } rows[] = {
        {pass_id::recast, 1, true},   {pass_id::recast, 3, false},  {pass_id::reduce, 3, true},
        {pass_id::reduce, 0x13, true}, {pass_id::reduce, 7, false},  {pass_id::arraygen, 7, true},
        {pass_id::arraygen, 0xf, false}, {pass_id::arraygen, 3, false},
    };
    for (const auto& r : rows) EXPECT_EQ(accepts_pass_set(r.pass, r.set), r.ok) << r.set;
    EXPECT_EQ(header_text(pass_id::recast, 1), "P3;\nV200;\n");
    EXPECT_EQ(header_text(pass_id::reduce, 3), "P7;\nV200;\n");
    EXPECT_EQ(header_text(pass_id::arraygen, 7), "Pf;\nV200;\n");
}

TEST(TokenStream, HeaderErrorsNameThePreviousPass) {
    auto text_of = [](const std::string& input, pass_id pass) {
        std::istringstream in(input);
        token_reader r(in, tg);
        try {
            check_header(r, pass, {254, 255});
        } catch (const pass_error& e) {
            return e.text();
        }
        return std::string("accepted");
    };
    EXPECT_EQ(text_of("\"a comment\"\r\n P1;\r\nV200;", pass_id::recast), "accepted");
    EXPECT_EQ(text_of("P3;V200;", pass_id::recast), "\nIntermediate file error: file not produced by PARSE\n");
    EXPECT_EQ(text_of("P1;V110;", pass_id::recast), "\nIntermediate file error: file not produced by VOLM 2.0x\n");
    EXPECT_EQ(text_of("P1V200;", pass_id::recast), "\nIntermediate file error: TG254\n");
    EXPECT_EQ(text_of("P1;200;", pass_id::recast), "\nIntermediate file error: TG255\n");
}
