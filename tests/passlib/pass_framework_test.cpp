/*
 * Exercises the framework the passes share, from command-line parsing and error texts to output,
 * counted memory, time and character helpers. The command-line tests go through one helper that
 * builds an argv, scripts the answers to prompts and turns a thrown pass_error into a plain
 * result; what a successful parse produced is then read from the global state. That state, the
 * message style and the error stream belong to the whole process. Tests that point them at local
 * streams therefore set them back before those streams go out of scope, and later tests rely on
 * the style left behind.
 */
#include "passlib/pass_framework.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

using namespace passlib;
namespace fs = std::filesystem;

namespace {

// A scratch folder with a few existing input files.
struct scratch {
    fs::path dir;
    scratch() {
        // mkdtemp writes the unique suffix over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char name[] = "/tmp/passlibXXXXXX";
        dir = mkdtemp(name);
    }
    ~scratch() { fs::remove_all(dir); }
    std::string file(const std::string& name, const std::string& content = "x") const {
        // The temporary stream is closed at the end of this statement, so the content is in the
        // file before the name is returned.
        std::ofstream(dir / name) << content;
        return (dir / name).string();
    }
    // Only builds the name. Tests use it for files that must be missing or that the parser is
    // expected to create.
    std::string path(const std::string& name) const { return (dir / name).string(); }
};

struct run_result {
    std::string error;  // the pass_error text, empty when none
    // Stays at -1 when no pass_error was caught.
    int number = -1;
    std::string err_text;  // what went to the error stream
};

// Runs parse_command_line on the arguments with RECAST's extensions and
// scripted answers for the prompts.
// The option record refers into the argument texts: the caller keeps them.
run_result parse(const std::vector<std::string>& args, const std::string& answers = "",
                 command_form form = command_form::full) {
    std::vector<const char*> argv{"pass"};
    for (auto& a : args) argv.push_back(a.c_str());
    std::istringstream prompt_in(answers);
    std::ostringstream err_out;
    set_err(&err_out);
    // This text ends up in each command-line error, and cl_error repeats it literally, so the two
    // must change together.
    state().usage_text = "[-Iinfile] [-Ooutfile]";
    state().prompt_input = &prompt_in;
    run_result r;
    try {
        parse_command_line(static_cast<int>(argv.size()), argv.data(), ".tm1", ".tm2", form);
    } catch (const pass_error& e) {
        r.error = e.text();
        r.number = e.number();
    }
    // Runs after success and after a caught error alike, because both streams are locals of this
    // function and the global pointers must not outlive them.
    state().prompt_input = nullptr;
    set_err(nullptr);
    r.err_text = err_out.str();
    return r;
}

std::string cl_error(const std::string& text) { return "Command line error: " + text + "\nOptions are: [-Iinfile] [-Ooutfile]\n"; }

}  // namespace

