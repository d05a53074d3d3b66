// The MIDI device interfaces the player uses: output and input ports and the
// system that lists and opens them. The platform layer implements them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

// Result of a device operation: code 0 on success, else the device's error text.
struct CMidiResult {
    int nCode = 0;
    std::string strText;
    bool Ok() const { return nCode == 0; }
    static CMidiResult Error(std::string text, int code = 1) { return {code, std::move(text)}; }
};

// Capabilities of an output device; only the name is used by the program.
struct MIDIOUTCAPS {
    uint16_t wMid = 0, wPid = 0;
    uint32_t vDriverVersion = 0;
    std::string szPname;  // the system's name of the port
    uint16_t wTechnology = 0, wVoices = 0, wNotes = 0, wChannelMask = 0;
    uint32_t dwSupport = 0;
};

// Capabilities of an input device.
struct MIDIINCAPS {
    uint16_t wMid = 0, wPid = 0;
    uint32_t vDriverVersion = 0;
    std::string szPname;  // the system's name of the port
    uint32_t dwSupport = 0;
};

// An open MIDI output; it may be used from several threads at once.
class CMidiOutPort {
  public:
    virtual ~CMidiOutPort() = default;
    // Sends a short message (status in the low byte) stamped with the timer clock's time in ms
    // at which it is to sound. A device that schedules by the stamp (LeadMs above 0) sounds
    // the first message after StartSchedule at once and every later one at the same distance
    // from it as their stamps.
    virtual void Send(uint32_t message, double timeMs) = 0;
    // How long before its stamp a message should be sent to a device that schedules by the
    // stamp, so that it is there before its time comes whatever the sender's jitter; 0 for a
    // device that plays what comes when it comes.
    virtual double LeadMs() const { return 0; }
    // The next message sent begins a new schedule: it sounds at once.
    virtual void StartSchedule() {}
    // Sends a message that must sound at once (a key pressed, a note played through): a
    // device that delays what Send stamps, to keep a playback's timing, plays it now.
    virtual void SendNow(uint32_t message, double timeMs) { Send(message, timeMs); }
    // Silences every note on every channel.
    virtual CMidiResult Reset() = 0;
    // Closes the device; the port is not used afterwards.
    virtual CMidiResult Close() = 0;
    // Checks that what is sent still sounds, and when the device's own output has stopped
    // (its sound server went away) opens that output again; the error says why it could
    // not. A device without an output of its own always sounds.
    virtual CMidiResult Revive() { return {}; }
};

// Message kinds of the input callback.
inline constexpr unsigned MIM_DATA = 0x3C3;

class CMidiInPort;
// Input callback: port, message kind, context, first and second parameter (short message, time).
using CMidiInProc = void (*)(CMidiInPort* port, unsigned kind, void* context, uintptr_t param1,
                             uintptr_t param2);

// An open MIDI input; the callback runs on the platform's MIDI thread while started.
class CMidiInPort {
  public:
    virtual ~CMidiInPort() = default;
    // Starts delivering messages to the callback.
    virtual CMidiResult Start() = 0;
    // Stops delivering messages.
    virtual CMidiResult Stop() = 0;
    // Closes the device; no callback runs after it returns.
    virtual CMidiResult Close() = 0;
};

// The platform's MIDI service: device lists and opening.
class CMidiSystem {
  public:
    virtual ~CMidiSystem() = default;
    // Number of output devices.
    virtual unsigned OutputCount() = 0;
    // Capabilities of output device i.
    virtual CMidiResult OutputCaps(unsigned i, MIDIOUTCAPS& caps) = 0;
    // Number of input devices.
    virtual unsigned InputCount() = 0;
    // Capabilities of input device i.
    virtual CMidiResult InputCaps(unsigned i, MIDIINCAPS& caps) = 0;
    // Opens output device i.
    virtual CMidiResult OpenOutput(unsigned i, std::unique_ptr<CMidiOutPort>& port) = 0;
    // Opens input device i with a callback (not started yet).
    virtual CMidiResult OpenInput(unsigned i, CMidiInProc proc, void* context,
                                  std::unique_ptr<CMidiInPort>& port) = 0;
    // Looks again for the ports (a keyboard plugged in, a JACK server started or stopped);
    // true when the lists changed. Indexes may move: callers find their ports by name.
    virtual bool Refresh() { return false; }
};

// The text every invalid device index gives.
inline constexpr const char* kBadDeviceIdText = "The specified device identifier is out of range.";

// A MIDI service without devices.
class CNullMidiSystem : public CMidiSystem {
  public:
    unsigned OutputCount() override { return 0; }
    CMidiResult OutputCaps(unsigned, MIDIOUTCAPS&) override;
    unsigned InputCount() override { return 0; }
    CMidiResult InputCaps(unsigned, MIDIINCAPS&) override;
    CMidiResult OpenOutput(unsigned, std::unique_ptr<CMidiOutPort>&) override;
    CMidiResult OpenInput(unsigned, CMidiInProc, void*, std::unique_ptr<CMidiInPort>&) override;
};
