// The device owner: device lists, output opening and closing, the timer period,
// StopTimer, failure messages, the settings values and the program names.
#include "midi/PlaybackSettings.h"
#include "tests/midi/MidiTestSupport.h"

namespace {
using GlobalPlayerTest = PlayerFixture;
}

TEST_F(GlobalPlayerTest, DefaultsAndDeviceLists) {
    EXPECT_EQ(player->m_bOutputOK, 1);
    EXPECT_EQ(player->m_bClickTrack, 1);
    EXPECT_EQ(player->m_bCountoff, 0);
    // Channels are stored from zero, so 9 is the channel that the settings values show as 10.
    EXPECT_EQ(player->m_nBeatChannel, 9);
    EXPECT_EQ(player->m_nDownMidiVal, 60);
    EXPECT_EQ(player->m_nUpMidiVal, 60);
    EXPECT_EQ(player->m_nDownVolume, 90);
    EXPECT_EQ(player->m_nUpVolume, 60);
    EXPECT_EQ(player->m_bInputOK, 1);
    EXPECT_EQ(player->m_bInputOpen, 0);
    ASSERT_EQ(player->m_OutputDevices.size(), 2u);
    EXPECT_EQ(player->m_OutputDevices[1].szPname, "Out 1");
    ASSERT_EQ(player->m_InputDevices.size(), 1u);
    EXPECT_TRUE(prompts.m_Texts.empty());
}

// The minimum is first raised to 1, since a period of 0 is no use, and then limited by the
// maximum. A reported range of 20 to 10 therefore gives 10.
TEST_F(GlobalPlayerTest, TimerPeriodIsTheMinimumButAtLeastOneAndAtMostTheMaximum) {
    struct Case {
        uint32_t min, max, period;
    } cases[] = {{0, 1000, 1}, {1, 1000, 1}, {5, 1000, 5}, {20, 10, 10}, {10, 10, 10}};
    for (const Case& c : cases) {
        clock.m_nCapsMin = c.min;
        clock.m_nCapsMax = c.max;
        // A new player is made for each case after the capabilities are set, so no period carries
        // over from the case before.
        CGlobalPlayer p(&midi, &clock);
        p.StartTimer();
        EXPECT_EQ(p.m_nPeriod, c.period) << c.min << " " << c.max;
        p.StopTimer();
    }
}

TEST_F(GlobalPlayerTest, NoTimerCapabilitiesDisablesOutputForTheRun) {
    // The failure has to be set before the player is constructed, because the constructor asks for
    // the capabilities and shows the message itself.
    clock.m_bCapsOK = false;
    CGlobalPlayer p(&midi, &clock);
    EXPECT_EQ(p.m_bOutputOK, 0);
    ASSERT_FALSE(prompts.m_Texts.empty());
    EXPECT_EQ(prompts.m_Texts.back(), kTimerCapsError);
    EXPECT_EQ(p.OpenOutput(), 0);
}

// The output is already open when the timer fails, so it must be closed again. The cleared
// m_bOutputOK then outlasts the cause: with the timer working again, the second PlayScore still
// starts nothing.
TEST_F(GlobalPlayerTest, ATimerThatCannotStartStopsAllLaterPlayback) {
    MakeScore(2);
    clock.m_bPeriodOK = false;
    Play().PlayScore(0, -1);
    EXPECT_FALSE(player->m_bPlaying);
    EXPECT_EQ(player->m_bOutputOK, 0);
    ASSERT_EQ(prompts.m_Texts.size(), 1u);
    EXPECT_EQ(prompts.m_Texts[0], kStartTimerError);
    EXPECT_FALSE(player->IsOutputOpen());
    clock.m_bPeriodOK = true;
    Play().PlayScore(0, -1);
    EXPECT_FALSE(player->m_bPlaying);
    EXPECT_EQ(clock.RunUntilIdle(), 0);
}

TEST_F(GlobalPlayerTest, DeviceThatFailsToOpenShowsItsTextAndNothingPlays) {
    MakeScore(1);
    // Port 1 exists but refuses to open, while port 7 is beyond the two devices in the list. The
    // second round gets its message too, so a failed open during play does not keep the next play
    // from trying.
    for (unsigned port : {1u, 7u}) {
        prompts.m_Texts.clear();
        midi.m_nFailingOutput = 1;
        player->m_nOutputPort = port;
        Play().PlayScore(0, -1);
        EXPECT_FALSE(player->m_bPlaying);
        ASSERT_EQ(prompts.m_Texts.size(), 1u);
        EXPECT_EQ(prompts.m_Texts[0], port == 1 ? "device busy" : kBadDeviceIdText);
    }
}

