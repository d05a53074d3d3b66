// The document's playback commands on a player whose output the test records: which
// measures the measure and range commands play, what the range dialog is opened on, and the
// tonic triad and pitches of the identified key with what the window is asked to show.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "midi/TonicPitchPlayer.h"
#include "notation/Measure.h"
#include "notation/Note.h"
#include "notation/NoteTrack.h"
#include "render/PageView.h"
#include "tests/app/DocTestSupport.h"
#include "tests/midi/MidiTestSupport.h"

namespace {
// Three measures whose notes tell them apart.
const char* const kMeasures =
    "meter 4/4\n"
    "staff 1 clef bass\n"
    "voices soprano\n"
    "soprano: C3:4 D3 E3 F3 | G3:1 | A3:2 B3:2 |.\n";

// A window that records what the tonic pitches showed.
class CPlaybackHost : public CTestHost {
  public:
    void RunPlayback(const std::function<void()>& play) override {
        ++m_nBusy;
        play();
    }
    void ShowTonicPitches(const CTonicPitchPlayer& pitches) override {
        m_Shown.push_back("show " + pitches.m_strKeyName + " clef " +
                          std::to_string(pitches.m_nClef));
    }
    void HighlightTonicPitch(int index) override {
        m_Shown.push_back("pitch " + std::to_string(index));
    }
    void HideTonicPitches() override { m_Shown.push_back("hide"); }

    int m_nBusy = 0;
    std::vector<std::string> m_Shown;
};

class DocumentPlayback : public CDocTest {
  protected:
    DocumentPlayback() : m_Player(&m_Midi, &m_Clock) {
        m_Player.m_nOutputPort = 0;
        m_Player.m_bClickTrack = 0;
        m_pPlaying = std::make_unique<CTesmaraDoc>(&m_App, &m_Player);
        m_pPlaying->m_pHost = &m_PlayHost;
    }
    ~DocumentPlayback() override {
        m_Player.StopPlayback();
        m_pPlaying.reset();
    }
    CTesmaraDoc& Playing() { return *m_pPlaying; }
    // Runs a command, lets the playback it started finish, and returns the keys it sounded.
    std::vector<int> Played(int id) {
        const size_t before = m_Midi.log.NoteOns(0x90).size();
        EXPECT_TRUE(Playing().OnCommand(id)) << id;
        m_Clock.RunUntilIdle();
        m_Player.JoinFeeder();
        const std::vector<SentMessage> ons = m_Midi.log.NoteOns(0x90);
        std::vector<int> keys;
        for (size_t i = before; i < ons.size(); ++i) keys.push_back(static_cast<int>(ons[i].Key()));
        return keys;
    }

