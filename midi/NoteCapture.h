// CNoteCapture: the capture of one key from the MIDI keyboard for the
// note-capture dialog ("Listen..." of the click-track settings).
#pragma once
#include <memory>
#include <string>

#include "midi/MidiPorts.h"

class CGlobalPlayer;

class CNoteCapture {
  public:
    explicit CNoteCapture(CGlobalPlayer& player) : m_Player(player) {}
    // Ends the capture if it still runs.
    ~CNoteCapture();
    // Opening of the dialog: suspends the normal input and opens the capture input;
    // returns the text to show (empty while the normal input is closed).
    std::string Begin();
    // However the dialog ends: closes the capture input and resumes the normal input.
    void End();
    // Callback of the capture input: a note on of the first channel sets the captured key.
    static void CaptureInProc(CMidiInPort* port, unsigned kind, void* context, uintptr_t param1,
                              uintptr_t param2);

    bool m_bCapturing = false;

  private:
    CGlobalPlayer& m_Player;
    std::unique_ptr<CMidiInPort> m_hCaptureIn;
};

inline constexpr const char* kCapturePrompt = "Play a note, then click OK";
inline constexpr const char* kCaptureFailed = "Input disabled (error). Click OK";
