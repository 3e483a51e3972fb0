// VECGRADE's command line, prompting dialogue and file checks, with the
// exact texts on the error stream and the exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "passlib/pass_framework.h"
#include "vecgrade/messages.h"
#include "vecgrade/options.h"
#include "vecgrade_test_support.h"

namespace {

using vgtest::contains;
using vgtest::run;

// Every run checked through run() puts this on the error stream first, so the expected texts below
// are built as banner plus the message.
const std::string banner = "\nVECGRADE Version 1.20\n";
// The leading newline ends the error message's own line, which is why the messages in the cases
// carry none.
const std::string usage =
    "\nOptions are: [-Iinfile] [-O[outfile]] [-Llistfile] [-Ndevice]\n"
    "             [-Ucgso avj NN] [-Xn] [-Zn] [-Ypath] [-Jpath]\n";

struct cl_case {
    std::vector<std::string> args;  // "@" stands for an existing input file
    // Only the part between "Command line error: " and the usage text.
    std::string message;
};

// The whole error stream is compared, so a case also fails if a second message or an extra warning
// appears.
TEST(CommandLine, EveryErrorHasItsExactText) {
    vgtest::temp_dir dir;
    // The .jed suffix does not decide the format here: "@" alone is treated as VOLM input, and "@"
    // with -NP16L8 as JEDEC input.
    std::string in = dir.write("in.jed", "x*");
    // The parent directories are never created, so opening this path for output has to fail.
    std::string bad_out = dir.file("no/such/dir/out.jed");
    // Several cases depend on the order of the checks. The names "same", "a" and "b" are not
    // created by the test, yet the expected complaint is about the clash of names, so names must
    // be compared before the input file is opened.
    const cl_case cases[] = {
        {{"foo"}, "illegal argument `foo'"},
        {{"-Q"}, "illegal argument `-Q'"},
        {{"-"}, "illegal argument `-'"},
        {{"-Ia", "-Ib"}, "only one input file allowed, 'b'"},
        {{"-O", "-Ox"}, "only one output file allowed, 'x'"},
        {{"-La", "-Lb"}, "only one listing file allowed, 'b'"},
        {{"-X2"}, "illegal value for X flag, valid = 1,0,H or L"},
        {{"-X"}, "illegal value for X flag, valid = 1,0,H or L"},
        {{"-Zq"}, "illegal value for Z flag, valid = 1,0,H or L"},
        {{"-Ucq"}, "illegal option for U, valid = C,G, E, A,O and numbers"},
        {{"-UJ", "-UV"}, "only one output file format allowed (-UA, -UV or -UJ)"},
        {{"-UaJ"}, "only one output file format allowed (-UA, -UV or -UJ)"},
        {{"-I"}, "unable to open input file `'"},
        {{"-I" + dir.file("missing.jed")}, "unable to open input file `" + dir.file("missing.jed") + "'"},
        {{"-Isame", "-Osame", "-NP16L8"}, "input and output file names may not be the same"},
        {{"-Isame", "-Lsame"}, "list and input file names may not be the same"},
        {{"-Ia", "-Ob", "-Lb"}, "list and output file names may not be the same"},
        {{"@", "-O", "-NP16L8"}, "need an output file name when using JEDEC input"},
        {{"@", "-O" + dir.file("o.jed")}, "can not have output file name when using VOLM input"},
        {{"@", "-NP16L8", "-UA"}, "VOLM output format only works with VOLM input files"},
        {{"@", "-NP16L8", "-O" + bad_out}, "unable to open output file `" + bad_out + "'"},
        {{"@", "-L" + bad_out}, "unable to open output file `" + bad_out + "'"},
    };
    for (const cl_case& c : cases) {
        std::vector<std::string> args;
        // Only an argument that is exactly "@" is replaced; it becomes -I plus the path, so the
        // input option itself need not appear in the case.
        for (const std::string& a : c.args) args.push_back(a == "@" ? "-I" + in : a);
        vgtest::run_result r = run(args);
        // All cases fail at the same source lines; the trace tells which one it was.
        SCOPED_TRACE(c.message);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err, banner + "Command line error: " + c.message + usage);
    }
}

// The command line must be rejected before any output is opened. Without -N the input counts as
// VOLM, which makes the -O name an error.
TEST(CommandLine, RefusedCommandLineCreatesNoOutputFile) {
    vgtest::temp_dir dir;
    std::string in = dir.write("in.out", "P f;V200;");
    std::string out = dir.file("precious.jed");
    std::string list = dir.file("list.rpt");
    // The output file exists beforehand with known contents, so opening it for writing too early
    // would show up as lost text.
    dir.write("precious.jed", "keep me");
    vgtest::run_result r = run({"-I" + in, "-O" + out, "-L" + list});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(contains(r.err, "can not have output file name when using VOLM input"));
    EXPECT_EQ(vgtest::read_file(out), "keep me");
    // The list name is acceptable by itself, but it too must wait until the whole command line has
    // passed.
    EXPECT_FALSE(std::filesystem::exists(list));
}

