// RECAST's reading of .tm1: what is copied, how records are grouped, and
// every intermediate-file error of the catalogue.
#include "recast_fixture.h"

#include "passlib/pass_framework.h"
#include "recast/driver.h"
#include "recast/messages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace recast_test;
namespace fs = std::filesystem;

namespace {

// The shortest prologue the reader accepts. RECAST writes "P3;\nV200;\n" in its place, so each
// expected text below begins with the new header and not with this one.
const std::string header = "P1;V200;";
// Entries P0 (module name), P1 and P2 (signals).
const std::string table3 = "MS3;5m;1 0 P0 0 a;1 0 P0 0 b;$";

// The complete message with its leading and trailing newline, so comparing with it leaves no room
// for extra text: tg(239) is "\nIntermediate file error: TG239\n".
std::string tg(int n) { return passlib::format_text("\nIntermediate file error: TG%d\n", n); }

// The error stream after the module names: exactly one message.
std::string message_of(const result& r) {
    // A loop, since a file with several modules announces each on its own line. The blank line
    // that opens a message ends the loop: the text then starts with a newline instead of "module
    // ". When nothing was announced the stream comes back unchanged.
    std::string e = r.err;
    while (e.rfind("module ", 0) == 0) e.erase(0, e.find('\n') + 1);
    return e;
}

}  // namespace

// One file with two described modules and a bare "M$" between them, compared byte for byte. The
// quoted comment and the carriage returns of the prologue must vanish, while the frames, symbol
// tables and A records come through as they stand, followed by the generated records.
TEST(Reader, MultiModuleFileIsCopiedExactly) {
    // The two equations for P2 are there to be merged: the single BP2 equation expected below is
    // the OR of both right sides. D3 in the last T record announces three characters, so the ";"
    // and "$" in "a;$" are text and must end neither the item nor the record.
    const std::string input =
        "\"made by hand\"\r\nP1;\r\nV200;\r\n"
        "MFD5\"a.vlmD3\"TopS3;\n5top;\n1 3 P0 0 a;\n2 4 P0 1 !b;\n$\n"
        "AP1 P1 = P2;\n$\nAP2\nP2 = !P1;\nP2 = P1 & P2;\n$\n$\n"
        "M$\n"
        "MS2;5second;3PAL16L8 stuff;\n$\nXP0 hello$\nTP1 D3\"a;$x y;$\n$\n";
    // Only the generated parts differ from the input. X and T records get a line break after their
    // reference, and the blank in front of "hello" survives because X text is kept as read.
    const std::string expected =
        "P3;\nV200;\n"
        "MFD5\"a.vlmD3\"TopS3;\n5top;\n1 3 P0 0 a;\n2 4 P0 1 !b;\n$\n"
        "AP1 P1 = P2;\n$\nAP2\nP2 = !P1;\nP2 = P1 & P2;\n$\n"
        "BP1\nP1=P2;\n$\n"
        "BP2\nP2=(!P1|\n  P1&P2);\n$\n"
        "$\n"
        "M$\n"
        "MS2;5second;3PAL16L8 stuff;\n$\n"
        "XP0\n hello$\n"
        "TP1\nD3\"a;$\nx y;\n$\n"
        "$\n";
    result r = run_tm1(input);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "module top\nmodule second\n");
}

