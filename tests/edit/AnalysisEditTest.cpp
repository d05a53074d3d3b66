// Analysis symbols added and changed through the command execution are parsed by the
// preparation itself: a program that never installed a parser for CHarmony (the window)
// gets the same parsed fields as one that did (the tool).
#include <gtest/gtest.h>

#include "edit/EditCommand.h"
#include "notation/Dialogs.h"
#include "notation/EditAction.h"
#include "notation/Harmony.h"
#include "notation/Measure.h"
#include "notation/Prompts.h"
#include "tests/support/ScoreBuilder.h"

namespace {
class AnalysisEdit : public ::testing::Test {
  protected:
    AnalysisEdit() : m_Saved(CHarmony::Parser()) {
        CHarmony::SetParser(nullptr);  // as in a program that never installed one
        m_Score.m_bContinuousAnalysis = 0;
        CMeasure* m = AddTestMeasure(m_Score);
        AddTestNote(m, 0, 0, NoteValue::Quarter, 0);
        m_Score.RecalcLayoutAll();
        m_Score.m_Cursor.SetCursor(0, 0, 0);
    }
    ~AnalysisEdit() override { CHarmony::SetParser(m_Saved); }

    // "key root rootAcc applied appliedAcc / figures" of the first chord of the symbol.
    static std::string Parsed(const CHarmony& h) {
        const HARMONYCHORD& c = h.m_Chord[0];
        std::string s = std::to_string(c.nKey) + " " + std::to_string(c.nRoot) + " " +
                        std::to_string(c.nRootAcc) + " " + std::to_string(c.nApplied) + " " +
                        std::to_string(c.nAppliedAcc) + " /";
        for (int8_t f : h.m_nFigures[0]) s += " " + std::to_string(f);
        return s;
    }
    const CHarmony* Symbol() const {
        auto symbols = m_Score.GetMeasure(0)->m_pHarmonyTrack->ElementsAs<CHarmony>();
        return symbols.size() == 1 ? symbols[0] : nullptr;
    }

    HarmonyParseFn m_Saved;
    CScriptedPrompts m_Prompts;
    CPromptsScope m_PromptsScope{&m_Prompts};
    CScriptedDialogs m_Dialogs;
    CDialogsScope m_DialogsScope{&m_Dialogs};
    CMusicDoc m_Score;
};

TEST_F(AnalysisEdit, AddedAndChangedSymbolsAreParsedWithoutAnInstalledParser) {
    m_Dialogs.m_AnalysisTexts = {"Bb:V7/V", "ii6"};
    ASSERT_TRUE(ExecuteCommand(m_Score.m_Cursor, kActAddAnalysis));
    ASSERT_NE(Symbol(), nullptr);
    EXPECT_EQ(Parsed(*Symbol()), "34 37 -1 37 -1 / 7 -1 -1");

    m_Score.m_Cursor.SetCursor(0, 0, 0);
    ASSERT_TRUE(ExecuteCommand(m_Score.m_Cursor, kActSetAnalysis));
    ASSERT_NE(Symbol(), nullptr);
    EXPECT_EQ(Symbol()->m_strSymbol, "ii6");
    EXPECT_EQ(Parsed(*Symbol()), "-1 2 -1 -1 -1 / 6 -1 -1");

    // Undo gives back the first symbol with its parse.
    ASSERT_TRUE(m_Score.m_Cursor.m_Undo.Undo());
    EXPECT_EQ(Symbol()->m_strSymbol, "Bb:V7/V");
    EXPECT_EQ(Parsed(*Symbol()), "34 37 -1 37 -1 / 7 -1 -1");
}
}  // namespace
