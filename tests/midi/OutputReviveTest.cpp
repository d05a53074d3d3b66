// An output whose sound stopped (the built-in synthesizer after its sound server restarted):
// every Play asks the port to bring its sound back; when it cannot, whoever watches the
// output is told why (the window's banner) and the playback runs its course silently; when
// the sound is back, the watcher hears that too. Driven through the port interface with a
// port whose revival the test decides.
#include "tests/midi/MidiTestSupport.h"

namespace {
// A port that records like the test port and answers Revive as the test says.
class RevivingPort : public TestOutPort {
  public:
    RevivingPort(PortLog& log, unsigned device, int& revivals, std::string& failure)
        : TestOutPort(log, device), m_nRevivals(revivals), m_strFailure(failure) {}
    CMidiResult Revive() override {
        ++m_nRevivals;
        if (m_strFailure.empty()) return {};
        return CMidiResult::Error(m_strFailure);
    }

  private:
    int& m_nRevivals;
    std::string& m_strFailure;
};

class RevivingSystem : public TestMidiSystem {
  public:
    CMidiResult OpenOutput(unsigned i, std::unique_ptr<CMidiOutPort>& port) override {
        if (i >= m_nOutputs) return CMidiResult::Error(kBadDeviceIdText);
        ++log.opens;
        port = std::make_unique<RevivingPort>(log, i, m_nRevivals, m_strFailure);
        return {};
    }
    int m_nRevivals = 0;
    std::string m_strFailure;  // empty: the sound comes back
};

class OutputRevive : public ::testing::Test {
  protected:
    OutputRevive() : scope(&prompts) {}
    void SetUp() override {
        player = std::make_unique<CGlobalPlayer>(&midi, &clock);
        player->m_nOutputPort = 0;
        player->m_bClickTrack = 0;
        score = std::make_unique<CMusicDoc>(nullptr, player.get());
        score->m_nDefaultTempo = 120;
        for (int i = 0; i < 2; ++i) AddTestNote(AddTestMeasure(*score), 0, 0, NoteValue::Whole, 0);
        score->RecalcLayout();
    }
    void TearDown() override {
        player->StopPlayback();
        score.reset();
        player.reset();
    }
    // Plays the score to its end; the note ons it sent.
    size_t Play() {
        const size_t before = midi.log.NoteOns(0x90).size();
        CScorePlay::Of(*score, player.get()).PlayScore(0, -1);
        clock.RunUntilIdle();
        return midi.log.NoteOns(0x90).size() - before;
    }

    CScriptedPrompts prompts;
    CPromptsScope scope;
    RevivingSystem midi;
    CManualClock clock;
    std::unique_ptr<CGlobalPlayer> player;
    std::unique_ptr<CMusicDoc> score;
};
}  // namespace

TEST_F(OutputRevive, EveryPlayTriesToBringTheSoundBackAndTheWatcherHearsWhatCameOfIt) {
    std::vector<std::string> heard;
    player->m_OnOutputSound = [&](const std::string& why) { heard.push_back(why); };

    EXPECT_EQ(Play(), 2u);
    EXPECT_EQ(midi.m_nRevivals, 1);
    EXPECT_TRUE(heard.empty());  // sounding as it should: nothing to say

    midi.m_strFailure = "the sound server went away";
    EXPECT_EQ(Play(), 2u);  // the playback runs its course all the same
    EXPECT_EQ(Play(), 2u);
    EXPECT_EQ(midi.m_nRevivals, 3);
    EXPECT_EQ(heard, (std::vector<std::string>{"the sound server went away",
                                               "the sound server went away"}));
    EXPECT_TRUE(prompts.m_Texts.empty());  // the watcher tells the student, not a message box

    midi.m_strFailure.clear();
    EXPECT_EQ(Play(), 2u);
    EXPECT_EQ(Play(), 2u);
    EXPECT_EQ(midi.m_nRevivals, 5);
    // Told once that the sound is back.
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard.back(), "");
}

TEST_F(OutputRevive, AnOutputThatThruKeepsOpenIsRevivedToo) {
    std::vector<std::string> heard;
    player->m_OnOutputSound = [&](const std::string& why) { heard.push_back(why); };
    player->m_bThru = 1;
    ASSERT_EQ(player->OpenOutput(), 1);
    midi.m_strFailure = "gone";
    Play();
    EXPECT_EQ(midi.log.opens, 1);  // the same port, asked again
    EXPECT_EQ(midi.m_nRevivals, 2);
    EXPECT_EQ(heard, std::vector<std::string>{"gone"});
    player->ThruOff();
}

TEST_F(OutputRevive, WithoutAWatcherTheReasonIsAMessage) {
    midi.m_strFailure = "The built-in synthesizer's sound output stopped";
    Play();
    EXPECT_EQ(prompts.m_Texts,
              std::vector<std::string>{"The built-in synthesizer's sound output stopped"});
}
