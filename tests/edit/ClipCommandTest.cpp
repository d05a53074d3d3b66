// Cut and Replace entries through the command execution: what is copied, what is deleted,
// where a replace pastes, and undo and redo of each.
#include <gtest/gtest.h>

#include "edit/ClipPaste.h"
#include "tests/edit/ClipFixture.h"

namespace {
class ClipCommand : public ClipTest {
  protected:
    // Places every note as the layout would: 50 units a quarter from x 40, 4 units a step.
    static void LayOut(CMusicDoc& score) {
        for (CTrackArray* m : score.Children())
            for (CTrackArray* s : m->Children())
                for (CNoteTrack* t : static_cast<CStaff*>(s)->Layers())
                    for (CNote* n : t->ElementsAs<CNote>())
                        n->m_Loc = {40 + n->m_nAbsTime / 480 * 50, 4 * n->m_nPos + 40};
        score.RecalcLayoutAll();
    }

    // Selects the notes of staff 0 of a measure from one time to another.
    static void Select(CMusicDoc& score, int measure, int from, int to) {
        const CMeasure* m = score.GetMeasure(measure);
        const int x = m->m_nLoc[0].x, y = m->m_nLoc[0].y;
        score.m_Cursor.SetSelection(
            CRect{x + 40 + from / 480 * 50 - 5, y, x + 40 + to / 480 * 50 + 5, y + 60});
    }

    // Copies quarter notes from a score of their own, as a copy in another exercise would.
    void CopyQuarters(std::initializer_list<int> positions) {
        CMusicDoc source;
        AddQuarters(source, positions);
        LayOut(source);
        source.m_Cursor.SetSelection(CRect{0, 0, 400, 200});
        Run(source, kActCopy);
    }

    // Runs an action, checks the layer, then undoes and redoes it, comparing dumps.
    void RunUndoRedo(CMusicDoc& score, int id, const std::string& want) {
        const auto before = DumpScore(score);
        const CEditAction* record = Run(score, id);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_nAction, id);
        EXPECT_EQ(Layer(score), want);
        const auto after = DumpScore(score);
        EXPECT_TRUE(Undo(score));
        EXPECT_EQ(DumpScore(score), before) << "undo";
        EXPECT_TRUE(Redo(score));
        EXPECT_EQ(DumpScore(score), after) << "redo";
    }
};
}  // namespace

TEST_F(ClipCommand, CutTakesTheNoteAtTheCursorAndPasteBringsItBack) {
    CMusicDoc score;
    AddQuarters(score, {C4, D4, E4, F4});
    AddTestMeasure(score);
    Place(score, 0, 0, 480, D4);
    RunUndoRedo(score, kActCut, " C@0 E@480 F@960 |");
    EXPECT_TRUE(CanPaste(score));
    Place(score, 0, 0, 960, F4);
    RunUndoRedo(score, kActPaste, " C@0 E@480 D@960 F@1440 |");
    EXPECT_EQ(score.m_Cursor.m_Undo.m_Undo.GetCount(), 2u);
}

TEST_F(ClipCommand, CutOfASelectionCopiesLockedNotesButKeepsThem) {
    CMusicDoc score;
    CMeasure* m = AddQuarters(score, {C4, D4, E4, F4});
    m->GetStaff(0)->GetLayer(0)->ElementsAs<CNote>()[1]->m_bLocked = 1;
    AddTestMeasure(score);
    LayOut(score);
    Select(score, 0, 480, 960);
    RunUndoRedo(score, kActCut, " C@0 DL@480 F@960 |");

    // Both notes were copied: pasted after F they come as D and E, both the student's.
    Place(score, 0, 0, 960, F4);
    RunUndoRedo(score, kActPasteAfter, " C@0 DL@480 F@960 D@1440 | E@0");
}

TEST_F(ClipCommand, ReplaceEntriesPutsTheClipboardWhereTheSelectionWas) {
    struct Case {
        const char* name;
        std::initializer_list<int> clipboard;
        int from, to;  // the selected times
        bool lockD;
        const char* want;
    };
    const Case cases[] = {
        {"D and E by G and A", {G4, A4}, 480, 960, false, " C@0 G@480 A@960 F@1440 |"},
        {"D by G", {G4}, 480, 480, false, " C@0 G@480 E@960 F@1440 |"},
        {"C by G", {G4}, 0, 0, false, " G@0 D@480 E@960 F@1440 |"},
        {"E and F by G and A", {G4, A4}, 960, 1440, false, " C@0 D@480 G@960 A@1440 |"},
        {"D by G and A", {G4, A4}, 480, 480, false, " C@0 G@480 A@960 E@1440 | F@0"},
        {"locked D stays", {G4}, 480, 960, true, " C@0 DL@480 G@960 F@1440 |"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopyQuarters(c.clipboard);
        CMusicDoc score;
        CMeasure* m = AddQuarters(score, {C4, D4, E4, F4});
        m->GetStaff(0)->GetLayer(0)->ElementsAs<CNote>()[1]->m_bLocked = c.lockD;
        AddTestMeasure(score);
        score.m_nClipFormat = RegisterClipFormat();
        LayOut(score);
        Select(score, 0, c.from, c.to);
        RunUndoRedo(score, kActReplaceEntries, c.want);
        EXPECT_FALSE(score.m_Cursor.HasSelection());
    }
}

TEST_F(ClipCommand, AReplaceWhosePasteIsRefusedKeepsTheSelectedNotes) {
    // The deletions of a replace are taken back when its paste is refused: the selection,
    // the notes and the undo stack stay as they were, and the refusal is said.
    struct Case {
        const char* name;
        std::initializer_list<int> clipboard;
        int value;   // of the copied notes
        bool lockE;  // E (after the selected D) is a given note
        const char* message;
    };
    const Case cases[] = {
        {"two notes in place of D would push the given E", {G4, A4}, 4, true, kPasteMovesGivenNote},
        {"a whole note fits no measure of three quarters", {G4}, 2, false, kClipPasteError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            CMusicDoc source;
            CMeasure* m = AddTestMeasure(source);
            for (int pos : c.clipboard) AddTestNote(m, 0, 0, c.value, pos);
            LayOut(source);
            source.m_Cursor.SetSelection(CRect{0, 0, 400, 200});
            Run(source, kActCopy);
        }
        CMusicDoc score;
        CMeasure* m = AddQuarters(score, {C4, D4, E4});
        m->m_Meter.m_nUpper = 3;
        for (int& v : m->m_Meter.m_nBeatValue) v = 0;
        for (int b = 0; b < 3; ++b) m->m_Meter.m_nBeatValue[b] = 480;
        m->GetStaff(0)->GetLayer(0)->ElementsAs<CNote>()[2]->m_bLocked = c.lockE;
        score.m_nClipFormat = RegisterClipFormat();
        LayOut(score);
        Select(score, 0, 480, 480);
        const auto before = DumpScore(score);
        m_Prompts.m_Texts.clear();
        EXPECT_EQ(Run(score, kActReplaceEntries), nullptr);
        EXPECT_EQ(DumpScore(score), before);
        EXPECT_EQ(m_Prompts.m_Texts, std::vector<std::string>{c.message});
        EXPECT_TRUE(score.m_Cursor.HasSelection());
        EXPECT_TRUE(score.m_Cursor.m_Undo.m_Undo.IsEmpty());
    }
}
