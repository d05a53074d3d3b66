// MIDI input: held keys, velocity-0 note ons, channels, thru forwarding and the
// capture of one key.
#include "midi/NoteCapture.h"
#include "midi/PlaybackSettings.h"
#include "tests/midi/MidiTestSupport.h"

namespace {
// Starts each test with the input open and started. Deliver calls the player's callback on the
// test's own thread, so a test can check the held keys or the sent messages right after a key,
// without waiting.
class InputTest : public PlayerFixture {
  protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        player->ResumeInput();
        // A fatal failure in SetUp keeps the test body from running, which matters because Key
        // dereferences midi.lastInput.
        ASSERT_EQ(player->m_bInputOpen, 1);
        ASSERT_NE(midi.lastInput, nullptr);
    }
    // The low four bits of status are the channel counted from 0, so 0x91 is a note on for channel
    // 1. The port is looked up at each call, so keys go to the one opened last, and a port that is
    // not started drops them.
    void Key(uint32_t status, uint32_t key, uint32_t vel) {
        midi.lastInput->Deliver(MidiMessage(status, key, vel));
    }
};
}  // namespace

TEST_F(InputTest, HeldKeysFollowNoteOnsAndOffsOfTheInputChannel) {
    Key(0x90, 60, 100);
    Key(0x90, 64, 100);
    Key(0x90, 67, 100);
    EXPECT_EQ(player->GetHeldKeys(), (std::vector<uint8_t>{60, 64, 67}));
    Key(0x90, 64, 0);  // velocity 0 releases
    Key(0x80, 60, 64);
    EXPECT_EQ(player->GetHeldKeys(), (std::vector<uint8_t>{67}));
    Key(0x90, 67, 90);  // pressed again without its release: held once, released at once
    EXPECT_EQ(player->GetHeldKeys(), (std::vector<uint8_t>{67}));
    // Key 67 got two note ons, yet one release empties the list: presses are not counted.
    Key(0x80, 67, 0);
    EXPECT_TRUE(player->GetHeldKeys().empty());
}

TEST_F(InputTest, KeysHeldWhenTheInputClosesAreLetGoAndTheirThruNotesEnd) {
    player->m_nOutputChannel = 4;
    player->m_bThru = 1;
    player->OpenOutput();
    Key(0x90, 60, 100);
    Key(0x90, 64, 100);
    Key(0x80, 60, 0);
    player->SuspendInput();  // a dialog, or the keyboard unplugged
    EXPECT_TRUE(player->GetHeldKeys().empty());
    auto sent = midi.log.Sent();
    // Two note ons, the release of 60, and one note off that closing the input adds for 64. Key 60
    // was already released and gets no second one.
    ASSERT_EQ(sent.size(), 4u);
    // The note off carries the output channel: 0x80 + 4 = 0x84.
    EXPECT_EQ(sent[3].message, MidiMessage(0x84, 64, 0)) << "the held key still sounds";
}

TEST_F(InputTest, ThruSendsChannelMessagesAtOnceAndKeepsSystemMessages) {
    // Input 2 and output 1 give a shift of -1, so 0x92 leaves as 0x91 and 0xE2 as 0xE1.
    player->m_nInputChannel = 2;
    player->m_nOutputChannel = 1;
    player->m_bThru = 1;
    player->OpenOutput();
    Key(0x92, 60, 100);
    // The low four bits of a system message are part of its type, not a channel. Shifted like the
    // others, 0xF8 would become 0xF7, a different message.
    Key(0xF8, 0, 0);     // clock
    Key(0xFE, 0, 0);     // active sensing
    Key(0xF0, 0x7E, 0);  // the start of a sysex
    Key(0x90, 61, 100);  // channel 0 moves down one, below 0 it wraps to 15
    Key(0xE2, 0, 64);    // pitch bend
    auto sent = midi.log.Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].message, MidiMessage(0x91, 60, 100));
    EXPECT_EQ(sent[1].message, MidiMessage(0x9F, 61, 100));
    EXPECT_EQ(sent[2].message, MidiMessage(0xE1, 0, 64));
    // Thru must go out by SendNow, which sets live, and not by Send, which belongs to a playback's
    // schedule.
    for (const SentMessage& m : sent) EXPECT_TRUE(m.live) << std::hex << m.message;
}

TEST_F(InputTest, OtherChannelsAreNotHeldButAreForwardedMovedByTheChannelDifference) {
    player->m_nInputChannel = 1;
    player->m_nOutputChannel = 3;
    player->m_bThru = 1;
    player->OpenOutput();
    Key(0x90, 60, 100);  // channel 1: not held
    Key(0x91, 62, 100);  // input channel: held
    Key(0xB1, 7, 100);   // controller
    // Holding filters by channel while forwarding does not: 60 is missing here but is sent below,
    // shifted by 3 - 1 = 2 from 0x90 to 0x92.
    EXPECT_EQ(player->GetHeldKeys(), (std::vector<uint8_t>{62}));
    auto sent = midi.log.Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].message, MidiMessage(0x92, 60, 100));
    EXPECT_EQ(sent[1].message, MidiMessage(0x93, 62, 100));
    EXPECT_EQ(sent[2].message, MidiMessage(0xB3, 7, 100));
}

