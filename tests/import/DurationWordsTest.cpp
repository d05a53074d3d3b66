// The lengths and places the import's messages name, in note values rather than ticks.
#include <gtest/gtest.h>

#include "import/DurationWords.h"

namespace {
TEST(DurationWords, LengthsAndPlacesAreSaidInNoteValues) {
    const std::pair<long long, const char*> lengths[] = {
        {480, "a quarter note"},
        {1440, "a dotted half note"},
        {240, "an eighth note"},
        {120, "a 16th note"},
        {1920, "a whole note"},
        {3840, "a breve"},
        {840, "a double-dotted quarter note"},
        {1200, "a half note and an eighth note"},
        {7, "7 ticks"},  // no note values add up to it
    };
    for (const auto& [ticks, words] : lengths) EXPECT_EQ(DurationWords(ticks), words) << ticks;
    EXPECT_EQ(PlaceWords(0), "the start of the measure");
    EXPECT_EQ(PlaceWords(720), "a dotted quarter note into the measure");
}
}  // namespace