TEST(CommandLine, WhatversionAndDebugList) {
    for (const char* word : {"whatversion", "WHATVERSION"}) {
        vgtest::run_result r = run({word});
        // Exit code 1 although nothing is wrong: the run ends after printing the version, without
        // the usage text.
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err, banner + "Version: 1.20-157\n");
    }
    // The n is in the printed list and the z is not. The input file does not exist, so getting the
    // list in place of an open error shows that the debug letters are dealt with first.
    vgtest::run_result r = run({"--nz", "-Inever-read"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, banner +
                         " n\tprint fuse map after reading\n"
                         " o\tprint users vectors\n"
                         " p\tprint generated vectors\n"
                         " q\tprint fault table (after creation)\n"
                         " r\tprint fault table (after coverage)\n"
                         " s\tprint fault table (after generation)\n"
                         " t\tprint term information while covering\n"
                         " u\tprint pattern-to-vector information\n"
                         " v\tprint which pin fails in simulation\n"
                         " w\tprint BitPattern and ANDin after simulation\n"
                         " x\tprint information while simulating (lots)\n");
}

// Calls the parser alone, so none of the named files has to exist. Option letters work in either
// case, and several -U arguments add up their actions.
TEST(CommandLine, ArgumentGrammar) {
    vecgrade::settings s = vecgrade::parse_arguments(
        {"-ic.out", "-L", "-uCg12soP", "-u7", "-xh", "-Zl", "-Ydevs", "-Jout/", "--mNqq", "-O"});
    EXPECT_EQ(s.input_name, "c.out");
    // A bare -L is recorded as given with an empty name, which keeps it distinct from no -L at
    // all.
    EXPECT_TRUE(s.list_given);
    EXPECT_EQ(s.list_name, "");
    // Compares the complete set of bits, so it also shows that the parser adds no output format;
    // the default is chosen later, in process_command_line.
    EXPECT_EQ(s.actions, vecgrade::act_coverage | vecgrade::act_generate | vecgrade::act_sort |
                             vecgrade::act_no_minimise | vecgrade::act_preload);
    // The later number wins: -uCg12soP sets 12, then -u7 replaces it.
    EXPECT_EQ(s.iterations, 7);
    // H stands for 1 and L for 0, so -xh gives 1 and -Zl gives 0.
    EXPECT_EQ(s.dont_care, 1);
    EXPECT_EQ(s.hi_z, 0);
    EXPECT_EQ(s.device_dir, "devs");
    EXPECT_EQ(s.output_dir, "out/");
    // The letters ignore case and a repeated one changes nothing: mNqq sets three bits.
    EXPECT_EQ(s.debug, vecgrade::debug_bit('M') | vecgrade::debug_bit('N') | vecgrade::debug_bit('Q'));
    EXPECT_TRUE(s.output_flag);
    EXPECT_EQ(s.output_name, "");
    // The same format letter twice is harmless; digits run up to the next letter.
    EXPECT_EQ(vecgrade::parse_arguments({"-UJ", "-Uj300c"}).iterations, 300);
}

// The files and settings after the command line, for the default format,
// the -J prefix and the iteration limit.
vecgrade::settings processed(const std::vector<std::string>& args, std::string* err_text = nullptr) {
    // Empty on purpose: with arguments present no question should be asked, so there is no answer
    // to read.
    std::istringstream in;
    std::ostringstream out, err;
    vecgrade::console con{&in, &out};
    vecgrade::run_files files;
    passlib::set_err(&err);
    vecgrade::settings s;
    try {
        s = vecgrade::process_command_line(args, con, files);
    } catch (...) {
        // The error stream is a local object, so passlib must let go of it on this path as well
        // before the exception leaves the function.
        passlib::set_err(nullptr);
        throw;
    }
    passlib::set_err(nullptr);
    if (err_text) *err_text = err.str();
    return s;
}

