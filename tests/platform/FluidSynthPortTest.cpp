// The built-in synthesizer rendered block by block as a host (the JACK client) renders it:
// a live note and a playback's first note sound in the next block, the playback's later
// notes keep their distances on the sample clock however early they come, and a reset
// silences both.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "midi/GlobalPlayer.h"
#include "platform/FluidSynthPort.h"

namespace {
constexpr int kBlock = 64;

// The loudest sample of the next blocks.
float Peak(CFluidSynthPort& synth, int blocks) {
    std::vector<float> left(kBlock), right(kBlock);
    float peak = 0;
    for (int b = 0; b < blocks; ++b) {
        synth.Render(kBlock, left.data(), right.data());
        for (int i = 0; i < kBlock; ++i)
            peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    }
    return peak;
}

constexpr float kSilence = 1e-4f;

// Blocks rendered before the first one with sound in it, -1 when none in 40.
int BlocksToSound(CFluidSynthPort& synth) {
    for (int b = 0; b < 40; ++b)
        if (Peak(synth, 1) > kSilence) return b;
    return -1;
}

std::unique_ptr<CFluidSynthPort> OpenSynth() {
    std::unique_ptr<CFluidSynthPort> synth;
    CMidiResult r = CFluidSynthPort::OpenHosted(44100, kBlock, synth);
    if (!r.Ok()) ADD_FAILURE() << r.strText;
    return synth;
}
}  // namespace

// Renders blocks until the synthesizer sounds more voices than before; the blocks rendered
// before that one, -1 when none in `limit`.
int BlocksToNewVoice(CFluidSynthPort& synth, int limit) {
    const int before = synth.ActiveVoices();
    for (int b = 0; b < limit; ++b) {
        Peak(synth, 1);
        if (synth.ActiveVoices() > before) return b;
    }
    return -1;
}

TEST(FluidSynthPort, ALiveNoteAndAPlaybacksFirstNoteSoundAtOnce) {
    auto synth = OpenSynth();
    ASSERT_TRUE(synth);
    Peak(*synth, 4);  // the first blocks, before any note
    ASSERT_LT(Peak(*synth, 1), kSilence);
    synth->SendNow(MidiMessage(0x90, 60, 110), 0);
    const int live = BlocksToSound(*synth);
    synth->Reset();
    synth->SendNow(MidiMessage(0xB0, 120, 0), 0);  // all sound off: no release
    Peak(*synth, 4);
    ASSERT_LT(Peak(*synth, 1), kSilence);
    // A playback's first note, whatever its stamp, goes to the synthesizer's present.
    synth->StartSchedule();
    const double now = synth->SynthNowMs();
    synth->Send(MidiMessage(0x90, 60, 110), 1000);
    EXPECT_NEAR(synth->ScheduledMs(1000), now, 1e-9);
    const int scheduled = BlocksToSound(*synth);
    ASSERT_GE(live, 0) << "the live note never sounded";
    ASSERT_GE(scheduled, 0) << "the playback's note never sounded";
    EXPECT_LE(live, 1) << "the live note was delayed";
    // The sequencer hands it to the synthesizer as the next block starts: a block later
    // at most, where the buffer's length and margin came first before.
    EXPECT_LE(scheduled, 1) << "the playback's first note was delayed";
}

TEST(FluidSynthPort, APlaybacksLaterNotesKeepTheirDistanceFromTheFirstOnTheSampleClock) {
    auto synth = OpenSynth();
    ASSERT_TRUE(synth);
    Peak(*synth, 4);
    const double block = 1000.0 * kBlock / synth->SampleRate();
    synth->StartSchedule();
    synth->Send(MidiMessage(0x90, 48, 110), 1000);
    ASSERT_EQ(BlocksToNewVoice(*synth, 2), 0) << "the first note did not sound at once";
    // Sent at different moments ahead of their time, each sounds in the block of its stamp:
    // 25 ms and 50 ms after the first.
    int rendered = 1;
    const int second = static_cast<int>(25 / block), third = static_cast<int>(50 / block);
    Peak(*synth, 3);
    rendered += 3;
    synth->Send(MidiMessage(0x90, 52, 110), 1025);
    int b = BlocksToNewVoice(*synth, 40);
    ASSERT_GE(b, 0) << "the second note never sounded";
    rendered += b + 1;
    EXPECT_NEAR(rendered - 1, second, 1) << "the second note is off its time";
    Peak(*synth, 10);
    rendered += 10;
    synth->Send(MidiMessage(0x90, 55, 110), 1050);
    b = BlocksToNewVoice(*synth, 40);
    ASSERT_GE(b, 0) << "the third note never sounded";
    rendered += b + 1;
    EXPECT_NEAR(rendered - 1, third, 1) << "the third note is off its time";
    // One that comes after its time sounds at once, and the next keeps its distance from
    // it: 20 ms later.
    Peak(*synth, 40);
    synth->Send(MidiMessage(0x90, 58, 110), 1060);
    EXPECT_EQ(BlocksToNewVoice(*synth, 2), 0) << "the late note waited";
    synth->Send(MidiMessage(0x90, 62, 110), 1080);
    b = BlocksToNewVoice(*synth, 40);
    ASSERT_GE(b, 0) << "the note after the late one never sounded";
    EXPECT_NEAR(b, static_cast<int>(20 / block), 1);
}

TEST(FluidSynthPort, AResetDropsPlaybackNotesThatAreStillWaiting) {
    auto synth = OpenSynth();
    ASSERT_TRUE(synth);
    Peak(*synth, 4);
    synth->Send(MidiMessage(0x90, 60, 110), 0);
    synth->Reset();
    EXPECT_LT(Peak(*synth, 16), kSilence);
    EXPECT_EQ(synth->ActiveVoices(), 0);
}
