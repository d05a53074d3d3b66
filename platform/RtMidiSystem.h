// CRtMidiSystem: the program's MIDI service. Outputs: 0 a virtual ALSA sequencer
// port named after the program, 1 the built-in synthesizer, then every ALSA
// sequencer output, then, while a JACK server runs, the program's own JACK output
// and every other JACK MIDI input. Inputs: 0 a virtual input, then the ALSA sequencer
// inputs, then the program's own JACK input and every other JACK MIDI output.
// Where ALSA's sequencer is missing its entries stay and fail to open with its text, but
// entry 0 (the program's own port) opens the program's JACK port while a server runs.
// The built-in synthesizer plays through JACK when a server runs as it is opened.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "midi/MidiPorts.h"

class CJackClient;

class CRtMidiSystem : public CMidiSystem {
  public:
    // Lists the ports once; RtMidi's errors are kept for the opening of its entries.
    CRtMidiSystem();
    ~CRtMidiSystem() override;
    unsigned OutputCount() override;
    CMidiResult OutputCaps(unsigned i, MIDIOUTCAPS& caps) override;
    unsigned InputCount() override;
    CMidiResult InputCaps(unsigned i, MIDIINCAPS& caps) override;
    CMidiResult OpenOutput(unsigned i, std::unique_ptr<CMidiOutPort>& port) override;
    CMidiResult OpenInput(unsigned i, CMidiInProc proc, void* context,
                          std::unique_ptr<CMidiInPort>& port) override;
    // Lists the ALSA ports again and looks for a JACK server (connecting to one that
    // started, letting go of one that stopped) and its ports.
    bool Refresh() override;

    // The name the virtual ports and the sequencer client carry.
    static constexpr const char* kClientName = "Lorvane Dictation";
    // Text of the failure to reach ALSA's sequencer, empty when it works.
    const std::string& SequencerError() const { return m_strOutError; }
    // What JACK entries are called: the system's port name and this mark.
    static std::string JackEntry(const std::string& port) { return port + " (JACK)"; }
    // The JACK client while a server runs (tests, benchmarks), else null.
    std::shared_ptr<CJackClient> Jack();
    // The built-in synthesizer once opened (tests, benchmarks), else null.
    CMidiOutPort* SynthPort() {
        std::lock_guard<std::mutex> lock(m_SynthLock);
        return m_pSynth.get();
    }

  private:
    // Lists the ALSA ports.
    void ListAlsa();
    // Connects to a JACK server when none is held or the held one stopped; lists its ports.
    void ListJack();

    std::recursive_mutex m_Lock;             // the lists, the JACK client
    std::mutex m_SynthLock;                  // the opening of the synthesizer
    std::unique_ptr<CMidiOutPort> m_pSynth;  // the built-in synthesizer, kept between playbacks
    std::vector<std::string> m_OutNames;     // ALSA outputs, from index 2
    std::vector<std::string> m_InNames;      // ALSA inputs, from index 1
    std::string m_strOutError, m_strInError;
    std::shared_ptr<CJackClient> m_pJack;
    bool m_bJackTried = false;
    uint64_t m_nJackCycles = 0;                             // the server's cycles when last seen
    std::chrono::steady_clock::time_point m_JackCycleSeen;  // when they last moved
    std::vector<std::string> m_JackOuts;  // after the ALSA outputs: own port, then others'
    std::vector<std::string> m_JackIns;   // after the ALSA inputs: own port, then others'
};
