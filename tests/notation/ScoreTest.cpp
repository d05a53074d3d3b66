// Scores, measures and staffs: creation, timing, clearing and the answer score; meters, keys,
// clefs.
#include <gtest/gtest.h>

#include "notation/EditAction.h"
#include "tests/support/ScoreBuilder.h"

namespace {
// Beat slots the list does not reach end up zero, because the array is cleared first; otherwise a
// 3/4 measure would keep the fourth 480 of the default 4/4. The list must fit in m_nBeatValue.
// Beat starts are derived from the values, so they are computed last. Measure start times are not
// touched: callers run RecalcLayout afterwards.
void SetMeter(CMeasure* m, int upper, int lower, std::initializer_list<int> beats, int type = 0) {
    m->m_Meter.m_nUpper = upper;
    m->m_Meter.m_nLower = lower;
    m->m_Meter.m_nMeterType = type;
    int i = 0;
    for (int& v : m->m_Meter.m_nBeatValue) v = 0;
    for (int b : beats) m->m_Meter.m_nBeatValue[i++] = b;
    m->m_Meter.ComputeBeatStarts();
}

// Sends the action through DoAction with the count in parameter 0 and the index in parameter 1.
// The layout is recomputed before returning, so measure numbers and start times are current when a
// test reads them, while the result is still the one DoAction gave.
int AddMeasures(CMusicDoc& score, int id, int count, int index) {
    CEditAction a(id, &score.m_Cursor);
    a.m_nParam[0] = count;
    a.m_nParam[1] = index;
    int r = score.DoAction(a);
    score.RecalcLayout();
    return r;
}
}  // namespace

TEST(Score, StartTimesAndPositionsFollowTheMeters) {
    CMusicDoc score;
    SetMeter(AddTestMeasure(score), 4, 4, {480, 480, 480, 480});
    SetMeter(AddTestMeasure(score), 3, 4, {480, 480, 480});
    // Two beats of 720, so the beat count is 2 although the upper number is 6.
    SetMeter(AddTestMeasure(score), 6, 8, {720, 720}, 1);
    AddTestMeasure(score);
    // The width has to be set before RecalcLayout, since the positions of the later measures are
    // summed from it.
    score.GetMeasure(1)->m_nWidth[0] = 300;
    score.RecalcLayout();
    // Each start is the sum of the lengths before it: 4 x 480 = 1920, plus 3 x 480 = 3360, plus 2
    // x 720 = 4800.
    const int times[] = {0, 1920, 3360, 4800};
    // The first measure starts at 24 and the default width is 250, giving 274; the widened measure
    // 1 adds 300 for 574, and measure 2 adds 250 for 824.
    const int xs[] = {24, 274, 574, 824};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(score.GetMeasure(i)->m_nAbsTime, times[i]);
        EXPECT_EQ(score.GetMeasure(i)->m_nLoc[0].x, xs[i]);
        EXPECT_EQ(score.GetMeasure(i)->m_nNum, i);
    }
    // The right edge, 824, is also the x where measure 3 starts, so neighbours share a border.
    EXPECT_EQ(score.GetMeasure(2)->m_rcBounds[0], (CRect{574, 72, 824, 144}));
    EXPECT_EQ(score.GetMeasure(2)->m_Meter.BeatCount(), 2);
    EXPECT_EQ(score.GetMeasure(2)->m_Meter.m_nBeatStart[1], 720);
}

