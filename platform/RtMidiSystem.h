// CRtMidiSystem: the program's MIDI service. Outputs: 0 a virtual ALSA sequencer
// port named after the program, 1 the built-in synthesizer, then every ALSA
// sequencer output. Inputs: 0 a virtual input, then the ALSA sequencer inputs.
// Where ALSA's sequencer is missing its entries stay and fail to open with its text.
#pragma once
#include <string>
#include <vector>

#include "midi/MidiPorts.h"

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

    // The name the virtual ports and the sequencer client carry.
    static constexpr const char* kClientName = "Lorvane Dictation";
    // Text of the failure to reach ALSA's sequencer, empty when it works.
    const std::string& SequencerError() const { return m_strOutError; }

  private:
    std::unique_ptr<CMidiOutPort> m_pSynth;  // the built-in synthesizer, kept between playbacks
    std::vector<std::string> m_OutNames;     // ALSA outputs, from index 2
    std::vector<std::string> m_InNames;      // ALSA inputs, from index 1
    std::string m_strOutError, m_strInError;
};
