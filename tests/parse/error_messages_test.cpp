// Diagnostics for bad designs: each kind of fault with its message, line and
// column, exit code 1, and no .tm1 left behind (not even an old one).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "parse/parse_pass.h"
#include "passlib/pass_framework.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

struct bad_case {
    const char* name;
    const char* body;     // put after a common head declaring U1 (P16L8)
    const char* message;  // the first diagnostic: "line:column: error: text"
};

// Lines 1 to 4 of every case.
const char head[] =
    "module m;\n"
    "U1 device 'P16L8';\n"
    "A, B, C pin 1, 2, 3;\n"
    "Y, Z pin 19, 18;\n";

const bad_case cases[] = {
    {"undeclared_name", "equations\nY = A & Q;\nend\n", "6:9: error: undeclared name 'Q'"},
    {"name_declared_twice", "B pin 4;\nend\n", "5:1: error: 'B' is already declared (line 3)"},
    {"pin_number_taken", "D pin 2;\nend\n", "5:7: error: pin 2 of U1 is already declared as 'B'"},
    {"pin_outside_device", "D pin 21;\nend\n", "5:7: error: pin 21 is outside U1, which has pins 1 to 20"},
    {"node_on_part_without_nodes", "N node 21;\nend\n", "5:8: error: U1 has no buried nodes"},
    {"set_sizes_differ", "equations\nY = [A, B] & [A, B, C] == 1;\nend\n",
     "6:12: error: sets of different sizes (2 and 3) combined with '&'"},
    {"target_set_size", "equations\n[Y, Z] = [A, B, C];\nend\n", "6:8: error: a set of 2 is assigned a set of 3"},
    {"value_does_not_fit_columns", "test_vectors ([A, B] -> [Y, Z])\n[0, 2] -> [1, 1];\nend\n",
     "6:5: error: value 2 does not fit the 1 column(s) of B"},
    {"number_does_not_fit_set", "s = [A, B];\ntest_vectors (s -> Y)\n4 -> 1;\nend\n",
     "7:1: error: value 4 does not fit the 2 column(s) of s"},
    {"vector_value_count", "test_vectors ([A, B, C] -> Y)\n[0, 1] -> 1;\nend\n",
     "6:1: error: 2 values for 3 heading entries (3 columns)"},
    {"missing_semicolon", "equations\nY = A\nZ = B;\nend\n", "7:1: error: expected ';', found 'Z'"},
    {"unterminated_string", "title 'no end\nend\n", "5:7: error: string has no closing quote"},
    {"illegal_control_character", "equations\nY = A \x01& B;\nend\n", "6:7: error: illegal control character (code 1)"},
    {"number_too_big", "K = 4294967296;\nend\n", "5:5: error: number '4294967296' does not fit in 32 bits"},
    {"malformed_number", "K = 0b102;\nend\n", "5:5: error: malformed number '0b102'"},
    {"unknown_special_value", "test_vectors (A -> Y)\n.Q. -> 1;\nend\n",
     "6:1: error: unknown special value '.Q.' (use .X., .Z., .C., .P. or .K.)"},
    {"keyword_as_name", "pin pin 5;\nend\n", "5:1: error: 'pin' is a keyword and cannot be used as a name"},
    {"unknown_attribute", "D pin 5 with fast;\nend\n", "5:14: error: unknown attribute 'fast'"},
    {"conflicting_attributes", "D pin 5 with active_low, active_high;\nend\n",
     "5:26: error: attribute 'active_high' conflicts with 'active_low'"},
    {"unknown_part", "U2 device 'P99Q9';\nend\n",
     "5:11: error: cannot load device 'P99Q9': Fatal error: can't open device file 'p99q9.dev'"},
    {"operand_of_other_device", "U2 device 'P16R4';\nQ pin 14 in U2;\nequations\nQ := A;\nend\n",
     "8:6: error: 'A' is a signal of U1, but the equation is for U2"},
    {"sets_multiplied", "equations\n[Y, Z] = [A, B] * 2;\nend\n", "6:17: error: sets cannot be multiplied"},
    {"division_of_signals", "equations\nY = A / B;\nend\n", "6:7: error: '/' needs constant operands"},
    {"high_impedance_in_equation", "equations\nY = .Z.;\nend\n",
     "6:5: error: '.Z.' may not appear in an equation (only .X.)"},
    {"constant_target", "K = 1;\nequations\nK = A;\nend\n",
     "7:1: error: the target of an equation must be pins or nodes"},
    {"enable_registered", "equations\nenable Y := A;\nend\n",
     "6:10: error: an enable equation is written with '=', not ':='"},
    {"fuse_outside_device", "fuses\n[2047, 2048] = 0;\nend\n",
     "6:8: error: fuse 2048 is outside U1, which has fuses 0 to 2047"},
    {"fuse_value_too_wide", "fuses\n[0, 1] = 4;\nend\n", "6:10: error: value 4 does not fit 2 fuse(s)"},
    {"name_too_long", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345 pin 5;\nend\n",
     "5:1: error: name 'ABCDEFGHIJKLMNOPQRSTUVWXYZ012345' is longer than 31 characters"},
    {"end_name_mismatch", "end other;\n", "5:5: error: 'end other' does not match the module name 'm'"},
    {"missing_end", "equations\nY = A;\n", "7:1: error: module 'm' has no 'end'"},
    {"names_and_numbers_differ", "D, E pin 5;\nend\n", "5:1: error: 2 names but 1 values"},
    {"bad_range", "s = [A..B];\nend\n", "5:6: error: 'A..B' is not a range of numbered names"},
    {"signature_on_a_pal", "signature 'ABCDEFGH';\nend\n",
     "5:1: error: U1 is a P16L8, which has no signature fuses (the GAL16V8, GAL20V8 and GAL22V10 have them)"},
    {"signature_of_a_pal_named", "U2 device 'P16R4';\nsignature 0x0123456789abcdef in U1;\nend\n",
     "6:1: error: U1 is a P16L8, which has no signature fuses (the GAL16V8, GAL20V8 and GAL22V10 have them)"},
    {"security_on_a_prom", "U2 device 'PROM32X8';\nsecurity;\nend\n",
     "6:1: error: U2 is a PROM (PROM32X8); its programming file has no security fuse"},
    {"signature_number_too_wide_elsewhere", "K = 0x123456789;\nend\n",
     "5:5: error: number '0x123456789' does not fit in 32 bits"},
    {"node_in_heading", "U2 device 'P16R4';\nN node 21 in U2;\nP pin 2 in U2;\ntest_vectors ([P, N] -> [])\n[0, 1] -> [];\nend\n",
     "8:19: error: node 'N' has no test-vector column"},
};

