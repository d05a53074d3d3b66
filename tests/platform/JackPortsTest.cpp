// The program's JACK ports driven from a second client on a real server (the dummy
// driver): the listing with system names, notes played in, thru out with the settings'
// channel, a playback's events out in time, the built-in synthesizer's audio at the note,
// and bad input (running status, sysex, a flood, a server that dies) answered calmly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <thread>

#include "midi/GlobalPlayer.h"
#include "midi/ScorePlay.h"
#include "notation/MusicDoc.h"
#include "notation/Prompts.h"
#include "platform/FluidSynthPort.h"
#include "platform/JackClient.h"
#include "platform/JackPorts.h"
#include "platform/RtMidiSystem.h"
#include "platform/TimerThread.h"
#include "tests/support/JackServer.h"
#include "tests/support/ScoreBuilder.h"

namespace {
class JackPorts : public ::testing::Test {
  protected:
    JackPorts() : scope(&prompts) {}
    void SetUp() override {
        server = std::make_unique<CJackServer>();
        if (!server->Why().empty())
            GTEST_SKIP() << "No JACK server for the test: " << server->Why();
        tester = std::make_unique<CJackTester>();
        ASSERT_TRUE(tester->Ok());
        midi = std::make_unique<CRtMidiSystem>();
        // A busy server may refuse a client for a moment; the window looks again each second.
        ASSERT_TRUE(CJackTester::WaitFor([&] { return midi->Refresh() && midi->Jack(); }, 5000));
        player = std::make_unique<CGlobalPlayer>(midi.get(), &timer);
    }
    void TearDown() override {
        if (player) {
            player->StopPlayback();
            player->m_bThru = 0;
            player->SuspendInput();
            player->DropOutput();
        }
        score.reset();
        player.reset();
        midi.reset();
        tester.reset();
        server.reset();
    }
    // The index of the output or input entry of this JACK port.
    unsigned Output(const std::string& port) {
        for (unsigned i = 0; i < player->m_OutputDevices.size(); ++i)
            if (player->m_OutputDevices[i].szPname == CRtMidiSystem::JackEntry(port)) return i;
        ADD_FAILURE() << "no output " << port;
        return 0;
    }
    unsigned Input(const std::string& port) {
        for (unsigned i = 0; i < player->m_InputDevices.size(); ++i)
            if (player->m_InputDevices[i].szPname == CRtMidiSystem::JackEntry(port)) return i;
        ADD_FAILURE() << "no input " << port;
        return 0;
    }
    std::vector<CHeardMidi> NoteOns() {
        std::vector<CHeardMidi> ons;
        for (const CHeardMidi& m : tester->Heard())
            if ((m.message & 0xF0) == 0x90 && ((m.message >> 16) & 0x7F) > 0) ons.push_back(m);
        return ons;
    }

    CScriptedPrompts prompts;
    CPromptsScope scope;
    std::unique_ptr<CJackServer> server;
    std::unique_ptr<CJackTester> tester;
    std::unique_ptr<CRtMidiSystem> midi;
    CTimerThread timer;
    std::unique_ptr<CGlobalPlayer> player;
    std::unique_ptr<CMusicDoc> score;
};
}  // namespace

TEST_F(JackPorts, TheListsNameEveryPortAsTheSystemDoesAndPortsThatComeAndGoAreFound) {
    // After the ALSA entries: the program's own ports, then the other clients'.
    EXPECT_EQ(player->m_OutputDevices[1].szPname, "Built-in synthesizer");
    EXPECT_GT(Output("Lorvane Dictation:out"), 1u);
    EXPECT_EQ(Output("tester:heard"), Output("Lorvane Dictation:out") + 1);
    EXPECT_GT(Input("tester:keys"), Input("Lorvane Dictation:in"));
    for (const MIDIOUTCAPS& caps : player->m_OutputDevices)
        EXPECT_EQ(caps.szPname.find("Lorvane Dictation:in"), std::string::npos);
    // A client that goes away leaves the lists; one that comes is listed.
    tester.reset();
    EXPECT_TRUE(player->RefreshDevices());
    for (const MIDIINCAPS& caps : player->m_InputDevices)
        EXPECT_EQ(caps.szPname.find("tester"), std::string::npos);
    tester = std::make_unique<CJackTester>();
    EXPECT_TRUE(player->RefreshDevices());
    EXPECT_GT(Input("tester:keys"), 0u);
}

