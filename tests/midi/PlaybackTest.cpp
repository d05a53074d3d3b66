// Playback from the manual clock: timing, tempo, countoff, ranges, toggles, stop.
#include <cmath>

#include "tests/midi/MidiTestSupport.h"

namespace {
// Plays small scores on a manual clock and compares the messages and times recorded by the test
// port with values worked out from tempo and note length. A test typically builds a score, sets
// the player's options, starts a playback and runs the clock until idle; the options must be set
// before the start. The first message is due 1 ms after the start, which is the 1.0 in the
// expected times, and a quarter note has 480 ticks. The click track is mostly switched off so that
// the music or the countoff can be counted alone.
class PlaybackTest : public PlayerFixture {
  protected:
    // Note ons with zero velocity are left out by the log, so each time belongs to a sounding
    // note. The default status is the channel of the music; clicks go out on 0x99 and are not
    // mixed in.
    std::vector<double> OnTimes(uint32_t status = 0x90) {
        std::vector<double> t;
        for (const SentMessage& m : midi.log.NoteOns(status)) t.push_back(m.ms);
        return t;
    }
};
}  // namespace

TEST_F(PlaybackTest, QuarterNotesAtTempo60LastOneSecondAndTheFirstSoundsAtOnce) {
    MakeScore(2, 4, 60);
    player->m_bClickTrack = 0;
    Play().PlayScore(0, -1);
    EXPECT_TRUE(player->m_bPlaying);
    RunToEnd();
    auto on = OnTimes();
    ASSERT_EQ(on.size(), 8u);
    for (size_t i = 0; i < on.size(); ++i) EXPECT_NEAR(on[i], 1000.0 * i, 1e-9) << i;
    // A program change first, a reset at the end, then the output is closed.
    EXPECT_EQ(midi.log.Sent().front().Status(), 0xC0u);
    EXPECT_FALSE(player->m_bPlaying);
    EXPECT_EQ(midi.log.resets, 1);
    EXPECT_FALSE(player->IsOutputOpen());
    // The last note off is followed by the 100 ms tail before the reset.
    EXPECT_NEAR(clock.NowMs(), 7000 + 1000.0 * 475 / 480 + 100, 1e-6);
}

// An output that schedules by the stamp (the built-in synthesizer) gets each message stamped
// with its time and sent ahead of it by its lead; the first goes at once, stamped now.
TEST_F(PlaybackTest, AScheduledOutputGetsTheFirstNoteAtOnceAndTheLaterOnesAheadByItsLead) {
    midi.lead = 8;
    midi.clock = &clock;
    for (int countoff : {0, 1}) {
        SCOPED_TRACE(countoff ? "with a countoff" : "without a countoff");
        midi.log.sent.clear();
        midi.log.schedules = 0;
        MakeScore(2, 4, 60);
        player->m_bClickTrack = 0;
        player->m_bCountoff = countoff;
        player->m_nCountoffMeasures = 1;
        const double start = clock.NowMs();
        Play().PlayScore(0, -1);
        EXPECT_EQ(midi.log.schedules, 1);
        RunToEnd();
        auto sent = midi.log.Sent();
        std::vector<SentMessage> on;
        for (const SentMessage& m : sent)
            if (!m.live && (m.Status() == 0x90 || m.Status() == 0x99) && m.Velocity() > 0)
                on.push_back(m);
        const size_t clicks = countoff ? 4 : 0;
        ASSERT_EQ(on.size(), clicks + 8);
        for (size_t i = 0; i < on.size(); ++i) {
            EXPECT_NEAR(on[i].ms - start, 1000.0 * i, 1e-9) << i;
            EXPECT_NEAR(on[i].sentMs - start, i == 0 ? 0.0 : 1000.0 * i - 8, 1e-9) << i;
        }
        // Every message, note offs too, goes out ahead of its stamp by the lead or sooner.
        for (const SentMessage& m : sent) {
            if (m.live) continue;
            EXPECT_LE(m.sentMs, m.ms) << m.message;
        }
        score.reset();
    }
}

