// The vector files and the report as exact text: the JEDEC file with its
// checksums computed here from the bytes, the generic file, the VOLM
// include file with its line breaking, and the report's fault lists.
#include <gtest/gtest.h>

#include <sstream>

#include "passlib/pass_framework.h"
#include "vecgrade/fault_table.h"
#include "vecgrade/report.h"
#include "vecgrade/test_model.h"
#include "vecgrade/vector_files.h"
#include "vecgrade_test_support.h"

namespace {

using namespace vecgrade;

// Four pins: an input, an output (rows 0 and 1), ground, supply; a second
// array of six single fuses.
const std::string tiny =
    "'TINY' PAL 70 2 0 63 2 32 P 64 69 0 1 S 0\n"
    "4 0 0\n"
    "I 0 1 N\nO T 0 N N 2 N N\nG\nV\n";

// A built model of the tiny part, made afresh for each test. The device and the fuses are members
// because the tests pass them to the writers along with the model.
struct tiny_part {
    std::unique_ptr<passlib::device_description> device = vgtest::device_from_text(tiny);
    std::vector<uint8_t> fuses = std::vector<uint8_t>(70, 0);
    test_model model;
    tiny_part() {
        // Fuse 33 is column 1 of row 1, as each row has 32 columns. Fuses 64 and 69 are the first
        // and last of the second array, so both ends of its range are covered by the file and the
        // checksum.
        fuses[0] = fuses[33] = fuses[64] = fuses[69] = 1;  // row 0: pin 1; row 1: /pin 1
        EXPECT_TRUE(model.build(*device, fuses.data()));
    }
};

// Appends one vector given as two strings with one character per pin, the applied values first and
// the expected ones second. Both strings need at least as many characters as the list has pins.
// The argument of append is the vector's number within its own list, starting at 1.
void add(vector_list& list, const char* applied_chars, const char* expected_chars) {
    uint8_t* row = list.append(list.count() + 1);
    for (int p = 0; p < list.pins(); ++p) {
        // A character's place in value_chars is its code. One that is not there would turn into
        // 255, so the strings must keep to that set.
        auto code = [](char c) { return static_cast<uint8_t>(std::string(value_chars).find(c)); };
        row[p] = pack(code(applied_chars[p]), code(expected_chars[p]));
    }
}

TEST(JedecVectorField, EveryPairOfExpectedAndApplied) {
    // Rows: expected 0 1 X Z H L; columns: applied 0 1 X Z C P K; "-" is a
    // pair that depends on the tester and prints the expected character.
    const char* table[] = {"0-00---", "-111---", "01XXCPK", "--ZZ---", "-HHH---", "L-LL---"};
    // These two arrays give the meaning of the table's rows and columns, so their order must stay
    // in step with it.
    const uint8_t expected_codes[] = {c_0, c_1, c_x, c_z, c_h, c_l};
    const uint8_t applied_codes[] = {c_0, c_1, c_x, c_z, c_c, c_p, c_k};
    for (int e = 0; e < 6; ++e)
        for (int a = 0; a < 7; ++a) {
            bool dependent = false;
            // For expected 0 with applied 1 the table holds a dash: the flag must be set and the
            // character must be 0. For expected X with applied C the character is C and the flag
            // stays clear.
            char c = jedec_vector_char(expected_codes[e], applied_codes[a], dependent);
            char want = table[e][a];
            EXPECT_EQ(dependent, want == '-') << e << a;
            EXPECT_EQ(c, want == '-' ? value_char(expected_codes[e]) : want) << e << a;
        }
}

TEST(JedecFile, LayoutAndChecksums) {
    tiny_part t;
    // The two lists are numbered apart, but the file numbers its V fields straight through: the
    // single user vector becomes V0001 and the generated ones V0002 and V0003.
    vector_list user(4), generated(4);
    add(user, "0XXX", "XLXX");
    add(generated, "1XXX", "XHXX");
    add(generated, "00XX", "XHXX");  // pin 2 expects H while 0 is applied to it
    std::ostringstream o;
    bool dependent = write_jedec(o, *t.device, t.fuses.data(), t.model, "old head\n", user, generated, "05-Mar-86 02:07 PM");
    EXPECT_TRUE(dependent);
    // The expected text up to the fuse checksum. The old head's line feed comes out as CR LF. The
    // first array prints one line per row of 32 and the second one line per fuse. Intact fuses are
    // 0, so fuse 33 shows as the second character of the second row.
    std::string body = "\x02VECGRADE Version 1.20  Generated on: 05-Mar-86 02:07 PM\r\nold head\r\n*\r\n"
                       "QP4* QF70*\r\n"
                       "L0000 \r\n"
                       "01111111111111111111111111111111\r\n"
                       "10111111111111111111111111111111*\r\n"
                       "L0064 \r\n0\r\n1\r\n1\r\n1\r\n1\r\n0*\r\n";
    // Fuse checksum: blown fuses as 1 bits, fuse n at bit n mod 8 of byte
    // n div 8, bytes summed.
    unsigned sum = 0;
    // Nine bytes hold the 70 fuses, the last with six of its bits in use. Six bytes are FF, byte 0
    // is FE, byte 4 is FD because of fuse 33, and byte 8 is 1E because of fuses 64 and 69. The sum
    // is 2067, written as C0813.
    for (int byte = 0; byte < 9; ++byte) {
        unsigned v = 0;
        for (int b = 0; b < 8 && byte * 8 + b < 70; ++b) v |= (t.fuses[static_cast<std::size_t>(byte * 8 + b)] ? 0u : 1u) << b;
        sum += v;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "C%04X*\r\n", sum & 0xffff);
    body += buf;
    // Pins 3 and 4 are ground and supply and print as N whatever the vector holds. The third
    // vector keeps its expected H on pin 2, the pair that makes write_jedec return true.
    body += "V0001 0LNN*\r\nV0002 1HNN*\r\nV0003 0HNN*\r\n\x03";
    unsigned transmission = 0;
    // The transmission sum runs over all bytes from STX to ETX, both included, and so has to be
    // taken before its own four digits are added. The bytes are read as unsigned so that none
    // could count as negative.
    for (unsigned char c : body) transmission += c;
    std::snprintf(buf, sizeof buf, "%04X\r\n", transmission & 0xffff);
    EXPECT_EQ(o.str(), body + buf);
}

TEST(JedecFile, DeviceWithoutVectorsHasNoVFields) {
    tiny_part t;
    vector_list none(4);
    std::ostringstream o;
    EXPECT_FALSE(write_jedec(o, *t.device, t.fuses.data(), t.model, "", none, none, "d"));
    EXPECT_FALSE(vgtest::contains(o.str(), "\nV"));
    // With an empty old head the closing star follows the date line directly, with no blank line
    // between.
    EXPECT_TRUE(vgtest::contains(o.str(), "Generated on: d\r\n*\r\nQP4*"));
}

TEST(GenericFile, AppliedThenExpected) {
    tiny_part t;
    vector_list user(4), generated(4);
    // Values given for pins 3 and 4 are there to be ignored: the P and K applied to them and the Z
    // expected on pin 3 all print as N.
    add(user, "0XXX", "XLXX");
    add(generated, "CZPK", "XHZX");
    std::ostringstream o;
    write_generic(o, t.model, user, generated);
    EXPECT_EQ(o.str(), "* 04\n0001 0XNN XLNN\n0002 CZNN XHNN\n");
}

// A module whose symbols name the pins of device 0.
out_module module_with(const std::vector<std::pair<int, std::string>>& pins) {
    out_module m;
    symbol device;
    device.kind = symbol::device;
    device.name = "u1";
    // The device symbol goes in first and so has index 0, the index that the pin symbols below
    // refer to.
    m.symbols.push_back(device);
    for (const auto& [number, name] : pins) {
        symbol s;
        s.kind = symbol::pin;
        s.pin_number = number;
        s.device_index = 0;
        s.name = name;
        m.symbols.push_back(s);
    }
    // A pin 1 that belongs to another device. A writer that matched on the pin number alone could
    // print this name in place of the right one.
    symbol other_device_pin;
    other_device_pin.kind = symbol::pin;
    other_device_pin.pin_number = 1;
    other_device_pin.device_index = 5;
    other_device_pin.name = "elsewhere";
    m.symbols.push_back(other_device_pin);
    return m;
}

TEST(IncludeFile, HeadingVectorsAndValueTexts) {
    tiny_part t;
    vector_list generated(4);
    add(generated, "0XXX", "XHXX");
    // K and Z have no plain digit in the include file and become .K. and .Z., while the expected H
    // of the first vector becomes 1.
    add(generated, "KXXX", "XZXX");
    std::ostringstream o;
    write_volm_include(o, t.model, module_with({{1, "a"}, {2, "y"}}), 0, "u1", generated, "05-Mar-86 02:07 PM");
    EXPECT_EQ(o.str(), "\"\n\" VECGRADE Version 1.20\n\"   Generated on: 05-Mar-86 02:07 PM\n\"\n"
                       "test_vectors in u1\n    ([a] -> [y])\n"
                       "[0] -> [1];\n"
                       "[.K.] -> [.Z.];\n\n");
    // Code 9 is outside the values the function knows and gives its fallback text.
    EXPECT_STREQ(volm_value_text(9), "?confusion_in_VECGRADE?");
    EXPECT_STREQ(volm_value_text(c_l), "0");
    EXPECT_STREQ(volm_value_text(c_c), ".C.");
    EXPECT_STREQ(volm_value_text(c_p), ".P.");
}

TEST(IncludeFile, NoVectorsAndLongLists) {
    // A 20-pin part with eleven named inputs of twelve characters: the
    // heading wraps before the element that would reach column 70.
    auto device = vgtest::fixture_device("p16l8.dev");
    std::vector<uint8_t> fuses(2048, 1);
    test_model model;
    ASSERT_TRUE(model.build(*device, fuses.data()));
    std::vector<std::pair<int, std::string>> pins;
    // Pins below 10 are multiplied by ten, so each name ends in two digits and has twelve
    // characters. Pin 1 becomes input_pin_10 and pin 11 becomes input_pin_11, and no two names are
    // the same.
    for (int p : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11}) pins.push_back({p, "input_pin_" + std::to_string(p < 10 ? p * 10 : p)});
    pins.push_back({12, "out"});
    vector_list none(20);
    std::ostringstream o;
    write_volm_include(o, model, module_with(pins), 0, "u1", none, "d");
    // Drops the lines before the pin list, which the test above already checks. The first line has
    // 6 characters of lead, five names of 12 and four commas, 70 in all; the sixth name moves to
    // the next line and takes its comma along.
    std::string heading = o.str().substr(o.str().find("    ("));
    EXPECT_EQ(heading,
              "    ([input_pin_10,input_pin_20,input_pin_30,input_pin_40,input_pin_50\n"
              "   ,input_pin_60,input_pin_70,input_pin_80,input_pin_90,input_pin_11]\n"
              "    -> [out])\n"
              "\" No vectors were generated.\n\n");
}