    TestMidiSystem m_Midi;
    CManualClock m_Clock;
    CGlobalPlayer m_Player;
    CPlaybackHost m_PlayHost;
    std::unique_ptr<CTesmaraDoc> m_pPlaying;
};

TEST_F(DocumentPlayback, MeasureAndRangeCommandsPlayTheirMeasures) {
    ASSERT_TRUE(Playing().OnOpenDocument(Compile(kMeasures)));
    EXPECT_EQ(Played(ID_PLAY_MEASURE), (std::vector<int>{48, 50, 52, 53}));
    ASSERT_TRUE(Playing().OnCommand(ID_CURSOR_NEXT_MEASURE));
    EXPECT_EQ(Played(ID_PLAY_MEASURE), (std::vector<int>{55}));
    EXPECT_EQ(Played(ID_PLAY_DOCUMENT), (std::vector<int>{48, 50, 52, 53, 55, 57, 59}));

    // The range dialog opens on the whole score when nothing is selected; what it returns
    // is played, and Cancel plays nothing.
    struct Case {
        std::optional<CPlayRange> answer;
        std::vector<int> keys;
    };
    const std::vector<Case> cases = {
        {CPlayRange{2, 3}, {55, 57, 59}},
        {CPlayRange{3, 3}, {57, 59}},
        {CPlayRange{1, 2}, {48, 50, 52, 53, 55}},
        {std::nullopt, {}},
    };
    for (const Case& c : cases) {
        m_Dialogs.m_PlayRanges = {c.answer};
        m_Dialogs.m_RangesShown.clear();
        m_Dialogs.m_RangeHighest.clear();
        EXPECT_EQ(Played(ID_PLAY_RANGE), c.keys);
        ASSERT_EQ(m_Dialogs.m_RangesShown.size(), 1u);
        EXPECT_EQ(m_Dialogs.m_RangesShown[0].nStart, 1);
        EXPECT_EQ(m_Dialogs.m_RangesShown[0].nEnd, 3);
        EXPECT_EQ(m_Dialogs.m_RangeHighest, (std::vector<int>{3}));
    }
    // Each playback ran inside the window's wait.
    EXPECT_EQ(m_PlayHost.m_nBusy, 3 + static_cast<int>(cases.size()));
    // A selection over measures 2 and 3 proposes them; Play Measure needs no selection.
    CMusicDoc& answer = *Playing().m_pAnswer;
    CPageView page;
    CPageOptions line;
    line.bWrap = false;
    BuildPage(page, Playing(), line);
    const CRect second = answer.GetMeasure(1)->m_rcBounds[answer.m_nLayoutSlot];
    const CRect third = answer.GetMeasure(2)->m_rcBounds[answer.m_nLayoutSlot];
    Playing().SetSelection(CRect{second.left + 1, std::min(second.top, third.top),
                                 std::max(second.right, third.right) - 1,
                                 std::max(second.bottom, third.bottom)});
    m_Dialogs.m_PlayRanges = {CPlayRange{2, 3}};
    m_Dialogs.m_RangesShown.clear();
    EXPECT_EQ(Played(ID_PLAY_RANGE), (std::vector<int>{55, 57, 59}));
    ASSERT_EQ(m_Dialogs.m_RangesShown.size(), 1u);
    EXPECT_EQ(m_Dialogs.m_RangesShown[0].nStart, 2);
    EXPECT_EQ(m_Dialogs.m_RangesShown[0].nEnd, 3);
    EXPECT_FALSE(Playing().GetCommandState(ID_PLAY_MEASURE).bEnabled);
    // The student's own score plays only after an evaluation.
    EXPECT_FALSE(Playing().OnCommand(ID_PLAY_YOUR_MEASURE));
}

TEST_F(DocumentPlayback, TonicCommandsSoundTheIdentifiedKey) {
    ASSERT_TRUE(Playing().OnOpenDocument(Compile(kMeasures)));
    // No key yet: the key is asked for first, and Cancel sounds nothing.
    m_Dialogs.m_KeyChoices = {std::nullopt};
    EXPECT_TRUE(Played(ID_PLAY_TONIC_TRIAD).empty());
    // E-flat major (index 3): its triad from the C major one, moved up three semitones.
    m_Dialogs.m_KeyChoices = {CKeyChoice{3}};
    EXPECT_EQ(Played(ID_PLAY_TONIC_TRIAD), (std::vector<int>{63, 67, 70, 75}));
    EXPECT_EQ(m_Dialogs.m_KeysShown, (std::vector<int>{-1, -1}));

    // The three pitches of the bass clef's octave, low to high, each shown as it sounds.
    const std::vector<int> pitches = Played(ID_PLAY_TONIC_PITCHES);
    ASSERT_EQ(pitches.size(), 3u);
    EXPECT_EQ(pitches[0] % 12, 3);  // E flat
    EXPECT_LT(pitches[0], 60);      // below middle C on the bass staff
    EXPECT_LT(pitches[0], pitches[1]);
    EXPECT_LT(pitches[1], pitches[2]);
    EXPECT_EQ(m_PlayHost.m_Shown,
              (std::vector<std::string>{
                  "show Key of E-flat Major clef " +
                      std::to_string(CDocumentPlayback::TonicClef(*Playing().m_pAnswer)),
                  "pitch 0", "pitch 1", "pitch 2", "hide"}));
    EXPECT_NE(CDocumentPlayback::TonicClef(*Playing().m_pAnswer), 0);  // not the treble clef
}

// Without a player the commands do nothing, and say they ran.
TEST_F(CDocTest, PlaybackCommandsWithoutAPlayerDoNothing) {
    Open(kThreeMeasures);
    m_Dialogs.m_PlayRanges = {CPlayRange{1, 2}};
    for (int id : {ID_PLAY_DOCUMENT, ID_PLAY_RANGE, ID_PLAY_MEASURE}) EXPECT_TRUE(Run(id)) << id;
    EXPECT_TRUE(m_Dialogs.m_Shown.empty());
}
}  // namespace

