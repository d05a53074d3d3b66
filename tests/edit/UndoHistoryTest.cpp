// The undo history is bounded by a number of records and by the memory they hold: the
// oldest records go, the newest always stays, and what remains still undoes and redoes
// exactly. A long session of paste-replaces over a whole score keeps the heap bounded.
#include <gtest/gtest.h>
#include <malloc.h>

#include "tests/edit/ClipFixture.h"

namespace {
class UndoHistory : public ClipTest {
  protected:
    static CUndoManager& History(CMusicDoc& score) { return score.m_Cursor.m_Undo; }

    // Runs an action through the command execution; the new record on top of the undo
    // stack, or null when it recorded nothing (the count may stay: old records go).
    static const CEditAction* Record(CMusicDoc& score, int id) {
        const void* before = History(score).m_Undo.Peek();
        ExecuteCommand(score.m_Cursor, id);
        const void* top = History(score).m_Undo.Peek();
        return top != before ? static_cast<const CEditAction*>(top) : nullptr;
    }

    // Adds a quarter note at the end of measure 0 through the command execution.
    static void AddQuarter(CMusicDoc& score, int pos) {
        score.m_Cursor.m_nValue = NoteValue::Quarter;
        Place(score, 0, 0, 0, pos);
        ASSERT_NE(Record(score, kActAddNote), nullptr);
    }

    // The heap in use, as the allocator counts it.
    static size_t HeapInUse() { return mallinfo2().uordblks; }
};

TEST_F(UndoHistory, TheOldestRecordsGoBeyondTheCountAndTheRestStillReplays) {
    CMusicDoc score;
    AddTestMeasure(score);
    score.m_bAutoAddMeasure = 0;
    History(score).m_nMaxRecords = 3;
    for (int pos : {C4, D4, E4, F4}) AddQuarter(score, pos);
    EXPECT_EQ(History(score).m_Undo.GetCount(), 3u);
    EXPECT_EQ(History(score).m_nDropped, 1u);
    const auto full = DumpScore(score);

    // Undo reaches back to the second note: the first stays.
    while (History(score).Undo()) {
    }
    EXPECT_EQ(Layer(score), " C@0");
    while (History(score).Redo()) {
    }
    EXPECT_EQ(DumpScore(score), full);

    // Clearing the history forgets what was let go.
    History(score).Clear();
    EXPECT_EQ(History(score).m_nDropped, 0u);
}

TEST_F(UndoHistory, TheNewestRecordStaysEvenAboveTheMemoryBound) {
    CMusicDoc score;
    AddTestMeasure(score);
    History(score).m_nMaxBytes = 1;
    AddQuarter(score, C4);
    AddQuarter(score, D4);
    ASSERT_EQ(History(score).m_Undo.GetCount(), 1u);
    EXPECT_EQ(History(score).m_nDropped, 1u);
    EXPECT_TRUE(History(score).Undo());
    EXPECT_EQ(Layer(score), " C@0");
}

TEST_F(UndoHistory, PasteReplacingAWholeScoreAgainAndAgainKeepsTheHeapBounded) {
    // Two hundred measures of quarter notes, all selected, copied and pasted over themselves
    // a hundred times: every record holds a snapshot of every note, and the deleted ones.
    CMusicDoc score;
    for (int k = 0; k < 200; ++k) AddQuarters(score, {C4, D4, E4, F4});
    score.RecalcLayoutAll();
    const CRect all{0, 0, 1 << 28, 1 << 28};
    score.m_Cursor.SetSelection(all);
    ASSERT_EQ(Run(score, kActCopy), nullptr);
    constexpr size_t kBound = size_t{4} << 20;
    History(score).m_nMaxBytes = kBound;

    const size_t heapBefore = HeapInUse();
    size_t largestRecord = 0;
    for (int round = 0; round < 100; ++round) {
        score.m_Cursor.SetSelection(all);
        const CEditAction* record = Record(score, kActReplaceEntries);
        ASSERT_NE(record, nullptr) << round;
        largestRecord = std::max(largestRecord, record->m_nBytes);
        ASSERT_LE(History(score).MemoryUse(), kBound + record->m_nBytes) << round;
    }
    EXPECT_GT(History(score).m_nDropped, 0u);
    EXPECT_GT(History(score).m_Undo.GetCount(), 1u);
    // The estimate is of the right size: the records' heap is within twice the bound.
    EXPECT_LT(HeapInUse() - std::min(HeapInUse(), heapBefore), 2 * (kBound + largestRecord));
    EXPECT_EQ(score.GetMeasureCount(), 200);

    // What the history holds still undoes and redoes exactly.
    const auto now = DumpScore(score);
    const size_t records = History(score).m_Undo.GetCount();
    for (size_t i = 0; i < records; ++i) ASSERT_TRUE(History(score).Undo());
    for (size_t i = 0; i < records; ++i) ASSERT_TRUE(History(score).Redo());
    EXPECT_EQ(DumpScore(score), now);
}
}  // namespace