// Each row gives a whole input and its whole output, so a stray line anywhere shows up. A records
// are copied as they are read; the B, X and T records follow, one group per reference, in the
// order in which the references first appeared in a record of whatever kind. With TP2, AP1, AP2
// the groups therefore come out as P2 (B, then T) and then P1.
TEST(Reader, ModuleFramesAndRecordGroups) {
    struct row {
        const char* what;
        std::string input, expected;
    } rows[] = {
        {"empty file after the header: only the new header", header, "P3;\nV200;\n"},
        {"module without symbol table: copied, no $ line of its own", header + "\nM\nFD1\"x$\n",
         "P3;\nV200;\nM\nFD1\"x$\n"},
        {"module mark straight after the header is still copied", header + "M$", "P3;\nV200;\nM$"},
        {"two A records of one reference form one group in reading order",
         header + table3 + "AP1 P1=P2;$AP2 P2=P1;$AP1 P1:P1;$$",
         "P3;\nV200;\n" + table3 + "\nAP1 P1=P2;$\nAP2 P2=P1;$\nAP1 P1:P1;$\nBP1\nP1:(P2|\n  P1);\n$\nBP2\nP2=P1;\n$\n$\n"},
        {"an A record without equations has no B record", header + table3 + "AP1 $$",
         "P3;\nV200;\n" + table3 + "\nAP1 $\n$\n"},
        {"copied A records come before every generated record",
         header + table3 + "TP2 t;$AP1 P1=P2;$AP2 P2=P1;$$",
         "P3;\nV200;\n" + table3 + "\nAP1 P1=P2;$\nAP2 P2=P1;$\nBP2\nP2=P1;\n$\nTP2\nt;\n$\nBP1\nP1=P2;\n$\n$\n"},
        {"T items keep their order; a counted item of length 0",
         header + table3 + "TP1 D0\"a b;D2\"xy$TP1 c;$$",
         "P3;\nV200;\n" + table3 + "\nTP1\nD0\"\na b;\nD2\"xy\nc;\n$\n$\n"},
        {"X texts of several records are concatenated", header + table3 + "XP2 ab$XP2 cd$$",
         "P3;\nV200;\n" + table3 + "\nXP2\n ab cd$\n$\n"},
        {"B, then X, then T for one group", header + table3 + "TP1 t;$XP1 x$AP1 P1=P2;$$",
         "P3;\nV200;\n" + table3 + "\nAP1 P1=P2;$\nBP1\nP1=P2;\n$\nXP1\n x$\nTP1\nt;\n$\n$\n"},
        {"W and ! in a target", header + table3 + "AP1 WP1=P2;!P2=P1;$$",
         "P3;\nV200;\n" + table3 + "\nAP1 WP1=P2;!P2=P1;$\nBP1\nWP1=P2;\nP2=!P1;\n$\n$\n"},
    };
    for (const auto& r : rows) {
        result res = run_tm1(r.input);
        EXPECT_EQ(res.code, 0) << r.what << res.err;
        EXPECT_EQ(res.out, r.expected) << r.what;
    }
}

// Each limit is tried from both sides, with the longest input that passes and one that is a single
// unit longer. A change to a buffer size in the reader must move both halves of a pair.
TEST(Reader, LongTextsAndNames) {
    // An X text of 250 characters is collected as 100, 100 and 50 and
    // written back whole.
    std::string text(250, 'x');
    result r = run_tm1(header + table3 + "XP1" + text + "$$");
    EXPECT_EQ(r.code, 0);
    // The line break in front and the "$" behind tie the match to the complete text, so a piece
    // lost or doubled where two chunks meet would fail.
    EXPECT_NE(r.out.find("XP1\n" + text + "$\n"), std::string::npos);
    // A T item of 176 characters passes, 177 is refused.
    r = run_tm1(header + table3 + "TP1 " + std::string(176, 't') + ";$$");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find(std::string(176, 't') + ";\n"), std::string::npos);
    r = run_tm1(header + table3 + "TP1 " + std::string(177, 't') + ";$$");
    // The module was announced before its records were read, so message_of has to drop that line
    // before the comparison.
    EXPECT_EQ(message_of(r), tg(239));
    // A name of 31 characters passes and is announced for the module.
    std::string name(31, 'n');
    // The table holds nothing but the module name, which is entry 0, hence the count of 1.
    r = run_tm1(header + "MS1;5" + name + ";$$");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "module " + name + "\n");
    // The extra "n" makes 32 characters.
    r = run_tm1(header + "MS1;5" + name + "n;$$");
    EXPECT_EQ(message_of(r), tg(231));
    // Sets of 32 elements pass, a 33rd is refused.
    std::string set32 = "[P1";
    // The string starts with one element and the loop adds 31, which gives 32. The same signal may
    // stand in a set repeatedly, so two signals are enough to fill it.
    for (int i = 1; i < 32; ++i) set32 += ",P2";
    r = run_tm1(header + table3 + "AP1 " + set32 + "]=N0;$$");
    EXPECT_EQ(r.code, 0) << r.err;
    // The added P1 is element 33.
    r = run_tm1(header + table3 + "AP1 " + set32 + ",P1]=N0;$$");
    EXPECT_EQ(message_of(r), tg(242));
}

