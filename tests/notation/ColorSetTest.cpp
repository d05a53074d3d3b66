// A colour set's defaults and the dialog's names of its slots.
#include <gtest/gtest.h>

#include "notation/ColorSet.h"

namespace {
constexpr COLORREF kGrey = RGB(192, 192, 192), kWhite = RGB(255, 255, 255);

TEST(ColorSet, DefaultsBySlot) {
    // The position in this array is the slot number, so moving a slot means moving its colour here
    // too.
    const COLORREF expected[CColorSet::kSlots] = {0, 0, 0, kGrey, 0, kGrey, 0, 0, 0, kWhite};
    CColorSet set;
    for (int i = 0; i < CColorSet::kSlots; ++i) {
        EXPECT_EQ(CColorSet::DefaultColor(i), expected[i]) << CColorSet::SlotName(i);
        // This colour is no slot's default, so the check below passes only if SetDefault really
        // writes the slot.
        set.m_cr[i] = RGB(1, 2, 3);
        set.SetDefault(i);
        EXPECT_EQ(set.m_cr[i], expected[i]);
    }
    EXPECT_STREQ(CColorSet::SlotName(CColorSet::kInactiveNotes2), "Layer 2: Inactive");
    EXPECT_STREQ(CColorSet::SlotName(CColorSet::kTempo), "Tempo Changes");
}

}  // namespace
