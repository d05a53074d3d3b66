// The MIDI ports of the program's JACK client as the player opens them: the output (its
// own port, or connected to another client's), the input (likewise) and the built-in
// synthesizer playing through JACK, which falls back to the other sound outputs when
// the server stops.
#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "midi/MidiPorts.h"

class CJackClient;
class CFluidSynthPort;

// "Lorvane Dictation:out", connected to a destination when one is named.
class CJackOutPort : public CMidiOutPort {
  public:
    static CMidiResult Open(std::shared_ptr<CJackClient> client, const std::string& destination,
                            std::unique_ptr<CMidiOutPort>& port);
    ~CJackOutPort() override;
    void Send(uint32_t message, double timeMs) override;
    CMidiResult Reset() override;
    // Silences every note, lets it leave, then lets go of the connection.
    CMidiResult Close() override;
    CMidiResult Revive() override;

  private:
    explicit CJackOutPort(std::shared_ptr<CJackClient> client) : m_pClient(std::move(client)) {}
    std::shared_ptr<CJackClient> m_pClient;
    bool m_bClosed = false;
};

// "Lorvane Dictation:in", connected from a source when one is named.
class CJackInPort : public CMidiInPort {
  public:
    static CMidiResult Open(std::shared_ptr<CJackClient> client, const std::string& source,
                            CMidiInProc proc, void* context, std::unique_ptr<CMidiInPort>& port);
    ~CJackInPort() override;
    CMidiResult Start() override;
    CMidiResult Stop() override;
    CMidiResult Close() override;

  private:
    CJackInPort(std::shared_ptr<CJackClient> client, CMidiInProc proc, void* context)
        : m_pClient(std::move(client)), m_Proc(proc), m_pContext(context) {}
    std::shared_ptr<CJackClient> m_pClient;
    CMidiInProc m_Proc;
    void* m_pContext;
};

// The built-in synthesizer rendered in the JACK client's cycle. When the server stops,
// the next Revive opens the synthesizer's own audio output instead and plays there.
class CJackSynthPort : public CMidiOutPort {
  public:
    static CMidiResult Open(std::shared_ptr<CJackClient> client,
                            std::unique_ptr<CMidiOutPort>& port);
    ~CJackSynthPort() override;
    void Send(uint32_t message, double timeMs) override;
    void SendNow(uint32_t message, double timeMs) override;
    double LeadMs() const override;
    void StartSchedule() override;
    CMidiResult Reset() override;
    CMidiResult Close() override;
    CMidiResult Revive() override;
    // The synthesizer rendered by JACK (benchmarks, tests).
    CFluidSynthPort* Hosted() const { return m_pHosted.get(); }
    // True while the sound goes through JACK.
    bool ThroughJack() const { return m_pActive.load() == m_pHostedPort; }

  private:
    CJackSynthPort() = default;
    std::shared_ptr<CJackClient> m_pClient;
    std::unique_ptr<CFluidSynthPort> m_pHosted;
    CMidiOutPort* m_pHostedPort = nullptr;
    std::unique_ptr<CMidiOutPort> m_pFallback;  // the synthesizer's own output, after JACK
    std::atomic<CMidiOutPort*> m_pActive{nullptr};
};
