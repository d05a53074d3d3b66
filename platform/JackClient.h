// CJackClient: the program's one client of a running JACK server (never one it starts):
// a MIDI input "Lorvane Dictation:in", a MIDI output "Lorvane Dictation:out" and, while the
// built-in synthesizer plays through JACK, its two audio outputs, rendered in the client's
// own process callback so that a note that comes in sounds in the same period.
#pragma once
#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "midi/MidiPorts.h"

class CFluidSynthPort;

class CJackClient {
  public:
    // The client's name, as the server shows it.
    static constexpr const char* kClientName = "Lorvane Dictation";
    // Messages waiting for the next cycle at most; more are dropped (a flood of input).
    static constexpr unsigned kQueueSize = 4096;

    // Connects to the running server ($JACK_DEFAULT_SERVER or the default one) and
    // activates the MIDI ports; null with the reason when there is no server.
    static std::shared_ptr<CJackClient> Connect(std::string* why = nullptr);
    ~CJackClient();
    CJackClient(const CJackClient&) = delete;
    CJackClient& operator=(const CJackClient&) = delete;

    // False once the server has gone away; nothing is sent or received after that.
    bool Alive() const { return m_bAlive.load(std::memory_order_acquire); }
    // The full names of this client's MIDI ports.
    std::string InName() const { return m_strName + ":in"; }
    std::string OutName() const { return m_strName + ":out"; }
    // Other clients' MIDI ports: those that send (sources for "in") and those that take
    // (destinations for "out"), by their system names.
    std::vector<std::string> MidiSources() const;
    std::vector<std::string> MidiDestinations() const;
    // Connects "out" to a destination or a source to "in" (an empty name: none); the
    // connections made before by the program are undone first.
    CMidiResult RouteOut(const std::string& destination);
    CMidiResult RouteIn(const std::string& source);

    // Queues a short message for "out" (any thread); it leaves in the next cycle.
    void SendMidi(uint32_t message);
    // Queues all notes off and all sound off on every channel.
    void ResetMidi();
    // Waits, at most some milliseconds, until what is queued for "out" has left.
    void Drain(int ms);
    // The input's receiver: called on JACK's thread for every channel message (running
    // status resolved, system messages left out); null stops it. No call runs after
    // SetInput(nullptr, ...) returns.
    void SetInput(CMidiInProc proc, void* context, CMidiInPort* port);

    // Plays the synthesizer through two audio outputs connected to the system's playback
    // ports; null detaches it (no render runs after that returns).
    CMidiResult AttachSynth(CFluidSynthPort* synth);
    double SampleRate() const { return m_dRate; }
    int PeriodFrames() const { return m_nPeriod; }
    // Cycles run so far (tests, benchmarks).
    uint64_t Cycles() const { return m_nCycles.load(std::memory_order_acquire); }

  private:
    CJackClient() = default;
    static int OnProcess(jack_nframes_t frames, void* data);
    static void OnShutdown(jack_status_t code, const char* reason, void* data);
    void Process(jack_nframes_t frames);
    void ReadInput(jack_nframes_t frames);
    void WriteOutput(jack_nframes_t frames);
    void Deliver(uint32_t message);
    std::vector<std::string> Ports(const char* type, unsigned long flags) const;

    jack_client_t* m_pClient = nullptr;
    std::string m_strName;
    jack_port_t* m_pIn = nullptr;
    jack_port_t* m_pOut = nullptr;
    jack_port_t* m_pLeft = nullptr;
    jack_port_t* m_pRight = nullptr;
    double m_dRate = 48000;
    int m_nPeriod = 0;
    std::atomic<bool> m_bAlive{false};
    std::atomic<bool> m_bShutdown{false};  // the server told it went away
    std::atomic<uint64_t> m_nCycles{0};

    // Messages for "out": a ring written under m_QueueLock, read by the process thread.
    std::mutex m_QueueLock;
    uint32_t m_Queue[kQueueSize] = {};
    std::atomic<unsigned> m_nHead{0}, m_nTail{0};

    std::mutex m_InputLock;  // held while a message is delivered
    CMidiInProc m_InputProc = nullptr;
    void* m_pInputContext = nullptr;
    CMidiInPort* m_pInputPort = nullptr;
    uint8_t m_nRunningStatus = 0;

    std::mutex m_SynthLock;  // held while the synthesizer renders
    CFluidSynthPort* m_pSynth = nullptr;

    mutable std::mutex m_RouteLock;
    std::string m_strRoutedOut, m_strRoutedIn;
};
