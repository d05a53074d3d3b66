// Track lists, track arrays, shallow clones and the pointer stack and queue.
#include <gtest/gtest.h>

#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/PointerQueue.h"
#include "notation/Tempo.h"
#include "tests/support/ScoreBuilder.h"

namespace {
// The tempo has no owner yet. The tests use the tempo value as a label to tell elements apart.
CTempo* MakeTempo(int time, int tempo) {
    return new CTempo(nullptr, {0, 0}, time, tempo, 4);
}

// Returns the labels in list order, so one comparison checks both content and order.
std::vector<int> Tempos(const CTrackList& t) {
    std::vector<int> v;
    for (CTempo* e : t.ElementsAs<CTempo>()) v.push_back(e->m_nTempo);
    return v;
}
}  // namespace

// A new element goes in front of the first one at its own time or later. Label 3 at 480 therefore
// lands before label 1, and 2000 finds no such element and goes to the end.
TEST(TrackList, InsertByTimePutsEqualTimesInFront) {
    CTempoTrack t;
    t.InsertByTime(MakeTempo(480, 1));
    t.InsertByTime(MakeTempo(960, 2));
    t.InsertByTime(MakeTempo(480, 3));   // before the existing 480
    t.InsertByTime(MakeTempo(2000, 4));  // appended
    t.InsertByTime(MakeTempo(0, 5));
    EXPECT_EQ(Tempos(t), (std::vector<int>{5, 3, 1, 2, 4}));

    POSITION pos;
    // The search returns the first match, which is the 480 inserted last. A failed search leaves
    // the position as it was, so a caller may go on using it.
    auto* found = static_cast<CTempo*>(t.FindAtTime(480, pos));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_nTempo, 3);
    POSITION unchanged = pos;
    EXPECT_EQ(t.FindAtTime(123, pos), nullptr);
    EXPECT_EQ(pos, unchanged);
}

TEST(TrackList, GetNextStaysOnTheLastNode) {
    CTempoTrack t;
    t.InsertByTime(MakeTempo(0, 1));
    t.InsertByTime(MakeTempo(10, 2));
    POSITION pos;
    ASSERT_NE(t.GetFirst(pos), nullptr);
    // GetNext moves the position first and then returns the element there, so this call yields the
    // second tempo.
    EXPECT_EQ(static_cast<CTempo*>(t.GetNext(pos))->m_nTempo, 2);
    POSITION last = pos;
    // At the end it returns null without moving, so a loop must stop on the returned pointer; the
    // position never becomes null.
    EXPECT_EQ(t.GetNext(pos), nullptr);
    EXPECT_EQ(pos, last);
    EXPECT_EQ(t.GetNext(pos), nullptr);
    POSITION none = nullptr;
    EXPECT_EQ(t.GetNext(none), nullptr);

    CTempoTrack empty;
    EXPECT_EQ(empty.GetFirst(pos), nullptr);
    EXPECT_EQ(empty.GetLast(pos), nullptr);
}

// Removal hands the element back to the caller, who must delete it. Reading the tempo after Remove
// is valid only because the list did not free it.
TEST(TrackList, RemoveUnlinksWithoutDeleting) {
    CTempoTrack t;
    CTempo* a = MakeTempo(0, 1);
    t.InsertByTime(a);
    t.Remove(a);
    EXPECT_TRUE(t.IsEmpty());
    t.Remove(a);  // not present: nothing happens
    EXPECT_EQ(a->m_nTempo, 1);
    delete a;
}

TEST(TrackList, ShallowCloneSharesElementsUntilDetached) {
    CTempoTrack t;
    t.InsertByTime(MakeTempo(0, 1));
    t.InsertByTime(MakeTempo(10, 2));
    {
        std::unique_ptr<CNoteObject> clone = t.Clone();
        ASSERT_NE(clone, nullptr);
        // The clone of a tempo track is a plain CTrackList that holds the same element pointers.
        EXPECT_STREQ(clone->GetClassName(), "CTrackList");
        auto* list = static_cast<CTrackList*>(clone.get());
        EXPECT_EQ(list->GetCount(), 2u);
        POSITION p;
        EXPECT_EQ(list->GetFirst(p), t.Elements()[0]);
        // The clone dies at the end of this block, so it must first let go of the elements it
        // shares with t.
        clone->DetachAll();
    }
    EXPECT_EQ(Tempos(t), (std::vector<int>{1, 2}));
}

