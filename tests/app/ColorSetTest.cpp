// The two colour sets: defaults by slot, the set taken from and given back to the
// application, reaching the score it colours, and kept in the settings.
#include <gtest/gtest.h>

#include "app/ColorSet.h"
#include "app/SettingsStore.h"
#include "app/TesmaraApp.h"
#include "app/TesmaraDoc.h"
#include "tests/app/DocTestSupport.h"

namespace {
constexpr COLORREF kGrey = RGB(192, 192, 192), kWhite = RGB(255, 255, 255);

TEST(ColorSet, DefaultsBySlot) {
    const COLORREF expected[CColorSet::kSlots] = {0, 0, 0, kGrey, 0, kGrey, 0, 0, 0, kWhite};
    CColorSet set;
    for (int i = 0; i < CColorSet::kSlots; ++i) {
        EXPECT_EQ(CColorSet::DefaultColor(i), expected[i]) << CColorSet::SlotName(i);
        set.m_cr[i] = RGB(1, 2, 3);
        set.SetDefault(i);
        EXPECT_EQ(set.m_cr[i], expected[i]);
    }
    EXPECT_STREQ(CColorSet::SlotName(CColorSet::kInactiveNotes2), "Layer 2: Inactive");
    EXPECT_STREQ(CColorSet::SlotName(CColorSet::kTempo), "Tempo Changes");
}

TEST(ColorSet, EachSetReachesItsScoreAndPersists) {
    CTesmaraApp app;
    CTestHost host;
    CTesmaraDoc doc(&app);
    doc.m_pHost = &host;
    CColorSet notation = CColorSet::FromApp(app, false);
    notation.m_cr[CColorSet::kNotes2] = RGB(0, 0, 200);
    notation.m_cr[CColorSet::kActiveStaff] = RGB(200, 0, 0);
    notation.m_cr[CColorSet::kBackground] = RGB(250, 250, 230);
    notation.Apply(app, doc, false);
    EXPECT_EQ(doc.m_pAnswer->m_crNotes2, RGB(0, 0, 200));
    EXPECT_EQ(doc.m_pAnswer->m_crActiveStaff, RGB(200, 0, 0));
    EXPECT_EQ(doc.m_pExercise->m_crNotes2, 0u);  // the other score keeps its set
    EXPECT_EQ(app.m_crBackground, RGB(250, 250, 230));
    EXPECT_EQ(host.m_nRedraws, 1);

    CColorSet answer = CColorSet::FromApp(app, true);
    EXPECT_EQ(answer.m_cr[CColorSet::kNotes2], 0u);
    answer.m_cr[CColorSet::kHarmony] = RGB(0, 128, 0);
    answer.m_cr[CColorSet::kInactiveNotes1] = RGB(10, 20, 30) | 0xFF000000u;  // no colour bits
    answer.Apply(app, doc, true);
    EXPECT_EQ(doc.m_pExercise->m_crHarmony, RGB(0, 128, 0));
    EXPECT_EQ(doc.m_pExercise->m_crInactiveNotes1, RGB(10, 20, 30));
    EXPECT_EQ(doc.m_pAnswer->m_crHarmony, 0u);

    CMemorySettings store;
    app.WriteSettings(store);
    CTesmaraApp next;
    next.ReadSettings(store);
    EXPECT_EQ(CColorSet::FromApp(next, false).m_cr, CColorSet::FromApp(app, false).m_cr);
    EXPECT_EQ(CColorSet::FromApp(next, true).m_cr, CColorSet::FromApp(app, true).m_cr);
    EXPECT_EQ(store.m_Values[std::make_pair(std::string("Colors"), std::string("Notes2"))],
              static_cast<int>(RGB(0, 0, 200)));
    EXPECT_EQ(store.m_Values[std::make_pair(std::string("Colors"), std::string("SourceHarmony"))],
              static_cast<int>(RGB(0, 128, 0)));
}
}  // namespace