TEST_F(InputTest, ThruFromChannelOneToThree) {
    // Channels are stored from 0, so 2 is the third channel and 0x90 leaves as 0x92.
    player->m_nOutputChannel = 2;
    player->m_bThru = 1;
    player->OpenOutput();
    Key(0x90, 72, 55);
    ASSERT_EQ(midi.log.Sent().size(), 1u);
    EXPECT_EQ(midi.log.Sent()[0].message, MidiMessage(0x92, 72, 55));
}

TEST_F(InputTest, WithoutThruNothingIsForwarded) {
    // The output is opened so that the empty log comes from thru being off and not from a missing
    // port.
    player->OpenOutput();
    Key(0x90, 72, 55);
    EXPECT_TRUE(midi.log.Sent().empty());
}

TEST_F(InputTest, SuspendAndResume) {
    EXPECT_EQ(player->SuspendInput(), 1);
    EXPECT_EQ(player->m_bInputOpen, 0);
    EXPECT_EQ(player->m_hMidiIn, nullptr);
    // Cleared so that a non-null pointer afterwards proves that ResumeInput opened a new port.
    midi.lastInput = nullptr;
    player->ResumeInput();
    ASSERT_NE(midi.lastInput, nullptr);
    EXPECT_TRUE(midi.lastInput->m_bStarted);
    EXPECT_EQ(player->m_bInputOK, 1);
}

TEST_F(InputTest, CaptureTakesTheLastNoteOnOfTheFirstChannel) {
    CNoteCapture capture(*player);
    EXPECT_EQ(capture.Begin(), kCapturePrompt);
    // Taken after Begin, and read afresh after End, because lastInput follows whichever port was
    // opened last.
    TestInPort* in = midi.lastInput;
    in->Deliver(MidiMessage(0x90, 50, 10));
    in->Deliver(MidiMessage(0x91, 52, 10));  // other channel
    in->Deliver(MidiMessage(0x90, 55, 0));   // a release
    // Still 50: 52 came on another channel and 55 had velocity 0. The next true note on, 57,
    // replaces it.
    EXPECT_EQ(player->m_nCapturedKey, 50);
    in->Deliver(MidiMessage(0x90, 57, 10));
    capture.End();
    EXPECT_EQ(player->m_nCapturedKey, 57);
    EXPECT_EQ(player->m_bInputOpen, 1);  // the normal input is back
    midi.lastInput->Deliver(MidiMessage(0x90, 61, 10));
    // Key 50 was pressed during the capture and never released, yet only 61 is held, so captured
    // keys do not reach the held list.
    EXPECT_EQ(player->GetHeldKeys(), (std::vector<uint8_t>{61}));
}

TEST_F(InputTest, CaptureWithoutOpenInputOrWithAFailingDevice) {
    // Set after SetUp has opened the input, so Begin starts from an open input and then meets the
    // failing device.
    midi.m_bInputFails = true;
    {
        CNoteCapture capture(*player);
        EXPECT_EQ(capture.Begin(), kCaptureFailed);
        EXPECT_FALSE(capture.m_bCapturing);
    }
    player->SuspendInput();
    CNoteCapture capture(*player);
    // With the input suspended, Begin gives an empty text instead of kCaptureFailed, although the
    // device would still fail.
    EXPECT_EQ(capture.Begin(), "");
    EXPECT_EQ(player->m_nCapturedKey, 0);
}

TEST_F(InputTest, ChoosingAnotherInputDeviceOpensItAgain) {
    midi.m_bInputFails = true;
    player->SuspendInput();
    player->ResumeInput();
    EXPECT_EQ(player->m_bInputOK, 0);
    midi.m_bInputFails = false;
    CMidiSettingsValues v = CMidiSettingsValues::From(*player);
    // The test system's OpenInput ignores the index, so port 3 opens even though InputCount is 1.
    v.nInputPort = 3;
    midi.lastInput = nullptr;
    // No ResumeInput follows, so storing the settings must itself reopen the input and turn
    // m_bInputOK from 0 to 1.
    v.StoreInto(*player);
    EXPECT_EQ(player->m_bInputOK, 1);
    ASSERT_NE(midi.lastInput, nullptr);
    midi.lastInput->Deliver(MidiMessage(0x90, 48, 70));
    EXPECT_EQ(player->GetHeldKeys(), (std::vector<uint8_t>{48}));
}
