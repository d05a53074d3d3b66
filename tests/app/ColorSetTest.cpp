// The application's two colour sets: taken from and given back to the application,
// reaching the score they colour, and kept in the settings.
#include <gtest/gtest.h>

#include "app/SettingsStore.h"
#include "app/TesmaraApp.h"
#include "app/TesmaraDoc.h"
#include "tests/app/DocTestSupport.h"

namespace {
TEST(ColorSet, EachSetReachesItsScoreAndPersists) {
    CTesmaraApp app;
    CTestHost host;
    CTesmaraDoc doc(&app);
    doc.m_pHost = &host;
    CColorSet notation = app.Colors(false);
    notation.m_cr[CColorSet::kNotes2] = RGB(0, 0, 200);
    notation.m_cr[CColorSet::kActiveStaff] = RGB(200, 0, 0);
    notation.m_cr[CColorSet::kBackground] = RGB(250, 250, 230);
    doc.ApplyColors(notation, false);
    EXPECT_EQ(doc.m_pAnswer->m_Colors[CColorSet::kNotes2], RGB(0, 0, 200));
    EXPECT_EQ(doc.m_pAnswer->m_Colors[CColorSet::kActiveStaff], RGB(200, 0, 0));
    EXPECT_EQ(doc.m_pExercise->m_Colors[CColorSet::kNotes2], 0u);  // the other score keeps its set
    EXPECT_EQ(app.m_Colors[CColorSet::kBackground], RGB(250, 250, 230));
    EXPECT_EQ(host.m_nRedraws, 1);

    CColorSet answer = app.Colors(true);
    EXPECT_EQ(answer.m_cr[CColorSet::kNotes2], 0u);
    answer.m_cr[CColorSet::kHarmony] = RGB(0, 128, 0);
    answer.m_cr[CColorSet::kInactiveNotes1] = RGB(10, 20, 30) | 0xFF000000u;  // no colour bits
    doc.ApplyColors(answer, true);
    EXPECT_EQ(doc.m_pExercise->m_Colors[CColorSet::kHarmony], RGB(0, 128, 0));
    EXPECT_EQ(doc.m_pExercise->m_Colors[CColorSet::kInactiveNotes1], RGB(10, 20, 30));
    EXPECT_EQ(doc.m_pAnswer->m_Colors[CColorSet::kHarmony], 0u);

    CMemorySettings store;
    app.WriteSettings(store);
    CTesmaraApp next;
    next.ReadSettings(store);
    EXPECT_EQ(next.Colors(false).m_cr, app.Colors(false).m_cr);
    EXPECT_EQ(next.Colors(true).m_cr, app.Colors(true).m_cr);
    EXPECT_EQ(store.m_Values[std::make_pair(std::string("Colors"), std::string("Notes2"))],
              static_cast<int>(RGB(0, 0, 200)));
    EXPECT_EQ(store.m_Values[std::make_pair(std::string("Colors"), std::string("SourceHarmony"))],
              static_cast<int>(RGB(0, 128, 0)));
}
// Two voices on one staff: the answer's layer that is not current is drawn grey, and the
// exercise drawn under the answer greys the same layer, whichever the student chose last.
class LayerLook : public CDocTest {};

TEST_F(LayerLook, TheSameLayerIsGreyInTheAnswerAndInTheExercise) {
    for (int layer : {ID_LAYER_1, ID_LAYER_2, ID_LAYER_1}) {
        Open(
            "meter 4/4\nstaff 1 clef treble\nvoices soprano alto\nsoprano: C5:1 |.\n"
            "alto: C4:1 |.\n");
        ASSERT_TRUE(Run(layer));
        Enter({{1, -7}});
        Doc().OnEvaluate();
        ASSERT_TRUE(Doc().m_bEvaluated);
        EXPECT_EQ(Answer().m_nCurrentLayer, layer - ID_LAYER_1);
        EXPECT_EQ(Exercise().m_nCurrentLayer, Answer().m_nCurrentLayer) << layer;
    }
}
}  // namespace
