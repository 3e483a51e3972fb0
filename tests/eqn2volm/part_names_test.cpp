// The chip line's part as the library knows it: the maker's prefix and
// speed or power grades are dropped, anything else is no part.
#include <gtest/gtest.h>

#include "eqn2volm/vlm_translation.h"

namespace {

TEST(PartNames, ChipLinePartsNameTheLibrarysPart) {
    const struct {
        const char* chip;
        const char* part;
    } cases[] = {
        {"PAL16R4", "16R4"},   {"pal16r4", "16R4"},   {"PAL16R4A", "16R4"},   {"PAL16L8B-2", "16L8"},
        {"AMPAL18P8", "18P8"}, {"ampal18p8b", "18P8"}, {"PAL18P8", "18P8"},   {"GAL16V8", ""},
        {"AMPAL", ""},         {"PAL99Q9", ""},       {"16R4", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(eqn2volm::part_of(c.chip), c.part) << c.chip;
}

}  // namespace