TEST_F(PlaybackTest, ATempoMarkOf120HalvesTheFollowingDelays) {
    MakeScore(2, 4, 60);
    player->m_bClickTrack = 0;
    CMeasure* m1 = score->GetMeasure(1);
    m1->m_pTempoTrack->InsertByTime(new CTempo(m1->m_pTempoTrack.get(), {}, 0, 120, 4));
    Play().PlayScore(0, -1);
    RunToEnd();
    auto on = OnTimes();
    ASSERT_EQ(on.size(), 8u);
    // The mark sits at the start of measure 1, which is the fifth note. The delay leading up to
    // that note still belongs to measure 0 and stays at 1000 ms; only the delays after it shrink
    // to 500 ms.
    EXPECT_NEAR(on[3] - on[2], 1000.0, 1e-9);
    EXPECT_NEAR(on[4] - on[3], 1000.0, 1e-9);
    for (int i = 5; i < 8; ++i) EXPECT_NEAR(on[i] - on[i - 1], 500.0, 1e-9);
}

TEST_F(PlaybackTest, LongPlaybackHasNoDrift) {
    // 600 eighth notes at 72: 208.33 ms each, never a whole number of milliseconds.
    MakeScore(75, 0, 72);
    for (int m = 0; m < 75; ++m)
        for (int i = 0; i < 8; ++i) AddTestNote(score->GetMeasure(m), 0, 0, NoteValue::Eighth, 0);
    player->m_bClickTrack = 0;
    Play().PlayScore(0, -1);
    RunToEnd();
    auto on = OnTimes();
    ASSERT_EQ(on.size(), 600u);
    const double eighth = 240 * 60000.0 / (72 * 480);
    for (size_t i = 0; i < on.size(); ++i) ASSERT_NEAR(on[i], eighth * i, 1e-6) << i;
    // Consecutive delays stay within a millisecond of the truncated formula's.
    for (size_t i = 1; i < on.size(); ++i)
        EXPECT_LT(std::fabs(on[i] - on[i - 1] - std::trunc(eighth)), 1.0);
}

TEST_F(PlaybackTest, ALeadingRestIsNotWaitedFor) {
    MakeScore(1, 0, 60);
    AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Rest(NoteValue::Quarter), 0);
    AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Quarter, 0);
    player->m_bClickTrack = 0;
    Play().PlayScore(0, -1);
    RunToEnd();
    auto on = OnTimes();
    ASSERT_EQ(on.size(), 1u);
    EXPECT_NEAR(on[0], 0.0, 1e-9);
}

TEST_F(PlaybackTest, CountoffOfTwo3_4MeasuresPlaysSixClicksThenTheMusicWithTheLastOff) {
    MakeScore(1, 3, 60);
    for (CTrackArray* m : score->Children()) static_cast<CMeasure*>(m)->m_Meter.m_nBeatValue[3] = 0;
    score->RecalcLayout();
    player->m_bClickTrack = 0;
    player->m_bCountoff = 1;
    player->m_nCountoffMeasures = 2;
    player->m_nDownMidiVal = 70;
    player->m_nUpMidiVal = 71;
    Play().PlayScore(0, -1);
    EXPECT_TRUE(player->m_bCountoffPlaying);
    RunToEnd();
    auto clicks = midi.log.NoteOns(0x99);
    ASSERT_EQ(clicks.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(clicks[i].ms, 1000.0 * i, 1e-9);
        EXPECT_EQ(clicks[i].Key(), i % 3 == 0 ? 70u : 71u);
        EXPECT_EQ(clicks[i].Velocity(), i % 3 == 0 ? 90u : 60u);
    }
    auto notes = OnTimes();
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_NEAR(notes[0], 6000.0, 1e-9);
    // The last click off and the music's first note on go out in the same callback.
    auto sent = midi.log.Sent();
    auto firstNote = std::find_if(sent.begin(), sent.end(),
                                  [](const SentMessage& m) { return m.Status() == 0x90; });
    ASSERT_NE(firstNote, sent.begin());
    EXPECT_EQ(std::prev(firstNote)->Status(), 0x89u);
    EXPECT_NEAR(std::prev(firstNote)->ms, 6000.0, 1e-9);
}

