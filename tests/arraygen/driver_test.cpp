// The frame of a run: command line, header, flag records, device sections
// and the end of the run.
#include <gtest/gtest.h>

#include "harness.h"
#include "mini.h"
#include "passlib/token_stream.h"

namespace agtest {
namespace {

const std::string usage = "\nOptions are: [-Iinfile] [-Ooutfile] [-Jpath] [-Cn] [-Dn] [-Kn]\n";

TEST(CommandLine, BadValuesAreRefusedWithTheirTexts) {
    struct c {
        const char* arg;
        const char* text;
    } cases[] = {
        {"-C3", "Command line error: illegal value for checksum '3', valid = 0,1 or 2"},
        {"-D5", "Command line error: illegal type of output file '5', valid = 0,82,83,87 or 88"},
        {"-Kx", "Command line error: illegal value for unused terms 'x', valid = y,n"},
        {"-Cq", "Command line error: illegal value for flag `-Cq'"},
    };
    for (const c& k : cases) {
        scratch s;
        result r = s.run(mini_tm3("", ""), {k.arg});
        EXPECT_EQ(r.code, 1) << k.arg;
        EXPECT_NE(r.err.find(std::string(k.text) + usage), std::string::npos) << k.arg << "\n" << r.err;
        EXPECT_EQ(r.err.find("complete"), std::string::npos);
    }
}

TEST(CommandLine, BannerAndCompleteLine) {
    scratch s;
    result r = s.run(mini_tm3("", ""));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.rfind("\nARRAYGEN Version 2.02a", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("module m\n_device U1\n 0 of 12 terms used\nARRAYGEN complete.  Time: "), std::string::npos)
        << r.err;
}

TEST(CommandLine, DiagnosticEcho) {
    scratch s;
    result r = s.run(mini_tm3("P6=!(P6);\n", "P6=!(P2);\n"), {"--aB"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("CP1\nP6=!(P6);\n#\nP6=!(P2);\n$"), std::string::npos) << r.err;  // read
    EXPECT_NE(r.err.find("QP8* QF104*\r\n"), std::string::npos) << r.err;  // written
    EXPECT_NE(r.err.find("L0000 \r\n"), std::string::npos) << r.err;
    scratch quiet;
    EXPECT_EQ(quiet.run(mini_tm3("", "")).err.find("QP8"), std::string::npos);
}

TEST(Header, PassSetAndReleaseChecks) {
    struct c {
        const char* head;
        const char* message;
    } cases[] = {
        {"P3;\nV200;\n", "Intermediate file error: file not produced by REDUCE\n"},
        {"Pf;\nV200;\n", "Intermediate file error: file not produced by REDUCE\n"},
        {"X7;\nV200;\n", "Intermediate file error: file not produced by REDUCE\n"},
        {"P7;\nV110;\n", "Intermediate file error: file not produced by VOLM 2.0x\n"},
        {"P7\nV200;\n", "Intermediate file error: FG449\n"},
        {"P7;\n200;\n", "Intermediate file error: FG450\n"},
        {"P7;\nV200\n", "Intermediate file error: FG451\n"},
    };
    for (const c& k : cases) {
        scratch s;
        result r = s.run(std::string(k.head) + "M$\n");
        EXPECT_EQ(r.code, 1) << k.head;
        EXPECT_NE(r.err.find(k.message), std::string::npos) << k.head << r.err;
    }
}

TEST(Header, CommentIsCopiedAndPassSetGetsArraygensBit) {
    scratch s;
    result r = s.run("\"made by hand\"\nP7;\nV200;\nM$\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "\"made by hand\"\nPf;\nV200;\nM$\n");
}

TEST(Records, MalformedInputsGiveTheirNumbers) {
    const std::string head = tm3_header();
    const std::string sym = "S3;\n5m;\n3AGMINI U1;\n11 P1 0 A;\n$\n";
    struct c {
        std::string text;
        int number;
    } cases[] = {
        {head + "Q", 401},
        {head + "MS0;", 430},
        {head + "MS1 5m;$", 407},
        {head + "MS1;7m;$", 409},
        {head + "MS2;5m;5n;$", 408},
        {head + "MS1;59m;$", 410},
        {head + "MS1;5" + std::string(32, 'a') + ";$", 411},
        {head + "MS1;5m $", 412},
        {head + "MS1;5m;", 413},
        {head + "MS2;5m;1 1 X0 0 a;$", 414},
        {head + "MS2;5m;1 1 P7 0 a;$", 415},
        {head + "MS2;5m;3" + std::string(64, 'p') + " U;$", 441},
        {head + "M" + sym + "SP1$", 416},
        {head + "M" + sym + "ZP1$", 417},
        {head + "M" + sym + "BP2\n$\nCP1\n#\n$\n$", 419},
        {head + "M" + sym + "BP1\n$\n$", 420},
        {head + "M" + sym + "BP1\n$\nCP2\n#\n$\n$", 421},
        {head + "M" + sym + "BP1\n$\nCP1\n$\n$", 452},
        {head + "M" + sym + "BP1\n$\nCP1\n#\n$\nXP2\n0:0;$\n$", 455},
        {head + "M" + sym + "XP1\n0:0$\n$", 453},
        {head + "MFD3\"-C9$", 447},
        {head + "MF3\"-C9$", 435},
        {head + "MFD3-C9$", 436},
        {head + "M" + sym + "BP1\n$\nCP1\n#\n$\n$" + "\x01", 404},
        {head + "MS1;5m;$", 446},
        {head + "M" + sym + "BP1\n", 403},
        {head + "M" + sym + "BP1\n$\nCP1\nP1=(P1);\n#\n$\n$", 440},
        {head + "MS1fffff;", 442},
        {head + "M\n$x", 401},
    };
    for (const c& k : cases) {
        scratch s;
        result r = s.run(k.text);
        EXPECT_EQ(r.code, 1) << k.text;
        EXPECT_NE(r.err.find("Intermediate file error: FG" + std::to_string(k.number) + "\n"), std::string::npos)
            << k.text << "\n" << r.err;
    }
}

TEST(Records, DeviceHandledTwiceInOneModule) {
    scratch s;
    std::string t = tm3_header() +
                    tm3_module("", {"5m", "3AGMINI U1"}, "XP1\n$\nBP1\n$\nCP1\n#\n$\n");
    result r = s.run(t);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("_device U1\n 0 of 12 terms used\n_device U1\n\nIntermediate file error: FG418\n"),
              std::string::npos)
        << r.err;
}

TEST(Records, SameDeviceInTwoModulesIsAllowed) {
    scratch s;
    std::string m = tm3_module("", {"5m", "3AGMINI U1"}, "XP1\n$\n");
    result r = s.run(tm3_header() + m + m);
    EXPECT_EQ(r.code, 0) << r.err;
}

TEST(Flags, FlagRecordsOverrideOnlyWhatTheCommandLineLeftOpen) {
    // A flag asking for hex output while -D0 was given keeps the module on
    // JEDEC output; without -D it would be the PAL fatal error.
    std::string flagged = "P7;\nV200;\nMFD4\"-D82S3;\n5m;\n3AGMINI U1;\n11 P1 0 A;\n$\nXP1\n$\n$\n";
    {
        scratch s;
        result r = s.run(flagged, {"-D0"});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(s.exists("u1.jed"));
    }
    {
        scratch s;
        result r = s.run(flagged);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("\nFatal error: PALs and FPLAs can only be output to a JEDEC file\n"),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(s.exists("u1.jed"));
        // The J and U blocks are in the .out before the run ends.
        EXPECT_NE(r.out.find("\nUP1\n"), std::string::npos);
    }
}

TEST(Flags, FlagOptionsHoldForOneModuleOnly) {
    // -C0 from a flag in the first module; the second module is back on
    // the command-line default (mode 2, with STX).
    std::string m1 = "MFD3\"-C0S2;\n5m;\n3AGMINI U1;\n$\nXP1\n$\n$\n";
    std::string m2 = "MS2;\n5n;\n3AGMINI U2;\n$\nXP1\n$\n$\n";
    scratch s;
    result r = s.run(tm3_header() + m1 + m2);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(s.read("u1.jed").rfind("VOLM(tm)", 0), 0u);
    EXPECT_EQ(s.read("u2.jed")[0], '\x02');
}

TEST(Flags, BadFlagValues) {
    struct c {
        const char* flag;
        int number;
    } cases[] = {{"-C7", 401}, {"-D81", 402}, {"-Kq", 403}, {"-5", 1}, {"-R1x", 5}};
    for (const c& k : cases) {
        scratch s;
        std::string f = k.flag;
        std::string t = "P7;\nV200;\nMF" + passlib::counted_text(f) + "$\n";
        result r = s.run(t);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("Flag error " + std::to_string(k.number) + "\n\nIntermediate file error: FG447\n"),
                  std::string::npos)
            << k.flag << r.err;
    }
}

TEST(Sections, FuseStatementsOnlyGiveACompleteMapWithEveryRowUnused) {
    scratch s;
    result r = s.run(tm3_header() + tm3_module("", {"5m", "3AGMINI U1"}, "XP1\n$\n"));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("XP1\n$\nJP1 0,c;\n"), std::string::npos) << r.out;
    std::string map = intact_map(r.out, 104);
    // Every row keeps all its fuses intact (the line is always false); the
    // architecture fuses of the S array are intact too.
    EXPECT_EQ(map, std::string(104, '1'));
}