TEST(CommandLine, ErrorsCarryTheirExactTexts) {
    scratch s;
    // Both files exist, so the rows that name two inputs fail because of the second name and not
    // because a file is missing.
    std::string a = s.file("a.tm1"), b = s.file("b.tm1");
    fs::create_directory(s.dir / "dir.d");
    // Fills the folder, the slash and the name up to exactly 59 characters. With an 18-character
    // folder that is 59 - 18 - 1 = 40 letters. Adding .tm1 gives 63, which still fits a 64-byte
    // buffer with its terminator, so the error is only that the file cannot be opened. One letter
    // more gives 64 and is refused as too long.
    std::string long59(59 - s.dir.string().size() - 1, 'n');
    std::string long60 = long59 + "n";
    // Errors about a bad flag quote the whole argument, while errors about a repeated name quote
    // only the second value: -Ox -Oy reports y. The quote marks differ from text to text and are
    // compared too.
    struct row {
        std::vector<std::string> args;
        std::string expected;
    } rows[] = {
        {{"-5"}, cl_error("illegal argument `-5'")},
        {{"-@x"}, cl_error("illegal argument `-@x'")},
        {{"-"}, cl_error("illegal argument `-'")},
        {{"-R2x"}, cl_error("illegal value for flag `-R2x'")},
        {{"-F2"}, cl_error("illegal value for flag `-F2'")},
        {{"-Q3"}, cl_error("illegal value for flag `-Q3'")},
        {{"-K "}, cl_error("illegal value for flag `-K '")},
        {{"-I" + a, "-I" + b}, cl_error("only one input file allowed, '" + b + "'")},
        {{a, b}, cl_error("only one input file allowed, '" + b + "'")},
        {{"-Ox", "-Oy"}, cl_error("only one output file allowed, 'y'")},
        {{"-Lx", "-Ly"}, cl_error("only one listing file allowed, 'y'")},
        {{"-I" + a, "-O" + a}, cl_error("input and output file names may not be the same")},
        {{"-L" + a, "-I" + a}, cl_error("list and input file names may not be the same")},
        {{"-Lq", "-Oq"}, cl_error("list and output file names may not be the same")},
        {{"-L"}, cl_error("unable to open output file `'")},
        {{"-I" + s.path("missing")}, cl_error("unable to open input file `" + s.path("missing") + ".tm1'")},
        {{"-I" + s.dir.string() + "/" + long60}, cl_error("file name too long")},
        {{"-I" + s.dir.string() + "/" + long59}, cl_error("unable to open input file `" + s.dir.string() + "/" + long59 + ".tm1'")},
        {{"-I" + std::string(64, 'x') + ".x"}, cl_error("file name too long")},
        {{"-I" + a, "-O" + s.path("nodir/out")}, cl_error("unable to open output file `" + s.path("nodir/out") + ".tm2'")},
        {{"-I" + s.path("dir.d")}, cl_error("unable to open input file `" + s.path("dir.d") + "'")},
    };
    for (const auto& r : rows) {
        std::string joined;
        for (auto& x : r.args) joined += x + " ";
        EXPECT_EQ(parse(r.args).error, r.expected) << joined;
    }
}

TEST(CommandLine, OptionValues) {
    scratch s;
    // Both names are given in each run, so no prompt appears and only the option under test can
    // cause an error.
    std::string a = "-I" + s.file("a.tm1"), o = "-O" + s.path("o.tm2");
    // Numbers are stored plus one: -C7 gives 8 and -D0 gives 1. Digits after -Q select bits, so
    // -Q0 and -Q2 give 1 + 4 = 5 and -Q012 gives 1 + 2 + 4 = 7. Order matters for -P and -E: a
    // later -E clears p, while a later -P sets p and leaves e alone.
    struct row {
        std::vector<std::string> args;
        std::function<bool(const pass_options&)> check;
        const char* what;
    } rows[] = {
        {{"-r2"}, [](auto& p) { return p.r == 3; }, "lower case letter, value plus one"},
        {{"-R"}, [](auto& p) { return p.r == 1; }, "-R alone is -R0"},
        {{"-C7", "-D0", "-T12"}, [](auto& p) { return p.c == 8 && p.d == 1 && p.t == 13; }, "numbers"},
        {{"-F"}, [](auto& p) { return p.f == 1; }, "-F"},
        {{"-F0"}, [](auto& p) { return p.f == 1; }, "-F0"},
        {{"-Fx"}, [](auto& p) { return p.f == 1; }, "non-numeric -F"},
        {{"-F1"}, [](auto& p) { return p.f == 2; }, "-F1"},
        {{"-Q0", "-Q2"}, [](auto& p) { return p.q == 5; }, "bit sets accumulate"},
        {{"-Q012"}, [](auto& p) { return p.q == 7; }, "all bits"},
        {{"-K"}, [](auto& p) { return p.k == 0; }, "-K alone stores NUL"},
        {{"-Kz", "-xA", "-Z#"}, [](auto& p) { return p.k == 'z' && p.x == 'A' && p.z == '#'; }, "characters"},
        {{"-S", "-G", "-M", "-U", "-V"}, [](auto& p) { return p.s && p.g && p.m && p.u && p.v; }, "flags"},
        {{"-P", "-E"}, [](auto& p) { return p.p == 0 && p.e == 1; }, "-P then -E"},
        {{"-E", "-P"}, [](auto& p) { return p.p == 1 && p.e == 1; }, "-E then -P"},
        {{"-Aone", "-Atwo", "-Athree"}, [](auto& p) { return p.a_list == "one,two,three"; }, "-A accumulates"},
        {{"-Bb", "-Hh", "-Jj", "-Nn", "-Ww", "-Yy", "--rest"},
         [](auto& p) {
             // Wrapped in std::string so that the characters are compared and not addresses.
             return std::string(p.b) == "b" && std::string(p.h) == "h" && std::string(p.j) == "j" &&
                    std::string(p.n) == "n" && std::string(p.w) == "w" && std::string(p.y) == "y" &&
                    std::string(p.dashdash) == "rest";
         },
         "string references"},
    };
    for (const auto& r : rows) {
        // A named copy and not a temporary, because the string options still refer into these
        // texts when check runs below.
        std::vector<std::string> args = r.args;
        args.push_back(a);
        args.push_back(o);
        run_result res = parse(args);
        EXPECT_EQ(res.error, "") << r.what;
        EXPECT_TRUE(r.check(state().options)) << r.what;
    }
}