// A countoff that is switched on but has no measures must not enter the countoff state at all.
// With the click track off, any note on at 0x99 would have to come from the countoff.
TEST_F(PlaybackTest, CountoffWithZeroMeasuresPlaysNone) {
    MakeScore(1, 1, 60);
    player->m_bClickTrack = 0;
    player->m_bCountoff = 1;
    player->m_nCountoffMeasures = 0;
    Play().PlayScore(0, -1);
    EXPECT_FALSE(player->m_bCountoffPlaying);
    RunToEnd();
    EXPECT_TRUE(midi.log.NoteOns(0x99).empty());
}

TEST_F(PlaybackTest, CountoffOf255MeasuresEnds) {
    MakeScore(1, 1, 240);
    player->m_bClickTrack = 0;
    player->m_bCountoff = 1;
    player->m_nCountoffMeasures = 255;
    Play().PlayScore(0, -1);
    RunToEnd();
    // 255 measures of four beats give 1020 clicks, after which the single note of the score must
    // still follow.
    EXPECT_EQ(midi.log.NoteOns(0x99).size(), 255u * 4);
    EXPECT_EQ(OnTimes().size(), 1u);
    EXPECT_FALSE(player->m_bPlaying);
}

TEST_F(PlaybackTest, StopDuringTheCountoffEndsItAndNothingElseSounds) {
    MakeScore(2, 4, 60);
    player->m_bCountoff = 1;
    player->m_nCountoffMeasures = 1;
    Play().PlayScore(0, -1);
    // At 1500 ms the clicks due at 1 and 1001 ms have sounded, while the music would not start
    // before 4001 ms.
    clock.AdvanceTo(1500);
    // Counted before the stop, so the comparison below also shows that stopping adds no short
    // message to the log, only the port reset.
    size_t before = midi.log.Sent().size();
    score->Stop();
    EXPECT_FALSE(player->m_bPlaying);
    EXPECT_FALSE(player->m_bCountoffPlaying);
    EXPECT_EQ(midi.log.resets, 1);
    RunToEnd();
    EXPECT_EQ(midi.log.Sent().size(), before);
    EXPECT_TRUE(OnTimes().empty());
}

TEST_F(PlaybackTest, PlayCommandsToggle) {
    MakeScore(3);
    Play().PlayScore(0, -1);
    EXPECT_TRUE(player->m_bPlaying);
    Play().PlayScore(0, -1);  // the second press only stops
    EXPECT_FALSE(player->m_bPlaying);
    CMeasurePlay mp(score->GetMeasure(1), &Play());
    // A measure playback obeys the same toggle: the first call starts it, and the second call on
    // the same object stops it.
    EXPECT_NE(mp.PlayMeasure(), 0);
    EXPECT_TRUE(player->m_bPlaying);
    EXPECT_EQ(mp.PlayMeasure(), 1);  // stops (StopTimer's result)
    EXPECT_FALSE(player->m_bPlaying);
    // A stopped playback must leave nothing on the clock to run.
    EXPECT_EQ(clock.RunUntilIdle(), 0);
}