TEST_F(DocumentPlayback, CompareMeasurePlaysTheAnswersMeasureThenTheExercises) {
    ASSERT_TRUE(
        Playing().OnOpenDocument(Compile("meter 4/4\n"
                                         "staff 1 clef bass\n"
                                         "voices soprano\n"
                                         "soprano: C3:4! D3 E3 F3 | G3:1 |.\n")));
    // Only after an evaluation.
    EXPECT_FALSE(Playing().GetCommandState(ID_COMPARE_MEASURE).bEnabled);
    EXPECT_FALSE(Playing().GetCommandState(ID_COMPARE_ALL).bEnabled);
    Playing().OnEvaluate();
    ASSERT_TRUE(Playing().GetCommandState(ID_COMPARE_MEASURE).bEnabled);
    // The answer holds only the given C3: it sounds, then the exercise's whole measure.
    EXPECT_EQ(Played(ID_COMPARE_MEASURE), (std::vector<int>{48, 48, 50, 52, 53}));
    EXPECT_EQ(Played(ID_COMPARE_ALL), (std::vector<int>{48, 48, 50, 52, 53, 55}));
    // A click on a mark of the second measure compares that one: the answer has nothing there.
    const size_t before = m_Midi.log.NoteOns(0x90).size();
    Playing().Playback().CompareMeasure(1);
    m_Clock.RunUntilIdle();
    m_Player.JoinFeeder();
    const std::vector<SentMessage> ons = m_Midi.log.NoteOns(0x90);
    ASSERT_EQ(ons.size(), before + 1);
    EXPECT_EQ(ons.back().Key(), 55u);
    // While it plays, the playhead stands in the answer's measure, then (after the pause) in
    // the exercise's, so that the view draws the notes sounding.
    ASSERT_TRUE(Playing().OnCommand(ID_COMPARE_MEASURE));
    double tick = -1;
    bool exercise = true;
    m_Clock.Advance(100);
    ASSERT_TRUE(Playing().Playback().PlayheadTime(&tick, &exercise));
    EXPECT_FALSE(exercise);
    EXPECT_GE(tick, 0);
    EXPECT_LT(tick, 480);
    m_Clock.Advance(3500);  // past the measure (3,333 ms at 72) into the pause
    EXPECT_FALSE(Playing().Playback().PlayheadTime(&tick, &exercise));
    m_Clock.Advance(700);  // the exercise's measure began after one beat (833 ms)
    ASSERT_TRUE(Playing().Playback().PlayheadTime(&tick, &exercise));
    EXPECT_TRUE(exercise);
    EXPECT_LT(tick, 480);
    m_Clock.RunUntilIdle();
    m_Player.JoinFeeder();
    // A second comparison replaces the first; Stop stops it.
    ASSERT_TRUE(Playing().OnCommand(ID_COMPARE_ALL));
    ASSERT_TRUE(Playing().OnCommand(ID_STOP));
    m_Clock.RunUntilIdle();
    m_Player.JoinFeeder();
}

