// Copy and Cut's copy: what is taken from the cursor or the selection, what reaches the
// clipboard, and when the pastes become possible.
#include <gtest/gtest.h>

#include "edit/ClipCopy.h"
#include "edit/ClipPayload.h"
#include "tests/edit/ClipFixture.h"

namespace {
using ClipCopy = ClipTest;

// Adds a note to an existing chord at a time of a layer (pitch from the staff's key).
CNote* AddToChord(CMeasure* m, int staff, int time, int pos) {
    CNoteTrack* t = m->GetStaff(staff)->GetLayer(0);
    auto* n = new CNote(t, time, NoteValue::Quarter, pos, 0);
    n->ComputeDuration();
    n->RestorePitch(m->GetStaff(staff)->m_Key.m_nKey);
    t->InsertSorted(n);
    return n;
}

// The clips on the clipboard, read back: per clip, per list, the notes' positions and times.
std::vector<std::vector<std::vector<std::pair<int, int>>>> ClipboardNotes(
    const CMemoryClipboard& board) {
    CClipSet clips(true);
    std::vector<std::vector<std::vector<std::pair<int, int>>>> out;
    if (!ReadClipPayload(board.m_Bytes.data(), board.m_Bytes.size(), clips, nullptr)) return out;
    for (const auto& clip : clips.m_Clips) {
        out.emplace_back();
        for (CNoteObject* list : clip->m_Objects) {
            out.back().emplace_back();
            for (const CNote* n : static_cast<CTrackList*>(list)->ElementsAs<CNote>())
                out.back().back().emplace_back(n->m_nPos, n->m_nAbsTime);
        }
    }
    return out;
}
}  // namespace

TEST_F(ClipCopy, WithoutSelectionOnlyTheNoteAtTheCursorIsTaken) {
    CMusicDoc score;
    CMeasure* m = AddQuarters(score, {C4, D4});
    AddToChord(m, 0, 0, E4);
    AddToChord(m, 0, 0, G4);
    Place(score, 0, 0, 0, E4);
    const auto before = DumpScore(score);

    EXPECT_EQ(Run(score, kActCopy), nullptr);  // Copy changes nothing and records nothing
    using Notes = std::vector<std::pair<int, int>>;
    EXPECT_EQ(ClipboardNotes(m_Clipboard),
              (std::vector<std::vector<Notes>>{{Notes{{E4, 0}}}}));  // not the whole chord
    EXPECT_EQ(DumpScore(score), before);
}

