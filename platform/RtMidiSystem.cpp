// ALSA sequencer ports through RtMidi, and the device order of the program.
#include "platform/RtMidiSystem.h"

#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>

#include "platform/FluidSynthPort.h"
#include "platform/JackClient.h"
#include "platform/JackPorts.h"

namespace {
// The ALSA sequencer's device, without which no MIDI port opens.
constexpr const char* kSequencerDevice = "/dev/snd/seq";

// Lists and opens MIDI ports under a fixed numbering: output 0 is a virtual port, 1 the built-in
// synthesizer and 2 onwards the system's ports; input 0 is virtual and 1 onwards the system's. The
// names are read once, in the constructor, and the counts and index checks rest on those lists.
// Opened RtMidi ports belong to the caller, while the synthesizer stays with the system object and
// is lent out through thin handles. RtMidi errors become results when opening or resetting, and
// are dropped when sending.
constexpr const char* kBuiltInName = "Built-in synthesizer";

// Collects RtMidi's error texts instead of letting them throw or print.
void KeepError(RtMidiError::Type type, const std::string& text, void* data) {
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) return;
    *static_cast<std::string*>(data) = text;
}

// The index RtMidi gives the port of this name now (ports may have come and gone since the
// list was made); one past the last when it is gone, which RtMidi refuses with its text.
unsigned FindPort(RtMidi& midi, const std::string& name) {
    const unsigned n = midi.getPortCount();
    for (unsigned i = 0; i < n; ++i)
        if (midi.getPortName(i) == name) return i;
    return n;
}

std::string Shorten(const std::string& name) {
    return name.size() > 31 ? name.substr(0, 31) : name;
}

class CRtOutPort : public CMidiOutPort {
  public:
    explicit CRtOutPort(std::unique_ptr<RtMidiOut> out) : m_pOut(std::move(out)) {}
    void Send(uint32_t message, double) override {
        // The status is the lowest byte, followed by two data bytes masked to 7 bits so that
        // neither can pass for a status: 0x00643C90 is sent as 90 3C 64.
        unsigned char bytes[3] = {static_cast<unsigned char>(message & 0xFF),
                                  static_cast<unsigned char>((message >> 8) & 0x7F),
                                  static_cast<unsigned char>((message >> 16) & 0x7F)};
        size_t size;
        switch (bytes[0] & 0xF0) {
            // Program change and channel pressure carry one data byte, not two.
            case 0xC0:
            case 0xD0:
                size = 2;
                break;
            case 0xF0:
                return;  // system messages are not forwarded
            default:
                // Without the top bit there is no status byte; size 0 marks the message to be
                // dropped.
                size = bytes[0] & 0x80 ? 3 : 0;
                break;
        }
        if (size == 0) return;
        // Send, Reset and Close share this lock, so a note from another thread cannot fall between
        // the messages of a reset.
        std::lock_guard<std::mutex> lock(m_Lock);
        try {
            m_pOut->sendMessage(bytes, size);
        } catch (const RtMidiError&) {
        }
    }
    CMidiResult Reset() override {
        std::lock_guard<std::mutex> lock(m_Lock);
        std::string error;
        // With a callback set RtMidi reports errors to it rather than throwing, so all 16 channels
        // are tried and the last error text is returned. The callback points at a local, so it is
        // removed before returning.
        m_pOut->setErrorCallback(KeepError, &error);
        for (unsigned char chan = 0; chan < 16; ++chan) {
            // Controllers 120 and 123 are all sound off and all notes off; the channel sits in the
            // low four bits, so channel index 5 gives status 0xB5.
            unsigned char soundOff[3] = {static_cast<unsigned char>(0xB0 | chan), 120, 0};
            unsigned char notesOff[3] = {static_cast<unsigned char>(0xB0 | chan), 123, 0};
            m_pOut->sendMessage(soundOff, 3);
            m_pOut->sendMessage(notesOff, 3);
        }
        m_pOut->setErrorCallback(nullptr, nullptr);
        return error.empty() ? CMidiResult{} : CMidiResult::Error(error);
    }
    CMidiResult Close() override {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_pOut->closePort();
        return {};
    }

