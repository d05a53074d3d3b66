// The built-in synthesizer rendered block by block as a host (the JACK client) renders it:
// a live note sounds in the next blocks, a playback's note keeps the fixed latency that
// covers the audio buffer, and a reset silences both.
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

TEST(FluidSynthPort, ALiveNoteSoundsAtOnceAndAPlaybacksNoteAfterItsLatency) {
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
    // A playback's note, stamped now, waits for the latency: 64 frames and 3 ms here, about
    // 4.5 ms or three blocks more than the same note sent live.
    synth->Send(MidiMessage(0x90, 60, 110), 1000);
    const int scheduled = BlocksToSound(*synth);
    ASSERT_GE(live, 0) << "the live note never sounded";
    ASSERT_GE(scheduled, 0) << "the playback's note never sounded";
    EXPECT_LE(live, 1) << "the live note was delayed";
    EXPECT_GE(scheduled - live, 2);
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
