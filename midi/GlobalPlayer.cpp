// CGlobalPlayer: devices, output, timer, countoff and the normal MIDI input.
#include "midi/GlobalPlayer.h"

#include <algorithm>
#include <new>

#include "midi/ScorePlay.h"
#include "notation/Meter.h"
#include "notation/Prompts.h"

// Output starts out allowed and is then refused for good if there is no timer or its period range
// can't be read: m_bOutputOK goes to 0, and OpenOutput returns 0 before it touches a device. Input
// doesn't depend on the timer.
CGlobalPlayer::CGlobalPlayer(CMidiSystem* midi, CTimerService* timer)
    : m_pMidi(midi), m_pTimer(timer) {
    SetMidiOutDevices();
    SetMidiInDevices();
    m_bInputOK = 1;
    m_bOutputOK = 1;
    if (!m_pTimer || !m_pTimer->GetDevCaps(m_nPeriodMin, m_nPeriodMax)) {
        Prompts().Message(kTimerCapsError);
        m_bOutputOK = 0;
    }
    m_bPlaying = 0;
}

// The order matters. WaitForStop comes first because StopTimer returns at once while another
// thread is stopping. The input closes before the held keys are cleared, so no late key press
// refills the list.
CGlobalPlayer::~CGlobalPlayer() {
    WaitForStop();
    if (m_bThru) ThruOff();
    StopTimer();
    JoinFeeder();
    m_OutputDevices.clear();
    m_InputDevices.clear();
    CloseInput();
    ClearHeldKeys();
    m_pCountoff.reset();
    // The output stays open only when a close failed; the port is freed all the same.
    ReleaseOutput();
}

void CGlobalPlayer::SetMidiOutDevices() {
    m_OutputDevices.clear();
    if (!m_pMidi) return;
    unsigned count = m_pMidi->OutputCount();
    if (count == 0) return;
    try {
        m_OutputDevices.resize(count);
    } catch (const std::bad_alloc&) {
        m_OutputDevices.clear();
        Prompts().Message(kOutDevicesMemoryError);
        return;
    }
    for (unsigned i = 0; i < count; ++i) {
        CMidiResult r = m_pMidi->OutputCaps(i, m_OutputDevices[i]);
        if (!r.Ok()) {
            // A device that can't be queried keeps a blank entry, so an index in the list is still
            // the device number.
            m_OutputDevices[i] = MIDIOUTCAPS{};
            Prompts().Message(r.strText);
        }
    }
}

void CGlobalPlayer::SetMidiInDevices() {
    m_InputDevices.clear();
    if (!m_pMidi) return;
    unsigned count = m_pMidi->InputCount();
    if (count == 0) return;
    try {
        m_InputDevices.resize(count);
    } catch (const std::bad_alloc&) {
        m_InputDevices.clear();
        Prompts().Message(kInDevicesMemoryError);
        return;
    }
    for (unsigned i = 0; i < count; ++i) {
        CMidiResult r = m_pMidi->InputCaps(i, m_InputDevices[i]);
        if (!r.Ok()) {
            m_InputDevices[i] = MIDIINCAPS{};
            Prompts().Message(r.strText);
        }
    }
}

int CGlobalPlayer::OpenOutput() {
    if (!m_bOutputOK) return 0;
    if (!IsOutputOpen()) {
        std::unique_ptr<CMidiOutPort> port;
        CMidiResult r = m_pMidi ? m_pMidi->OpenOutput(m_nOutputPort, port)
                                : CMidiResult::Error(kBadDeviceIdText, 2);
        if (!r.Ok() || !port) {
            Prompts().Message(r.strText.empty() ? kBadDeviceIdText : r.strText);
            return 0;
        }
        m_pOutPort = std::move(port);
        // The pointer other threads send through is published only once m_pOutPort owns the port.
        m_hMidiOut.store(m_pOutPort.get(), std::memory_order_release);
    }
    ReviveOutput();
    return 1;
}