  private:
    std::mutex m_Lock;
    std::unique_ptr<RtMidiOut> m_pOut;
};

// The player's handle on the built-in synthesizer: closing it leaves the synthesizer
// loaded, so each playback does not load the soundfont again.
class CSharedOutPort : public CMidiOutPort {
  public:
    explicit CSharedOutPort(CMidiOutPort* port) : m_pPort(port) {}
    void Send(uint32_t message, double timeMs) override { m_pPort->Send(message, timeMs); }
    void SendNow(uint32_t message, double timeMs) override { m_pPort->SendNow(message, timeMs); }
    double LeadMs() const override { return m_pPort->LeadMs(); }
    void StartSchedule() override { m_pPort->StartSchedule(); }
    CMidiResult Reset() override { return m_pPort->Reset(); }
    CMidiResult Close() override { return {}; }
    CMidiResult Revive() override { return m_pPort->Revive(); }

  private:
    CMidiOutPort* m_pPort;
};

class CRtInPort : public CMidiInPort {
  public:
    CRtInPort(std::unique_ptr<RtMidiIn> in, CMidiInProc proc, void* context)
        : m_pIn(std::move(in)), m_Proc(proc), m_pContext(context) {
        // RtMidi keeps this pointer until Close cancels the callback. Messages can arrive from now
        // on, but they are ignored until Start sets the flag.
        m_pIn->setCallback(&CRtInPort::OnMessage, this);
    }
    ~CRtInPort() override { Close(); }
    CMidiResult Start() override {
        m_bStarted.store(true, std::memory_order_release);
        return {};
    }
    CMidiResult Stop() override {
        m_bStarted.store(false, std::memory_order_release);
        return {};
    }
    CMidiResult Close() override {
        m_bStarted.store(false, std::memory_order_release);
        // Close can run twice, from the caller and again from the destructor; the emptied pointer
        // makes the second run harmless.
        if (m_pIn) {
            m_pIn->cancelCallback();
            m_pIn->closePort();
            m_pIn.reset();
        }
        return {};
    }

  private:
    static void OnMessage(double stamp, std::vector<unsigned char>* message, void* data) {
        auto* self = static_cast<CRtInPort*>(data);
        // This runs on RtMidi's own thread, hence the atomic flag. Messages over three bytes, such
        // as most system exclusive ones, do not fit the packed form.
        if (!self->m_bStarted.load(std::memory_order_acquire) || !message || message->empty() ||
            message->size() > 3)
            return;
        uint32_t msg = 0;
        // The first byte goes lowest: 90 3C 64 packs to 0x00643C90, the same layout that Send
        // takes apart. Shorter messages leave the upper bytes zero.
        for (size_t i = 0; i < message->size(); ++i) msg |= uint32_t((*message)[i]) << (8 * i);
        // RtMidi's stamp is in seconds and is passed on in whole milliseconds: 0.25 becomes 250.
        self->m_Proc(self, MIM_DATA, self->m_pContext, msg, static_cast<uintptr_t>(stamp * 1000));
    }

    std::unique_ptr<RtMidiIn> m_pIn;
    CMidiInProc m_Proc;
    void* m_pContext;
    std::atomic<bool> m_bStarted{false};
};
}  // namespace

CRtMidiSystem::CRtMidiSystem() {
    // JACK is looked for later (Refresh, or the first opening of the synthesizer): its
    // library is not loaded before the window is shown.
    ListAlsa();
}