TEST(CommandLine, DefaultsAfterTheArguments) {
    vgtest::temp_dir dir;
    std::string in = dir.write("a.jed", "*");
    // With no -U format, the default follows the input: JEDEC when a device is named, VOLM when
    // none is.
    EXPECT_TRUE(processed({"-I" + in, "-NP16L8"}).has(vecgrade::act_jedec));
    EXPECT_TRUE(processed({"-I" + in}).has(vecgrade::act_volm));
    // The -J value is put in front of the name as plain text, with no separator added: "x-" and
    // "out.jed" give "x-out.jed". A -U format replaces the default instead of adding to it.
    vecgrade::settings s = processed({"-I" + in, "-NP16L8", "-J" + dir.file("x-"), "-Oout.jed", "-UV"});
    EXPECT_EQ(s.output_name, dir.file("x-out.jed"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("x-out.jed")));
    EXPECT_FALSE(s.has(vecgrade::act_jedec));
    std::string err;
    EXPECT_EQ(processed({"-I" + in, "-U255"}).iterations, 255);
    // 255 is the highest limit accepted; 256 is lowered to it with a warning and processing
    // continues.
    EXPECT_EQ(processed({"-I" + in, "-U256"}, &err).iterations, 255);
    EXPECT_TRUE(contains(err, "iteration limit 256 is above 255"));
}

// ---------------------------------------------------------------- prompting

struct dialogue {
    vecgrade::settings s;
    std::string out, err;
};

// An empty argument list starts the dialogue. Each line of answers replies to one question, and a
// blank line takes the default shown in brackets.
dialogue prompt(const std::string& answers) {
    std::istringstream in(answers);
    std::ostringstream out, err;
    vecgrade::console con{&in, &out};
    vecgrade::run_files files;
    passlib::set_err(&err);
    // Filled only after the call, since the prompts and messages are complete only then.
    dialogue d;
    try {
        d.s = vecgrade::process_command_line({}, con, files);
    } catch (const passlib::pass_error& e) {
        passlib::set_err(nullptr);
        d.out = out.str();
        d.err = err.str() + e.text();
        throw;
    }
    passlib::set_err(nullptr);
    d.out = out.str();
    d.err = err.str();
    return d;
}

