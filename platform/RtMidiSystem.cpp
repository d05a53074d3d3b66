// ALSA sequencer ports through RtMidi, and the device order of the program.
#include "platform/RtMidiSystem.h"

#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include "platform/FluidSynthPort.h"

namespace {
// The ALSA sequencer's device, without which no MIDI port opens.
constexpr const char* kSequencerDevice = "/dev/snd/seq";

constexpr const char* kBuiltInName = "Built-in synthesizer";

// Collects RtMidi's error texts instead of letting them throw or print.
void KeepError(RtMidiError::Type type, const std::string& text, void* data) {
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) return;
    *static_cast<std::string*>(data) = text;
}

std::string Shorten(const std::string& name) {
    return name.size() > 31 ? name.substr(0, 31) : name;
}

class CRtOutPort : public CMidiOutPort {
  public:
    explicit CRtOutPort(std::unique_ptr<RtMidiOut> out) : m_pOut(std::move(out)) {}
    void Send(uint32_t message, double) override {
        unsigned char bytes[3] = {static_cast<unsigned char>(message & 0xFF),
                                  static_cast<unsigned char>((message >> 8) & 0x7F),
                                  static_cast<unsigned char>((message >> 16) & 0x7F)};
        size_t size;
        switch (bytes[0] & 0xF0) {
            case 0xC0:
            case 0xD0:
                size = 2;
                break;
            case 0xF0:
                return;  // system messages are not forwarded
            default:
                size = bytes[0] & 0x80 ? 3 : 0;
                break;
        }
        if (size == 0) return;
        std::lock_guard<std::mutex> lock(m_Lock);
        try {
            m_pOut->sendMessage(bytes, size);
        } catch (const RtMidiError&) {
        }
    }
    CMidiResult Reset() override {
        std::lock_guard<std::mutex> lock(m_Lock);
        std::string error;
        m_pOut->setErrorCallback(KeepError, &error);
        for (unsigned char chan = 0; chan < 16; ++chan) {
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
        if (!self->m_bStarted.load(std::memory_order_acquire) || !message || message->empty() ||
            message->size() > 3)
            return;
        uint32_t msg = 0;
        for (size_t i = 0; i < message->size(); ++i) msg |= uint32_t((*message)[i]) << (8 * i);
        self->m_Proc(self, MIM_DATA, self->m_pContext, msg, static_cast<uintptr_t>(stamp * 1000));
    }

    std::unique_ptr<RtMidiIn> m_pIn;
    CMidiInProc m_Proc;
    void* m_pContext;
    std::atomic<bool> m_bStarted{false};
};
}  // namespace

CRtMidiSystem::CRtMidiSystem() {
    try {
        RtMidiOut out(RtMidi::LINUX_ALSA, kClientName);
        for (unsigned i = 0, n = out.getPortCount(); i < n; ++i)
            m_OutNames.push_back(out.getPortName(i));
    } catch (const RtMidiError& e) {
        m_strOutError = e.getMessage();
    }
    try {
        RtMidiIn in(RtMidi::LINUX_ALSA, kClientName);
        for (unsigned i = 0, n = in.getPortCount(); i < n; ++i)
            m_InNames.push_back(in.getPortName(i));
    } catch (const RtMidiError& e) {
        m_strInError = e.getMessage();
    }
}

CRtMidiSystem::~CRtMidiSystem() {
    if (m_pSynth) m_pSynth->Close();
}

unsigned CRtMidiSystem::OutputCount() {
    return 2 + static_cast<unsigned>(m_OutNames.size());
}

unsigned CRtMidiSystem::InputCount() {
    return 1 + static_cast<unsigned>(m_InNames.size());
}

CMidiResult CRtMidiSystem::OutputCaps(unsigned i, MIDIOUTCAPS& caps) {
    if (i >= OutputCount()) return CMidiResult::Error(kBadDeviceIdText, 2);
    caps = MIDIOUTCAPS{};
    caps.szPname = i == 0   ? Shorten(std::string(kClientName) + " (virtual)")
                   : i == 1 ? kBuiltInName
                            : Shorten(m_OutNames[i - 2]);
    caps.wChannelMask = 0xFFFF;
    return {};
}

CMidiResult CRtMidiSystem::InputCaps(unsigned i, MIDIINCAPS& caps) {
    if (i >= InputCount()) return CMidiResult::Error(kBadDeviceIdText, 2);
    caps = MIDIINCAPS{};
    caps.szPname =
        i == 0 ? Shorten(std::string(kClientName) + " (virtual)") : Shorten(m_InNames[i - 1]);
    return {};
}

CMidiResult CRtMidiSystem::OpenOutput(unsigned i, std::unique_ptr<CMidiOutPort>& port) {
    if (i == ~0u) i = 1;  // no port chosen: the default device, the built-in synthesizer
    if (i >= OutputCount()) return CMidiResult::Error(kBadDeviceIdText, 2);
    if (i == 1) {
        if (!m_pSynth) {
            CMidiResult r = CFluidSynthPort::Open(m_pSynth);
            if (!r.Ok()) return r;
        }
        port = std::make_unique<CSharedOutPort>(m_pSynth.get());
        return {};
    }
    std::string error;
    try {
        auto out = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, kClientName);
        out->setErrorCallback(KeepError, &error);
        if (i == 0)
            out->openVirtualPort(kClientName);
        else
            out->openPort(i - 2, kClientName);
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
    if (i >= InputCount()) return CMidiResult::Error(kBadDeviceIdText, 2);
    // Without the sequencer's device every attempt fails alike, and the ALSA library writes
    // its complaint to standard error each time: the window tries again every few seconds
    // for a keyboard plugged in later, so the failure is given without trying.
    if (!m_strInError.empty() && ::access(kSequencerDevice, F_OK) != 0)
        return CMidiResult::Error(m_strInError);
    std::string error;
    try {
        auto in = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, kClientName);
        in->setErrorCallback(KeepError, &error);
        if (i == 0)
            in->openVirtualPort(kClientName);
        else
            in->openPort(i - 1, kClientName);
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