// An empty string tells the handler that sound is back, and it is passed only after a loss was
// noted. A failed revival is reported but doesn't make OpenOutput fail, since the port itself is
// open.
void CGlobalPlayer::ReviveOutput() {
    CMidiOutPort* port = m_hMidiOut.load(std::memory_order_acquire);
    if (!port) return;
    const CMidiResult r = port->Revive();
    if (r.Ok()) {
        if (m_bSoundLost && m_OnOutputSound) m_OnOutputSound({});
        m_bSoundLost = false;
        return;
    }
    m_bSoundLost = true;
    if (m_OnOutputSound)
        m_OnOutputSound(r.strText);
    else
        Prompts().Message(r.strText);
}

CMidiResult CGlobalPlayer::ReleaseOutput() {
    // Taking the pointer away first means later senders find null and drop their message, so the
    // wait below is only for those already counted in m_nSenders.
    CMidiOutPort* port = m_hMidiOut.exchange(nullptr, std::memory_order_acq_rel);
    if (!port) return {};
    // Threads that are sending on the port finish before it closes.
    while (m_nSenders.load(std::memory_order_acquire) != 0) std::this_thread::yield();
    CMidiResult r = port->Close();
    if (!r.Ok()) {
        // A port that wouldn't close is put back, so it still counts as open and a later call can
        // try again.
        m_hMidiOut.store(port, std::memory_order_release);
        return r;
    }
    m_pOutPort.reset();
    return r;
}

int CGlobalPlayer::CloseOutput() {
    if (!m_bOutputOK) {
        // Output is over for the run; a port still open is let go rather than kept forever.
        ReleaseOutput();
        return 0;
    }
    // While thru is on the output is still needed, so leaving it open counts as success.
    if (!IsOutputOpen() || m_bThru) return 1;
    CMidiResult r = ReleaseOutput();
    if (!r.Ok()) {
        Prompts().Message(r.strText);
        return 0;
    }
    return 1;
}

// Unlike CloseOutput, this lets the port go even while thru is on.
int CGlobalPlayer::DropOutput() {
    CMidiResult r = ReleaseOutput();
    if (r.Ok()) return 1;
    Prompts().Message(r.strText);
    return 0;
}

void CGlobalPlayer::SendShort(uint32_t message) {
    m_nSenders.fetch_add(1, std::memory_order_acq_rel);
    // A device that schedules by the stamp gets its lead: messages sent this way one after
    // the other keep their spacing however its audio thread renders.
    if (CMidiOutPort* port = m_hMidiOut.load(std::memory_order_acquire))
        port->Send(message, (m_pTimer ? m_pTimer->NowMs() : 0.0) + port->LeadMs());
    m_nSenders.fetch_sub(1, std::memory_order_acq_rel);
}

void CGlobalPlayer::SendAt(uint32_t message, double atMs) {
    m_nSenders.fetch_add(1, std::memory_order_acq_rel);
    if (CMidiOutPort* port = m_hMidiOut.load(std::memory_order_acquire)) port->Send(message, atMs);
    m_nSenders.fetch_sub(1, std::memory_order_acq_rel);
}

void CGlobalPlayer::StartSchedule() {
    m_nSenders.fetch_add(1, std::memory_order_acq_rel);
    if (CMidiOutPort* port = m_hMidiOut.load(std::memory_order_acquire)) port->StartSchedule();
    m_nSenders.fetch_sub(1, std::memory_order_acq_rel);
}

double CGlobalPlayer::OutputLeadMs() const {
    CMidiOutPort* port = m_hMidiOut.load(std::memory_order_acquire);
    return port ? port->LeadMs() : 0.0;
}

void CGlobalPlayer::SendLive(uint32_t message) {
    m_nSenders.fetch_add(1, std::memory_order_acq_rel);
    if (CMidiOutPort* port = m_hMidiOut.load(std::memory_order_acquire))
        port->SendNow(message, m_pTimer ? m_pTimer->NowMs() : 0.0);
    m_nSenders.fetch_sub(1, std::memory_order_acq_rel);
}

void CGlobalPlayer::SendProgramChange() {
    if (!IsOutputOpen()) return;
    // At once: a note sounded live right after it must already have the program.
    const uint32_t change = MidiMessage(0xC0 + (m_nOutputChannel & 0x0F), m_nProgram & 0x7F, 0);
    if (m_pTap) m_pTap->OnSend(CPlaybackTap::Start, 0, change);
    SendLive(change);
}