TEST(Report, FaultsPerVectorUndetectedAndSummary) {
    // An entry of no_fault means there is nothing to count at that fuse, 0 means a known fault
    // that no vector detects, and a larger number is the vector that detects it. Here 15 faults
    // are known: 11 undetected and 2 detected in sa0, one of each in sa1.
    fault_table f;
    f.sa0.assign(40, no_fault);
    f.sa1.assign(40, no_fault);
    for (int k = 0; k < 11; ++k) f.sa0[static_cast<std::size_t>(k)] = 0;  // eleven undetected: ten and one
    f.sa0[20] = 1;
    f.sa0[21] = 3;
    f.sa1[22] = 3;
    f.sa1[23] = 0;
    vector_list user(4), generated(4);
    add(user, "0XXX", "XXXX");
    add(user, "0XXX", "XXXX");
    // The number 3 continues after the two user vectors and ties this vector to the entries of 3
    // above. Its pin values are left alone, as the report shows only numbers and faults.
    generated.append(3);
    std::ostringstream o;
    report_options options;
    options.generate = true;
    options.iterations = 4;
    options.sorted = true;
    // The percentage after each vector is the coverage so far. One of 15 gives 6.6, cut off rather
    // than rounded; vector 2 adds nothing and repeats it; vector 3 brings the total to 3 of 15, or
    // 20.0.
    write_report(o, f, user, generated, options);
    EXPECT_EQ(o.str(),
              "______________________Detected Faults_____________________\n"
              "               ________Seed Vectors________\n"
              "Vector 1    (6.6%)\n S-A-0 fuse:     20 \n"
              "Vector 2    (6.6%)\n"
              "               ______Generated Vectors_____\n"
              "Vector 3    (20.0%)\n S-A-0 fuse:     21 \n S-A-1 fuse:     22 \n"
              "\n_____________________Undetected Faults____________________"
              "\n S-A-0 fuse:      0    1    2    3    4    5    6    7    8    9 "
              "\n S-A-0 fuse:     10 "
              "\n S-A-1 fuse:     23 \n\n"
              "_________________________Summary__________________________\n"
              "Detected faults:       3        Seed vectors:         2\n"
              "Undetected faults:    12        Generated vectors:    1\n"
              "Total known faults:   15        Total test vectors:   3\n"
              "Coverage of known faults = 20.0% with 4 iterations\n");
}