// Each row is the smallest input found to need for one error number; several rows with one number
// reach it from different places in the syntax. Rows built on the bare header fail in the module
// frame or symbol table, those built on s have a valid table behind them and fail in a record.
TEST(Reader, EveryIntermediateFileError) {
    const std::string s = header + table3;
    struct row {
        int number;
        std::string input;
    } rows[] = {
        {201, header + "Z"},
        {201, header + "M$ x"},
        {202, header + "M\x01$"},
        {202, s + "AP1 P1=P2\x1e;$$"},
        {203, header + "MD3x"},
        {204, header + "MS;"},
        {204, header + "MFD\"x"},
        {206, header + "MS1;5m;X"},
        {207, s + "Z$$"},
        {207, s + "AP1 P1=P2;$"},  // end of file where a record must start
        {208, s + "AP1 P1=&P2;$$"},
        {208, s + "AP1 P1=P2&Q5b P1;$$"},
        {209, s + "AP1 P1 P2;$$"},
        {209, s + "AP1 P1;$$"},
        {210, s + "AP1 P1&P2=P2;$$"},
        {210, s + "AP1 P1|P2=P2;$$"},
        {210, s + "AP1 Q62P1=P2;$$"},
        {211, header + "MX"},
        {212, s + "TP1 D3x$$"},
        {213, s + "AX1"},
        {213, s + "AP1 P1=P2;$TZ1;$$"},
        {214, header + "MS10000;"},
        {214, s + "AP1 P1=P2 Q12345 P1;$$"},
        {215, header + "MS1:"},
        {216, s + "AP1 P1=P2 P2;$$"},
        {216, s + "AP1 P1=P2 Q2 P1;$$"},
        {220, s + "AP1 P1=;$$"},
        {220, s + "AP1 P1=P2;"},
        {216, s + "AP1 P1=P2"},
        {221, header + "MS0;"},
        {223, s + "AP1 P1=[P1 P2];$$"},
        {224, s + "AP1 P1=[P1,];$$"},
        {225, s + "AP1 P3=P1;$$"},
        {225, header + "MS1;1 0 P1 0 a;$"},
        {228, header + "MS1;7x;$"},
        {228, header + "MS1;"},
        {229, header + "MS2;5a;5b;$"},
        {230, header + "MS1;51a;$"},
        {231, header + "MS1;5" + std::string(32, 'a') + ";$"},
        {232, header + "MS1;5a:$"},
        {233, header + "MS1;3abc"},
        {233, s + "TP1 abc"},
        {234, s + "AP1 [P1,P2]=[P1,P2,P1];$$"},
        {234, s + "AP1 [P1,P2]=[P1] Q52 [P1,P2,P1];$$"},
        {235, s + "AP1 [P1,P2]=[P1,P2] Q53 [P2,P1];$$"},
        {236, s + "AP1 P1=P2 Q54 P1;$$"},
        {236, s + "AP1 P1=P2 Q55 N3;$$"},
        {236, s + "AP1 P1=P2 Q59 Xc;$$"},
        {236, s + "AP1 [P1,P2]=[P1,P2] Q5a N1;$$"},
        {237, s + "AP1 P1=N;$$"},
        {238, s + "AP1 P1=N123456789;$$"},
        {239, s + "TP1 " + std::string(177, 't') + ";$$"},
        {242, s + "AP1 P1=[" + [] {
             // One element to start with and 32 more make 33, one over the limit for a set.
             std::string e = "P1";
             for (int i = 0; i < 32; ++i) e += ",P1";
             return e;
         }() + "];$$"},
        {243, header + "MFx"},
        {244, header + "MFD3x"},
        {246, header + "MFD5\"ab"},
        {247, header + "MD5\"ab"},
        {248, s + "TP1 D5\"ab"},
        {249, s + "AP1 P1=Xd;$$"},
        {250, s + "AP1 N1=P1;$$"},
        {250, s + "AP1 [P1,N0]=P1;$$"},
        {251, s + "AP1 P1=WP2;$$"},
        {251, s + "AP1 P1=Q1 P2;$$"},
        {252, s + "AP1 P1=(P2;$$"},
        {252, s + "AP1 P1=(P2 Q3);$$"},
        {254, "P1V200;"},
        {254, "P1;V200"},
        {255, "P1;200;"},
        {recast::tg_eof_in_text_record, s + "XP1 abc"},
        {recast::tg_too_deep, s + "AP1 P1=" + std::string(1200, '(') + "P2" + std::string(1200, ')') + ";$$"},
        {recast::tg_too_deep, s + "AP1 P1=" + std::string(1200, '!') + "P2;$$"},
        {recast::tg_too_deep, s + "AP1 P1=P2" + [] {
             // No parentheses here: the depth limit also stops a flat chain of 1200 operators
             // within one equation.
             std::string e;
             for (int i = 0; i < 1200; ++i) e += "&P1";
             return e;
         }() + ";$$"},
    };
    // Inputs are cut to 80 characters in the failure text because some rows are thousands of
    // characters long.
    for (const auto& r : rows) {
        result res = run_tm1(r.input);
        EXPECT_EQ(res.code, 1) << r.number << ": " << r.input.substr(0, 80);
        // Equality, not a search: a second message after the first would fail the row too.
        EXPECT_EQ(message_of(res), tg(r.number)) << r.input.substr(0, 80);
    }
}