TEST_F(PlaybackTest, StartingAtMeasureKSkipsEarlierTempoMarks) {
    MakeScore(3, 4, 60);
    player->m_bClickTrack = 0;
    CMeasure* m0 = score->GetMeasure(0);
    m0->m_pTempoTrack->InsertByTime(new CTempo(m0->m_pTempoTrack.get(), {}, 0, 120, 4));
    // The end index is exclusive, so 1 to 2 plays measure 1 alone. The mark in measure 0 is not
    // carried forward, and the quarters keep their 1000 ms.
    Play().PlayScore(1, 2);
    RunToEnd();
    auto on = OnTimes();
    ASSERT_EQ(on.size(), 4u);  // measure 1 only
    EXPECT_NEAR(on[1] - on[0], 1000.0, 1e-9);
    // Emptied so that the second playback is counted alone. The first has already ended, so no
    // port is writing to the log.
    midi.log.sent.clear();
    CMeasure* m2 = score->GetMeasure(2);
    m2->m_pTempoTrack->InsertByTime(new CTempo(m2->m_pTempoTrack.get(), {}, 0, 120, 4));
    // A mark inside the starting measure does apply, which gives 500 ms between quarters; -1 as
    // the end plays through to the last measure.
    Play().PlayScore(2, -1);
    RunToEnd();
    on = OnTimes();
    ASSERT_EQ(on.size(), 4u);
    EXPECT_NEAR(on[1] - on[0], 500.0, 1e-9);
}

TEST_F(PlaybackTest, AStartIndexEqualToTheCountPlaysTheLastMeasure) {
    MakeScore(3, 0, 60);
    AddTestNote(score->GetMeasure(2), 0, 0, NoteValue::Quarter, -2);
    player->m_bClickTrack = 0;
    // Index 3 is one past the last of three measures. It is pulled back to measure 2, whose only
    // note sounds as key 64, instead of playing nothing.
    Play().PlayScore(3, -1);
    RunToEnd();
    auto on = midi.log.NoteOns(0x90);
    ASSERT_EQ(on.size(), 1u);
    EXPECT_EQ(on[0].Key(), 64u);
}

TEST_F(PlaybackTest, MeasurePlaybackEndsAfterTheHalfSecondTailAndSendsNoOffForATieStart) {
    MakeScore(1, 0, 60);
    AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Whole, 0)->m_nTie = Tie::Start;
    player->m_bClickTrack = 0;
    CMeasurePlay mp(score->GetMeasure(0), &Play());
    EXPECT_NE(mp.PlayMeasure(), 0);
    RunToEnd();
    auto sent = midi.log.Sent();
    ASSERT_EQ(sent.size(), 2u);  // program change, note on; the reset ends the sound
    EXPECT_EQ(midi.log.resets, 1);
    EXPECT_NEAR(clock.NowMs(), 500.0, 1e-9);
}

TEST_F(PlaybackTest, StaffPlaybackHasNoCountoff) {
    MakeScore(2, 2, 60);
    player->m_bClickTrack = 0;
    player->m_bCountoff = 1;
    player->m_nCountoffMeasures = 2;
    CStaffPlay sp(score->GetMeasure(1)->GetStaff(0), player.get());
    EXPECT_NE(sp.PlayStaff(Play()), 0);
    EXPECT_FALSE(player->m_bCountoffPlaying);
    RunToEnd();
    auto on = OnTimes();
    ASSERT_EQ(on.size(), 2u);
    EXPECT_NEAR(on[0], 0.0, 1e-9);
    EXPECT_NEAR(on[1], 1000.0, 1e-9);
}

TEST_F(PlaybackTest, AnEmptyRangeEndsInsteadOfHanging) {
    MakeScore(2, 0, 60);
    player->m_bClickTrack = 0;
    Play().PlayScore(0, -1);
    // With no notes and no clicks there is no event to end on, so the return of this call is part
    // of the test.
    RunToEnd();
    EXPECT_FALSE(player->m_bPlaying);
}

TEST_F(PlaybackTest, OnlyTheScoreBeingPlayedReportsPlaying) {
    MakeScore(4);
    CMusicDoc other(nullptr, player.get());
    AddTestMeasure(other);
    // The result is not needed; the call comes first because other.m_pPlayer is dereferenced
    // below. Both scores share one global player, so being busy must be told apart by score.
    CScorePlay::Of(other, player.get());
    Play().PlayScore(0, -1);
    EXPECT_TRUE(score->m_pPlayer->IsPlaying());
    EXPECT_FALSE(other.m_pPlayer->IsPlaying());
    score->Stop();
    EXPECT_FALSE(score->m_pPlayer->IsPlaying());
    // A measure playback counts for its score too.
    CMeasurePlay mp(score->GetMeasure(0), &Play());
    mp.PlayMeasure();
    EXPECT_TRUE(score->m_pPlayer->IsPlaying());
    RunToEnd();
    EXPECT_FALSE(score->m_pPlayer->IsPlaying());
}