class error_messages : public ::testing::TestWithParam<bad_case> {
protected:
    void SetUp() override {
        dir_ = parse_test::temp_dir(std::string("err_") + GetParam().name);
        old_ = fs::current_path();
        fs::current_path(dir_);
        setenv("VOLMDEV", parse_test::fixture_devices().c_str(), 1);
    }
    void TearDown() override {
        fs::current_path(old_);
        passlib::set_err(nullptr);
    }
    std::string dir_;
    fs::path old_;
};

TEST_P(error_messages, reports_the_fault_and_leaves_no_tm1) {
    const bad_case& c = GetParam();
    parse_test::write_file("bad.vlm", std::string(head) + c.body);
    parse_test::write_file("bad.tm1", "P1;\nV200;\n");  // an old output must not survive
    std::ostringstream err;
    passlib::set_err(&err);
    const char* argv[] = {"parse", "-Ibad", "-Obad.tm1"};
    int code = passlib::run_pass([&] { return parse::run_parse(3, argv); });
    passlib::set_err(nullptr);
    std::string text = err.str();
    EXPECT_EQ(code, 1);
    std::string first = std::string("bad.vlm:") + c.message + "\n";
    std::size_t at = text.find("bad.vlm:");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.substr(at, first.size()), first) << text;
    EXPECT_FALSE(fs::exists("bad.tm1"));
    EXPECT_EQ(text.find("complete"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(kinds, error_messages, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A failed run removes its output only when it is a plain file: a link or
// a device node that -O names stays as it was.
TEST(error_report, a_failed_run_removes_only_a_plain_output_file) {
    std::string dir = parse_test::temp_dir("failed_output");
    fs::path old = fs::current_path();
    fs::current_path(dir);
    setenv("VOLMDEV", parse_test::fixture_devices().c_str(), 1);
    parse_test::write_file("bad.vlm", std::string(head) + "equations\nY = Q;\nend\n");
    parse_test::write_file("kept.txt", "");
    fs::create_symlink("kept.txt", "link.tm1");
    // A private device node (the null device) where the machine lets us
    // make one.
    bool have_node = mknod("node.tm1", S_IFCHR | 0666, makedev(1, 3)) == 0;
    std::vector<std::string> outputs{"link.tm1"};
    if (have_node) outputs.push_back("node.tm1");
    for (const std::string& output : outputs) {
        std::string o = "-O" + output;
        const char* argv[] = {"parse", "-Ibad", o.c_str()};
        std::ostringstream err;
        passlib::set_err(&err);
        int code = passlib::run_pass([&] { return parse::run_parse(3, argv); });
        passlib::set_err(nullptr);
        EXPECT_EQ(code, 1) << err.str();
        EXPECT_TRUE(fs::exists(fs::symlink_status(output))) << output;
    }
    EXPECT_TRUE(fs::is_symlink("link.tm1"));
    EXPECT_TRUE(fs::exists("kept.txt"));
    if (have_node) {
        EXPECT_TRUE(fs::is_character_file("node.tm1"));
    }
    fs::current_path(old);
    fs::remove_all(dir);
}

TEST(error_report, shows_the_source_line_and_a_caret_under_the_column) {
    std::string report;
    parse_test::compile("module m;\nU1 device 'P20';\nA pin 1;\n\tY pin 19;\nequations\n\tY =\tA & Q;\nend\n", &report);
    EXPECT_EQ(report, "t.vlm:6:10: error: undeclared name 'Q'\n\tY =\tA & Q;\n\t   \t    ^\n");
}

TEST(error_report, several_errors_in_one_run_each_at_its_place) {
    std::string report;
    parse::compile_result r = parse_test::compile(
        "module m;\nU1 device 'P20';\nA pin 1;\nY, Z pin 19, 18;\n"
        "equations\nY = A &;\nZ = Q;\nY = (A;\nZ = A;\nend\n",
        &report);
    ASSERT_EQ(r.errors.size(), 3u) << report;
    EXPECT_EQ(r.errors[0].where.line, 6);
    EXPECT_EQ(r.errors[0].text, "expected an operand, found ';'");
    EXPECT_EQ(r.errors[1].where.line, 8);
    EXPECT_EQ(r.errors[2].where.line, 7);
    EXPECT_EQ(r.errors[2].text, "undeclared name 'Q'");
    EXPECT_TRUE(r.tm1.empty());
}

TEST(error_report, a_clean_run_writes_the_tm1_and_the_complete_line) {
    std::string dir = parse_test::temp_dir("clean_run");
    fs::path old = fs::current_path();
    fs::current_path(dir);
    setenv("VOLMDEV", parse_test::fixture_devices().c_str(), 1);
    parse_test::write_file("good.vlm", std::string(head) + "equations\nY = A;\nend\n");
    std::ostringstream err;
    passlib::set_err(&err);
    const char* argv[] = {"parse", "good", "-Ogood.tm1"};
    int code = passlib::run_pass([&] { return parse::run_parse(3, argv); });
    passlib::set_err(nullptr);
    passlib::state().files.owned_output.reset();
    std::string tm1 = parse_test::read_file("good.tm1");
    fs::current_path(old);
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_NE(err.str().find("\nPARSE Version 2.02a"), std::string::npos);
    EXPECT_NE(err.str().find("module m\n"), std::string::npos);
    EXPECT_NE(err.str().find("PARSE complete. Time: "), std::string::npos);
    EXPECT_EQ(tm1.substr(0, 11), "P1;\nV200;\nM");
}

}  // namespace
