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

// One row is one test. The name becomes both part of the test's name and part of its directory's
// name, so it must be unique and hold only letters, digits and underscores.
struct bad_case {
    const char* name;
    const char* body;     // put after a common head declaring U1 (P16L8)
    // Only the first diagnostic is compared, so a body may cause further ones without failing its
    // test.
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
    // truth tables
    {"table_rows_overlap", "truth_table ([A, B] -> Y)\n[1, .X.] -> 1;\n[.X., 0] -> 0;\nend\n",
     "7:1: error: this row and the row at line 6 both match A=1, B=0 but give 'Y' different values"},
    {"table_special_value", "truth_table (A -> Y)\n.Z. -> 1;\nend\n",
     "6:1: error: '.Z.' may not stand in a truth table (only .X.)"},
    {"table_reads_its_combinational_output", "truth_table ([A, Y] -> Y)\n[1, 0] -> 1;\nend\n",
     "5:24: error: 'Y' is an input of the truth table and cannot also be one of its combinational outputs"},
    {"table_heading_constant", "K = 1;\ntruth_table (K -> Y)\nend\n",
     "6:14: error: a truth_table heading lists pins and nodes only"},
    {"table_row_value_count", "truth_table ([A, B, C] -> Y)\n[0, 1] -> 1;\nend\n",
     "6:1: error: 2 values for 3 heading entries (3 columns)"},
    {"table_value_not_constant", "truth_table (A -> Y)\nB -> 1;\nend\n",
     "6:1: error: a truth-table or case value must be a constant"},
    // state machines
    {"machine_unknown_state", "state_machine [Y, Z]\nstate S0;\n goto S9;\nend\n",
     "7:7: error: the machine has no state 'S9'"},
    {"machine_states_do_not_fit", "state_machine Y\nstate S0;\nstate S1;\nstate S2;\nend\n",
     "5:1: error: 3 states do not fit 1 bit(s) in binary encoding (it needs 2)"},
    {"machine_one_hot_does_not_fit", "state_machine [Y, Z] with one_hot\nstate S0;\nstate S1;\nstate S2;\nend\n",
     "5:1: error: 3 states do not fit 2 bit(s) in one-hot encoding (it needs 3)"},
    {"machine_state_values_equal", "state_machine [Y, Z]\nstate S0 = 1;\nstate S1 = 1;\nend\n",
     "7:12: error: states 'S0' and 'S1' have the same value 1"},
    {"machine_state_value_too_wide", "state_machine [Y, Z]\nstate S0 = 4;\nend\n",
     "6:12: error: state value 4 does not fit the 2 bit(s) of the state register"},
    {"machine_state_values_partial", "state_machine [Y, Z]\nstate S0 = 1;\nstate S1;\nend\n",
     "7:7: error: state 'S1' has no value, but state 'S0' has one: give every state a value, or none"},
    {"machine_state_twice", "state_machine [Y, Z]\nstate S0;\nstate S0;\nend\n",
     "7:7: error: state 'S0' is already named (line 6)"},
    {"machine_case_not_closed", "state_machine [Y, Z]\nstate S0;\ncase A\n1 -> S1;\nstate S1;\nend\n",
     "9:1: error: 'case' has no 'endcase' before 'state'"},
    {"machine_case_open_at_end", "state_machine [Y, Z]\nstate S0;\ncase A\n1 -> S0;\nend\n",
     "9:1: error: 'case' has no 'endcase' before 'end'"},
    {"machine_condition_width", "state_machine [Y, Z]\nstate S0;\nif [A, B] then S0;\nend\n",
     "7:4: error: a condition is one bit, and this one is a set of 2"},
    {"machine_output_on_state_bit", "state_machine [Y, Z]\nstate S0;\nY = A;\nend\n",
     "7:1: error: 'Y' is a bit of the state register; the transitions give its equation"},
    {"machine_output_negated", "state_machine Z\nstate S0;\n!Y = A;\nend\n",
     "7:1: error: a machine's outputs are written without '!': an output is 0 wherever no state or transition sets it"},
    {"machine_output_kinds_differ", "state_machine Z\nstate S0;\nY = A;\nstate S1;\nY := B;\nend\n",
     "9:3: error: 'Y' is set with ':=' here and with '=' at line 7"},
    {"machine_missing_then", "state_machine [Y, Z]\nstate S0;\nif A S0;\nend\n",
     "7:6: error: expected 'then', found 'S0'"},
    {"machine_transition_before_state", "state_machine [Y, Z]\ngoto S0;\nend\n",
     "6:1: error: 'goto' comes before the first 'state' of the machine"},
    {"machine_reset_after_state", "state_machine [Y, Z]\nstate S0;\nreset S0;\nend\n",
     "7:1: error: 'reset' names a state of the whole machine: write it before the first 'state'"},
    {"machine_unknown_encoding", "state_machine [Y, Z] with gray\nstate S0;\nend\n",
     "5:27: error: unknown encoding 'gray' (binary or one_hot)"},
    {"machine_register_not_signals", "state_machine [Y, 1]\nstate S0;\nend\n",
     "5:15: error: a state register is pins or nodes of one device, without '!'"},
    {"machine_case_value_too_wide", "state_machine Z\nstate S0;\ncase [A, B]\n4 -> S0;\nendcase;\nend\n",
     "8:1: error: value 4 does not fit the 2 column(s) of the case selector"},
};