TEST_F(GlobalPlayerTest, NoDevicesAtAll) {
    CNullMidiSystem none;
    CGlobalPlayer p(&none, &clock);
    EXPECT_TRUE(p.m_OutputDevices.empty());
    EXPECT_TRUE(p.m_InputDevices.empty());
    EXPECT_EQ(p.OpenOutput(), 0);
    // With no device to open, ResumeInput clears m_bInputOK, and that flag makes the OpenInput
    // below return 0. CloseInput still reports success when nothing is open.
    p.ResumeInput();
    EXPECT_EQ(p.m_bInputOK, 0);
    EXPECT_EQ(p.OpenInput(), 0);  // later attempts do nothing
    EXPECT_EQ(p.CloseInput(), 1);
}

// A return of 0 means that no timer was running. The reset belongs to stopping a real playback, so
// an idle call must not send one.
TEST_F(GlobalPlayerTest, StopTimerWhileIdleReturnsZeroAndLeavesTheOutputOpen) {
    ASSERT_EQ(player->OpenOutput(), 1);
    EXPECT_EQ(player->StopTimer(), 0);
    EXPECT_TRUE(player->IsOutputOpen());
    EXPECT_EQ(midi.log.resets, 0);
}

TEST_F(GlobalPlayerTest, ThruKeepsTheOutputOpenButStopTimerStillResetsIt) {
    MakeScore(1);
    player->m_bThru = 1;
    Play().PlayScore(0, -1);
    RunToEnd();
    EXPECT_EQ(midi.log.resets, 1);
    EXPECT_TRUE(player->IsOutputOpen());
    // CloseOutput returns 1 although thru keeps the device open, so its result does not tell
    // whether the output is closed. ThruOff is the call that closes it here.
    EXPECT_EQ(player->CloseOutput(), 1);
    EXPECT_TRUE(player->IsOutputOpen());
    EXPECT_EQ(player->ThruOff(), 1);
    EXPECT_FALSE(player->IsOutputOpen());
}

TEST_F(GlobalPlayerTest, ProgramChangeGoesOnTheOutputChannel) {
    player->m_nOutputChannel = 3;
    player->m_nProgram = 40;
    player->SendProgramChange();  // closed: nothing
    EXPECT_TRUE(midi.log.Sent().empty());
    player->OpenOutput();
    player->SendProgramChange();
    ASSERT_EQ(midi.log.Sent().size(), 1u);
    EXPECT_EQ(midi.log.Sent()[0].message, MidiMessage(0xC3, 40, 0));
}

// The settings values count channels and programs from one and the player counts from zero.
// Program 41 on channel 2 is therefore stored as 40 and 1 and sent as status 0xC1 with data 40.
// Without thru, StoreInto opens the output just for this message.
TEST_F(GlobalPlayerTest, MidiSettingsOkSendsTheProgramAndClosesUnlessThruIsOn) {
    CMidiSettingsValues v = CMidiSettingsValues::From(*player);
    EXPECT_EQ(v.nOutputChannel, 1);
    EXPECT_EQ(v.nProgram, 1);
    v.nProgram = 41;
    v.nOutputChannel = 2;
    v.StoreInto(*player);
    EXPECT_EQ(player->m_nProgram, 40);
    EXPECT_EQ(player->m_nOutputChannel, 1);
    ASSERT_EQ(midi.log.Sent().size(), 1u);
    EXPECT_EQ(midi.log.Sent()[0].message, MidiMessage(0xC1, 40, 0));
    EXPECT_FALSE(player->IsOutputOpen());
    v.bThru = true;
    v.StoreInto(*player);
    EXPECT_TRUE(player->IsOutputOpen());
    // A device that cannot be opened ends all output for the run.
    player->ThruOff();
    // Thru must be off and the output closed at this point, so that the next StoreInto has to open
    // port 1 and meets the failure.
    v.bThru = false;
    v.nOutputPort = 1;
    midi.m_nFailingOutput = 1;
    v.StoreInto(*player);
    EXPECT_EQ(player->m_bOutputOK, 0);
    // OK again with the same device keeps output off; choosing another device tries it.
    const size_t sent = midi.log.Sent().size();
    v.StoreInto(*player);
    EXPECT_EQ(player->m_bOutputOK, 0);
    EXPECT_EQ(midi.log.Sent().size(), sent);
    // A port that differs from the player's current one sets m_bOutputOK again, and the program
    // change goes out on device 0 as the single new message.
    v.nOutputPort = 0;
    v.StoreInto(*player);
    EXPECT_EQ(player->m_bOutputOK, 1);
    ASSERT_EQ(midi.log.Sent().size(), sent + 1);
    EXPECT_EQ(midi.log.Sent().back().device, 0u);
}

