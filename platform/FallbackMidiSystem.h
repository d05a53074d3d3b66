// CFallbackMidiSystem: the program's MIDI service around the platform's one. An
// output that failed to open once (no audio device, no ALSA sequencer) is opened
// from then on as a silent port, so the student is told why there is no sound once
// and playback still runs its course instead of failing with the same message again.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "midi/MidiPorts.h"

class CFallbackMidiSystem : public CMidiSystem {
  public:
    explicit CFallbackMidiSystem(std::unique_ptr<CMidiSystem> inner);
    unsigned OutputCount() override { return m_pInner->OutputCount(); }
    CMidiResult OutputCaps(unsigned i, MIDIOUTCAPS& caps) override {
        return m_pInner->OutputCaps(i, caps);
    }
    unsigned InputCount() override { return m_pInner->InputCount(); }
    CMidiResult InputCaps(unsigned i, MIDIINCAPS& caps) override {
        return m_pInner->InputCaps(i, caps);
    }
    CMidiResult OpenOutput(unsigned i, std::unique_ptr<CMidiOutPort>& port) override;
    CMidiResult OpenInput(unsigned i, CMidiInProc proc, void* context,
                          std::unique_ptr<CMidiInPort>& port) override {
        return m_pInner->OpenInput(i, proc, context, port);
    }
    bool Refresh() override;

    // Opens and closes output i once (the built-in synthesizer stays loaded for the
    // first playback); the reason it cannot sound, or an empty text. Any thread may probe
    // while the user-interface thread opens outputs.
    std::string Probe(unsigned i);
    // True when output i plays silently.
    bool IsSilent(unsigned i) const;
    // The platform's service.
    CMidiSystem& Inner() { return *m_pInner; }

  private:
    std::unique_ptr<CMidiSystem> m_pInner;
    mutable std::mutex m_Lock;                 // opening outputs, m_Failed
    std::map<unsigned, std::string> m_Failed;  // outputs that failed to open, with the reason
};

// An output that accepts every message and sounds nothing.
class CSilentOutPort : public CMidiOutPort {
  public:
    void Send(uint32_t, double) override {}
    CMidiResult Reset() override { return {}; }
    CMidiResult Close() override { return {}; }
};