void CGlobalPlayer::SendTapped(CPlaybackTap::Phase phase, uint32_t tick, uint32_t message,
                               double atMs) {
    if (m_pTap) m_pTap->OnSend(phase, tick, message);
    SendAt(message, atMs);
}

int CGlobalPlayer::ThruOff() {
    // The flag must be cleared first, or CloseOutput would keep the port open for thru.
    m_bThru = 0;
    return CloseOutput();
}

void CGlobalPlayer::StartTimer() {
    uint32_t period = std::max<uint32_t>(m_nPeriodMin, 1);
    if (period >= m_nPeriodMax) period = m_nPeriodMax;
    if (period == 0) period = 1;
    m_nPeriod = period;
    if (!m_pTimer || !m_pTimer->BeginPeriod(m_nPeriod)) {
        Prompts().Message(kStartTimerError);
        m_bOutputOK = 0;
        return;
    }
    m_nTimerEvent = 0;
    // The playback's first message sounds at once; the later ones keep their distance.
    StartSchedule();
    m_bPlaying.store(1, std::memory_order_release);
}

// Gives 0 when nothing plays or another thread is already stopping, otherwise the result of
// closing the output.
int CGlobalPlayer::StopTimer() {
    if (!m_bPlaying.load(std::memory_order_acquire)) return 0;
    // A stop from the user and the end of playback on the timer thread may meet: one stops.
    if (m_bStopping.exchange(1, std::memory_order_acq_rel)) return 0;
    // The flag goes first: a callback that starts later returns at once, and the one that
    // may be running is waited for, so nothing is sent after the reset below.
    m_bPlaying.store(0, std::memory_order_release);
    m_pTimer->WaitCallbacks();
    // Taken after the wait, so an id stored by a callback that was just finishing would be killed
    // too. The exchange hands each id out once.
    if (uint32_t id = m_nTimerEvent.exchange(0, std::memory_order_acq_rel)) m_pTimer->KillEvent(id);
    if (m_pTimer->EndPeriod(m_nPeriod)) {
        // Counted like a send, so that ReleaseOutput on another thread can't close the port during
        // the reset.
        m_nSenders.fetch_add(1, std::memory_order_acq_rel);
        if (CMidiOutPort* port = m_hMidiOut.load(std::memory_order_acquire)) {
            CMidiResult r = port->Reset();
            if (!r.Ok()) Prompts().Message(r.strText.empty() ? kStopTimerReportError : r.strText);
        }
        m_nSenders.fetch_sub(1, std::memory_order_acq_rel);
        m_bCountoffPlaying = 0;
        m_pCountoff.reset();
        m_nCountoffEvents = 0;
    }
    m_pActivePlayer.store(nullptr, std::memory_order_release);
    int closed = CloseOutput();
    // Lowered last: whoever waits in WaitForStop goes on only after the output has been dealt
    // with.
    m_bStopping.store(0, std::memory_order_release);
    return closed;
}

void CGlobalPlayer::JoinFeeder() {
    // A thread can't join itself, so a call from the feeder leaves the thread object for a later
    // call from elsewhere.
    if (m_pFeedThread && m_pFeedThread->joinable() &&
        m_pFeedThread->get_id() != std::this_thread::get_id()) {
        m_pFeedThread->join();
        m_pFeedThread.reset();
    }
}

// Must not be called by the thread that is carrying out the stop, which would then wait for itself
// forever.
void CGlobalPlayer::WaitForStop() {
    while (m_bStopping.load(std::memory_order_acquire)) std::this_thread::yield();
}

int CGlobalPlayer::StopPlayback() {
    // This may return 0 at once because another thread is stopping; the two waits below make
    // playback over in that case as well.
    int r = StopTimer();
    WaitForStop();
    JoinFeeder();
    return r;
}

bool CGlobalPlayer::IsPlaying(const CScorePlay* player) const {
    return m_pActivePlayer.load(std::memory_order_acquire) == player &&
           (m_bPlaying.load(std::memory_order_acquire) ||
            m_bFeeding.load(std::memory_order_acquire));
}

