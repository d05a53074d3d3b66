// The recording port: an output that keeps every message with its time, and a
// MIDI service whose only output is such a port (tests, benchmarks, offline rendering).
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "midi/MidiPorts.h"
#include "midi/TimerService.h"

// One recorded message; a reset of the output is recorded as kResetMarker.
struct CRecordedMessage {
    double ms = 0;
    uint32_t message = 0;
};
inline constexpr uint32_t kResetMarker = 0xFFFFFFFFu;

// The messages of every port opened on one recording, in the order sent.
class CMidiRecording {
  public:
    // Appends one message (any thread).
    void Add(double ms, uint32_t message);
    // A copy of the messages so far.
    std::vector<CRecordedMessage> Messages() const;
    // Forgets every message.
    void Clear();

  private:
    mutable std::mutex m_Lock;
    std::vector<CRecordedMessage> m_Messages;
};

class CRecordingPort : public CMidiOutPort {
  public:
    explicit CRecordingPort(CMidiRecording& recording) : m_Recording(recording) {}
    void Send(uint32_t message, double timeMs) override { m_Recording.Add(timeMs, message); }
    // Recorded as kResetMarker; the time is that of the last message.
    CMidiResult Reset() override;
    CMidiResult Close() override { return {}; }
    // The clock a reset is stamped with (set by the owner; 0 without one).
    double (*m_pNow)(void*) = nullptr;
    void* m_pNowContext = nullptr;

  private:
    CMidiRecording& m_Recording;
};

// A MIDI service with one output, "Recording port", and no input.
class CRecordingMidiSystem : public CMidiSystem {
  public:
    // Resets are stamped with this clock (may be null).
    explicit CRecordingMidiSystem(CTimerService* clock = nullptr) : m_pClock(clock) {}
    unsigned OutputCount() override { return 1; }
    CMidiResult OutputCaps(unsigned i, MIDIOUTCAPS& caps) override;
    unsigned InputCount() override { return 0; }
    CMidiResult InputCaps(unsigned i, MIDIINCAPS& caps) override;
    CMidiResult OpenOutput(unsigned i, std::unique_ptr<CMidiOutPort>& port) override;
    CMidiResult OpenInput(unsigned i, CMidiInProc proc, void* context,
                          std::unique_ptr<CMidiInPort>& port) override;

    CMidiRecording m_Recording;

  private:
    CTimerService* m_pClock;
};