TEST_F(DocumentPlayback, ACompareMeasureFlagsTheNotesThatDifferInTheMeasuresItPlays) {
    ASSERT_TRUE(
        Playing().OnOpenDocument(Compile("meter 4/4\n"
                                         "staff 1 clef bass\n"
                                         "voices soprano\n"
                                         "soprano: C3:4! D3 E3 F3 | G3:1 |.\n")));
    Playing().OnEvaluate();
    EXPECT_TRUE(Playing().Playback().ComparedDifferences().empty());
    // The answer holds only the given C3: of the first measure the missed D3, E3 and F3
    // differ; the C3 that matches and the second measure's G3 are not flagged.
    Playing().Playback().CompareMeasure(0);
    m_Clock.Advance(100);
    std::vector<int> keys;
    for (const CNote* n : Playing().Playback().ComparedDifferences()) {
        keys.push_back(n->m_nMidiVal);
        const auto* track = dynamic_cast<const CNoteTrack*>(n->m_pOwner);
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->GetMeasure()->m_nNum, 0);
    }
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<int>{50, 52, 53}));
    // Compare All flags those of both measures; none once it stopped.
    ASSERT_TRUE(Playing().OnCommand(ID_COMPARE_ALL));
    m_Clock.Advance(100);
    keys.clear();
    for (const CNote* n : Playing().Playback().ComparedDifferences()) keys.push_back(n->m_nMidiVal);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<int>{50, 52, 53, 55}));
    ASSERT_TRUE(Playing().OnCommand(ID_STOP));
    m_Clock.RunUntilIdle();
    m_Player.JoinFeeder();
    EXPECT_TRUE(Playing().Playback().ComparedDifferences().empty());
}

TEST_F(DocumentPlayback, HearingAidsPlayOneVoiceOrTheCadenceAndAreCounted) {
    ASSERT_TRUE(
        Playing().OnOpenDocument(Compile("meter 4/4\n"
                                         "key G major\n"
                                         "staff 1 clef treble\n"
                                         "staff 2 clef bass\n"
                                         "voices soprano bass\n"
                                         "soprano: B4:2 A4:2 | G4:1 |.\n"
                                         "bass: G3:2 D3:2 | G2:1 |.\n")));
    // The cursor's staff and layer: the upper staff's first layer, the soprano alone.
    EXPECT_EQ(Played(ID_PLAY_VOICE), (std::vector<int>{71, 69, 67}));
    // I-IV-V-I in G: bass and three voices each.
    // G3 G4 B4 D5, C4 G4 C5 E5, D3 F#4 A4 D5, G3 G4 B4 D5.
    const std::vector<int> cadence = {55, 67, 71, 74, 60, 67, 72, 76,
                                      50, 66, 69, 74, 55, 67, 71, 74};
    EXPECT_EQ(Played(ID_PLAY_CADENCE), cadence);
    // Before the exercise when the option is on.
    ASSERT_TRUE(Playing().OnCommand(ID_CADENCE_FIRST));
    const std::vector<int> played = Played(ID_PLAY_DOCUMENT);
    // The cadence, then the exercise's six notes (its two staffs sound together).
    ASSERT_EQ(played.size(), cadence.size() + 6);
    EXPECT_TRUE(std::equal(cadence.begin(), cadence.end(), played.begin()));
    std::vector<int> rest(played.begin() + static_cast<std::ptrdiff_t>(cadence.size()),
                          played.end());
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, (std::vector<int>{43, 50, 55, 67, 69, 71}));
    ASSERT_TRUE(Playing().OnCommand(ID_CADENCE_FIRST));
    EXPECT_EQ(Playing().m_nHearings, 3);
    EXPECT_EQ(Playing().m_HintsUsed["Play Voice"], 1);
    EXPECT_EQ(Playing().m_HintsUsed["Play Cadence"], 1);
    EXPECT_EQ(Playing().m_HintsUsed["Cadence Before the Exercise"], 1);
    // The summary lists them.
    Playing().OnEvaluate();
    ASSERT_FALSE(m_PlayHost.m_Summaries.empty());
    EXPECT_EQ(m_PlayHost.m_Summaries.back().m_CoachLines,
              std::vector<std::string>{"Hearing aids used: Cadence Before the Exercise (1), Play "
                                       "Cadence (1), Play Voice (1)."});
    // A rhythm has no key to cadence in.
    ASSERT_TRUE(
        Playing().OnOpenDocument(Compile("meter 4/4\nstaff 1 clef percussion\n"
                                         "voices soprano\nsoprano: C4:1 |.\n",
                                         "Rhythm")));
    EXPECT_FALSE(Playing().GetCommandState(ID_PLAY_CADENCE).bEnabled);
    EXPECT_TRUE(Playing().m_HintsUsed.empty());
}