TEST_F(JackPorts, WithoutTheAlsaSequencerTheProgramsOwnPortsAreItsJackPorts) {
    if (access("/dev/snd/seq", F_OK) == 0) GTEST_SKIP() << "this machine has the ALSA sequencer";
    // A keyboard connected to "Lorvane Dictation:in" in a patchbay is heard on input 0.
    player->m_nInputPort = 0;
    player->ResumeInput();
    ASSERT_NE(player->m_hMidiIn, nullptr);
    ASSERT_TRUE(tester->Connect("tester:keys", "Lorvane Dictation:in"));
    tester->Play({0x90, 62, 100});
    EXPECT_TRUE(CJackTester::WaitFor([&] { return player->GetHeldKeys().size() == 1; }));
    std::unique_ptr<CMidiOutPort> out;
    EXPECT_TRUE(midi->OpenOutput(0, out).Ok());
}

TEST_F(JackPorts, NotesPlayedInAreHeldAndGoThroughWithTheChannelAndProgramOfTheSettings) {
    player->m_nInputPort = Input("tester:keys");
    player->m_nOutputPort = Output("tester:heard");
    player->m_nOutputChannel = 2;
    player->m_nProgram = 19;
    player->m_bThru = 1;
    player->ResumeInput();
    ASSERT_EQ(player->m_bInputOK, 1) << (prompts.m_Texts.empty() ? "" : prompts.m_Texts.back());
    ASSERT_EQ(player->OpenOutput(), 1);
    player->SendProgramChange();
    tester->Play({0x90, 60, 100});
    tester->Play({0x90, 64, 100});
    // Running status: a third key without its status byte, inside one event.
    tester->Play({0x90, 67, 90, 72, 80});
    ASSERT_TRUE(CJackTester::WaitFor([&] { return player->GetHeldKeys().size() == 4; }));
    EXPECT_EQ(player->GetHeldKeys(), (std::vector<uint8_t>{60, 64, 67, 72}));
    // A sysex and clock ticks between the releases change nothing; velocity 0 releases.
    tester->Play({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7});
    tester->Play({0xF8});
    tester->Play({0x90, 60, 0, 64, 0});
    tester->Play({0x80, 67, 0});
    tester->Play({0x90, 72, 0});
    ASSERT_TRUE(CJackTester::WaitFor([&] { return player->GetHeldKeys().empty(); }));
    ASSERT_TRUE(CJackTester::WaitFor([&] { return tester->Heard().size() >= 9; }));
    const auto heard = tester->Heard();
    EXPECT_EQ(heard[0].message, MidiMessage(0xC2, 19, 0));
    EXPECT_EQ(heard[1].message, MidiMessage(0x92, 60, 100));
    EXPECT_EQ(heard[4].message, MidiMessage(0x92, 72, 80));
    for (const CHeardMidi& m : heard) EXPECT_NE(m.message & 0xFF, 0xF0u);
    EXPECT_EQ(NoteOns().size(), 4u);
}

TEST_F(JackPorts, APlaybackSendsItsEventsOutOnTheSchedule) {
    player->m_nOutputPort = Output("tester:heard");
    player->m_bClickTrack = 0;
    score = std::make_unique<CMusicDoc>(nullptr, player.get());
    score->m_nDefaultTempo = 120;  // a quarter is 500 ms
    for (int m = 0; m < 2; ++m) {
        CMeasure* measure = AddTestMeasure(*score);
        for (int i = 0; i < 4; ++i) AddTestNote(measure, 0, 0, NoteValue::Quarter, 0);
    }
    score->RecalcLayout();
    CScorePlay& play = CScorePlay::Of(*score, player.get());
    play.PlayScore(0, -1);
    ASSERT_TRUE(CJackTester::WaitFor([&] { return !play.IsPlaying(); }, 10000));
    const auto ons = NoteOns();
    ASSERT_EQ(ons.size(), 8u);
    // Each note at its place in the schedule, a quarter (500 ms) apart. The bound is loose
    // (the machine may be busy): how close they come is measured by bench_jack.
    const double framesPerQuarter = 0.5 * CJackServer::kRate;
    for (size_t i = 1; i < ons.size(); ++i) {
        const double late = double(ons[i].frame - ons[0].frame) - framesPerQuarter * i;
        EXPECT_LE(std::fabs(late), 0.025 * CJackServer::kRate) << "note " << i;
    }
    // The stop silenced every channel.
    EXPECT_TRUE(CJackTester::WaitFor([&] {
        for (const CHeardMidi& m : tester->Heard())
            if ((m.message & 0xFFFF) == 0x7BB0) return true;
        return false;
    }));
}