TEST(CommandLine, NamesGetDefaultExtensionsUnlessTheyHaveADot) {
    scratch s;
    s.file("foo.tm1", "input");
    s.file("foo.x", "other");
    // The dot here is in the folder's name only. The expected name d.v/bar shows that a dot
    // anywhere in the path stops the default extension from being added.
    fs::create_directory(s.dir / "d.v");
    std::ofstream(s.dir / "d.v" / "bar") << "dotted dir";
    struct row {
        std::string arg, opened;
    } rows[] = {
        {"-I" + s.path("foo"), s.path("foo.tm1")},
        {"-I" + s.path("foo.x"), s.path("foo.x")},
        {"-I" + s.path("d.v/bar"), s.path("d.v/bar")},
        {s.path("foo"), s.path("foo.tm1")},
    };
    for (const auto& r : rows) {
        run_result res = parse({r.arg, "-O" + s.path("out")});
        EXPECT_EQ(res.error, "") << r.arg;
        EXPECT_EQ(state().files.input_name, r.opened);
        EXPECT_EQ(state().files.output_name, s.path("out.tm2"));
        // Parsing alone opens and so creates the output file, before a pass has written anything.
        EXPECT_TRUE(fs::exists(s.path("out.tm2")));
    }
}

TEST(CommandLine, PromptsForMissingNames) {
    scratch s;
    s.file("typed.tm1");
    // Two empty answers: standard input and standard output.
    run_result r = parse({}, "\n\n");
    EXPECT_EQ(r.error, "");
    // Both questions come first and the notice about standard input last. Falling back to standard
    // output gives no notice of its own.
    EXPECT_EQ(r.err_text, "Input file? Output file? Input from terminal (stdin)\n");
    EXPECT_EQ(state().files.input, &std::cin);
    EXPECT_EQ(state().files.output, &std::cout);
    // Typed names get their extensions; CR LF answers work too.
    r = parse({}, s.path("typed") + "\r\n" + s.path("made") + "\n");
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.err_text, "Input file? Output file? ");
    EXPECT_EQ(state().files.input_name, s.path("typed.tm1"));
    EXPECT_TRUE(fs::exists(s.path("made.tm2")));
    // Only the missing one is asked for; no answer at all counts as empty.
    r = parse({"-I" + s.path("typed")}, "");
    // The input was named on the command line, so its question is skipped.
    EXPECT_EQ(r.err_text, "Output file? ");
    // A typed name that does not fit the 64-byte buffer is refused.
    r = parse({}, std::string(70, 'y') + ".tm1\n");
    EXPECT_EQ(r.error, cl_error("file name too long"));
}

