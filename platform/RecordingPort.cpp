// The recording port and its MIDI service.
#include "platform/RecordingPort.h"

#include "midi/TimerService.h"

// Keeps MIDI output in a list instead of playing it, behind a service with one output and no
// input. Ports opened from one CRecordingMidiSystem append to its single CMidiRecording, so their
// messages stand in the order of the calls; a mutex guards the list and readers get a copy. The
// ports hold a reference to that recording, so the system must outlive them.
void CMidiRecording::Add(double ms, uint32_t message) {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Messages.push_back({ms, message});
}

std::vector<CRecordedMessage> CMidiRecording::Messages() const {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Messages;
}

void CMidiRecording::Clear() {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Messages.clear();
}

CMidiResult CRecordingPort::Reset() {
    m_Recording.Add(m_pNow ? m_pNow(m_pNowContext) : 0.0, kResetMarker);
    return {};
}

CMidiResult CRecordingMidiSystem::OutputCaps(unsigned i, MIDIOUTCAPS& caps) {
    if (i != 0) return CMidiResult::Error(kBadDeviceIdText, 2);
    caps.szPname = "Recording port";
    return {};
}

CMidiResult CRecordingMidiSystem::InputCaps(unsigned, MIDIINCAPS&) {
    return CMidiResult::Error(kBadDeviceIdText, 2);
}

CMidiResult CRecordingMidiSystem::OpenOutput(unsigned i, std::unique_ptr<CMidiOutPort>& port) {
    if (i != 0) return CMidiResult::Error(kBadDeviceIdText, 2);
    auto p = std::make_unique<CRecordingPort>(m_Recording);
    if (m_pClock) {
        // A lambda without captures converts to the plain function pointer; the clock travels as
        // the context and must outlive the port.
        p->m_pNow = [](void* c) { return static_cast<CTimerService*>(c)->NowMs(); };
        p->m_pNowContext = m_pClock;
    }
    port = std::move(p);
    return {};
}

CMidiResult CRecordingMidiSystem::OpenInput(unsigned, CMidiInProc, void*,
                                            std::unique_ptr<CMidiInPort>&) {
    return CMidiResult::Error(kBadDeviceIdText, 2);
}