// Each case runs the pass inside the test process, in a directory of its own. The working
// directory, the environment and the error stream belong to the whole process, so SetUp and
// TearDown bracket what a case changes; VOLMDEV alone stays set afterwards.
class error_messages : public ::testing::TestWithParam<bad_case> {
protected:
    void SetUp() override {
        dir_ = parse_test::temp_dir(std::string("err_") + GetParam().name);
        // The old directory has to be read before the change below, or TearDown would have nothing
        // to go back to.
        old_ = fs::current_path();
        fs::current_path(dir_);
        // The last argument replaces a value already in the environment, so the devices come from
        // the fixtures and not from the library of whoever runs the test.
        setenv("VOLMDEV", parse_test::fixture_devices().c_str(), 1);
    }
    void TearDown() override {
        fs::current_path(old_);
        // The test body resets the stream itself on its normal path. This covers a body left early
        // by an exception, after which the pointer would refer to a destroyed local stream.
        passlib::set_err(nullptr);
    }
    std::string dir_;
    fs::path old_;
};

// Writes a source with one fault and an old output, runs the whole pass as the command line would,
// then checks four things: the exit code, the first diagnostic, that the output is gone and that
// no completion line was printed.
TEST_P(error_messages, reports_the_fault_and_leaves_no_tm1) {
    const bad_case& c = GetParam();
    parse_test::write_file("bad.vlm", std::string(head) + c.body);
    parse_test::write_file("bad.tm1", "P1;\nV200;\n");  // an old output must not survive
    std::ostringstream err;
    passlib::set_err(&err);
    // The input is named without its extension, yet the file on disk and the diagnostics both say
    // bad.vlm: the pass adds the extension. Both names are relative, so they depend on the
    // directory set in SetUp.
    const char* argv[] = {"parse", "-Ibad", "-Obad.tm1"};
    int code = passlib::run_pass([&] { return parse::run_parse(3, argv); });
    // The stream is detached before the checks, since err lives only as long as this test body.
    passlib::set_err(nullptr);
    std::string text = err.str();
    EXPECT_EQ(code, 1);
    // The newline at the end makes the comparison cover the full line. Without it, a message with
    // extra words after the expected text would still match.
    std::string first = std::string("bad.vlm:") + c.message + "\n";
    // The error stream also carries text that is no diagnostic, such as the version line, so the
    // comparison starts at the first place the file is named.
    std::size_t at = text.find("bad.vlm:");
    // This must stop the test rather than just record a failure: substr throws when it is given
    // npos as its start.
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.substr(at, first.size()), first) << text;
    EXPECT_FALSE(fs::exists("bad.tm1"));
    // A successful run ends with a "PARSE complete" line. The search covers the whole stream, so a
    // new case whose message or echoed source contains the word "complete" would fail here.
    EXPECT_EQ(text.find("complete"), std::string::npos);
}