// GetAt is lenient: -1 and numbers past the end both give the last child, and only an empty array
// gives null. GetNextOf and GetPrevOf do not clamp; they return null when there is no neighbour.
TEST(TrackArray, IndexRules) {
    CMusicDoc score;
    EXPECT_EQ(score.GetAt(0), nullptr);
    EXPECT_EQ(score.GetAt(-1), nullptr);
    CMeasure* m0 = AddTestMeasure(score);
    CMeasure* m1 = AddTestMeasure(score);
    CMeasure* m2 = AddTestMeasure(score);
    EXPECT_EQ(score.GetAt(1), m1);
    EXPECT_EQ(score.GetAt(-1), m2);
    EXPECT_EQ(score.GetAt(3), m2);
    EXPECT_EQ(score.GetNextOf(0), m1);
    EXPECT_EQ(score.GetNextOf(2), nullptr);
    EXPECT_EQ(score.GetPrevOf(1), m0);
    EXPECT_EQ(score.GetPrevOf(0), nullptr);
    EXPECT_EQ(score.GetPrevOf(-5), nullptr);

    // InsertChild at the child's number shifts later children; RecalcLayout renumbers.
    auto* inserted = new CMeasure(&score);
    // The child's own number picks the insert position. Until the numbers are renewed, inserted
    // and m1 both carry 1 although m1 already sits at 2.
    inserted->m_nNum = 1;
    score.InsertChild(inserted);
    EXPECT_EQ(score.GetAt(1), inserted);
    EXPECT_EQ(score.GetAt(2), m1);
    EXPECT_EQ(m1->m_nNum, 1);
    // The qualified name runs only the base class's renumbering, not the document's own override.
    score.CTrackArray::RecalcLayout();
    EXPECT_EQ(m1->m_nNum, 2);
    EXPECT_EQ(m2->m_nNum, 3);

    score.RemoveChild(inserted);
    EXPECT_EQ(score.GetSize(), 3);
    delete inserted;
}

// The cloned measure points to the same staffs and tempo mark. Detaching before the clone is
// destroyed leaves the original's note and tempo intact, which the last two checks read.
TEST(TrackArray, ShallowCloneOfAMeasureKeepsItsStaffsAlive) {
    CMusicDoc score;
    CMeasure* m = AddTestMeasure(score, 2);
    m->m_pTempoTrack->InsertByTime(MakeTempo(0, 90));
    AddTestNote(m, 0, 0, NoteValue::Quarter, -2);
    std::unique_ptr<CNoteObject> clone = m->Clone();
    auto* cm = dynamic_cast<CMeasure*>(clone.get());
    ASSERT_NE(cm, nullptr);
    EXPECT_EQ(cm->GetSize(), 2);
    EXPECT_EQ(cm->GetStaff(0), m->GetStaff(0));
    EXPECT_EQ(cm->m_pTempoTrack->GetCount(), 1u);
    clone->DetachAll();
    clone.reset();
    EXPECT_EQ(m->GetStaff(0)->GetLayer(0)->GetCount(), 1u);
    EXPECT_EQ(Tempos(*m->m_pTempoTrack), std::vector<int>{90});
}

TEST(TrackArray, LinkChildrenSetsOwnersAtEveryLevel) {
    CMusicDoc score;
    CMeasure* m = AddTestMeasure(score, 1);
    CNote* n = AddTestNote(m, 0, 1, NoteValue::Quarter, 0);
    m->m_pTempoTrack->InsertByTime(MakeTempo(0, 90));
    // Break every link, then restore.
    m->m_pOwner = nullptr;
    // Owners are cleared by hand at several depths, so LinkChildren has to walk the whole tree to
    // restore them.
    m->GetStaff(0)->m_pOwner = nullptr;
    n->m_pOwner = nullptr;
    m->m_pTempoTrack->Elements()[0]->m_pOwner = nullptr;
    score.LinkChildren();
    EXPECT_EQ(m->m_pOwner, &score);
    EXPECT_EQ(m->GetStaff(0)->m_pOwner, m);
    EXPECT_EQ(m->GetStaff(0)->GetLayer(1)->m_pOwner, m->GetStaff(0));
    EXPECT_EQ(n->m_pOwner, m->GetStaff(0)->GetLayer(1));
    EXPECT_EQ(m->m_pTempoTrack->Elements()[0]->m_pOwner, m->m_pTempoTrack.get());
    // The clef track and the key are members of the staff itself, so they are linked separately
    // from the layers.
    EXPECT_EQ(m->GetStaff(0)->m_ClefTrack.FirstClef()->m_pOwner, &m->GetStaff(0)->m_ClefTrack);
    EXPECT_EQ(m->GetStaff(0)->m_Key.m_pOwner, m->GetStaff(0));
}

// The stack returns the last pointer pushed, the queue the first, and both give null when empty.
// The pointers are to local variables, and a is still on the stack when it is destroyed, so the
// stack must not free what it holds.
TEST(PointerStackAndQueue, Order) {
    int a = 1, b = 2, c = 3;
    CStack s;
    EXPECT_EQ(s.Pop(), nullptr);
    s.Push(&a);
    s.Push(&b);
    s.Push(&c);
    EXPECT_EQ(s.Pop(), &c);
    EXPECT_EQ(s.Pop(), &b);
    CQueue q;
    EXPECT_EQ(q.Pop(), nullptr);
    q.Push(&a);
    q.Push(&b);
    EXPECT_EQ(q.Pop(), &a);
    EXPECT_EQ(q.Pop(), &b);
    EXPECT_TRUE(q.IsEmpty());
}
