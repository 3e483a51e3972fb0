/*
 * Checks the reader and the text writers of the intermediate file that one pass hands to the next.
 * Most reader tests go through error_of, which loads the first character, runs the given calls and
 * turns a pass_error into its number, with 0 for success. The header tests build their own reader,
 * because check_header loads the first character itself, and compare message texts. Reading works
 * on one current character, so several cases also check where a call leaves it.
 */
#include "passlib/pass_framework.h"
#include "passlib/token_stream.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace passlib;

namespace {

[[noreturn]] void tg(int n) { raise(message_family::intermediate_file, n, format_text("\nIntermediate file error: TG%d\n", n)); }

// What body stores through its captures counts only when this returns 0, as a throw can leave body
// before the assignment. Exceptions other than pass_error pass through.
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
    // 65536 is 0x10000: high half 1, low half 0. The low half must keep its four digits, or the
    // text would be N10.
    EXPECT_EQ(constant_text(65536), "N10000");
    EXPECT_EQ(constant_text(0xffffffffu), "Nffffffff");
}

TEST(TokenStream, SixteenBitNumbersAllowLeadingZerosButNotAFifthSignificantDigit) {
    unsigned v = 0;
    // Eight digits pass because the four leading zeros do not count; 10000 has five significant
    // digits and gives 214.
    EXPECT_EQ(error_of("0000FFFF;", [&](token_reader& r) { v = r.read_hex(); }), 0);
    EXPECT_EQ(v, 0xffffu);
    EXPECT_EQ(error_of("10000;", [&](token_reader& r) { r.read_hex(); }), 214);
}

