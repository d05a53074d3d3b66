// CFluidSynthPort: the built-in synthesizer, FluidSynth with a General MIDI
// soundfont playing through whatever audio output FluidSynth finds. Messages
// are stamped when sent and sounded at that time plus a small fixed latency.
#pragma once
#include <fluidsynth.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "midi/MidiPorts.h"

// The General MIDI soundfont to use: $LORVANE_SOUNDFONT when set, else the largest
// ".sf2"/".sf3" in the standard Debian places; empty when there is none.
std::string FindSoundfont();
// Loads a soundfont into a synthesizer; the error names the file and FluidSynth's reason.
CMidiResult LoadSoundfont(fluid_synth_t* synth, const std::string& path);
// Applies one short message to a synthesizer at once (note on/off, controllers, programs...).
void ApplyShortMessage(fluid_synth_t* synth, uint32_t message);
// FluidSynth's last error text since the log was captured (empty when none).
std::string FluidLastError();
// Sends FluidSynth's errors and warnings to FluidLastError instead of standard error.
void CaptureFluidLog();

class CFluidSynthPort : public CMidiOutPort {
  public:
    // Opens the synthesizer with its soundfont and audio output.
    static CMidiResult Open(std::unique_ptr<CMidiOutPort>& port);
    ~CFluidSynthPort() override;
    void Send(uint32_t message, double timeMs) override;
    CMidiResult Reset() override;
    CMidiResult Close() override;
    // Opens the audio output again when it no longer takes the synthesizer's sound (the
    // sound server restarted); the soundfont stays loaded.
    CMidiResult Revive() override;

  private:
    CFluidSynthPort() = default;
    void Release();
    // Creates the audio driver: $LORVANE_AUDIO_DRIVER or FluidSynth's choice, then every
    // sound server and device it may know; the error is FluidSynth's reason.
    CMidiResult OpenDriver();
    // True while the audio driver renders: the synthesizer's clock moves only then.
    bool OutputRuns() const;

    std::mutex m_Lock;
    fluid_settings_t* m_pSettings = nullptr;
    fluid_synth_t* m_pSynth = nullptr;
    fluid_audio_driver_t* m_pDriver = nullptr;
    fluid_sequencer_t* m_pSequencer = nullptr;
    fluid_event_t* m_pEvent = nullptr;
    fluid_seq_id_t m_nSynthId = -1;
    bool m_bSynced = false;
    double m_dOffsetMs = 0;   // sequencer time minus the sender's clock
    double m_dLatencyMs = 0;  // fixed delay that covers the audio buffer
    std::chrono::steady_clock::time_point m_DriverStart;  // when the audio driver was made
};