TEST(CommandLine, OutputThatIsTheInputUnderAnotherNameIsRefused) {
    scratch s;
    s.file("a.tm1", "keep me");
    // "a" becomes a.tm1, the very file named as output.
    run_result r = parse({"-I" + s.path("a"), "-O" + s.path("a.tm1")});
    EXPECT_EQ(r.error, cl_error("input and output file names may not be the same"));
    std::ifstream in(s.path("a.tm1"));
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Opening the output would have emptied the file, so the intact content proves that the check
    // comes before the open.
    EXPECT_EQ(content, "keep me");
    // The extra /./ makes the spelling differ while the file stays the same, so comparing the
    // names as text would not be enough.
    r = parse({"-I" + s.path("a"), "-O" + s.path("o"), "-L" + s.dir.string() + "/./a.tm1"});
    EXPECT_EQ(r.error, cl_error("list and input file names may not be the same"));
}

TEST(CommandLine, SimpleFormTakesNamesAsTypedAndNeverPrompts) {
    scratch s;
    s.file("in");
    // The file exists under exactly this name. It is refused because this form takes no bare names
    // and wants the -I flag.
    run_result r = parse({s.path("in")}, "", command_form::simple);
    EXPECT_EQ(r.error, cl_error("illegal argument `" + s.path("in") + "'"));
    r = parse({"-I" + s.path("in"), "-O" + s.path("out")}, "", command_form::simple);
    EXPECT_EQ(r.error, "");
    EXPECT_TRUE(fs::exists(s.path("out")));
    EXPECT_FALSE(fs::exists(s.path("out.tm2")));
    // The scripted answer must stay unused: the error text holds no question, and the missing
    // names fall back to the standard streams at once.
    r = parse({}, "never read\n", command_form::simple);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.err_text, "Input from terminal (stdin)\n");
    EXPECT_EQ(state().files.output, &std::cout);
    r = parse({"-I" + s.path("missing")}, "", command_form::simple);
    EXPECT_EQ(r.error, cl_error("unable to open input file `" + s.path("missing") + "'"));
}

TEST(Messages, FamiliesAndTheirVariants) {
    // Gives the text of the error that was thrown. A call that comes back normally yields
    // "returned", which matches none of the expected texts and so fails the check.
    auto text_of = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const pass_error& e) {
            return e.text();
        }
        return std::string("returned");
    };
    // The style decides the wording and the prefix put before internal error numbers, which is how
    // 201 becomes TH201.
    set_style(full_style("TH"));
    EXPECT_EQ(text_of([] { fatal_error(0); }), "\nFatal error: memory overflow\n");
    EXPECT_EQ(text_of([] { fatal_error(1); }), "\nFatal error: error writing output file\n");
    EXPECT_EQ(text_of([] { internal_error(201); }), "\nInternal error: TH201\n");
    std::ostringstream e;
    set_err(&e);
    // Unlike the errors above, a test point only writes to the error stream and returns, so its
    // text is read from there.
    test_point(1, 99);
    EXPECT_EQ(e.str(), "\nTest point 1: parameter: 99\n");
    set_style(vecgrade_style());
    EXPECT_EQ(text_of([] { fatal_error(0); }), "\n? util: Error -- out of memory\n");
    EXPECT_EQ(text_of([] { fatal_error(1); }), "\n? util: Error -- trouble writing output file\n");
    EXPECT_EQ(text_of([] { fatal_error(2); }), "\n? util: Error -- out of memory (try LargeMemory version)\n");
    e.str("");
    test_point(3, 4);
    EXPECT_EQ(e.str(), "\n@ Test point 3: parameter: 4\n");
    // The style is global. Later tests expect the "Fatal error" wording without setting a style,
    // so the vecgrade one must not be left in place.
    set_style(full_style("TH"));
    set_err(nullptr);
}