void CRtMidiSystem::ListAlsa() {
    // Without the sequencer's device RtMidi would print its failure on every look: the
    // reason found the first time stands.
    if (!m_strOutError.empty() && ::access(kSequencerDevice, F_OK) != 0) return;
    m_OutNames.clear();
    m_InNames.clear();
    m_strOutError.clear();
    m_strInError.clear();
    try {
        RtMidiOut out(RtMidi::LINUX_ALSA, kClientName);
        for (unsigned i = 0, n = out.getPortCount(); i < n; ++i) {
            const std::string name = out.getPortName(i);
            // The program's own virtual port is entry 0 already.
            if (name.rfind(std::string(kClientName) + ":", 0) != 0) m_OutNames.push_back(name);
        }
    } catch (const RtMidiError& e) {
        m_strOutError = e.getMessage();
    }
    try {
        RtMidiIn in(RtMidi::LINUX_ALSA, kClientName);
        for (unsigned i = 0, n = in.getPortCount(); i < n; ++i) {
            const std::string name = in.getPortName(i);
            if (name.rfind(std::string(kClientName) + ":", 0) != 0) m_InNames.push_back(name);
        }
    } catch (const RtMidiError& e) {
        m_strInError = e.getMessage();
    }
}

void CRtMidiSystem::ListJack() {
    // A server that stopped (or hangs: no cycle for a second) is let go; ports opened on it
    // keep the client until they close.
    const auto now = std::chrono::steady_clock::now();
    if (m_pJack && m_pJack->Cycles() != m_nJackCycles) {
        m_nJackCycles = m_pJack->Cycles();
        m_JackCycleSeen = now;
    }
    if (m_pJack && (!m_pJack->Alive() || now - m_JackCycleSeen > std::chrono::seconds(1)))
        m_pJack.reset();
    if (!m_pJack) {
        m_pJack = CJackClient::Connect();
        m_nJackCycles = 0;
        m_JackCycleSeen = now;
    }
    m_bJackTried = true;
    m_JackOuts.clear();
    m_JackIns.clear();
    if (!m_pJack) return;
    m_JackOuts.push_back(m_pJack->OutName());
    for (const std::string& name : m_pJack->MidiDestinations()) m_JackOuts.push_back(name);
    m_JackIns.push_back(m_pJack->InName());
    for (const std::string& name : m_pJack->MidiSources()) m_JackIns.push_back(name);
}

bool CRtMidiSystem::Refresh() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    const auto outs = m_OutNames, ins = m_InNames, jackOuts = m_JackOuts, jackIns = m_JackIns;
    ListAlsa();
    ListJack();
    return outs != m_OutNames || ins != m_InNames || jackOuts != m_JackOuts || jackIns != m_JackIns;
}

std::shared_ptr<CJackClient> CRtMidiSystem::Jack() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_pJack && m_pJack->Alive() ? m_pJack : nullptr;
}

CRtMidiSystem::~CRtMidiSystem() {
    if (m_pSynth) m_pSynth->Close();
}

unsigned CRtMidiSystem::OutputCount() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return static_cast<unsigned>(2 + m_OutNames.size() + m_JackOuts.size());
}

unsigned CRtMidiSystem::InputCount() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return static_cast<unsigned>(1 + m_InNames.size() + m_JackIns.size());
}

CMidiResult CRtMidiSystem::OutputCaps(unsigned i, MIDIOUTCAPS& caps) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (i >= OutputCount()) return CMidiResult::Error(kBadDeviceIdText, 2);
    caps = MIDIOUTCAPS{};
    if (i == 0)
        caps.szPname = Shorten(std::string(kClientName) + " (virtual)");
    else if (i == 1)
        caps.szPname = kBuiltInName;
    else if (i - 2 < m_OutNames.size())
        caps.szPname = Shorten(m_OutNames[i - 2]);
    else
        caps.szPname = JackEntry(m_JackOuts[i - 2 - m_OutNames.size()]);
    caps.wChannelMask = 0xFFFF;
    return {};
}

CMidiResult CRtMidiSystem::InputCaps(unsigned i, MIDIINCAPS& caps) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (i >= InputCount()) return CMidiResult::Error(kBadDeviceIdText, 2);
    caps = MIDIINCAPS{};
    if (i == 0)
        caps.szPname = Shorten(std::string(kClientName) + " (virtual)");
    else if (i - 1 < m_InNames.size())
        caps.szPname = Shorten(m_InNames[i - 1]);
    else
        caps.szPname = JackEntry(m_JackIns[i - 1 - m_InNames.size()]);
    return {};
}

