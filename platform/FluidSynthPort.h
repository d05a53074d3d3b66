// CFluidSynthPort: the built-in synthesizer, FluidSynth with a General MIDI
// soundfont playing through whatever audio output FluidSynth finds. Messages
// of a playback are stamped with the time they are to sound: the first sounds at once and
// the later ones keep their distances, sent ahead of time by a lead that covers the audio
// buffer.
#pragma once
#include <fluidsynth.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "midi/MidiPorts.h"
#include "platform/FluidSynthLibrary.h"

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
    // How long the synthesizer stays quiet, with no message and no voice sounding, before
    // it stops rendering (its output then carries silence without any work); the next
    // message wakes it for the very next audio block.
    static constexpr int kIdleMs = 3000;
    // How long it stays idle before its own audio stream is closed (the sound server then
    // has nothing to mix either); the next message opens it again.
    static constexpr int kPauseMs = 1000;

    // Opens the synthesizer with its soundfont and an audio output that FluidSynth finds.
    static CMidiResult Open(std::unique_ptr<CMidiOutPort>& port);
    // Opens the synthesizer with its soundfont and no audio output of its own: whoever owns
    // the audio stream (the JACK client) asks for its sound with Render, at this rate.
    static CMidiResult OpenHosted(double sampleRate, int periodFrames,
                                  std::unique_ptr<CFluidSynthPort>& port);
    ~CFluidSynthPort() override;
    // Sounds the message on the synthesizer's sample clock at the distance of its stamp from
    // the first message of the schedule, which sounds in the next audio block; a message
    // that comes too late for its time sounds at once and moves the later ones by as much,
    // so that they keep their spacing.
    void Send(uint32_t message, double timeMs) override;
    // The audio buffer's length and a margin for the sender's jitter.
    double LeadMs() const override { return m_dLeadMs; }
    void StartSchedule() override;
    // The synthesizer's time on its sample clock, in ms, and the time a message stamped
    // timeMs would sound at now (tests).
    double SynthNowMs();
    double ScheduledMs(double timeMs);
    // Sounds the message in the next audio block.
    void SendNow(uint32_t message, double timeMs) override;
    CMidiResult Reset() override;
    CMidiResult Close() override;
    // Opens the audio output again when it no longer takes the synthesizer's sound (the
    // sound server restarted); the soundfont stays loaded. It does not wait: the output
    // counts as stopped when it has asked for no sound for a second.
    CMidiResult Revive() override;

    // Renders frames of sound into two channels (the audio thread); writes silence without
    // rendering while the synthesizer is idle.
    void Render(int frames, float* left, float* right);
    // True while its own audio stream is closed for the silence (benchmarks, tests).
    bool IsPaused() {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_bPaused;
    }
    // True while the synthesizer is idle (benchmarks, tests).
    bool IsIdle() const { return m_bIdle.load(std::memory_order_acquire); }
    // Voices sounding now, their release included (tests).
    int ActiveVoices() const {
        return m_pSynth ? Fluid().fluid_synth_get_active_voice_count(m_pSynth) : 0;
    }
    // The sample rate of the synthesizer.
    double SampleRate() const { return m_dRate; }

  private:
    CFluidSynthPort() = default;
    // Settings, synthesizer, soundfont and sequencer, at a sample rate (0: FluidSynth's).
    CMidiResult Create(double sampleRate);
    void Release();
    // Creates the audio driver: $LORVANE_AUDIO_DRIVER or FluidSynth's choice, then every
    // sound server and device it may know; the error is FluidSynth's reason.
    CMidiResult OpenDriver();
    // True while the audio output asks for sound (only the synthesizer's own driver).
    bool OutputRuns();
    // The driver's audio callback.
    static int OnAudio(void* data, int len, int nfx, float* fx[], int nout, float* out[]);
    // Notes that a message came: the synthesizer renders again.
    void Wake();
    // Whether it may stop rendering now (audio thread).
    bool MayIdle(int64_t nowNs);
    // Closes the audio stream after kPauseMs of idleness (its own thread).
    void RunPauser();
    void StopPauser();
    // Opens the audio stream closed for the silence again (lock held).
    CMidiResult ResumeLocked();

    std::mutex m_Lock;
    fluid_settings_t* m_pSettings = nullptr;
    fluid_synth_t* m_pSynth = nullptr;
    fluid_audio_driver_t* m_pDriver = nullptr;
    fluid_sequencer_t* m_pSequencer = nullptr;
    fluid_event_t* m_pEvent = nullptr;
    fluid_seq_id_t m_nSynthId = -1;
    bool m_bSynced = false;
    bool m_bHosted = false;          // rendered by OpenHosted's host, without a driver
    bool m_bCallbackDriver = false;  // the driver calls OnAudio (else it renders by itself)
    double m_dOffsetMs = 0;          // sequencer time minus the sender's clock
    double m_dLeadMs = 0;            // how early a scheduled message should come
    double m_dRate = 44100;
    std::chrono::steady_clock::time_point m_DriverStart;  // when the audio driver was made
    std::atomic<int64_t> m_nLastMessageNs{0};             // steady clock of the last message
    std::atomic<int64_t> m_nLastRenderNs{0};              // steady clock of the last block
    std::atomic<bool> m_bIdle{false};
    std::atomic<bool> m_bWasIdle{false};  // idle since the sequencer was last synced
    bool m_bPaused = false;               // the stream is closed for the silence (m_Lock)
    std::mutex m_PauserLock;
    std::condition_variable m_PauserWake;
    bool m_bQuitPauser = false;
    std::thread m_Pauser;
    // The driver without a callback: the sequencer's tick and when it last moved.
    unsigned m_nSeenTick = 0;
    std::chrono::steady_clock::time_point m_SeenTickAt;
};