// With the reasons generation found, the undetected faults are listed
// again under each reason, in the same fuse lines.
TEST(Report, UndetectedFaultsByReason) {
    fault_table f;
    f.sa0.assign(8, no_fault);
    f.sa1.assign(8, no_fault);
    // The reason arrays run parallel to the fault arrays, so they need the same length and the
    // same fuse numbers.
    f.why0.assign(8, reason_none);
    f.why1.assign(8, reason_none);
    f.sa0[0] = f.sa0[1] = f.sa1[2] = f.sa1[3] = 0;
    f.why0[0] = f.why0[1] = reason_contention;
    f.why1[2] = reason_redundant;
    f.why1[3] = reason_not_found;
    f.why1[5] = reason_contention;  // detected: no reason shown
    f.sa1[5] = 1;
    vector_list none(4);
    std::ostringstream o;
    // Default options leave out the iteration count. The expected text lists the reasons in the
    // report's own order, redundant first, although contention is set first here and belongs to
    // lower fuse numbers.
    write_report(o, f, none, none, {});
    EXPECT_TRUE(vgtest::contains(o.str(),
                                 "\n_____________________Undetected Faults____________________"
                                 "\n S-A-0 fuse:      0    1 "
                                 "\n S-A-1 fuse:      2    3 "
                                 "\n Redundant: no input and state changes an output with this fuse stuck:"
                                 "\n S-A-1 fuse:      2 "
                                 "\n Seen only where a pin is driven against the part (needs a driven pin the part also drives):"
                                 "\n S-A-0 fuse:      0    1 "
                                 "\n Not exposed by the generation's search:"
                                 "\n S-A-1 fuse:      3 \n\n_____"))
        << o.str();
}

// With no known faults the coverage would be 0 divided by 0; the report has to print 0.0% instead,
// and leave the list of detected faults empty.
TEST(Report, NoKnownFaults) {
    fault_table f;
    f.sa0.assign(8, no_fault);
    f.sa1.assign(8, no_fault);
    vector_list none(4);
    std::ostringstream o;
    write_report(o, f, none, none, {});
    EXPECT_TRUE(vgtest::contains(o.str(), "Total known faults:    0        Total test vectors:   0\n"
                                          "Coverage of known faults = 0.0%\n"));
    EXPECT_TRUE(vgtest::contains(o.str(), "Detected Faults_____________________\n\n____"));
}

}  // namespace