TEST(Sections, LogicalErrorInOneDeviceStillMapsTheOthers) {
    // U1's pin 7 is a single-fuse output; an equation that is not a
    // constant is a logical error. U2 maps cleanly.
    std::string body = "BP1\n$\nCP1\nP3=(P3);\n#\nP3=(P2);\n$\nBP4\n$\nCP4\nP5=!(P5);\n#\nP5=!(N1);\n$\n";
    std::string t = tm3_header() +
                    tm3_module("", {"5m", "3AGMINI U1", "11 P1 0 A", "17 P1 0 S7", "3AGMINI U2", "15 P4 0 IO"},
                               body);
    scratch s;
    result r = s.run(t);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Logical error: single fuse equation for 'S7' must be a constant\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("complete"), std::string::npos);
    EXPECT_EQ(r.err.find("terms used"), std::string::npos);
    EXPECT_NE(r.out.find("\nJP1 "), std::string::npos);
    EXPECT_NE(r.out.find("\nJP4 "), std::string::npos);
    EXPECT_EQ(r.out.substr(r.out.size() - 2), "$\n");
    // U1's JEDEC file holds its head only; U2's is whole.
    std::string j1 = s.read("u1.jed"), j2 = s.read("u2.jed");
    EXPECT_EQ(without_date(j1), "\x02VOLM(tm) Version 2.02a  JEDEC file for: AGMINI\r\nCreated on: DATE\r\n*\r\nQP8* QF104*\r\n");
    EXPECT_NE(j2.find('\x03'), std::string::npos);
}

