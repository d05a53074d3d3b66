// Event buffers of staffs and measures: notes, rests, chords, ties, clicks,
// tempo marks and controller events.
#include "tests/midi/MidiTestSupport.h"

namespace {
// m_pEnd points one past the last event, and a null m_pNext means that nothing was built. The
// events are copied, so the result stays valid after the player object is gone.
std::vector<PLAYEVENT> Events(const CPlay& p) {
    return p.m_pNext ? std::vector<PLAYEVENT>(p.m_pNext, p.m_pEnd) : std::vector<PLAYEVENT>{};
}

class BufferTest : public PlayerFixture {
  protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // The click track is on by default and would add its own events to the counts and indexes
        // that the tests check.
        player->m_bClickTrack = 0;
        score = std::make_unique<CMusicDoc>(nullptr, player.get());
    }
    // Call this after the notes are in place: it recalculates the layout and then builds the
    // measure with a new CMeasurePlay. The returned times are counted from the start of the score,
    // not of the measure.
    std::vector<PLAYEVENT> BuildMeasure(int i) {
        score->RecalcLayout();
        CMeasurePlay mp(score->GetMeasure(i), &Play());
        mp.Build();
        return Events(mp);
    }
};
}  // namespace

// A quarter lasts 480 ticks, so its off is due at 475, which leaves a gap before the next note.
// The dotted eighth lasts 240 + 120 = 360 ticks and ends at 835. Output channel 2 appears as the
// low four bits of the status byte.
TEST_F(BufferTest, NotesGiveOnAtStartAndOffFiveTicksBeforeTheEnd) {
    CMeasure* m = AddTestMeasure(*score);
    AddTestNote(m, 0, 0, NoteValue::Quarter, 0);     // quarter C4
    AddTestNote(m, 0, 0, NoteValue::Eighth, -1, 1);  // dotted eighth D4
    player->m_nOutputChannel = 2;
    auto ev = BuildMeasure(0);
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].message, MidiMessage(0x92, 60, 126));
    EXPECT_EQ(ev[0].time, 0u);
    EXPECT_EQ(ev[1].message, MidiMessage(0x82, 60, 126));
    EXPECT_EQ(ev[1].time, 475u);
    EXPECT_EQ(ev[2].message, MidiMessage(0x92, 62, 126));
    EXPECT_EQ(ev[2].time, 480u);
    EXPECT_EQ(ev[3].message, MidiMessage(0x82, 62, 126));
    EXPECT_EQ(ev[3].time, 480u + 360 - 5);
}

TEST_F(BufferTest, RestsAreSilentAndChordsSoundTogether) {
    CMeasure* m = AddTestMeasure(*score);
    AddTestNote(m, 0, 0, NoteValue::Rest(NoteValue::Quarter), 0);  // quarter rest
    CNote* c = AddTestNote(m, 0, 0, NoteValue::Quarter, 0);
    // The second chord note is built by hand with the first one's start time, so its duration and
    // pitch have to be computed here before it goes into the track.
    auto* e = new CNote(c->GetTrack(), c->m_nAbsTime, NoteValue::Quarter, -2, 0);
    e->ComputeDuration();
    e->RestorePitch(KeySignature::None);
    c->GetTrack()->InsertSorted(e);
    auto ev = BuildMeasure(0);
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].time, 480u);
    EXPECT_EQ(ev[1].time, 480u);
    // Just the status bytes are compared, as the test leaves open which of two simultaneous notes
    // comes first.
    EXPECT_EQ(ev[0].message & 0xFF, 0x90u);
    EXPECT_EQ(ev[1].message & 0xFF, 0x90u);
    EXPECT_EQ(ev[2].time, 955u);
    EXPECT_EQ(ev[3].time, 955u);
}

TEST_F(BufferTest, OnlyRestsAndNoClickYieldNoBuffer) {
    CMeasure* m = AddTestMeasure(*score);
    AddTestNote(m, 0, 0, NoteValue::Rest(NoteValue::Whole), 0);
    EXPECT_TRUE(BuildMeasure(0).empty());
}

// The tied chain of three halves must give one on in the first measure and one off in the second.
// The first half note is not tied and accounts for the other two events, at 0 and 955.
TEST_F(BufferTest, TieCodesAcrossMeasuresSoundOnce) {
    CMeasure* m0 = AddTestMeasure(*score);
    CMeasure* m1 = AddTestMeasure(*score);
    AddTestNote(m0, 0, 0, NoteValue::Half, 0);
    AddTestNote(m0, 0, 0, NoteValue::Half, 0)->m_nTie = Tie::Start;   // starts at 960
    AddTestNote(m1, 0, 0, NoteValue::Half, 0)->m_nTie = Tie::Middle;  // 0..960, no events
    AddTestNote(m1, 0, 0, NoteValue::Half, 0)->m_nTie = Tie::End;     // ends at 1920
    auto first = BuildMeasure(0);
    auto second = BuildMeasure(1);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[2].message, MidiMessage(0x90, 60, 126));
    EXPECT_EQ(first[2].time, 960u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].message, MidiMessage(0x80, 60, 126));
    EXPECT_EQ(second[0].time, 1920u + 1920 - 5);  // measure start added
}

