// CEntrySound: note ons now, note offs from a one-shot timer event or the next sound.
#include "midi/EntrySound.h"

#include "midi/GlobalPlayer.h"

CEntrySound::~CEntrySound() {
    uint32_t event = 0;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        event = TakeEventLocked();
    }
    if (CTimerService* timer = m_Player.Timer()) {
        if (event) timer->KillEvent(event);
        timer->WaitCallbacks();
    }
    std::lock_guard<std::mutex> lock(m_Lock);
    CutLocked();
}

uint32_t CEntrySound::TakeEventLocked() {
    const uint32_t event = m_nEvent;
    m_nEvent = 0;
    return event;
}

void CEntrySound::CutLocked() {
    // A score playback that began meanwhile owns the output; its end resets every note.
    if (!m_Player.m_bPlaying.load(std::memory_order_acquire)) {
        const uint32_t channel = m_Player.m_nOutputChannel & 0x0F;
        for (int key : m_Sounding) m_Player.SendLive(MidiMessage(0x80 + channel, key, 0));
    }
    m_Sounding.clear();
}

void CEntrySound::Silence() {
    uint32_t event = 0;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        event = TakeEventLocked();
        CutLocked();
    }
    if (event && m_Player.Timer()) m_Player.Timer()->KillEvent(event);
}

void CEntrySound::Sound(const std::vector<int>& keys) {
    Silence();
    std::vector<int> valid;
    for (int key : keys)
        if (key >= 0 && key <= 127) valid.push_back(key);
    CTimerService* timer = m_Player.Timer();
    if (valid.empty() || !timer || m_Player.m_bPlaying.load(std::memory_order_acquire)) return;
    if (!m_Player.IsOutputOpen()) {
        // A device that failed once is not asked again on every note: each try shows its
        // error. Something else opening the output (a playback) makes it worth a new try.
        if (m_bOpenFailed) return;
        if (!m_Player.OpenOutput()) {
            m_bOpenFailed = true;
            return;
        }
        m_Player.SendProgramChange();
    }
    m_bOpenFailed = false;
    std::lock_guard<std::mutex> lock(m_Lock);
    const uint32_t channel = m_Player.m_nOutputChannel & 0x0F;
    for (int key : valid) m_Player.SendLive(MidiMessage(0x90 + channel, key, kVelocity));
    m_Sounding = valid;
    m_nEvent = timer->SetEventAt(timer->NowMs() + kLengthMs, &CEntrySound::OnTimer, this);
}

void CEntrySound::OnTimer(uint32_t id, void* context) {
    auto* self = static_cast<CEntrySound*>(context);
    std::lock_guard<std::mutex> lock(self->m_Lock);
    // An event that was replaced or cancelled while it fired does nothing.
    if (id != self->m_nEvent) return;
    self->m_nEvent = 0;
    self->CutLocked();
}

std::vector<int> CEntrySound::Sounding() const {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Sounding;
}
