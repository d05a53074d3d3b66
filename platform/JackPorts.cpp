// The JACK client's MIDI ports and the synthesizer through JACK.
#include "platform/JackPorts.h"

#include "platform/FluidSynthPort.h"
#include "platform/JackClient.h"

namespace {
constexpr const char* kServerStopped = "The JACK server has stopped.";
}  // namespace

CMidiResult CJackOutPort::Open(std::shared_ptr<CJackClient> client, const std::string& destination,
                               std::unique_ptr<CMidiOutPort>& port) {
    if (!client || !client->Alive()) return CMidiResult::Error(kServerStopped);
    // The route is made before the port exists, so on failure the caller's port is left untouched.
    if (CMidiResult r = client->RouteOut(destination); !r.Ok()) return r;
    port.reset(new CJackOutPort(std::move(client)));
    return {};
}

CJackOutPort::~CJackOutPort() {
    Close();
}

// The time is ignored: the message leaves in the next cycle that has room for it.
void CJackOutPort::Send(uint32_t message, double) {
    m_pClient->SendMidi(message);
}

CMidiResult CJackOutPort::Reset() {
    m_pClient->ResetMidi();
    return {};
}

CMidiResult CJackOutPort::Close() {
    // The destructor calls Close too, so a second call must do nothing. The client pointer is
    // kept, so Send and Reset still have an object to call.
    if (m_bClosed) return {};
    m_bClosed = true;
    // The notes off must reach the receiver before the connection goes.
    m_pClient->ResetMidi();
    // Waits at most 100 ms, so a stalled server cannot hold up closing for long.
    m_pClient->Drain(100);
    if (m_pClient->Alive()) m_pClient->RouteOut({});
    return {};
}

// A stopped client is not reconnected here; the caller gets the error.
CMidiResult CJackOutPort::Revive() {
    return m_pClient->Alive() ? CMidiResult{} : CMidiResult::Error(kServerStopped);
}

CMidiResult CJackInPort::Open(std::shared_ptr<CJackClient> client, const std::string& source,
                              CMidiInProc proc, void* context, std::unique_ptr<CMidiInPort>& port) {
    if (!client || !client->Alive()) return CMidiResult::Error(kServerStopped);
    if (CMidiResult r = client->RouteIn(source); !r.Ok()) return r;
    // Nothing is delivered yet: the receiver is installed by Start.
    port.reset(new CJackInPort(std::move(client), proc, context));
    return {};
}

CJackInPort::~CJackInPort() {
    Close();
}

CMidiResult CJackInPort::Start() {
    m_pClient->SetInput(m_Proc, m_pContext, this);
    return {};
}

CMidiResult CJackInPort::Stop() {
    // The route stays connected, so Start can resume with the same source.
    m_pClient->SetInput(nullptr, nullptr, nullptr);
    return {};
}

CMidiResult CJackInPort::Close() {
    // An empty client pointer marks the port as closed. Start and Stop use it unchecked, so
    // neither may follow Close.
    if (!m_pClient) return {};
    // Comes first, so no call with this port is running or can begin while the rest is taken down.
    m_pClient->SetInput(nullptr, nullptr, nullptr);
    if (m_pClient->Alive()) m_pClient->RouteIn({});
    m_pClient.reset();
    return {};
}

CMidiResult CJackSynthPort::Open(std::shared_ptr<CJackClient> client,
                                 std::unique_ptr<CMidiOutPort>& port) {
    if (!client || !client->Alive()) return CMidiResult::Error(kServerStopped);
    std::unique_ptr<CJackSynthPort> p(new CJackSynthPort);
    if (CMidiResult r =
            CFluidSynthPort::OpenHosted(client->SampleRate(), client->PeriodFrames(), p->m_pHosted);
        !r.Ok())
        return r;
    if (CMidiResult r = client->AttachSynth(p->m_pHosted.get()); !r.Ok()) return r;
    // Set only after the attach succeeded; on an earlier return Close finds no client and leaves
    // the client's synthesizer alone.
    p->m_pClient = std::move(client);
    p->m_pHostedPort = p->m_pHosted.get();
    p->m_pActive.store(p->m_pHostedPort);
    port = std::move(p);
    return {};
}

CJackSynthPort::~CJackSynthPort() {
    Close();
}

void CJackSynthPort::Send(uint32_t message, double timeMs) {
    // m_pActive is read once into a local, so the test and the call use the same port even if
    // Revive switches meanwhile. After Close it is null and messages are dropped.
    if (CMidiOutPort* port = m_pActive.load()) port->Send(message, timeMs);
}

void CJackSynthPort::SendNow(uint32_t message, double timeMs) {
    if (CMidiOutPort* port = m_pActive.load()) port->SendNow(message, timeMs);
}

double CJackSynthPort::LeadMs() const {
    CMidiOutPort* port = m_pActive.load();
    return port ? port->LeadMs() : 0;
}

void CJackSynthPort::StartSchedule() {
    if (CMidiOutPort* port = m_pActive.load()) port->StartSchedule();
}

CMidiResult CJackSynthPort::Reset() {
    if (CMidiOutPort* port = m_pActive.load()) return port->Reset();
    return {};
}

CMidiResult CJackSynthPort::Close() {
    // Detached first: the process callback must be done with the synthesizer before it is closed
    // below.
    if (m_pClient) m_pClient->AttachSynth(nullptr);
    m_pActive.store(nullptr);
    if (m_pFallback) m_pFallback->Close();
    if (m_pHosted) m_pHosted->Close();
    m_pClient.reset();
    return {};
}

CMidiResult CJackSynthPort::Revive() {
    CMidiOutPort* active = m_pActive.load();
    // Three cases need no switch: a closed port has nothing to revive, a port already on the
    // fallback passes the call on, and a live JACK client is fine as it is.
    if (!active) return {};
    if (active != m_pHostedPort) return active->Revive();
    if (m_pClient && m_pClient->Alive()) return {};
    // JACK went away: the synthesizer plays through PipeWire, PulseAudio or ALSA instead.
    m_pClient->AttachSynth(nullptr);
    // The hosted synthesizer is silenced but kept, since ThroughJack and later calls compare
    // against its pointer.
    m_pHosted->Reset();
    CMidiResult r = CFluidSynthPort::Open(m_pFallback);
    if (!r.Ok())
        return CMidiResult::Error(
            "The JACK server stopped and the built-in synthesizer found no other sound "
            "output: " +
            r.strText);
    // Switched only once the fallback is open. After a failure m_pActive still names the hosted
    // synthesizer, so the next Revive tries again.
    m_pActive.store(m_pFallback.get());
    return {};
}