TEST(Prompting, EmptyInputNamePrintsTheHelpRows) {
    vgtest::run_result r = run({}, "\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, banner);
    // Typed answers are not echoed into the captured output, so the newline after the prompt comes
    // from the program itself.
    const std::string help =
        "Input file: \n"
        "  -Iinfile\tinput filename  (allowed formats: JEDEC or output from VOLM)\n"
        "\n"
        "____If JEDEC input file format then these options are valid____\n"
        "  -Ndevice\tdevice type (required)\n"
        "  -Ooutfile\toutput filename\n"
        "  -U[vj]\toutput formats (default is 'j')\n"
        "\tj: JEDEC\tv: Generic\n"
        "\n"
        "____If VOLM input file format then these options are valid____\n"
        "  -O\t\tgenerate output files (VECGRADE determines the names)\n"
        "  -U[avj]\toutput formats (default is 'a')\n"
        "\tj: JEDEC\tv: Generic\ta: VOLM\n"
        "\n"
        "____These options are valid with either JEDEC or VOLM input____\n"
        "  -Llistfile\treport filename\n"
        "  -U[cgops]\taction options\t\to: do NOT minimize the vectors\n"
        "\tc: do coverage analysis\t\tp: check preload functioning\n"
        "\tg: generate new test vectors\ts: sort the generated vectors\n"
        "  -Xc -Zc\tset the value of don't cares/Hi-Zs to 'c'\n"
        "  -Jdirectory\tdirectory where output files are written\n"
        "  -Ydirectory\tdirectory where device description files are stored\n";
    EXPECT_EQ(r.out, help);
}

TEST(Prompting, OutFileTakesEveryDefault) {
    vgtest::temp_dir dir;
    std::string in = dir.write("design.out", "P f;V200;");
    // The blanks before the name and the tab after it must be stripped; the three empty lines
    // answer options, format and list file.
    dialogue d = prompt("  " + in + "\t\n\n\n\n");
    // A .out name brings no question about a device or an output file. The default list name swaps
    // the suffix for .RPT.
    EXPECT_EQ(d.out, "Input file: Options (Coverage,Generate) [CG]: "
                     "Output format (Volm,Jedec,Generic) [Volm]: "
                     "List file [" + dir.file("design") + ".RPT]: ");
    EXPECT_EQ(d.s.input_name, in);
    EXPECT_FALSE(d.s.jedec_input());
    EXPECT_TRUE(d.s.has(vecgrade::act_coverage | vecgrade::act_generate));
    EXPECT_TRUE(d.s.has(vecgrade::act_volm));  // the default letter V is accepted
    EXPECT_TRUE(d.s.output_flag);
    EXPECT_EQ(d.s.output_name, "");
    EXPECT_EQ(d.s.list_name, dir.file("design") + ".RPT");
    // The list file is already created by the time the command line has been processed.
    EXPECT_TRUE(std::filesystem::exists(dir.file("design.RPT")));
}

TEST(Prompting, FormatAnswersForOutInput) {
    vgtest::temp_dir dir;
    std::string in = dir.write("d.OUT", "P f;V200;");
    // The suffix is recognised in capitals too. The answer xyz is refused and the format question
    // comes again, so A answers the repeat; the dash answers the list question.
    dialogue d = prompt(in + "\ng\nxyz\nA\n-\n");
    EXPECT_EQ(d.err, "Command line error: 'xyz' is illegal\n");
    EXPECT_TRUE(d.s.has(vecgrade::act_volm));
    EXPECT_TRUE(d.s.has(vecgrade::act_generate));
    EXPECT_FALSE(d.s.has(vecgrade::act_coverage));
    // A dash leaves the same state as a bare -L: given, but with no name.
    EXPECT_TRUE(d.s.list_given);
    EXPECT_EQ(d.s.list_name, "");
    // A shortened word is enough for a format. The mask removes the action bits, so the comparison
    // also proves that no second format is set.
    EXPECT_EQ(prompt(in + "\ng\nGen\n\n").s.actions & vecgrade::act_formats, vecgrade::act_generic);
}

TEST(Prompting, JedecInputAsksForDeviceAndOutput) {
    vgtest::temp_dir dir;
    std::filesystem::create_directory(dir.path() / "sub");
    // The device offered as the default is taken from the end of this header line. The \x02 escape
    // stops at the V because that is not a hex digit; a letter from A to F there would become part
    // of the number.
    std::string in = dir.write("sub/demo.jed",
                               "\x02VOLM(tm) Version 2.02a  JEDEC file for: P16L8\r\nCreated on: x\r\n*QP20*");
    // In "cgx5 s" the x is reported and skipped, 5 becomes the iteration limit and the space is
    // ignored. Both a and v then ask for VOLM and are refused, so the format question appears
    // three times. At this prompt v means Volm, whereas the help for -U gives v as Generic.
    dialogue d = prompt(in + "\n\ncgx5 s\n\na\nv\nJedec\n" + dir.file("list.txt") + "\n");
    std::string base = dir.file("sub/demo");
    // The default output name puts a P before the base name and stays in the input's directory, so
    // it differs from the input name.
    EXPECT_EQ(d.out, "Input file: Device type [P16L8]: Options (Coverage,Generate) [CG]: "
                     "Output file [" + dir.file("sub/Pdemo.JED") + "]: "
                     "Output format (Jedec,Generic) [Jedec]: Output format (Jedec,Generic) [Jedec]: "
                     "Output format (Jedec,Generic) [Jedec]: List file [" + base + ".RPT]: ");
    EXPECT_EQ(d.err, "Command line error: 'x' is invalid, ignored\n"
                     "Command line error: VOLM output format can only be used with VOLM input\n"
                     "Command line error: VOLM output format can only be used with VOLM input\n");
    EXPECT_EQ(d.s.device_name, "P16L8");
    EXPECT_EQ(d.s.iterations, 5);
    EXPECT_TRUE(d.s.has(vecgrade::act_sort));
    EXPECT_EQ(d.s.output_name, dir.file("sub/Pdemo.JED"));
    EXPECT_TRUE(d.s.has(vecgrade::act_jedec));
    EXPECT_EQ(d.s.list_name, dir.file("list.txt"));
}

TEST(Prompting, WarningsForNoDeviceAndNoFunction) {
    vgtest::temp_dir dir;
    std::string in = dir.write("plain.txt", "no header here*");
    // With no header there is no default device, and the blank answer turns the input into VOLM
    // format. The letters s and o choose sorting and no minimising, but neither coverage nor
    // generation, hence the second warning.
    dialogue d = prompt(in + "\n\nso\n" + dir.file("r.rpt") + "\n");
    EXPECT_EQ(d.out, "Input file: Device type: Options (Coverage,Generate) [CG]: List file [" +
                         dir.file("plain") + ".RPT]: ");
    // Both are warnings only: the dialogue goes on to the list file and returns normally.
    EXPECT_EQ(d.err, "WARNING: no device specified, assuming VOLM format input file.\n\n"
                     "WARNING: no functions selected, VECGRADE will not do anything.\n\n");
    EXPECT_FALSE(d.s.jedec_input());
    // No output question was asked, so no output is requested, yet the default format is still
    // filled in.
    EXPECT_FALSE(d.s.output_flag);
    EXPECT_TRUE(d.s.has(vecgrade::act_volm));  // the default format for .out input
}

}  // namespace