TEST(Score, AddingMeasuresToAnEmptyScoreAndInsertingAtZero) {
    CMusicDoc score;
    score.RecalcLayout();  // empty: only resets the cursor
    EXPECT_EQ(score.m_Cursor.m_pMeasure, nullptr);
    // There is no measure to take a structure from here, so the new one gets the defaults checked
    // below: two layers, one treble clef, no key signature and 4 x 480 = 1920.
    EXPECT_EQ(AddMeasures(score, kActAddMeasure, -1, -1), 1);
    ASSERT_EQ(score.GetMeasureCount(), 1);
    CStaff* staff = score.GetMeasure(0)->GetStaff(0);
    ASSERT_NE(staff, nullptr);
    EXPECT_EQ(staff->Layers().size(), 2u);
    EXPECT_EQ(staff->m_ClefTrack.GetCount(), 1u);
    EXPECT_EQ(staff->m_ClefTrack.FirstClef()->m_nClef, Clef::Treble);
    EXPECT_EQ(staff->m_Key.m_nKey, KeySignature::None);
    EXPECT_EQ(score.GetMeasure(0)->Length(), 1920);

    // The pointer is kept to show that inserting in front moves this same object to index 2
    // instead of rebuilding it.
    CMeasure* old0 = score.GetMeasure(0);
    SetMeter(old0, 3, 4, {480, 480, 480});
    old0->GetStaff(0)->m_Key.m_nKey = KeySignature::Sharps(2);
    EXPECT_EQ(AddMeasures(score, kActAddMeasures, 2, 0), 2);
    ASSERT_EQ(score.GetMeasureCount(), 3);
    EXPECT_EQ(score.GetMeasure(2), old0);
    EXPECT_EQ(old0->m_nNum, 2);
    // Both inserted measures took over the 3/4 meter, so the old one now starts at 2 x 1440 =
    // 2880.
    EXPECT_EQ(old0->m_nAbsTime, 2880);
    EXPECT_EQ(score.GetMeasure(0)->GetStaff(0)->m_Key.m_nKey,
              KeySignature::Sharps(2));  // made like measure 0
    EXPECT_TRUE(score.GetMeasure(0)->GetStaff(0)->GetLayer(0)->IsEmpty());

    // An index beyond the measures ends the action without change.
    EXPECT_EQ(AddMeasures(score, kActInsertMeasure, 1, 7), 0);
    EXPECT_EQ(score.GetMeasureCount(), 3);
}

TEST(Score, SetDefaultTempoIgnoresZero) {
    CMusicDoc score;
    for (int value : {0, -5, 96}) {
        CEditAction a(kActSetDefaultTempo, &score.m_Cursor);
        a.m_nParam[0] = value;
        score.DoAction(a);
    }
    EXPECT_EQ(score.m_nDefaultTempo, 96);
    // Zero is sent again once 96 is stored: the action must report 0 and leave the tempo alone,
    // which shows only when no valid value follows.
    CEditAction zero(kActSetDefaultTempo, &score.m_Cursor);
    zero.m_nParam[0] = 0;
    EXPECT_EQ(score.DoAction(zero), 0);
    EXPECT_EQ(score.m_nDefaultTempo, 96);
}

TEST(Score, ClearAllEmptiesEverything) {
    CMusicDoc score;
    AddMeasures(score, kActAddMeasures, 3, -1);
    // Tempo and layer are moved off their defaults first, so that the checks after ClearAll prove
    // a reset to 72 and 0.
    score.m_nDefaultTempo = 120;
    score.SetCurrentLayer(1);
    score.ClearAll();
    EXPECT_EQ(score.GetMeasureCount(), 0);
    EXPECT_EQ(score.m_nDefaultTempo, 72);
    EXPECT_EQ(score.m_nCurrentLayer, 0);
    EXPECT_EQ(score.m_Cursor.m_pMeasure, nullptr);
}

TEST(Score, CreateMeasureLikeCopiesStructureNotContent) {
    CMusicDoc score;
    CMeasure* m = AddTestMeasure(score, 2);
    SetMeter(m, 7, 8, {480, 480, 720}, 2);
    m->m_Meter.m_strGrouping = "2+2+3";
    m->m_Barline.m_nBarline = 3;
    m->m_nWidth[0] = 400;
    // The second staff is the one altered, so the checks show that each staff is copied from its
    // own counterpart and not from staff 0.
    CStaff* s1 = m->GetStaff(1);
    s1->m_nTop[0] = 80;
    s1->m_bLines[2] = 0;
    s1->m_Key.m_nKey = KeySignature::Flats(2);
    s1->m_Key.m_nMode = KeyMode::Minor;
    s1->m_ClefTrack.FirstClef()->m_nClef = Clef::Bass;
    // A clef change inside the measure counts as content: the copy keeps the opening bass clef and
    // drops this one at 960.
    s1->m_ClefTrack.AddTail(new CClef(&s1->m_ClefTrack, {0, 0}, 960, Clef::Treble));
    AddTestNote(m, 1, 0, NoteValue::Quarter, 3);
    m->m_pTempoTrack->InsertByTime(new CTempo(nullptr, {0, 0}, 0, 100, 4));

    std::unique_ptr<CMeasure> like = m->CreateMeasureLike();
    ASSERT_EQ(like->GetSize(), 2);
    // 480 + 480 + 720 = 1680.
    EXPECT_EQ(like->m_Meter.MeasureLength(), 1680);
    EXPECT_EQ(like->m_Meter.m_strGrouping, "2+2+3");
    EXPECT_EQ(like->m_Barline.m_nBarline, 3);
    EXPECT_EQ(like->m_nWidth[0], 400);
    EXPECT_TRUE(like->m_pTempoTrack->IsEmpty());
    CStaff* c1 = like->GetStaff(1);
    EXPECT_EQ(c1->m_nTop[0], 80);
    EXPECT_EQ(c1->m_bLines[2], 0);
    EXPECT_EQ(c1->m_Key.m_nKey, KeySignature::Flats(2));
    EXPECT_EQ(c1->m_Key.m_nMode, KeyMode::Minor);
    EXPECT_EQ(c1->m_ClefTrack.GetCount(), 1u);  // only the first clef
    EXPECT_EQ(c1->m_ClefTrack.FirstClef()->m_nClef, Clef::Bass);
    EXPECT_TRUE(c1->GetLayer(0)->IsEmpty());
    EXPECT_EQ(c1->GetLayer(1)->m_nLayer, 1);
}

