// CFluidRenderer: offline rendering of timed MIDI messages with FluidSynth
// (no audio driver) into 16-bit stereo samples, and writing them as a WAV file.
#pragma once
#include <fluidsynth.h>

#include <cstdint>
#include <string>
#include <vector>

#include "midi/MidiPorts.h"
#include "platform/RecordingPort.h"

class CFluidRenderer {
  public:
    explicit CFluidRenderer(int sampleRate = 48000);
    ~CFluidRenderer();
    CFluidRenderer(const CFluidRenderer&) = delete;
    CFluidRenderer& operator=(const CFluidRenderer&) = delete;

    // Loads a soundfont (FindSoundfont() when the path is empty).
    CMidiResult Load(const std::string& path = {});
    // Renders the messages at their times (ms, the first sample is time 0) and a tail;
    // a reset marker silences every note. Interleaved left/right samples.
    std::vector<int16_t> Render(const std::vector<CRecordedMessage>& messages, double tailMs);
    int SampleRate() const { return m_nRate; }

  private:
    // Renders whole synthesizer blocks until the given sample.
    void RenderTo(int64_t sample, std::vector<int16_t>& out);

    int m_nRate;
    fluid_settings_t* m_pSettings = nullptr;
    fluid_synth_t* m_pSynth = nullptr;
    int64_t m_nRendered = 0;
    std::string m_strMissing;  // why FluidSynth's library could not be loaded
};

// Writes interleaved 16-bit stereo samples as a WAV file (written whole, then renamed).
CMidiResult WriteWavFile(const std::string& path, const std::vector<int16_t>& samples, int rate);