TEST(Sections, VectorsOfTheMappedDeviceGoToTheJedecFile) {
    // Pins 1 A, 2 B (inputs), 3, 7 outputs, 4, 5 bidirectional, 6 G, 8 V:
    // applied 01XX1XXX, expected ...XX.0. (with and without the "-").
    std::string t = mini_tm3("P6=!(P6);\n", "P6=!(P2);\n",
                             "TP1\nD5\"a*b c01XX1XXX...XX.0.;\n01XX1XXX-...XX.0.;\n$\n");
    scratch s;
    result r = s.run(t);
    EXPECT_EQ(r.code, 0) << r.err;
    std::string j = s.read("u1.jed");
    EXPECT_NE(j.find("*\r\nN a b c*\r\nV0001 01NX1NLN*\r\nV0002 01NX1NLN*\r\nC"), std::string::npos) << j;
    // The T block stays in the .out after the inserted blocks.
    EXPECT_NE(r.out.find("$\nUP1\n3 4 0;\n4 4 0;\n5 2 1;\n7 1 0;\n$\nTP1\n"), std::string::npos) << r.out;
}

// The JEDEC file named after a device is checked against the files of the
// run as files: a device name that is a link to the .tm3 or the .out is
// refused before anything is written through it.
TEST(Sections, DeviceFileThatIsAFileOfTheRunIsRefused) {
    std::string t = mini_tm3("P6=!(P6);\n", "P6=!(P2);\n");
    for (const char* target : {"in.tm3", "in.out"}) {
        scratch s;
        std::filesystem::create_symlink(s.path(target), s.path("u1.jed"));
        result r = s.run(t);
        EXPECT_EQ(r.code, 1) << target << "\n" << r.err;
        EXPECT_NE(r.err.find("input and output file names may not be the same"), std::string::npos) << r.err;
        EXPECT_EQ(s.read("in.tm3"), t) << target;
    }
}

TEST(Sections, BadVectorCharactersAndEnds) {
    struct c {
        const char* vector;
        int number;
    } cases[] = {
        {"H1XX1XXX...XX.0.;", 431},  // applied H on an input
        {"01XX1XXX..HXX.0.;", 432},  // expected H on an output
        {"01XX1XXX....H.0.;", 433},  // bidirectional pin
        {"01XX1XXX...XX.0.$", 428},
        {"01XX1XXX...XX.0;", 428},
    };
    for (const c& k : cases) {
        scratch s;
        result r = s.run(mini_tm3("", "", std::string("TP1\n") + k.vector + "\n$\n"));
        EXPECT_NE(r.err.find("Intermediate file error: FG" + std::to_string(k.number) + "\n"), std::string::npos)
            << k.vector << r.err;
    }
}

}  // namespace
}  // namespace agtest
