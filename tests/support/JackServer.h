// A JACK server of the test's own on the dummy driver (each fixture its own name, stopped
// at the end), and a second client that plays a keyboard into the program's ports and
// listens to what comes out: MIDI with the frame it arrived at, and the first non-silent
// frame of an audio input.
#pragma once
#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Starts `jackd -n NAME -d dummy -r 48000 -p 128` and points JACK_DEFAULT_SERVER at it.
class CJackServer {
  public:
    static constexpr int kRate = 48000;
    static constexpr int kPeriod = 128;
    CJackServer();
    ~CJackServer();
    // Empty when the server runs, else why not (jackd missing: the test skips).
    const std::string& Why() const { return m_strWhy; }
    // Stops the server now (a server that dies under the program).
    void Kill();

  private:
    int m_nPid = -1;
    std::string m_strName, m_strWhy;
};

struct CHeardMidi {
    jack_nframes_t frame;  // the server's frame time of the message
    uint32_t message;
};

class CJackTester {
  public:
    // A client ("tester" unless named) with a MIDI output "keys", a MIDI input "heard" and
    // an audio input "ears". Keys and ears on two clients keep the graph free of a loop
    // (which JACK would break with a period's delay).
    explicit CJackTester(const char* name = "tester");
    ~CJackTester();
    bool Ok() const { return m_pClient != nullptr; }
    // Queues raw bytes as one MIDI event for the next cycle.
    void Play(std::vector<uint8_t> bytes);
    // Renames the "keys" port to a new short name (the server tells every client).
    bool RenameKeys(const std::string& name);
    // Connects two ports by name.
    bool Connect(const std::string& from, const std::string& to);
    std::vector<CHeardMidi> Heard();
    // Below this a sample counts as silence (-80 dB: the synthesizer's effects keep a tiny
    // offset against denormal numbers even with nothing sounding).
    static constexpr float kSilence = 1e-4f;
    // The first frame where the audio input was not silent, 0 before.
    jack_nframes_t FirstSound() const { return m_nFirstSound.load(); }
    void ResetSound() { m_nFirstSound.store(0); }
    jack_nframes_t FrameTime() const;
    // Waits until the condition holds, at most some milliseconds.
    static bool WaitFor(const std::function<bool()>& condition, int ms = 3000);

  private:
    static int OnProcess(jack_nframes_t frames, void* data);
    jack_client_t* m_pClient = nullptr;
    jack_port_t *m_pKeys = nullptr, *m_pHeard = nullptr, *m_pEars = nullptr;
    std::mutex m_Lock;
    std::vector<std::vector<uint8_t>> m_ToPlay;
    std::vector<CHeardMidi> m_Heard;
    std::atomic<jack_nframes_t> m_nFirstSound{0};
};