TEST_F(JackPorts, TheBuiltInSynthesizerSoundsThroughJackAtTheNote) {
    player->m_nOutputPort = 1;
    ASSERT_EQ(player->OpenOutput(), 1) << (prompts.m_Texts.empty() ? "" : prompts.m_Texts.back());
    ASSERT_TRUE(tester->Connect("Lorvane Dictation:synth_left", "tester:ears"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(tester->FirstSound(), 0u) << "sound before any note";
    const jack_nframes_t sent = tester->FrameTime();
    player->SendLive(MidiMessage(0x90, 69, 110));
    // How soon it sounds is measured by bench_jack; here, that it does, after the note.
    ASSERT_TRUE(CJackTester::WaitFor([&] { return tester->FirstSound() != 0; }));
    EXPECT_GE(int32_t(tester->FirstSound() - sent), 0);
    player->SendLive(MidiMessage(0x80, 69, 0));
}

TEST_F(JackPorts, ARenamedKeyboardPortIsLetGoWithAWordAndItsNewNameIsListed) {
    player->m_nInputPort = Input("tester:keys");
    player->ResumeInput();
    ASSERT_NE(player->m_hMidiIn, nullptr);
    std::vector<std::string> told;
    player->m_OnDevices = [&](const std::string& port, bool present) {
        told.push_back((present ? "back " : "gone ") + port);
    };
    tester->Play({0x90, 60, 100});
    ASSERT_TRUE(CJackTester::WaitFor([&] { return player->GetHeldKeys().size() == 1; }));
    if (!tester->RenameKeys("renamed")) GTEST_SKIP() << "this JACK cannot rename ports";
    ASSERT_TRUE(CJackTester::WaitFor([&] { return player->RefreshDevices(); }));
    EXPECT_EQ(told, (std::vector<std::string>{"gone tester:keys (JACK)"}));
    EXPECT_TRUE(player->GetHeldKeys().empty());
    EXPECT_GT(Input("tester:renamed"), 0u);
}

TEST_F(JackPorts, AFloodOfNotesLeavesNoKeyHeldAndNoNoteSounding) {
    player->m_nInputPort = Input("tester:keys");
    player->m_nOutputPort = 1;
    player->m_bThru = 1;
    player->ResumeInput();
    ASSERT_EQ(player->OpenOutput(), 1);
    auto* synth = dynamic_cast<CJackSynthPort*>(midi->SynthPort());
    ASSERT_NE(synth, nullptr);
    // 10,000 note ons a second for a second, each key released at once.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10000; ++i) {
        const uint8_t key = static_cast<uint8_t>(36 + i % 48);
        tester->Play({0x90, key, 100, 0x80, key, 0});
        if (i % 100 == 99)
            std::this_thread::sleep_until(start + std::chrono::milliseconds((i + 1) / 10));
    }
    ASSERT_TRUE(CJackTester::WaitFor([&] { return player->GetHeldKeys().empty(); }));
    // Every voice ends (the release of the last notes takes a moment).
    ASSERT_TRUE(CJackTester::WaitFor([&] { return synth->Hosted()->ActiveVoices() == 0; }, 5000));
}

TEST_F(JackPorts, AServerThatDiesInAPlaybackEndsItCalmly) {
    player->m_nOutputPort = Output("tester:heard");
    score = std::make_unique<CMusicDoc>(nullptr, player.get());
    score->m_nDefaultTempo = 240;
    for (int m = 0; m < 2; ++m) {
        CMeasure* measure = AddTestMeasure(*score);
        for (int i = 0; i < 4; ++i) AddTestNote(measure, 0, 0, NoteValue::Quarter, 0);
    }
    score->RecalcLayout();
    // The built-in synthesizer plays through JACK too.
    std::unique_ptr<CMidiOutPort> synth;
    ASSERT_TRUE(midi->OpenOutput(1, synth).Ok());
    ASSERT_TRUE(dynamic_cast<CJackSynthPort*>(midi->SynthPort())->ThroughJack());
    CScorePlay& play = CScorePlay::Of(*score, player.get());
    play.PlayScore(0, -1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    tester.reset();
    server->Kill();
    // The synthesizer turns to the other sound outputs, or says why it cannot.
    CJackTester::WaitFor([&] { return !midi->Jack(); }, 2500);
    const CMidiResult revived = synth->Revive();
    if (revived.Ok())
        EXPECT_FALSE(dynamic_cast<CJackSynthPort*>(midi->SynthPort())->ThroughJack());
    else
        EXPECT_NE(revived.strText.find("JACK server stopped"), std::string::npos)
            << revived.strText;
    synth->SendNow(MidiMessage(0x90, 60, 100), 0);  // no crash on either
    synth->Close();
    ASSERT_TRUE(CJackTester::WaitFor([&] { return !play.IsPlaying(); }, 10000));
    // The server is let go within the two seconds of the window's looking.
    EXPECT_TRUE(CJackTester::WaitFor(
        [&] {
            player->RefreshDevices();
            return midi->Jack() == nullptr;
        },
        2500));
    for (const MIDIOUTCAPS& caps : player->m_OutputDevices)
        EXPECT_EQ(caps.szPname.find("(JACK)"), std::string::npos) << caps.szPname;
    // The next play does not hang on the port of the server that went: it plays silently.
    player->m_nOutputPort = 0;
    play.PlayScore(0, -1);
    play.Stop();
}