TEST(Messages, RunPassWritesTheErrorAndReturnsOne) {
    std::ostringstream e;
    set_err(&e);
    EXPECT_EQ(run_pass([] { return 0; }), 0);
    EXPECT_EQ(run_pass([]() -> int { fatal_error(0); }), 1);
    // An allocation failure from the standard library ends in the same text as fatal_error(0),
    // which is why the expected output holds that message twice. The successful run before them
    // adds nothing.
    EXPECT_EQ(run_pass([]() -> int { throw std::bad_alloc(); }), 1);
    set_err(nullptr);
    EXPECT_EQ(e.str(), "\nFatal error: memory overflow\n\nFatal error: memory overflow\n");
}

// What a stage lets through (a vector sized from a negative count) is a
// fatal error with its text, not an abort.
TEST(Messages, RunPassTurnsAnyOtherExceptionIntoAFatalError) {
    std::ostringstream e;
    set_err(&e);
    EXPECT_EQ(run_pass([]() -> int {
                  // Far more elements than a vector can hold, so the constructor throws
                  // std::length_error before it tries to allocate.
                  std::vector<int> v(static_cast<std::size_t>(-1) / 2);
                  return static_cast<int>(v.size());
              }),
              1);
    EXPECT_EQ(run_pass([]() -> int { throw std::out_of_range("row 7 of 4"); }), 1);
    set_err(nullptr);
    // Only the start is compared for the vector error, because the rest of its wording comes from
    // the standard library. The second exception carries a text chosen here and is checked in
    // full.
    EXPECT_EQ(e.str().rfind("\nFatal error: ", 0), 0u) << e.str();
    EXPECT_NE(e.str().find("\nFatal error: row 7 of 4\n"), std::string::npos) << e.str();
}

TEST(Messages, BannerHasNoticeAndEmptyPatchSlot) {
    std::ostringstream e;
    set_err(&e);
    write_banner("RECAST", "2.02a", notice_line);
    set_err(nullptr);
    // The notice follows the version directly, so a line break between them has to be part of
    // notice_line itself.
    EXPECT_EQ(e.str(), std::string("\nRECAST Version 2.02a") + notice_line);
    EXPECT_EQ(std::string(patch_message()), "");
}

TEST(Output, AFailedWriteIsFatalErrorOne) {
    // A stream without a buffer has its bad bit set from construction, so each write to it fails.
    std::ostream broken(nullptr);
    state().files.output = &broken;
    try {
        put_char('x');
        ADD_FAILURE() << "write to a broken stream accepted";
    } catch (const pass_error& e) {
        EXPECT_EQ(e.text(), "\nFatal error: error writing output file\n");
    }
    EXPECT_THROW(put_text("abc"), pass_error);
    // The global pointer must leave the local stream before that is destroyed at the end of the
    // test.
    state().files.output = &std::cout;
}

TEST(Memory, CountsEveryBlockAndRefusesZeroBytes) {
    // Counts are compared with this starting value, since blocks from earlier tests may still be
    // counted.
    int base = alloc_count();
    void* a = mem_alloc(16);
    char* t = copy_text("hello");
    EXPECT_EQ(alloc_count(), base + 2);
    // Index 15 is the last of the 16 bytes; the block is handed out zeroed.
    EXPECT_EQ(static_cast<unsigned char*>(a)[15], 0);
    EXPECT_STREQ(t, "hello");
    mem_release(a);
    mem_release(t);
    mem_release_if(nullptr);
    EXPECT_EQ(alloc_count(), base);
    {
        // Deriving from counted makes each object count itself while it lives. Three elements add
        // 3, the vector's own buffer adds nothing, and leaving the scope takes them off again.
        struct obj : counted {};
        std::vector<obj> v(3);
        EXPECT_EQ(alloc_count(), base + 3);
    }
    EXPECT_EQ(alloc_count(), base);
    set_style(full_style("TH"));
    try {
        mem_alloc(0);
        ADD_FAILURE();
    } catch (const pass_error& e) {
        EXPECT_EQ(e.text(), "\nInternal error: TH5\n");
    }
    // Puts the counter back to its starting value whatever the refused request did to it.
    set_alloc_count(base);
}