// Every row of the table becomes a test by itself, so adding a row is enough. The first one is
// called kinds/error_messages.reports_the_fault_and_leaves_no_tm1/undeclared_name.
INSTANTIATE_TEST_SUITE_P(kinds, error_messages, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// After a fault in a table row or a transition the rest of the block and
// of the module is still checked, so one run reports all of them; the
// warnings about a machine leave the design compiling.
TEST(error_report, table_and_machine_faults_are_all_reported_and_warnings_do_not_stop) {
    std::string report;
    parse::compile_result r = parse_test::compile_with_fixtures(std::string(head) +
                                                  "truth_table ([A, B] -> Y)\n"
                                                  "[1, .Z.] -> 1;\n"       // 6
                                                  "[0, 1] -> 1;\n"
                                                  "[0, .X.] -> 0;\n"       // 8: overlaps line 7
                                                  "state_machine Z\n"
                                                  "state S0;\n"
                                                  "if A then S7;\n"        // 11
                                                  "if B then S0 with Y = A & ;\n"  // 12
                                                  "state S1;\n"
                                                  "equations\nY = Q;\n"   // 15
                                                  "end\n",
                                                  &report);
    std::vector<int> lines;
    for (const parse::diagnostic& d : r.errors) lines.push_back(d.where.line);
        // The parser's faults come first, then those of the equations, the
    // tables and the machines.
    EXPECT_EQ(lines, (std::vector<int>{12, 15, 6, 8, 11})) << report;
    EXPECT_TRUE(r.tm1.empty());

    // The text of the first run is dropped so that the searches below can match only what the
    // second run reports.
    report.clear();
    // A design with two doubtful spots but no fault. The only transition out of IDLE leads back to
    // IDLE, and LOST has a way out but no transition leading into it. The two states fit the
    // single bit Z, so the size of the register adds no error.
    r = parse_test::compile_with_fixtures(std::string(head) +
                                "state_machine Z\n"
                                "reset IDLE;\n"
                                "state IDLE;\n"       // 7: cannot be left
                                "if A then IDLE;\n"
                                "state LOST;\n"       // 9: cannot be reached
                                "goto IDLE;\n"
                                "end\n",
                            &report);
    // Warnings appear in the report text but not in r.errors, so this list stays empty and the
    // output is still produced.
    EXPECT_TRUE(r.errors.empty()) << report;
    EXPECT_FALSE(r.tm1.empty());
    EXPECT_NE(report.find("t.vlm:9:7: warning: state 'LOST' cannot be reached from the reset state 'IDLE'"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("t.vlm:6:7: warning: the machine cannot leave its reset state 'IDLE'"), std::string::npos)
        << report;
}

// A failed run removes its output only when it is a plain file: a link or
// a device node that -O names stays as it was.
TEST(error_report, a_failed_run_removes_only_a_plain_output_file) {
    // This test stands outside the fixture, so it does its own change of directory and its own
    // clean-up.
    std::string dir = parse_test::temp_dir("failed_output");
    fs::path old = fs::current_path();
    fs::current_path(dir);
    setenv("VOLMDEV", parse_test::fixture_devices().c_str(), 1);
    // Q is not declared, which is what makes both runs fail.
    parse_test::write_file("bad.vlm", std::string(head) + "equations\nY = Q;\nend\n");
    // The link needs an existing target, so that a run which followed the link and removed the
    // target would be noticed below.
    parse_test::write_file("kept.txt", "");
    fs::create_symlink("kept.txt", "link.tm1");
    // A private device node (the null device) where the machine lets us
    // make one.
    bool have_node = mknod("node.tm1", S_IFCHR | 0666, makedev(1, 3)) == 0;
    // Making a device node usually takes special rights. Where mknod fails, the link alone is
    // tested and the test still passes.
    std::vector<std::string> outputs{"link.tm1"};
    if (have_node) outputs.push_back("node.tm1");
    for (const std::string& output : outputs) {
        // The string needs a name of its own because argv keeps a pointer into it, which must stay
        // valid until the run is over.
        std::string o = "-O" + output;
        const char* argv[] = {"parse", "-Ibad", o.c_str()};
        std::ostringstream err;
        passlib::set_err(&err);
        int code = passlib::run_pass([&] { return parse::run_parse(3, argv); });
        passlib::set_err(nullptr);
        EXPECT_EQ(code, 1) << err.str();
        // symlink_status looks at the link itself. A plain exists on the path would follow the
        // link and answer for kept.txt instead.
        EXPECT_TRUE(fs::exists(fs::symlink_status(output))) << output;
    }
    // Existing is not enough: had the pass removed the link and written a plain file under the
    // same name, the check in the loop would still hold.
    EXPECT_TRUE(fs::is_symlink("link.tm1"));
    EXPECT_TRUE(fs::exists("kept.txt"));
    if (have_node) {
        EXPECT_TRUE(fs::is_character_file("node.tm1"));
    }
    // The process leaves the directory before it is deleted, so that later tests do not start in
    // one that no longer exists.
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
    // Here the input is given as a bare word without -I, the other accepted form, and again
    // without its extension.
    const char* argv[] = {"parse", "good", "-Ogood.tm1"};
    int code = passlib::run_pass([&] { return parse::run_parse(3, argv); });
    passlib::set_err(nullptr);
    // The shared state still owns the output after the pass has returned. It is released before
    // the file is read back, since text waiting in a stream's buffer would be missing from the
    // file.
    passlib::state().files.owned_output.reset();
    // The name is relative, so the file is read before the old directory is restored.
    std::string tm1 = parse_test::read_file("good.tm1");
    fs::current_path(old);
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_NE(err.str().find("\nPARSE Version 2.02a"), std::string::npos);
    EXPECT_NE(err.str().find("module m\n"), std::string::npos);
    // The check stops at "Time: " because the figure after it changes from run to run.
    EXPECT_NE(err.str().find("PARSE complete. Time: "), std::string::npos);
    // Eleven characters cover "P1;" and "V200;" with their newlines, ten in all, and the M that
    // opens the third line. What follows the M is left open.
    EXPECT_EQ(tm1.substr(0, 11), "P1;\nV200;\nM");
}

}  // namespace