TEST_F(GlobalPlayerTest, MidiSettingsOkMovesThruToANewlyChosenOutputDevice) {
    // Thru holds output 0 open; choosing output 1 sends the program change and the
    // forwarded notes there from now on.
    player->ResumeInput();
    CMidiSettingsValues v = CMidiSettingsValues::From(*player);
    v.bThru = true;
    v.StoreInto(*player);
    ASSERT_TRUE(player->IsOutputOpen());
    v.nOutputPort = 1;
    v.nProgram = 20;
    v.StoreInto(*player);
    // The first StoreInto opened device 0 and thru kept it open. The second closes it before
    // opening device 1, which makes two opens and one close.
    EXPECT_EQ(midi.log.opens, 2);
    EXPECT_EQ(midi.log.closes, 1);
    ASSERT_NE(midi.lastInput, nullptr);
    // A key played on the input shows where thru sends now. It must arrive as the last message,
    // right behind the program change, where 20 in the settings went out as 19.
    midi.lastInput->Deliver(MidiMessage(0x90, 64, 100));
    const std::vector<SentMessage> sent = midi.log.Sent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 2].message, MidiMessage(0xC0, 19, 0));
    EXPECT_EQ(sent[sent.size() - 2].device, 1u);
    EXPECT_EQ(sent.back().Key(), 64u);
    EXPECT_EQ(sent.back().device, 1u);
    // While a playback runs the device it plays on stays.
    player->m_bPlaying = 1;
    v.nOutputPort = 0;
    v.StoreInto(*player);
    EXPECT_EQ(midi.log.Sent().back().device, 1u);
    player->m_bPlaying = 0;
}

TEST_F(GlobalPlayerTest, MidiSettingsOkLeavesARunningPlaybacksOutputOpen) {
    player->OpenOutput();
    // StoreInto looks at this flag before it closes the output. Thru is off here, so the flag
    // alone keeps the device open, and once it is cleared the same call closes it.
    player->m_bPlaying = 1;  // a playback is sending on the output
    CMidiSettingsValues v = CMidiSettingsValues::From(*player);
    v.nProgram = 74;
    v.StoreInto(*player);
    EXPECT_TRUE(player->IsOutputOpen());
    ASSERT_FALSE(midi.log.Sent().empty());
    EXPECT_EQ(midi.log.Sent().back().message, MidiMessage(0xC0, 73, 0));
    player->m_bPlaying = 0;
    v.StoreInto(*player);  // no playback: closed again after the program change
    EXPECT_FALSE(player->IsOutputOpen());
}

TEST_F(GlobalPlayerTest, ClickTrackValuesRoundTripAndStayInRange) {
    CClickTrackValues v = CClickTrackValues::From(*player);
    EXPECT_EQ(v.nChannel, 10);
    EXPECT_TRUE(v.bClickTrack);
    // The channel goes through the same shift by one: 3 is stored as 2 and read back as 3. The
    // count-off of 300 measures is cut to 255.
    v.nChannel = 3;
    v.bCountoff = true;
    v.nCountoffMeasures = 300;
    v.nDownVolume = 100;
    v.StoreInto(*player);
    EXPECT_EQ(player->m_nBeatChannel, 2);
    EXPECT_EQ(player->m_nCountoffMeasures, 255);
    EXPECT_EQ(player->m_nDownVolume, 100);
    EXPECT_EQ(CClickTrackValues::From(*player).nChannel, 3);
}

TEST(ProgramNames, GeneralMidiTable) {
    EXPECT_STREQ(GeneralMidiProgramName(0), "Acoustic Grand");
    EXPECT_STREQ(GeneralMidiProgramName(40), "Violin");
    EXPECT_STREQ(GeneralMidiProgramName(127), "Gunshot");
    // Program numbers run from 0 to 127. A number past the end gives an empty string, not a null
    // pointer, so callers can use the result as text.
    EXPECT_STREQ(GeneralMidiProgramName(128), "");
    // A start beyond the end is brought back into order: for 5 and 3, the start becomes 3 and the
    // end becomes 5.
    EXPECT_EQ(ClampRangeStart(5, 3), 3);
    EXPECT_EQ(ClampRangeEnd(5, 3), 5);
}