TEST(Score, AnswerScoreKeepsLockedNotesAndMarksButNoHarmony) {
    CMusicDoc exercise;
    for (int i = 0; i < 4; ++i) AddTestMeasure(exercise, 2);
    exercise.RecalcLayout();
    CMeasure* m3 = exercise.GetMeasure(3);
    // The marks go into the last measure, one in each of four tracks; the answer must carry over
    // the tempo, MIDI event and text, but not the harmony.
    m3->m_pTempoTrack->InsertByTime(new CTempo(nullptr, {40, 0}, 960, 96, 4));
    m3->m_pMidiTrack->InsertByTime(new CMidiEvent(nullptr, {5, 6}, 480, 0xB5, 64, 127, 0));
    m3->m_pTextTrack->InsertByTime(new CTextBlock(nullptr, 0, "Allegro"));
    m3->m_pHarmonyTrack->InsertByTime(new CHarmony());
    CMeasure* m0 = exercise.GetMeasure(0);
    // Only the two locked quarters may reach the answer. The half after them and the whole note in
    // the other staff are unlocked and must be left out.
    AddTestNote(m0, 0, 0, NoteValue::Quarter, -2)->m_bLocked = 1;
    AddTestNote(m0, 0, 0, NoteValue::Quarter, -3)->m_bLocked = 1;
    AddTestNote(m0, 0, 0, NoteValue::Half, -4);
    AddTestNote(m0, 1, 1, NoteValue::Whole, 7);
    exercise.LinkChildren();

    std::unique_ptr<CMusicDoc> answer = exercise.MakeAnswerScore(nullptr);
    ASSERT_EQ(answer->GetMeasureCount(), 4);
    CMeasure* a3 = answer->GetMeasure(3);
    ASSERT_EQ(a3->m_pTempoTrack->GetCount(), 1u);
    auto* tempo = static_cast<CTempo*>(a3->m_pTempoTrack->Elements()[0]);
    // The mark must be a new object owned by the answer's track, not a pointer shared with the
    // exercise.
    EXPECT_NE(tempo, m3->m_pTempoTrack->Elements()[0]);
    EXPECT_EQ(tempo->m_nTempo, 96);
    EXPECT_EQ(tempo->m_nAbsTime, 960);
    EXPECT_EQ(tempo->m_Loc, (CPoint{40, 0}));
    EXPECT_EQ(tempo->m_pOwner, a3->m_pTempoTrack.get());
    auto* ev = static_cast<CMidiEvent*>(a3->m_pMidiTrack->Elements()[0]);
    EXPECT_EQ(ev->m_nMidiEvent[0], 0xB5);
    EXPECT_EQ(static_cast<CTextBlock*>(a3->m_pTextTrack->Elements()[0])->m_Text, "Allegro");
    EXPECT_TRUE(a3->m_pHarmonyTrack->IsEmpty());

    CNoteTrack* l0 = answer->GetMeasure(0)->GetStaff(0)->GetLayer(0);
    ASSERT_EQ(l0->GetCount(), 2u);
    // The second locked quarter keeps its place after the first, at 480.
    EXPECT_EQ(l0->ElementsAs<CNote>()[1]->m_nAbsTime, 480);
    EXPECT_TRUE(answer->GetMeasure(0)->GetStaff(1)->GetLayer(1)->IsEmpty());
    // Changing the exercise's mark does not reach the answer's copy.
    static_cast<CTempo*>(m3->m_pTempoTrack->Elements()[0])->m_nTempo = 50;
    EXPECT_EQ(tempo->m_nTempo, 96);
}