CMidiResult CRtMidiSystem::OpenOutput(unsigned i, std::unique_ptr<CMidiOutPort>& port) {
    if (i == ~0u) i = 1;  // no port chosen: the default device, the built-in synthesizer
    if (i == 1) {
        // Loading the soundfont may take seconds: the lists stay free meanwhile, so the
        // window's look for new ports does not wait for it.
        std::shared_ptr<CJackClient> jack;
        {
            std::lock_guard<std::recursive_mutex> lock(m_Lock);
            if (!m_bJackTried) ListJack();
            jack = m_pJack;
        }
        std::lock_guard<std::mutex> synthLock(m_SynthLock);
        if (!m_pSynth) {
            // Through JACK when a server runs, else through FluidSynth's own output.
            CMidiResult r = jack && jack->Alive() ? CJackSynthPort::Open(jack, m_pSynth)
                                                  : CMidiResult::Error({});
            if (!r.Ok()) r = CFluidSynthPort::Open(m_pSynth);
            if (!r.Ok()) return r;
        }
        port = std::make_unique<CSharedOutPort>(m_pSynth.get());
        return {};
    }
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (i >= OutputCount()) return CMidiResult::Error(kBadDeviceIdText, 2);
    if (i >= 2 && i - 2 >= m_OutNames.size()) {
        const size_t j = i - 2 - m_OutNames.size();
        // The program's own port stands alone; another client's input is connected to it.
        return CJackOutPort::Open(m_pJack, j == 0 ? std::string() : m_JackOuts[j], port);
    }
    // Likewise the program's own output without ALSA's sequencer.
    if (i == 0 && !m_strOutError.empty() && ::access(kSequencerDevice, F_OK) != 0 && m_pJack &&
        m_pJack->Alive())
        return CJackOutPort::Open(m_pJack, {}, port);
    std::string error;
    try {
        auto out = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, kClientName);
        out->setErrorCallback(KeepError, &error);
        if (i == 0)
            out->openVirtualPort(kClientName);
        else
            out->openPort(FindPort(*out, m_OutNames[i - 2]), kClientName);
        if (!error.empty() || !out->isPortOpen())
            return CMidiResult::Error(error.empty() ? "The MIDI output port could not be opened."
                                                    : error);
        out->setErrorCallback(nullptr, nullptr);
        port = std::make_unique<CRtOutPort>(std::move(out));
    } catch (const RtMidiError& e) {
        return CMidiResult::Error(e.getMessage());
    }
    return {};
}

CMidiResult CRtMidiSystem::OpenInput(unsigned i, CMidiInProc proc, void* context,
                                     std::unique_ptr<CMidiInPort>& port) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (i >= InputCount()) return CMidiResult::Error(kBadDeviceIdText, 2);
    if (i >= 1 && i - 1 >= m_InNames.size()) {
        const size_t j = i - 1 - m_InNames.size();
        return CJackInPort::Open(m_pJack, j == 0 ? std::string() : m_JackIns[j], proc, context,
                                 port);
    }
    // Without the sequencer's device every attempt fails alike, and the ALSA library writes
    // its complaint to standard error each time: the window tries again every few seconds
    // for a keyboard plugged in later, so the failure is given without trying. The
    // program's own input is then its JACK input, while a JACK server runs.
    if (!m_strInError.empty() && ::access(kSequencerDevice, F_OK) != 0) {
        if (i == 0 && m_pJack && m_pJack->Alive())
            return CJackInPort::Open(m_pJack, {}, proc, context, port);
        return CMidiResult::Error(m_strInError);
    }
    std::string error;
    try {
        auto in = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, kClientName);
        in->setErrorCallback(KeepError, &error);
        if (i == 0)
            in->openVirtualPort(kClientName);
        else
            in->openPort(FindPort(*in, m_InNames[i - 1]), kClientName);
        if (!error.empty() || !in->isPortOpen())
            return CMidiResult::Error(error.empty() ? "The MIDI input port could not be opened."
                                                    : error);
        in->setErrorCallback(nullptr, nullptr);
        port = std::make_unique<CRtInPort>(std::move(in), proc, context);
    } catch (const RtMidiError& e) {
        return CMidiResult::Error(e.getMessage());
    }
    return {};
}
