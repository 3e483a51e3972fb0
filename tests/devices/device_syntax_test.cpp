// The scanner and the record reader: every device file error from a minimal
// broken description, the number forms, comments, the limits of each
// reader form, and the model a description fills.
#include <gtest/gtest.h>

#include "device_test_support.h"

using namespace passlib;
using devtest::error_of;
using devtest::load_text;

namespace {

// Two pins: an input on columns 0/1 and an output with one product line.
const std::string base = "'T' PAL 64 1 0 63 2 32 P 0 2 0 0 I 0 1 N O T 0 N N 1 N N\n";

// Builds a description with one 64-fuse array around the part under test. The head holds four
// numbers: feature mask, pins, nodes and extra columns, so "0 2 0 0" promises two pin records and
// nothing else. The tail defaults to a newline because a number that is the very last byte of the
// text gives error 14; passing an empty tail cuts the text short on purpose.
std::string with_pins(const std::string& head, const std::string& pins, const std::string& tail = "\n") {
    return "'T' PAL 64 1 0 63 2 32 P " + head + " " + pins + tail;
}

// One row of the error table. The text is an owned string because many rows are put together at
// run time from the helpers and the name strings.
struct error_case {
    const char* what;
    std::string text;
    // The expected device file error number, or -1 when the text must load.
    int error;
};

// The table reaches each number from 0 to 23 at least once. A row should break at one place only,
// since reading stops at the first error and an earlier slip would hide the number being tested.
TEST(DeviceSyntax, EveryErrorNumberFromAMinimalBrokenDescription) {
    // Both sides of the limit on the part name: 63 characters load, 64 give error 1.
    const std::string name63(63, 'n'), name64(64, 'n');
    // Where the text ends decides the number. End of file inside the quoted name or where a new
    // pin record is due gives 2, while end of file inside a record or right after a digit gives
    // 14. The rows for 21 and 22 lie one past the limits: 80 pins with 9 extra columns make 89
    // against 88, and 80 pins with 41 nodes make 121 against 120.
    const error_case cases[] = {
        {"loads", base, -1},
        {"63-character name loads", "'" + name63 + "' PAL 64 1 0 63 2 32 P 0 0 0 0\n", -1},
        {"no opening quote", "T' PAL 64 1 0 63 2 32 P 0 0 0 0\n", 0},
        {"64-character name", "'" + name64 + "' PAL 64 1 0 63 2 32 P 0 0 0 0\n", 1},
        {"end of file in the name", "'T PAL", 2},
        {"end of file where a pin should start", with_pins("0 2 0 0", "I 0 1 N"), 2},
        {"kind word", "'T' GAL 64 1 0 63 2 32 P 0 0 0 0\n", 3},
        {"kind word in lower case", "'T' pal 64 1 0 63 2 32 P 0 0 0 0\n", 3},
        {"kind word with a tail", "'T' PALS 64 1 0 63 2 32 P 0 0 0 0\n", 3},
        {"pin kind", with_pins("0 1 0 0", "Q"), 4},
        {"pin kind in lower case", with_pins("0 1 0 0", "i 0 1 N"), 4},
        {"storage kind", with_pins("0 1 0 0", "I 0 1 Q"), 5},
        {"register type", with_pins("0 1 0 0", "I 0 1 Y Q 0 0 0 0 0 -1 S -1 S N"), 6},
        {"term-reference letter", with_pins("0 1 0 0", "O Q 0 N N 1 N N"), 7},
        {"N/I of an inversion", with_pins("0 1 0 0", "O T 0 P 5 Q N 1 N N"), 8},
        {"inversion letter", with_pins("0 1 0 0", "O T 0 Q N 1 N N"), 9},
        {"N/I of an enable", with_pins("0 1 0 0", "O T 0 N N 1 Y Q T 32 N"), 10},
        {"enable letter", with_pins("0 1 0 0", "O T 0 N N 1 Q N"), 11},
        {"R/N after a select fuse", with_pins("0 1 0 0", "O T 0 N N 1 N P D 1 -1 -1 -1 1 -1 S -1 S N 7 Q"), 12},
        {"control character", "'T' PAL 64 1 0 63 2 32 P 0 0 0 \x01 0\n", 13},
        {"control character in a comment", "'T' PAL 64 \"a\x02\n1 0 63 2 32 P 0 0 0 0\n", 13},
        {"control character after the end is not read", "'T' PAL 64 1 0 63 2 32 P 0 0 0 0 \"a\x02\n", -1},
        {"last number is the last byte", "'T' PAL 64 1 0 63 2 32 P 0 0 0 0", 14},
        {"end of file inside a record", with_pins("0 1 0 0", "O T 0 N", ""), 14},
        {"digit expected", "'T' PAL x 1 0 63 2 32 P 0 0 0 0\n", 15},
        {"minus before the ampersand", "'T' PAL -&17 1 0 63 2 32 P 0 0 0 0\n", 15},
        {"ampersand in an integer", "'T' PAL 64 &1 0 63 2 32 P 0 0 0 0\n", 15},
        {"8 in an octal long", "'T' PAL &18 1 0 63 2 32 P 0 0 0 0\n", 15},
        {"array kind", "'T' PAL 64 1 0 63 2 32 Q 0 0 0 0\n", 16},
        {"preset mode", with_pins("0 1 0 0", "I 0 1 Y D 0 0 0 0 0 -1 Q -1 S N"), 17},
        {"reset mode", with_pins("0 1 0 0", "I 0 1 Y D 0 0 0 0 0 -1 S -1 Q N"), 17},
        {"term-group letter", with_pins("0 1 0 0", "O T 0 N Q 1 N N"), 18},
        {"S/A of a preload", with_pins("0 1 0 0", "I 0 1 Y D 0 0 0 0 0 -1 S -1 S T 3 Q"), 19},
        {"preload letter", with_pins("0 1 0 0", "I 0 1 Y D 0 0 0 0 0 -1 S -1 S Q"), 20},
        {"pins plus extra columns", "'T' PAL 64 1 0 63 2 32 P 0 80 0 9\n", 21},
        {"pins plus nodes", "'T' PAL 64 1 0 63 2 32 P 0 80 41 0\n", 22},
        {"no dot after an F record", with_pins("0 1 0 0", "F 0 1 N T 0 N N 1 N N 1 2 3 X"), 23},
    };
    // The row's label is printed on a mismatch, because the bare error number would not tell which
    // row failed.
    for (const auto& c : cases) EXPECT_EQ(error_of(c.text), c.error) << c.what;
}

// The number is printed with two digits, so error 4 reads "04". The vecgrade form puts "? " in
// front of the message; full and reduce share one text.
TEST(DeviceSyntax, ErrorTextsOfEachForm) {
    // One pin is promised and its kind letter is Q, which is error 4 in all three forms, so just
    // the wording can differ.
    const std::string bad = with_pins("0 1 0 0", "Q");
    const std::pair<device_form, const char*> forms[] = {
        {device_form::full, "\nDevice file error: 04\n"},
        {device_form::reduce, "\nDevice file error: 04\n"},
        {device_form::vecgrade, "\n? Device file error: 04\n"},
    };
    for (const auto& [form, text] : forms) {
        try {
            load_text(bad, form);
            // Without an exception the checks in the handler would not run, so a load that
            // succeeds has to be reported here.
            ADD_FAILURE() << "loaded";
        } catch (const pass_error& e) {
            EXPECT_EQ(e.text(), text);
            EXPECT_EQ(e.exit_code(), 1);
        }
    }
}

// The line comes back through the pointer argument, so it is available even though the call ends
// in an exception.
TEST(DeviceSyntax, ReportsTheLineOfTheError) {
    std::istringstream in("'T' PAL\n64 1\n0 63 2 32 P 0\n1 0 0\n\"pin\nI 0 1 Q\n");
    int line = 0;
    EXPECT_THROW(read_device(in, device_form::full, &line), pass_error);
    EXPECT_EQ(line, 6);
}

// An ampersand makes a long octal and the minus goes after it: &17 is 1*8+7 = 15 and &-17 is -15.
// The plain -2 stays decimal. The reverse order, -&17, is error 15 in the table above.
TEST(DeviceSyntax, NumberForms) {
    auto d = load_text("'T' PAL &17 1 &-17 -2 0 32 P 0 0 0 0\n");
    // Stops the test if the array is missing, because the checks below index it.
    ASSERT_EQ(d->arrays.size(), 1u);
    EXPECT_EQ(d->fuse_count, 15);
    EXPECT_EQ(d->arrays[0].first_fuse, -15);
    EXPECT_EQ(d->arrays[0].last_fuse, -2);
}

// Values too large for their field wrap instead of failing. As a 32-bit long 4294967295 becomes
// -1; as a 16-bit integer 65535 becomes -1 and 32770 becomes 32770 - 65536 = -32766.
TEST(DeviceSyntax, LongsAre32BitsAndIntegers16) {
    std::string values;
    // The feature mask used here has all 32 bits set, so the text must supply the values of each
    // bit that has some, or the reader would run into the end of the file.
    for (int bit = 0; bit < 32; ++bit)
        for (int k = 0; k < feature_value_count(bit); ++k) values += " -1";
    auto d = load_text("'T' PAL 4294967295 1 2147483647 -2147483648 65535 32770 P 4294967295 0 0 0" + values + "\n");
    EXPECT_EQ(d->fuse_count, -1);
    EXPECT_EQ(d->arrays[0].first_fuse, 2147483647);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the lowest value
    // cannot be spelled directly as an int literal.
    EXPECT_EQ(d->arrays[0].last_fuse, -2147483647 - 1);
    EXPECT_EQ(d->arrays[0].rows, -1);
    EXPECT_EQ(d->arrays[0].row_length, -32766);
    EXPECT_EQ(d->features, 0xFFFFFFFFu);
    EXPECT_EQ(d->feature_values[31][0], 0) << "bit 31 carries no values";
    EXPECT_EQ(d->feature_values[29][3], -1);
}

// Tabs, vertical tabs, form feeds and line ends separate tokens, whereas a carriage return, DEL or
// NUL is dropped without splitting one.
TEST(DeviceSyntax, CommentsBlanksAndDroppedCharacters) {
    const auto plain = load_text(base);
    // In the fourth text "6\r4" must read as 64 and "6\x7f3" as 63. Its literal is split after
    // \x7f because the compiler would otherwise take the 3 as a further hex digit. In the last
    // text Ctrl-Z follows the final record, so neither the letters nor the control character
    // behind it cause an error.
    const char* variants[] = {
        "\"head\" 'T' PAL 64 \"fuses\" 1 0 63 2 32 P 0 2 0 0 I 0 1 N O T 0 N N 1 N N\n",
        "'T' PAL 64 1 0 63 2 32 P 0 \"open comment to the line end\n2 0 0 I 0 1 N O T 0 N N 1 N N\n",
        "'T'\tPAL\v64\f1\n0 63 2 32 P 0 2 0 0 I 0 1 N O T 0 N N 1 N N\r\n",
        "'T' PAL 6\r4 1 0 6\x7f" "3 2 32 P 0 2 0 0 I 0 1 N O T 0 N N 1 N N\n",
        "'T' PAL 64 1 0 63 2 32 P 0 2 0 0 I 0 1 N O T 0 N N 1 N N\n\x1aQQQ\x01",
    };
    for (const char* v : variants) {
        auto d = load_text(v);
        EXPECT_TRUE(same_device(*d, *plain)) << v;
    }
    // The NUL is inserted into a string object, since a plain C literal would end there. Position
    // 5 lies between the P and the A of PAL, so the word must still be recognised once the NUL is
    // dropped.
    std::string with_nul = base;
    with_nul.insert(5, 1, '\0');
    EXPECT_TRUE(same_device(*load_text(with_nul), *plain));
    // Ctrl-Z before the end ends the text.
    EXPECT_EQ(error_of("'T' PAL 64 1 0 63 2 32 P 0 2 0 0 I 0\x1a 1 N O T 0 N N 1 N N\n"), 14);
    // A quote inside the part name is part of the name.
    EXPECT_EQ(load_text("'A\"B' PAL 64 1 0 63 2 32 P 0 0 0 0\n")->part_name, "A\"B");
}

// One combination of counts for one reader form; as in the error table, -1 means that the text
// loads.
struct limit_case {
    device_form form;
    int pins, nodes, extra;
    int error;
};

// Uses X records for all pins and nodes because they have no further fields, which leaves the
// counts as the one thing that can fail. With a negative sum the loop adds no records, and the
// header alone must be refused.
std::string description_with(int pins, int nodes, int extra) {
    std::string text = "'T' PAL 64 1 0 63 2 32 P 0 " + std::to_string(pins) + " " + std::to_string(nodes) + " " +
                       std::to_string(extra) + "\n";
    for (int i = 0; i < pins + nodes; ++i) text += "X\n";
    return text;
}

// Two sums are limited. Pins plus extra columns may reach 88 in the full and vecgrade forms and 54
// in reduce (20 + 34 loads, 20 + 35 is error 21). Pins plus nodes may reach 120, or 64 in reduce
// (20 + 44 loads, 20 + 45 is error 22). A negative pin or extra count gives 21 and a negative node
// count gives 22.
TEST(DeviceSyntax, LimitsOfEachForm) {
    const limit_case cases[] = {
        {device_form::full, 40, 0, 48, -1},     {device_form::full, 40, 0, 49, 21},
        {device_form::full, 40, 80, 0, -1},     {device_form::full, 40, 81, 0, 22},
        {device_form::vecgrade, 88, 32, 0, -1}, {device_form::vecgrade, 89, 0, 0, 21},
        {device_form::reduce, 20, 0, 34, -1},   {device_form::reduce, 20, 0, 35, 21},
        {device_form::reduce, 20, 44, 0, -1},   {device_form::reduce, 20, 45, 0, 22},
        {device_form::reduce, 55, 0, 0, 21},    {device_form::full, 0, 0, 0, -1},
        {device_form::full, -1, 0, 0, 21},      {device_form::full, 2, 0, -1, 21},
        {device_form::full, 2, -1, 0, 22},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(error_of(description_with(c.pins, c.nodes, c.extra), c.form), c.error)
            << "form " << static_cast<int>(c.form) << " pins " << c.pins << " nodes " << c.nodes << " extra " << c.extra;
    }
    // Pins and nodes share one vector, so 40 pins and 80 nodes give 120 elements.
    EXPECT_EQ(load_text(description_with(40, 80, 0))->pins.size(), 120u);
}

// The reduce form refuses the term group C (18), the inversion T (9) and the enables F and A (11),
// with the same numbers as for an unknown letter in that place.
TEST(DeviceSyntax, ReduceFormKnowsOnlyTheOlderLetters) {
    struct older_case {
        const char* pin;
        int reduce_error;
    };
    // An O record lists its term reference, inversion, term group, enable and storage in that
    // order. In "O T 0 N N 1 N N" these are T 0, N, N 1, N and N; the other rows replace one of
    // them and leave the rest alone.
    const older_case cases[] = {
        {"O T 0 N N 1 N N", -1},
        {"O T 0 N X 1 1 N N", -1},
        {"O T 0 N S 1 2 3 4 N N", -1},
        {"O T 0 N P 9 1 1 N N", -1},
        {"O T 0 N C 1 2 3 4 N N", 18},
        {"O T 0 Y N 1 N N", -1},
        {"O T 0 P 9 N N 1 N N", -1},
        {"O T 0 E 9 N 1 N N", -1},
        {"O T 0 T 9 N N 1 N N", 9},
        {"O T 0 N N 1 Y N T 32 N", -1},
        {"O T 0 N N 1 E I 2 N", -1},
        {"O T 0 N N 1 D N 7 N", -1},
        {"O T 0 N N 1 P 9 N T 32 N", -1},
        {"O T 0 N N 1 F 9 N T 32 N", 11},
        {"O T 0 N N 1 A 9 I T 32 N", 11},
    };
    for (const auto& c : cases) {
        const std::string text = with_pins("0 1 0 0", c.pin);
        // The full and vecgrade forms must accept the same record, which shows that an error from
        // reduce is due to the letter and not to a malformed row.
        EXPECT_EQ(error_of(text, device_form::full), -1) << c.pin;
        EXPECT_EQ(error_of(text, device_form::vecgrade), -1) << c.pin;
        EXPECT_EQ(error_of(text, device_form::reduce), c.reduce_error) << c.pin;
    }
}

// The values have no tags in the text. They are handed out by ascending bit number, so a wrong
// count for one bit would shift the values of all later ones.
TEST(DeviceSyntax, FeatureValuesFollowTheSetBitsInOrder) {
    // Bits 3 (1 long), 5 (none), 9 (2 longs) and 29 (4 longs).
    const uint32_t mask = (1u << 3) | (1u << 5) | (1u << 9) | (1u << 29);
    // The mask calls for 1 + 0 + 2 + 4 = 7 longs: 11 goes to bit 3, 21 and 22 to bit 9, and the
    // last four to bit 29, where &10 is octal for 8.
    auto d = load_text("'T' PAL 64 1 0 63 2 32 P " + std::to_string(mask) + " 0 0 0 11 21 22 91 92 93 &10\n");
    EXPECT_EQ(d->features, mask);
    EXPECT_EQ(d->feature_values[3][0], 11);
    EXPECT_EQ(d->feature_values[9][0], 21);
    EXPECT_EQ(d->feature_values[9][1], 22);
    EXPECT_EQ((d->feature_values[29]), (std::array<int32_t, 4>{91, 92, 93, 8}));
    // A set bit without values leaves its slots at zero.
    EXPECT_EQ(d->feature_values[5], (std::array<int32_t, 4>{}));
    // One value short: the missing long is read at the end of the file.
    EXPECT_EQ(error_of("'T' PAL 64 1 0 63 2 32 P " + std::to_string(mask) + " 0 0 0 11 21 22 91 92 93\n"), 14);
    // The full table is repeated here so that a changed count fails with its bit number, even for
    // bits that no description in this test sets.
    const int counts[32] = {2, 3, 3, 1, 4, 0, 2, 0, 0, 2, 0, 0, 0, 4, 3, 0, 0, 4, 0, 3, 3, 0, 0, 4, 4, 4, 0, 0, 0, 4, 0, 0};
    for (int bit = 0; bit < 32; ++bit) EXPECT_EQ(feature_value_count(bit), counts[bit]) << bit;
}

// The synthetic description with every record form, checked field by field
// against its text (tests/fixtures/devices/allforms.dev).
TEST(DeviceSyntax, EveryRecordFormFillsTheModel) {
    auto d = load_text(devtest::read_text(VOLM_FIXTURE_DIR "/allforms.dev"));
    EXPECT_EQ(d->part_name, "ALLFORMS");
    EXPECT_EQ(d->kind, 'P');
    EXPECT_EQ(d->fuse_count, 2048);
    ASSERT_EQ(d->arrays.size(), 6u);
    // The members are first fuse, last fuse, rows, row length, kind and a number that follows the
    // kind. Fuses 1024 to 1535 are 512 fuses, which is 16 rows of 32.
    EXPECT_EQ(d->arrays[1], (fuse_array{1024, 1535, 16, 32, 'W', 24}));
    EXPECT_EQ(d->arrays[2], (fuse_array{1536, 1791, 8, 32, 'I', 16}));
    EXPECT_EQ(d->arrays[3], (fuse_array{1792, 1823, 1, 32, 'R', 32}));
    EXPECT_EQ(d->arrays[5], (fuse_array{1840, 2047, 0, 1, 'A', 1}));
    EXPECT_EQ(d->features, 0xFFFFFFFFu);
    EXPECT_EQ(d->pin_count, 24);
    EXPECT_EQ(d->node_count, 4);
    EXPECT_EQ(d->extra_columns, 2);
    // The 24 pins and 4 nodes are stored together. The check is fatal because the code below
    // reaches up to pin 28.
    ASSERT_EQ(d->pins.size(), 28u);

    // One kind letter for each record in order, nodes included; pin(n) counts from 1, hence the n
    // - 1.
    const char kinds[] = "IIIBCKEGVXNOOOOOPPFFIOOOIIIO";
    for (int n = 1; n <= 28; ++n) {
        // Indexed by the numeric value of the pin kind, so the letters must stay in the order of
        // the enumerators. The question mark takes place 0, which none of the 28 expected kinds
        // uses.
        const char letters[] = "?IOPCGVEXKBNF";
        EXPECT_EQ(letters[static_cast<int>(d->pin(n).pin_kind)], kinds[n - 1]) << "pin " << n;
    }
    // Pin 3: input register of type L selected by fuse 1824, sense R.
    const storage& latch = d->pin(3).input_path.storage;
    EXPECT_EQ(latch.storage_kind, storage_kind::fuse_register);
    EXPECT_EQ(latch.reg.type, register_type::l);
    EXPECT_EQ(latch.select_fuse, 1824);
    EXPECT_EQ(latch.select_sense, 0);
    EXPECT_EQ(d->pin(4).input_path.true_column, 6);
    // The number field is read from the record and is not the pin's position: pin 4 carries 5, pin
    // 6 carries 2 and pin 11 carries 3.
    EXPECT_EQ(d->pin(4).number, 5);
    EXPECT_TRUE(d->pin(4).has_input);
    EXPECT_FALSE(d->pin(4).has_output);
    EXPECT_EQ(d->pin(6).number, 2);
    EXPECT_EQ(d->pin(11).number, 3);

    // Pin 13: term F 128, inversion Y, XOR of 2 and 2, enable Y I T 256,
    // register R with feedback 25, clock 5, preset pin 13 async, reset 14 sync.
    const output_path& p13 = d->pin(13).output_path;
    EXPECT_EQ(p13.terms, (term_reference{term_letter::f, 128}));
    EXPECT_EQ(p13.inversion.kind, inversion_kind::inverted);
    EXPECT_EQ(p13.term_group.kind, term_group_kind::xor_sums);
    // An XOR group offers the terms of both sums, so 2 and 2 give 4.
    EXPECT_EQ(p13.term_group.available_terms(), 4);
    EXPECT_EQ(p13.enable.kind, enable_kind::term);
    EXPECT_EQ(p13.enable.letter, 'Y');
    EXPECT_EQ(p13.enable.active_low, 1);
    EXPECT_EQ(p13.enable.term.fuse, 256);
    EXPECT_EQ(p13.storage.storage_kind, storage_kind::registered);
    EXPECT_EQ(p13.storage.reg.type, register_type::r);
    // The feedback 25 sits at index 3 of the array, and the positions without a pin hold -1.
    EXPECT_EQ(p13.storage.reg.pins, (std::array<int16_t, 5>{5, -1, -1, 25, 5}));
    EXPECT_EQ(p13.storage.reg.preset, (register_control{13, control_mode::asynchronous}));
    EXPECT_EQ(p13.storage.reg.reset, (register_control{14, control_mode::synchronous}));

    // Pin 14: term O 33, inversion P 1825 I, group S, enable F 1828 N F 352,
    // storage P D, preset external, preload T 13 S, select 1829 N.
    const output_path& p14 = d->pin(14).output_path;
    EXPECT_EQ(p14.terms, (term_reference{term_letter::o, 33}));
    EXPECT_EQ(p14.inversion.kind, inversion_kind::fuse);
    EXPECT_EQ(p14.inversion.fuse, 1825);
    EXPECT_EQ(p14.inversion.sense, 0);
    EXPECT_EQ(p14.term_group.kind, term_group_kind::selected);
    EXPECT_EQ(p14.term_group.term_count, 4);
    EXPECT_EQ(p14.term_group.value_1, 1826);
    EXPECT_EQ(p14.term_group.value_2, 1827);
    EXPECT_EQ(p14.term_group.value_3, 1);
    // A selected group offers its term count as it stands, here 4; the two fuses and the third
    // value add nothing.
    EXPECT_EQ(p14.term_group.available_terms(), 4);
    EXPECT_EQ(p14.enable.letter, 'F');
    EXPECT_EQ(p14.enable.kind, enable_kind::term);
    EXPECT_EQ(p14.enable.fuse, 1828);
    EXPECT_EQ(p14.enable.active_low, 0);
    EXPECT_EQ(p14.enable.term, (term_reference{term_letter::f, 352}));
    EXPECT_EQ(p14.storage.storage_kind, storage_kind::fuse_register);
    EXPECT_EQ(p14.storage.reg.preset.mode, control_mode::external);
    EXPECT_EQ(p14.storage.reg.preload.kind, preload_kind::term);
    EXPECT_EQ(p14.storage.reg.preload.pin, 13);
    // The preload letter S is stored as 0 and A as 1, which pin 15 checks.
    EXPECT_EQ(p14.storage.reg.preload.mode, 0);
    EXPECT_EQ(p14.storage.select_fuse, 1829);
    EXPECT_EQ(p14.storage.select_sense, 1);

    // Pin 15: inversion P 1830 N, group P 1831 2 2, enable E I 7, storage E J,
    // preload T 14 A, select R.
    const output_path& p15 = d->pin(15).output_path;
    EXPECT_EQ(p15.inversion.sense, 1);
    EXPECT_EQ(p15.term_group.kind, term_group_kind::fuse_xor);
    EXPECT_EQ(p15.term_group.selector_fuse, 1831);
    // The selector fuse 1831 is not part of the sum; the count is again 2 + 2.
    EXPECT_EQ(p15.term_group.available_terms(), 4);
    EXPECT_EQ(p15.enable.kind, enable_kind::pin);
    EXPECT_EQ(p15.enable.active_low, 1);
    EXPECT_EQ(p15.enable.value, 7);
    EXPECT_EQ(p15.storage.storage_kind, storage_kind::kind_e);
    EXPECT_EQ(p15.storage.reg.type, register_type::j);
    EXPECT_EQ(p15.storage.reg.reset.pin, 13);
    EXPECT_EQ(p15.storage.reg.reset.mode, control_mode::external);
    EXPECT_EQ(p15.storage.reg.preload.mode, 1);

    // Pin 16: inversion E 1833, group C 3 1 1834 1835, enable D N 100,
    // storage S T, preload E 7.
    const output_path& p16 = d->pin(16).output_path;
    EXPECT_EQ(p16.inversion.kind, inversion_kind::kind_e);
    EXPECT_EQ(p16.inversion.fuse, 1833);
    EXPECT_EQ(p16.term_group.kind, term_group_kind::fuse_pairs);
    EXPECT_EQ(p16.term_group.term_count, 3);
    // Text order and member order differ for this group. After the count 3 the record reads 1 1834
    // 1835, and the 1 goes to value_3 while the two fuses go to value_1 and value_2.
    EXPECT_EQ(p16.term_group.value_3, 1);
    EXPECT_EQ(p16.term_group.value_1, 1834);
    EXPECT_EQ(p16.term_group.value_2, 1835);
    EXPECT_EQ(p16.enable.kind, enable_kind::kind_d);
    EXPECT_EQ(p16.enable.value, 100);
    EXPECT_EQ(p16.storage.storage_kind, storage_kind::kind_s);
    EXPECT_EQ(p16.storage.reg.type, register_type::t);
    EXPECT_EQ(p16.storage.reg.preload.kind, preload_kind::external);
    // An external preload keeps its number, 7, in the same pin field that a term preload uses.
    EXPECT_EQ(p16.storage.reg.preload.pin, 7);

    // Pins 17, 18: inversion T with I and N; enables P and A.
    EXPECT_EQ(d->pin(17).output_path.inversion.kind, inversion_kind::kind_t);
    EXPECT_EQ(d->pin(17).output_path.inversion.sense, 0);
    EXPECT_EQ(d->pin(17).output_path.enable.kind, enable_kind::fuse_term);
    EXPECT_EQ(d->pin(17).output_path.enable.fuse, 1837);
    EXPECT_EQ(d->pin(17).output_path.enable.active_low, 1);
    EXPECT_EQ(d->pin(17).output_path.storage.storage_kind, storage_kind::fuse_latch);
    EXPECT_EQ(d->pin(18).output_path.inversion.sense, 1);
    EXPECT_EQ(d->pin(18).output_path.enable.kind, enable_kind::kind_a);
    EXPECT_EQ(d->pin(18).output_path.enable.term, (term_reference{term_letter::o, 704}));
    EXPECT_EQ(d->pin(18).output_path.storage.storage_kind, storage_kind::kind_t);
    EXPECT_EQ(d->pin(18).output_path.storage.reg.type, register_type::u);

    // Pins 19, 20: F records with their triples; pin 20 has a registered
    // input of type F and a register of type V.
    EXPECT_EQ(d->pin(19).fuse_triple, (std::array<int32_t, 3>{1842, 1843, -1}));
    // A -1 in the middle keeps its place, so the third fuse does not move up.
    EXPECT_EQ(d->pin(20).fuse_triple, (std::array<int32_t, 3>{1844, -1, 1845}));
    EXPECT_EQ(d->pin(20).input_path.storage.reg.type, register_type::f);
    EXPECT_EQ(d->pin(20).output_path.enable.kind, enable_kind::pin);
    EXPECT_EQ(d->pin(20).output_path.enable.active_low, 0);
    EXPECT_EQ(d->pin(20).output_path.storage.reg.type, register_type::v);
    EXPECT_EQ(d->pin(22).output_path.storage.reg.pins[4], 12);
    EXPECT_EQ(d->pin(24).output_path.storage.reg.type, register_type::e);
    EXPECT_TRUE(d->pin(28).has_output);

    EXPECT_EQ(d->feature_values[0][1], 2);
    EXPECT_EQ(d->feature_values[3][0], 1846);
    // The first value is negative to show that the sign survives.
    EXPECT_EQ(d->feature_values[23], (std::array<int32_t, 4>{-34, 15, 36, 37}));
    EXPECT_EQ(d->feature_values[29], (std::array<int32_t, 4>{46, 47, 48, 49}));
}

// Writing a loaded description out field by field and loading the text
// again gives the same model: every fixture and every part of the library.
TEST(DeviceSyntax, RoundTripOfEveryDescription) {
    // Gathers the fixtures and the library parts in one list so that both go through the same
    // loop.
    std::vector<std::string> files = devtest::dev_files(VOLM_FIXTURE_DIR);
    for (const auto& f : devtest::dev_files(VOLM_PARTS_DIR)) files.push_back(f);
    // Guards against a wrong or empty directory, with which the loop would check little or nothing
    // and still pass.
    ASSERT_GE(files.size(), 5u);
    for (const auto& file : files) {
        auto first = load_text(devtest::read_text(file));
        const std::string text = device_text(*first);
        auto second = load_text(text);
        EXPECT_TRUE(same_device(*first, *second)) << file << "\n" << text;
        // Writing the second model must give the identical text, which also catches a difference
        // that the model comparison might not look at.
        EXPECT_EQ(device_text(*second), text) << file;
    }
}

TEST(DeviceSyntax, SameDeviceSeesEveryChange) {
    auto a = load_text(devtest::read_text(VOLM_FIXTURE_DIR "/allforms.dev"));
    auto b = load_text(devtest::read_text(VOLM_FIXTURE_DIR "/allforms.dev"));
    ASSERT_TRUE(same_device(*a, *b));
    // Flipping the lowest bit is certain to change the value, and the field lies deep inside one
    // pin's output register, where a shallow comparison would miss it.
    b->pins[13].output_path.storage.reg.preload.mode ^= 1;
    EXPECT_FALSE(same_device(*a, *b));
    // Loads a fresh copy to undo the first change; otherwise the second check would pass because
    // of the old difference.
    b = load_text(devtest::read_text(VOLM_FIXTURE_DIR "/allforms.dev"));
    // Bit 25 has four values, so index 3 is the last one in use.
    b->feature_values[25][3] += 1;
    EXPECT_FALSE(same_device(*a, *b));
}

TEST(DeviceSyntax, ADescriptionIsCountedUntilReleased) {
    // The count is compared with its value at the start, so allocations still held from elsewhere
    // do not matter.
    const int before = alloc_count();
    auto d = load_text(base);
    // A whole description counts as one allocation, however many pins and arrays it holds.
    EXPECT_EQ(alloc_count(), before + 1);
    release_device(d);
    // Releasing also clears the caller's pointer, so it cannot be used by mistake afterwards.
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(alloc_count(), before);
}

}  // namespace