void CGlobalPlayer::MakeCountoff(const CMeter& meter) {
    m_pCountoff.reset();
    m_nCountoffEvents = 0;
    if (m_nCountoffMeasures <= 0 || !m_bCountoff) {
        m_bCountoffPlaying = 0;
        return;
    }
    // The first beat counts even if its value is 0; after it, the first 0 ends the list. Values
    // 480, 480, 480, 0 give 3 beats and 6 events, with note ons at 0, 480 and 960.
    int beats = 1;
    while (beats < CMeter::kMaxBeats && meter.m_nBeatValue[beats] != 0) ++beats;
    try {
        m_pCountoff.reset(new PLAYEVENT[2 * beats]());
    } catch (const std::bad_alloc&) {
        Prompts().Message(kCountoffMemoryError);
        m_bCountoffPlaying = 0;
        return;
    }
    m_nCountoffEvents = 2 * beats;
    m_nCountoffPass = 1;
    m_nCountoffIndex = 0;
    uint32_t channel = m_nBeatChannel & 0x0F;
    uint32_t start = 0;
    for (int i = 0; i < beats; ++i) {
        uint32_t key = (i == 0 ? m_nDownMidiVal : m_nUpMidiVal) & 0x7F;
        uint32_t vel = (i == 0 ? m_nDownVolume : m_nUpVolume) & 0x7F;
        // A negative length counts as 0, so the ticks never run backwards. Each note off shares
        // its tick with the next note on but stands before it in the array, so a repeated key is
        // released before it sounds again.
        uint32_t end = start + static_cast<uint32_t>(std::max(meter.m_nBeatValue[i], 0));
        m_pCountoff[2 * i] = {MidiMessage(0x90 + channel, key, vel), start};
        m_pCountoff[2 * i + 1] = {MidiMessage(0x80 + channel, key, 60), end};
        start = end;
    }
    m_bCountoffPlaying = 1;
}

namespace {
template <class Caps>
int FindDevice(const std::vector<Caps>& devices, const std::string& name) {
    for (size_t i = 0; i < devices.size(); ++i)
        if (devices[i].szPname == name) return static_cast<int>(i);
    return -1;
}
}  // namespace

bool CGlobalPlayer::RefreshDevices() {
    if (!m_pMidi) return false;
    if (m_strOutputName.empty() && m_nOutputPort < m_OutputDevices.size())
        m_strOutputName = m_OutputDevices[m_nOutputPort].szPname;
    if (m_strInputName.empty() && m_nInputPort < m_InputDevices.size())
        m_strInputName = m_InputDevices[m_nInputPort].szPname;
    if (!m_pMidi->Refresh()) return false;
    SetMidiOutDevices();
    SetMidiInDevices();
    // An open output keeps its port; the next opening takes the chosen one where it is.
    if (int out = FindDevice(m_OutputDevices, m_strOutputName); out >= 0)
        m_nOutputPort = static_cast<uint32_t>(out);
    const int in = FindDevice(m_InputDevices, m_strInputName);
    if (in < 0) {
        // No other port stands in for it meanwhile: the index points past the list.
        m_nInputPort = static_cast<uint32_t>(m_InputDevices.size());
        if (!m_bInputGone && m_bInputOpen) {
            m_bInputGone = true;
            CloseInput();  // the held keys are let go
            if (m_OnDevices) m_OnDevices(m_strInputName, false);
        }
        return true;
    }
    const bool moved = static_cast<uint32_t>(in) != m_nInputPort;
    m_nInputPort = static_cast<uint32_t>(in);
    if (m_bInputOpen && (moved || m_bInputGone || !m_hMidiIn)) {
        const bool wasOpen = m_hMidiIn != nullptr;
        CloseInput();
        // A failure here is tried again at the next look; the window's notice tells of it,
        // not a message box every second.
        CScriptedPrompts quiet;
        CPromptsScope scope(&quiet);
        m_bInputOK = 1;
        m_bInputOK = OpenInput();
        if (!wasOpen && m_OnDevices && m_hMidiIn) m_OnDevices(m_strInputName, true);
        m_bInputGone = !m_hMidiIn;
    }
    return true;
}