TEST_F(BufferTest, ClickTrackFollowsTheBeatsOfTheMeter) {
    CMeasure* m = AddTestMeasure(*score);
    // The beat list is cleared first so that no beat of the default meter remains behind the two
    // set here. Two beats of 720 ticks make a measure of 1440.
    for (int& v : m->m_Meter.m_nBeatValue) v = 0;
    m->m_Meter.m_nBeatValue[0] = 720;
    m->m_Meter.m_nBeatValue[1] = 720;
    player->m_bClickTrack = 1;
    player->m_nBeatChannel = 9;
    player->m_nDownMidiVal = 76;
    player->m_nUpMidiVal = 77;
    // The measure has no notes, yet the clicks alone fill a buffer. Each click lasts until the
    // next beat or the end of the measure, without the five-tick gap that notes have.
    auto ev = BuildMeasure(0);
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].message, MidiMessage(0x99, 76, 90));
    EXPECT_EQ(ev[0].time, 0u);
    // At 720 the downbeat's off comes before the upbeat's on.
    EXPECT_EQ(ev[1].message, MidiMessage(0x89, 76, 60));
    EXPECT_EQ(ev[2].message, MidiMessage(0x99, 77, 60));
    EXPECT_EQ(ev[2].time, 720u);
    EXPECT_EQ(ev[3].message, MidiMessage(0x89, 77, 60));
    EXPECT_EQ(ev[3].time, 1440u);
}

TEST_F(BufferTest, TempoAndControllerEventsKeepTheirBytes) {
    CMeasure* m0 = AddTestMeasure(*score);
    CMeasure* m1 = AddTestMeasure(*score);
    // m0 is there so that m1 starts at tick 1920. The tempo is inserted before the controller but
    // lies later in the measure, so the buffer has to come out in time order, not in order of
    // insertion.
    m1->m_pTempoTrack->InsertByTime(new CTempo(m1->m_pTempoTrack.get(), {}, 960, 96, 4));
    m1->m_pMidiTrack->InsertByTime(
        new CMidiEvent(m1->m_pMidiTrack.get(), {}, 480, 0xB5, 64, 127, 0));
    // A stored pitch-bend status would read as a tempo event: it is not sent.
    m1->m_pMidiTrack->InsertByTime(new CMidiEvent(m1->m_pMidiTrack.get(), {}, 0, 0xE0, 0, 90, 0));
    (void)m0;
    auto ev = BuildMeasure(1);
    ASSERT_EQ(ev.size(), 2u);
    // The status is the lowest byte and the data bytes follow above it. The controller keeps its
    // stored channel 5 instead of taking the output channel.
    EXPECT_EQ(ev[0].message, 0xB5u | (64u << 8) | (127u << 16));
    EXPECT_EQ(ev[0].time, 1920u + 480);
    EXPECT_TRUE(IsTempoEvent(ev[1].message));
    EXPECT_EQ(TempoOfEvent(ev[1].message), 96);
    EXPECT_EQ(ev[1].time, 1920u + 960);
}

TEST_F(BufferTest, DamagedNotesNeverSendAnOffBeforeTheirOnOrABadDataByte) {
    CMeasure* m = AddTestMeasure(*score);
    CNote* n = AddTestNote(m, 0, 0, NoteValue::Quarter, 0);
    // Three ticks is less than the five-tick gap, so plain subtraction would put the off before
    // the on.
    n->m_nDuration = 3;
    CNote* bad = AddTestNote(m, 0, 0, NoteValue::Quarter, 0);
    // MIDI data bytes end at 127. A note with value 200 must add neither an on nor an off, which
    // leaves the two events of the short note.
    bad->m_nMidiVal = 200;
    auto ev = BuildMeasure(0);
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].message & 0xF0, 0x90u);
    EXPECT_GT(ev[1].time, ev[0].time);
}

TEST_F(BufferTest, StaffBufferCoversBothLayers) {
    CMeasure* m = AddTestMeasure(*score);
    AddTestNote(m, 0, 0, NoteValue::Whole, 0);
    AddTestNote(m, 0, 1, NoteValue::Half, 7);
    AddTestNote(m, 0, 1, NoteValue::Half, 7);
    CStaffPlay sp(m->GetStaff(0), player.get());
    ASSERT_NE(sp.Build(-1), nullptr);
    // Three notes give two events each. The layers have to be merged by time: the halves' off at
    // 955 and on at 960 fall between the whole note's on at 0 and its off at 1915.
    EXPECT_EQ(sp.m_nEvents, 6);
    auto ev = Events(sp);
    EXPECT_TRUE(std::is_sorted(ev.begin(), ev.end(), [](const PLAYEVENT& a, const PLAYEVENT& b) {
        return a.time < b.time;
    }));
}