// An empty message marks a header that must be accepted. The first row shows what may surround it:
// a quoted comment, a tab, blanks and CRLF line ends.
TEST(Reader, HeaderMessages) {
    struct row {
        std::string input, message;
    } rows[] = {
        {"\"comment\"\r\n\tP1;\r\n V200;\r\n", ""},
        {"P3;V200;", "\nIntermediate file error: file not produced by PARSE\n"},
        {"", "\nIntermediate file error: file not produced by PARSE\n"},
        {"M$", "\nIntermediate file error: file not produced by PARSE\n"},
        {"P1;V110;", "\nIntermediate file error: file not produced by VOLM 2.0x\n"},
    };
    for (const auto& r : rows) {
        result res = run_tm1(r.input);
        // The stream is compared without message_of, since a refused header must stop the run
        // before a module is announced.
        EXPECT_EQ(res.err, r.message) << r.input;
        EXPECT_EQ(res.code, r.message.empty() ? 0 : 1);
        if (r.message.empty()) {
            EXPECT_EQ(res.out, "P3;\nV200;\n");
        }
    }
}

// A records are echoed while they are read, so the output stops right after the ";" that revealed
// the empty right side of AP2. BP1 is missing although AP1 was sound, because generated records
// wait until the records of the module have been read.
TEST(Reader, AnErrorLeavesWhatWasWritten) {
    result r = run_tm1(header + table3 + "AP1 P1=P2;$AP2 P2=;$$");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "P3;\nV200;\n" + table3 + "\nAP1 P1=P2;$\nAP2 P2=;");
}

// The program as a whole, with real files.
TEST(Program, RunsOnFilesAndReportsCompletion) {
    // mkdtemp writes the final name over the six X characters, so this must be a writable array
    // and not a pointer to a literal.
    char name[] = "/tmp/recastXXXXXX";
    fs::path dir = mkdtemp(name);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before RECAST opens it.
    std::ofstream(dir / "design.tm1") << header << table3 << "AP1 P1=P2;$$";
    // Neither name has an extension: the run has to find design.tm1 and create result.tm2 by
    // itself. Both strings must outlive argv, which only points into them.
    std::string in = "-I" + (dir / "design").string(), out = "-O" + (dir / "result").string();
    const char* argv[] = {"recast", "-S", in.c_str(), out.c_str()};
    std::ostringstream err;
    passlib::set_err(&err);
    int code = passlib::run_pass([&] { return recast::run_recast(4, argv); });
    passlib::set_err(nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(err.str(), std::string("\nRECAST Version 2.02a") + passlib::notice_line +
                             "module m\nRECAST complete. Time: 0 seconds\n");
    std::ifstream result_file(dir / "result.tm2");
    std::string written((std::istreambuf_iterator<char>(result_file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, "P3;\nV200;\n" + table3 + "\nAP1 P1=P2;$\nBP1\nP1=P2;\n$\n$\n");

    // A second -I is refused, and the message names its argument without the option letters.
    const char* bad[] = {"recast", "-Ia", "-Ib"};
    // Empties the buffer, so that text from the first run cannot satisfy the search below.
    err.str("");
    passlib::set_err(&err);
    code = passlib::run_pass([&] { return recast::run_recast(3, bad); });
    passlib::set_err(nullptr);
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.str().find("Command line error: only one input file allowed, 'b'\nOptions are: [-Iinfile] [-Ooutfile]\n"),
              std::string::npos);
    // The checks above are EXPECTs, which carry on after a failure, so a failed comparison still
    // reaches this cleanup.
    fs::remove_all(dir);
}

TEST(Program, ShippedExampleRewritesTheCounter) {
    std::ifstream in(std::string(RECAST_EXAMPLES_DIR) + "/tm1/counter.tm1");
    // Stops here if the example cannot be opened; otherwise the empty text would be reported as a
    // header error.
    ASSERT_TRUE(in.good());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    result r = run_tm1(text);
    EXPECT_EQ(r.code, 0) << r.err;
    // Q1 Q0 := Q1 Q0 + 1: Q1 toggles when Q0 is set, Q0 always toggles.
    EXPECT_EQ(b_record(r.out, "P2"), "P2:(P2Q58\n  P3);\nP3:!P3;\n");
}