TEST(Time, DateStampAndStopwatch) {
    // The rows cover the turns of the 12-hour clock: 0:30 is 12:30 AM, 11:59 is still AM and 12:05
    // is 12:05 PM. Years keep two digits, so 2005 becomes 05.
    struct row {
        int y, mo, d, h, mi;
        const char* text;
    } rows[] = {
        {1986, 3, 5, 14, 7, "05-Mar-86 02:07 PM"},
        {1999, 12, 31, 0, 30, "31-Dec-99 12:30 AM"},
        {2005, 1, 9, 12, 5, "09-Jan-05 12:05 PM"},
        {2000, 7, 1, 11, 59, "01-Jul-00 11:59 AM"},
    };
    for (const auto& r : rows) EXPECT_EQ(date_stamp(r.y, r.mo, r.d, r.h, r.mi), r.text);
    // The current time cannot be known in advance, so only the fixed width of the stamp is
    // checked.
    EXPECT_EQ(date_stamp().size(), std::string("05-Mar-86 02:07 PM").size());
    // Times are in hundredths of a second and the result is rounded: 149 gives 1 second and 150
    // gives 2.
    EXPECT_EQ(elapsed_seconds(1000, 1149), 1);
    EXPECT_EQ(elapsed_seconds(1000, 1150), 2);
    // A day has 8640000 hundredths. From 8639990 there are 10 left before midnight, and 60 after
    // it make 70, which rounds to 1. A plain subtraction would be negative.
    EXPECT_EQ(elapsed_seconds(8639990, 60), 1);  // across midnight
    EXPECT_LT(time_of_day(), 8640000u);
}

TEST(Texts, ClassesConversionsAndSearch) {
    for (int c = 0; c < 256; ++c) {
        // Codes 9 to 13 are left out because they hold the tab and line characters. Code 31 is
        // neither illegal nor control, so both ranges stop at 30.
        bool illegal = (c >= 1 && c <= 8) || (c >= 14 && c <= 30);
        EXPECT_EQ(is_illegal(c), illegal) << c;
        EXPECT_EQ(is_ignored(c), c == 0 || c == 13 || c == 127) << c;
        EXPECT_EQ(is_control(c), c < 31 || c == 127) << c;
    }
    EXPECT_TRUE(is_white('\t') && is_white('\f') && is_white('\v') && !is_white('\r'));
    EXPECT_TRUE(is_name_start('~') && is_name_start('_') && !is_name_start('1') && !is_name_start('!'));
    EXPECT_TRUE(is_name_char('9') && !is_name_char('-'));
    EXPECT_EQ(hex_value('7'), 7);
    EXPECT_EQ(hex_value('B'), 11);
    EXPECT_EQ(hex_value('f'), 15);
    EXPECT_EQ(hex_digit(12), 'C');
    EXPECT_EQ(decimal_value("123"), 123);
    // An empty text counts as 0, while one with any other character than digits gives -1.
    EXPECT_EQ(decimal_value(""), 0);
    EXPECT_EQ(decimal_value("12a"), -1);
    std::string t = "abZ9";
    upper_text(t);
    EXPECT_EQ(t, "ABZ9");
    EXPECT_EQ(unsigned_text(65535), "65535");
    // Too large for 16 bits; it raises an error instead of being cut to 34464.
    EXPECT_THROW(unsigned_text(100000), pass_error);
    // The entries stand in ascending order of unsigned bytes. Compared as signed characters, 0xe9
    // would be negative and belong before the letters.
    const char* table[] = {"ALPHA", "BETA", "GAMMA", "ZETA", "\xe9t"};
    EXPECT_EQ(find_text("GAMMA", table, 5), 2);
    EXPECT_EQ(find_text("\xe9t", table, 5), 4);  // byte-wise: 0xe9 sorts after 'Z'
    EXPECT_EQ(find_text("DELTA", table, 5), -1);
    // The count limits the search, so with 0 even the first entry is not found.
    EXPECT_EQ(find_text("ALPHA", table, 0), -1);
}