TEST(Meter, LengthSameMeterAndTexts) {
    CMeter a, b;
    EXPECT_EQ(a.MeasureLength(), 1920);
    EXPECT_EQ(a.BeatCount(), 4);
    EXPECT_TRUE(a.SameMeter(b, true));
    // A different beat division counts only when the second argument is true; the upper and lower
    // numbers still match.
    b.m_nBeatValue[0] = 240;
    EXPECT_TRUE(a.SameMeter(b, false));
    EXPECT_FALSE(a.SameMeter(b, true));
    // Showing the grouping makes the meters differ even without comparing beats, because the upper
    // text then comes from the grouping instead of the number.
    b.m_bShowGrouping = true;
    EXPECT_FALSE(a.SameMeter(b, false));
    b.m_strGrouping = "3+2+2";
    EXPECT_EQ(b.UpperText(), "3+2+2");
    EXPECT_EQ(a.UpperText(), "4");
    EXPECT_EQ(a.LowerText(), "4");

    CMeter zero;
    for (int& v : zero.m_nBeatValue) v = 0;
    zero.ComputeBeatStarts();
    EXPECT_EQ(zero.MeasureLength(), 0);
    // The sum of the beats stops at INT32_MAX instead of overflowing to a negative length.
    CMeter huge;
    for (int& v : huge.m_nBeatValue) v = INT32_MAX;
    huge.ComputeBeatStarts();
    EXPECT_EQ(huge.MeasureLength(), INT32_MAX);
}

TEST(Key, NamesOfEveryCode) {
    struct Case {
        int key, mode;
        const char* name;
    };
    // SharpOffset on its own means no sharps and so names the same keys as None. The same
    // signature gives another name in minor: seven flats are C-flat major or A-flat minor. The
    // codes 8 and -1 name no key and yield an empty string.
    const Case cases[] = {{KeySignature::None, KeyMode::Major, "C Major"},
                          {KeySignature::SharpOffset, KeyMode::Major, "C Major"},
                          {KeySignature::None, KeyMode::Minor, "A Minor"},
                          {KeySignature::SharpOffset, KeyMode::Minor, "A Minor"},
                          {KeySignature::Flats(2), KeyMode::Major, "B-flat Major"},
                          {KeySignature::Flats(5), KeyMode::Minor, "B-flat Minor"},
                          {KeySignature::Flats(7), KeyMode::Major, "C-flat Major"},
                          {KeySignature::Flats(7), KeyMode::Minor, "A-flat Minor"},
                          {KeySignature::Sharps(3), KeyMode::Minor, "F-sharp Minor"},
                          {KeySignature::Sharps(6), KeyMode::Major, "F-sharp Major"},
                          {KeySignature::Sharps(7), KeyMode::Minor, "A-sharp Minor"},
                          {8, KeyMode::Major, ""},
                          {-1, KeyMode::Major, ""}};
    for (const Case& c : cases) EXPECT_EQ(CKey::KeyName(c.key, c.mode), c.name) << c.key;
}

TEST(Clef, CodesOffsetsAndVisibility) {
    EXPECT_EQ(CClef::ClefOffset(Clef::Treble), 5);
    EXPECT_EQ(CClef::ClefOffset(Clef::Alto), 2);
    EXPECT_EQ(CClef::ClefOffset(Clef::Bass), -1);
    EXPECT_EQ(CClef::ClefName(Clef::BaritoneF), "Baritone (F)");
    EXPECT_EQ(CClef::ClefName(99), "");

    CMusicDoc score;
    AddTestMeasure(score);
    AddTestMeasure(score);
    score.RecalcLayout();
    CClefTrack& t0 = score.GetMeasure(0)->GetStaff(0)->m_ClefTrack;
    CClefTrack& t1 = score.GetMeasure(1)->GetStaff(0)->m_ClefTrack;
    t0.RecalcLayout();
    t1.RecalcLayout();
    EXPECT_TRUE(t0.FirstClef()->m_bShown);   // first measure: always
    EXPECT_FALSE(t1.FirstClef()->m_bShown);  // repeats the clef before it
    // The flag overrides the hiding of a repeated clef, but m_bShown changes only with the next
    // RecalcLayout.
    t1.FirstClef()->m_bForceShow = true;
    t1.RecalcLayout();
    EXPECT_TRUE(t1.FirstClef()->m_bShown);
    // Within a measure each clef is compared with the one before it: the bass at 960 follows a
    // treble and shows, the bass at 1440 repeats it and stays hidden.
    t1.AddTail(new CClef(&t1, {0, 0}, 960, Clef::Bass));
    t1.AddTail(new CClef(&t1, {0, 0}, 1440, Clef::Bass));
    t1.RecalcLayout();
    EXPECT_TRUE(t1.ElementsAs<CClef>()[1]->m_bShown);
    EXPECT_FALSE(t1.ElementsAs<CClef>()[2]->m_bShown);
}