TEST_F(ClipCopy, WithoutANoteAtTheCursorTheClipboardKeepsItsContent) {
    CMusicDoc score;
    AddQuarters(score, {C4});
    m_Clipboard.SetData({1, 2, 3});
    for (auto [time, pos] : {std::pair{0, D4}, std::pair{480, C4}}) {
        Place(score, 0, 0, time, pos);
        Run(score, kActCopy);
        EXPECT_EQ(m_Clipboard.m_Bytes, (std::vector<uint8_t>{1, 2, 3}));
        EXPECT_EQ(score.m_nClipFormat, 0);
    }
    CMusicDoc empty;
    Run(empty, kActCopy);
    EXPECT_EQ(m_Clipboard.m_Bytes, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(m_Prompts.m_Texts.empty());
}

TEST_F(ClipCopy, SelectionTakesOneClipPerMeasureAndOneListPerStaffItMeets) {
    // Three measures of two staffs at x 24, 274, 524; staff 1 lies 80 units below staff 0.
    CMusicDoc score;
    for (int k = 0; k < 3; ++k) {
        CMeasure* m = AddQuarters(score, {C4, D4, E4, F4}, 2);
        m->GetStaff(1)->m_nTop[0] = 80;
        for (int pos : {G4, A4}) AddTestNote(m, 1, 0, NoteValue::Quarter, pos);
        for (int s = 0; s < 2; ++s) {
            int x = 50;
            for (CNote* n : m->GetStaff(s)->GetLayer(0)->ElementsAs<CNote>()) {
                n->m_Loc = {x, 4 * n->m_nPos + 40};
                x += 50;
            }
        }
    }
    score.RecalcLayoutAll();
    // From the third note of measure 0 to the first note of measure 1, both staffs' bands,
    // noteheads of staff 1 lie below the rectangle.
    score.m_Cursor.m_rcSelect = CRect{24 + 140, 72, 274 + 60, 72 + 80 + 10};
    const auto before = DumpScore(score);
    EXPECT_EQ(Run(score, kActCopy), nullptr);

    using Notes = std::vector<std::pair<int, int>>;
    EXPECT_EQ(ClipboardNotes(m_Clipboard),
              (std::vector<std::vector<Notes>>{{Notes{{E4, 960}, {F4, 1440}}, Notes{}},
                                               {Notes{{C4, 0}}, Notes{}}}));
    EXPECT_EQ(DumpScore(score), before);

    // A selection in measure 2's staff 1 band only: one clip with one list of both notes.
    score.m_Cursor.m_rcSelect = CRect{524, 72 + 80, 524 + 250, 72 + 80 + 32};
    Run(score, kActCopy);
    EXPECT_EQ(ClipboardNotes(m_Clipboard),
              (std::vector<std::vector<Notes>>{{Notes{{G4, 0}, {A4, 480}}}}));

    // The second layer is copied when it is the current one.
    score.m_nCurrentLayer = 1;
    score.m_Cursor.m_rcSelect = CRect{0, 0, 2000, 400};
    Run(score, kActCopy);
    EXPECT_EQ(ClipboardNotes(m_Clipboard),
              (std::vector<std::vector<Notes>>(3, std::vector<Notes>{Notes{}, Notes{}})));
}

TEST_F(ClipCopy, PastesWaitForTheScoresFirstCopy) {
    CMusicDoc first;
    AddQuarters(first, {C4});
    EXPECT_FALSE(CanPaste(first));
    Place(first, 0, 0, 0, C4);
    Run(first, kActCopy);
    EXPECT_TRUE(CanPaste(first));

    // A new score (another exercise) may not paste what is on the clipboard until it copies.
    CMusicDoc second;
    AddQuarters(second, {D4});
    EXPECT_TRUE(m_Clipboard.HasData());
    EXPECT_FALSE(CanPaste(second));
    Place(second, 0, 0, 0, D4);
    Run(second, kActCopy);
    EXPECT_TRUE(CanPaste(second));

    // A clipboard emptied by another program disables them again.
    m_Clipboard.m_bHasData = false;
    EXPECT_FALSE(CanPaste(second));
}

TEST_F(ClipCopy, AClipboardThatCannotBeOpenedLosesTheCopySilently) {
    CMusicDoc score;
    AddQuarters(score, {C4});
    Place(score, 0, 0, 0, C4);
    m_Clipboard.m_bFailOpen = true;
    Run(score, kActCopy);
    EXPECT_FALSE(m_Clipboard.m_bHasData);
    EXPECT_EQ(score.m_nClipFormat, 0);
    EXPECT_TRUE(m_Prompts.m_Texts.empty());
}

TEST(Clipboard, ActionIdsAndTheInstalledClipboard) {
    for (int id : {kActCut, kActPaste, kActPasteAfter, kActReplaceEntries, kActCopy})
        EXPECT_TRUE(IsClipboardAction(id)) << id;
    for (int id : {kActSetDefaultTempo, kActClearUndo, kActDeleteNote})
        EXPECT_FALSE(IsClipboardAction(id)) << id;

    CMemoryClipboard own;
    SetClipboard(&own);
    EXPECT_EQ(&Clipboard(), &own);
    SetClipboard(nullptr);
    EXPECT_NE(&Clipboard(), &own);
    EXPECT_NE(RegisterClipFormat(), 0);
}