TEST(TokenStream, CountedTextIsReadWholeIncludingSeparators) {
    std::string t;
    EXPECT_EQ(error_of("D3\"a;$P1", [&](token_reader& r) {
                  // Steps from D to the count 3, where read_counted_text starts. The count ends
                  // the text, not a separator, so ; and $ belong to it.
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
    // NUL is added as a char because a literal would end at it. The literals are split after \x7f
    // and \x1a because c and d are hex digits and would join the escape.
    std::string input = std::string("a\r\nb") + '\0' + "\x7f" + "c\x1a" + "d";
    EXPECT_EQ(error_of(input, [&](token_reader& r) {
                  while (r.current() != end_of_file) {
                      seen.push_back(static_cast<char>(r.current()));
                      r.next_char();
                  }
              }),
              0);
    EXPECT_EQ(seen, "a\nbc");
    // A control character outside the dropped ones is an error, not skipped.
    EXPECT_EQ(error_of("a\x01", [&](token_reader& r) { r.next_char(); }), 202);
}

TEST(TokenStream, NamesUpToThirtyOneCharacters) {
    EXPECT_EQ(error_of(std::string(31, 'a') + ";", [&](token_reader& r) { r.read_name(); }), 0);
    EXPECT_EQ(error_of(std::string(32, 'a') + ";", [&](token_reader& r) { r.read_name(); }), 231);
}

TEST(TokenStream, HeaderAcceptanceByPass) {
    // The set is a bit mask of the passes already run, and header_text adds the writer's own bit:
    // recast turns 1 into 3, reduce 3 into 7, arraygen 7 into f. Other bits are kept, so reduce
    // turns 0x13 into 0x17.
    struct row { pass_id pass; unsigned set; bool ok; } rows[] = {
        {pass_id::recast, 1, true},   {pass_id::recast, 3, false},  {pass_id::reduce, 3, true},
        {pass_id::reduce, 0x13, true}, {pass_id::reduce, 7, false},  {pass_id::arraygen, 7, true},
        {pass_id::arraygen, 0xf, false}, {pass_id::arraygen, 3, false},
    };
    for (const auto& r : rows) EXPECT_EQ(accepts_pass_set(r.pass, r.set), r.ok) << r.set;
    EXPECT_EQ(header_text(pass_id::recast, 1), "P3;\nV200;\n");
    EXPECT_EQ(header_text(pass_id::reduce, 0x13), "P17;\nV200;\n");
    EXPECT_EQ(header_text(pass_id::reduce, 3), "P7;\nV200;\n");
    EXPECT_EQ(header_text(pass_id::arraygen, 7), "Pf;\nV200;\n");
}

TEST(TokenStream, HeaderErrorsNameThePreviousPass) {
    auto text_of = [](const std::string& input, pass_id pass) {
        std::istringstream in(input);
        token_reader r(in, tg);
        try {
            // The two numbers are the caller's own errors: the first is raised when the ; after
            // the pass set is missing, the second when the V is.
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

TEST(TokenStream, ReferencesConstantsAndTheirErrors) {
    struct row {
        const char* input;
        int error;
        uint32_t value;
        bool constant;
    } rows[] = {
        {"P 1f;", 0, 0x1f, false},   {"P20;", 225, 0, false},    {"P1F;", 0, 0x1f, false},
        {"Q1;", 213, 0, false},      {"P;", 204, 0, false},      {"12345678;", 0, 0x12345678, true},
        {" ffffffff;", 0, 0xffffffffu, true}, {"123456789;", 238, 0, true}, {";", 237, 0, true},
    };
    for (const auto& r : rows) {
        uint32_t v = 0;
        // The limit is exclusive: with 0x20, P1f is read as 31 and P20 gives 225. Constants take
        // one to eight digits; none gives 237 and a ninth gives 238.
        int e = error_of(r.input, [&](token_reader& t) { v = r.constant ? t.read_constant_digits() : t.read_reference(0x20); });
        EXPECT_EQ(e, r.error) << r.input;
        if (r.error == 0) {
            EXPECT_EQ(v, r.value) << r.input;
        }
    }
}

TEST(TokenStream, OperatorReaderTakesMarksAndQCodes) {
    struct row {
        const char* input;
        int code;
        int left;  // the character left current
    } rows[] = {
        {" !P1", op_not, 'P'}, {"&P1", op_and, 'P'}, {"|(", op_or, '('}, {"WP", op_enable, 'P'},
        {"Q5a N1", op_shr, ' '}, {"Q 52[", op_add, '['}, {"=P", token_reader::no_operator, '='},
        {":P", token_reader::no_operator, ':'}, {"P3", token_reader::no_operator, 'P'},
    };
    // When there is no operator, the current character stays where it was, so the caller can still
    // read it as something else. Q codes are two hex digits, and reading stops right behind them.
    for (const auto& r : rows) {
        int code = 0, left = 0;
        EXPECT_EQ(error_of(r.input, [&](token_reader& t) { code = t.read_operator(); left = t.current(); }), 0);
        EXPECT_EQ(code, r.code) << r.input;
        EXPECT_EQ(left, r.left) << r.input;
    }
    EXPECT_EQ(operator_text(op_xor), "Q58");
    EXPECT_EQ(operator_text(op_shr), "Q5a");
    EXPECT_EQ(operator_text(op_and), "&");
}

TEST(TokenStream, CopySwitchWritesWhatIsReadWhileOn) {
    std::ostringstream copy;
    state().files.output = &copy;
    std::istringstream in("abc def");
    token_reader r(in, tg);
    r.next_char();  // 'a', not copied
    EXPECT_FALSE(r.current_copied());
    // A character is copied at the moment it is read. So a, read before the switch, is missing,
    // while the blank read before switching off is in the copy; d and e come later and are not.
    r.set_copy(true);
    r.next_char();  // 'b'
    EXPECT_TRUE(r.current_copied());
    r.next_char();
    r.next_char();
    r.set_copy(false);
    r.skip_white();
    r.next_char();
    EXPECT_EQ(r.current(), 'e');
    // The output pointer is shared by the whole program and must not outlive the local stream it
    // points to.
    state().files.output = &std::cout;
    EXPECT_EQ(copy.str(), "bc ");
}

TEST(TokenStream, SkipUntilStopsAtEndOfFileWithAnError) {
    EXPECT_EQ(error_of("abc;d", [](token_reader& r) {
                  // The mark itself is consumed too, which leaves d current.
                  r.skip_until(';');
                  EXPECT_EQ(r.current(), 'd');
              }),
              0);
    EXPECT_EQ(error_of("abc", [](token_reader& r) { r.skip_until(';'); }), 233);
    EXPECT_EQ(error_of("  x", [](token_reader& r) { r.expect(';', 216); }), 216);
}

TEST(TokenStream, HeaderTableForEveryPass) {
    struct row {
        pass_id pass;
        unsigned set, release;
        bool set_ok, release_ok;
    } rows[] = {
        {pass_id::recast, 1, 0x200, true, true},     {pass_id::recast, 3, 0x200, false, true},
        {pass_id::recast, 1, 0x110, true, false},    {pass_id::reduce, 3, 0x200, true, true},
        {pass_id::reduce, 0x13, 0x201, true, false}, {pass_id::reduce, 1, 0x200, false, true},
        {pass_id::arraygen, 7, 0x200, true, true},   {pass_id::arraygen, 4, 0x200, true, true},
        {pass_id::arraygen, 0xf, 0x200, false, true}, {pass_id::arraygen, 3, 0x200, false, true},
        {pass_id::vecgrade, 0xf, 0x200, true, true}, {pass_id::vecgrade, 0xf, 0x20a, true, true},
        {pass_id::vecgrade, 0xf, 0x110, true, true}, {pass_id::vecgrade, 7, 0x300, false, false},
    };
    // Set and release are judged separately. In these rows a set passes when it has the previous
    // pass's bit and lacks the pass's own: arraygen takes 7 and 4, but not 3 (no bit 4) or 0xf
    // (bit 8 already there).
    for (const auto& r : rows) {
        EXPECT_EQ(accepts_pass_set(r.pass, r.set), r.set_ok) << static_cast<int>(r.pass) << " " << r.set;
        EXPECT_EQ(accepts_release(r.pass, r.release), r.release_ok) << static_cast<int>(r.pass) << " " << r.release;
    }
    auto text_of = [](const std::string& input, pass_id pass) {
        std::istringstream in(input);
        token_reader r(in, tg);
        try {
            check_header(r, pass, {449, 450});
        } catch (const pass_error& e) {
            return e.text();
        }
        return std::string("accepted");
    };
    EXPECT_EQ(text_of("P7;V200;", pass_id::arraygen), "accepted");
    EXPECT_EQ(text_of("P3;V200;", pass_id::arraygen), "\nIntermediate file error: file not produced by REDUCE\n");
    EXPECT_EQ(text_of("P1;V200;", pass_id::reduce), "\nIntermediate file error: file not produced by RECAST\n");
    // A missing pass set, or a comment that runs to the end of the file, is reported as a wrong
    // producer, not with the numbers 449 or 450.
    EXPECT_EQ(text_of("V200;", pass_id::reduce), "\nIntermediate file error: file not produced by RECAST\n");
    EXPECT_EQ(text_of("\"open comment", pass_id::reduce), "\nIntermediate file error: file not produced by RECAST\n");
    EXPECT_EQ(text_of("P3;V110;", pass_id::reduce), "\nIntermediate file error: file not produced by VOLM 2.0x\n");
}

TEST(TokenStream, WriterFormats) {
    EXPECT_EQ(reference_text(0x1a), "P1a");
    // The count comes before a single opening quote and no closing one follows, which is the form
    // read_counted_text takes back.
    EXPECT_EQ(counted_text("a;$"), "D3\"a;$");
    EXPECT_EQ(counted_text(""), "D0\"");
    EXPECT_EQ(dont_care_text(), "Xc");
}