int CGlobalPlayer::OpenInput() {
    if (!m_bInputOK) return 0;
    if (m_hMidiIn) return 1;
    std::unique_ptr<CMidiInPort> port;
    CMidiResult r = m_pMidi
                        ? m_pMidi->OpenInput(m_nInputPort, &CGlobalPlayer::MidiInProc, this, port)
                        : CMidiResult::Error(kBadDeviceIdText, 2);
    if (!r.Ok() || !port) {
        Prompts().Message(r.strText.empty() ? kBadDeviceIdText : r.strText);
        return 0;
    }
    m_pInPort = std::move(port);
    m_hMidiIn = m_pInPort.get();
    // Started only after the port is stored, so the members are set before input arrives.
    m_pInPort->Start();
    return 1;
}

int CGlobalPlayer::CloseInput() {
    if (!m_bInputOK || !m_hMidiIn) return 1;
    m_pInPort->Stop();
    CMidiResult r = m_pInPort->Close();
    if (!r.Ok()) {
        Prompts().Message(r.strText);
        return 0;
    }
    m_pInPort.reset();
    m_hMidiIn = nullptr;
    // The releases of the keys still held will not come: what thru sounded for them ends
    // now, and they are held no longer.
    const std::vector<uint8_t> held = GetHeldKeys();
    ClearHeldKeys();
    if (m_bThru.load(std::memory_order_relaxed) && IsOutputOpen()) {
        const uint32_t channel = m_nOutputChannel.load(std::memory_order_relaxed) & 0x0F;
        for (uint8_t key : held) SendLive(MidiMessage(0x80 + channel, key, 0));
    }
    return 1;
}

void CGlobalPlayer::ResumeInput() {
    // A failed open clears m_bInputOK, and OpenInput then refuses without asking the device.
    // m_bInputOpen is set either way, so it doesn't prove that a port is open.
    m_bInputOK = OpenInput();
    m_bInputOpen = 1;
}

int CGlobalPlayer::SuspendInput() {
    int r = CloseInput();
    m_bInputOpen = 0;
    return r;
}

void CGlobalPlayer::MidiInProc(CMidiInPort*, unsigned kind, void* context, uintptr_t param1,
                               uintptr_t) {
    // The context is the player that OpenInput passed along, so the player must outlive the open
    // port.
    if (kind != MIM_DATA || !context) return;
    static_cast<CGlobalPlayer*>(context)->OnInput(static_cast<uint32_t>(param1));
}

void CGlobalPlayer::OnInput(uint32_t message) {
    uint32_t status = message & 0xFF;
    uint8_t key = static_cast<uint8_t>((message >> 8) & 0xFF);
    uint32_t velocity = (message >> 16) & 0xFF;
    uint32_t in = m_nInputChannel.load(std::memory_order_relaxed);
    bool press = status == 0x90 + in && velocity > 0;
    bool release = (status == 0x90 + in && velocity == 0) || status == 0x80 + in;
    if (press || release) {
        std::lock_guard<std::mutex> lock(m_HeldKeysLock);
        // A key pressed again without its release (a lost note off) is held once.
        if (press) {
            if (std::find(m_HeldKeys.begin(), m_HeldKeys.end(), key) == m_HeldKeys.end())
                m_HeldKeys.push_back(key);
        } else
            m_HeldKeys.erase(std::remove(m_HeldKeys.begin(), m_HeldKeys.end(), key),
                             m_HeldKeys.end());
    }
    // Channel messages go through on the output channel; system messages (clock, active
    // sensing, sysex) are the keyboard's own business and stay here.
    if (m_bThru.load(std::memory_order_relaxed) && status >= 0x80 && status < 0xF0) {
        uint32_t out = m_nOutputChannel.load(std::memory_order_relaxed);
        uint32_t moved = (status & 0xF0) | (((status & 0x0F) - in + out) & 0x0F);
        SendLive((message & 0x00FFFF00u) | moved);
    }
}

// Gives a copy in the order the keys were pressed, so the caller can read it without the lock
// while input goes on.
std::vector<uint8_t> CGlobalPlayer::GetHeldKeys() const {
    std::lock_guard<std::mutex> lock(m_HeldKeysLock);
    return m_HeldKeys;
}

void CGlobalPlayer::ClearHeldKeys() {
    std::lock_guard<std::mutex> lock(m_HeldKeysLock);
    m_HeldKeys.clear();
}