TEST_F(PlaybackTest, DestroyingThePlayedScoreStopsThePlayback) {
    MakeScore(40);
    Play().PlayScore(0, -1);
    // 160 quarters at tempo 72 last over two minutes, so at 2000 ms the score is destroyed in the
    // middle of its playback.
    clock.AdvanceTo(2000);
    score.reset();
    EXPECT_FALSE(player->m_bPlaying);
    EXPECT_EQ(clock.RunUntilIdle(), 0);
}

// After a countoff the first measure played begins with the last click off, so a rest at its
// start takes its time, with and without the click track, in score and measure playback.
TEST_F(PlaybackTest, AfterACountoffLeadingRestsTakeTheirTimeWithAndWithoutTheClick) {
    struct Case {
        const char* name;
        int first;       // first measure played (index); -1: measure playback of measure 0
        double firstOn;  // the first note on, in ms
    };
    // 4/4 at tempo 60: a countoff of one measure ends at 4000 ms.
    const Case cases[] = {
        {"score from a measure opening with a quarter rest", 0, 4000.0 + 1000},
        {"score from a measure opening with a half rest", 1, 4000.0 + 2000},
        {"score from a measure of rests only", 2, 4000.0 + 4000},
        {"one measure opening with a quarter rest", -1, 4000.0 + 1000},
    };
    for (const Case& c : cases) {
        for (int click : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (click ? ", click on" : ", click off"));
            TearDown();
            midi.log.sent.clear();
            SetUp();
            MakeScore(4, 0, 60);
            CMeasure* m = score->GetMeasure(0);
            AddTestNote(m, 0, 0, NoteValue::Rest(NoteValue::Quarter),
                        0);  // quarter rest, three quarters
            for (int i = 0; i < 3; ++i) AddTestNote(m, 0, 0, NoteValue::Quarter, 0);
            m = score->GetMeasure(1);
            AddTestNote(m, 0, 0, NoteValue::Rest(NoteValue::Half), 0);  // half rest, two quarters
            for (int i = 0; i < 2; ++i) AddTestNote(m, 0, 0, NoteValue::Quarter, 0);
            AddTestNote(score->GetMeasure(2), 0, 0, NoteValue::Rest(NoteValue::Whole),
                        0);  // whole rest
            for (int i = 0; i < 4; ++i)
                AddTestNote(score->GetMeasure(3), 0, 0, NoteValue::Quarter, 0);
            score->RecalcLayout();
            player->m_bClickTrack = click;
            player->m_bCountoff = 1;
            player->m_nCountoffMeasures = 1;
            const double start = clock.NowMs();
            CMeasurePlay mp(score->GetMeasure(0), &Play());
            if (c.first >= 0)
                Play().PlayScore(c.first, -1);
            else
                mp.PlayMeasure();
            RunToEnd();
            auto clicks = midi.log.NoteOns(0x99);
            ASSERT_GE(clicks.size(), 4u);
            EXPECT_NEAR(clicks[3].ms - start, 3000.0, 1e-9);
            auto on = OnTimes();
            ASSERT_FALSE(on.empty());
            EXPECT_NEAR(on[0] - start, c.firstOn, 1e-6);
            // The rest of the music keeps its distances from the first note.
            if (on.size() > 1) {
                EXPECT_NEAR(on[1] - on[0], 1000.0, 1e-6);
            }
            // With the click track, the measure's own downbeat click comes with the last
            // countoff click off.
            if (click) {
                EXPECT_NEAR(clicks[4].ms - start, 4000.0, 1e-9);
            }
        }
    }
}
