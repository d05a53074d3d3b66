// The test's JACK server and keyboard client.
#include "tests/support/JackServer.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <jack/midiport.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/JackLibrary.h"

// Runs a private jackd process for the tests and a client that exchanges MIDI and audio with
// whatever is connected to it. The CJackServer constructor puts the server's name in the
// environment, so it has to run before a CJackTester or any other client that opens the default
// server. On the tester's side, Play fills a queue that OnProcess empties on JACK's thread in its
// next cycle, and OnProcess collects the incoming messages that Heard copies out. m_Lock guards
// both lists, while the first sounding frame is an atomic read without it.
extern char** environ;

namespace {
bool HaveJackd() {
    return access("/usr/bin/jackd", X_OK) == 0;
}
int g_nServers = 0;
}  // namespace

CJackServer::CJackServer() {
    if (!HaveJackd()) {
        m_strWhy = "jackd is not installed (package jackd2)";
        return;
    }
    std::string why;
    if (!CJackLibrary::Get(&why)) {
        m_strWhy = why;
        return;
    }
    // The process id separates test programs running at once, the counter separates servers within
    // one: process 4321 names its first server lorvane-test-4321-1.
    m_strName = "lorvane-test-" + std::to_string(getpid()) + "-" + std::to_string(++g_nServers);
    // Set before the spawn, because jackd gets this environment through environ and the probe
    // client below finds the server by the default name.
    setenv("JACK_DEFAULT_SERVER", m_strName.c_str(), 1);
    setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    const std::string rate = std::to_string(kRate), period = std::to_string(kPeriod);
    const char* argv[] = {"jackd",      "-n", m_strName.c_str(), "-d",   "dummy", "-r",
                          rate.c_str(), "-p", period.c_str(),    nullptr};
    // Servers starting at the same moment (tests run in parallel) race for JACK's shared
    // registry, and the loser exits at once: it is started again after a pause.
    for (int attempt = 0; attempt < 5; ++attempt) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int r = posix_spawn(&pid, "/usr/bin/jackd", &actions, nullptr,
                                  const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (r != 0) {
            m_strWhy = "jackd could not be started";
            return;
        }
        m_nPid = pid;
        // Ready once a client can connect.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            // With WNOHANG the call gives 0 while jackd runs and its id once it has ended. That
            // also reaps it, so the id is dropped at once: Kill must not signal a number the
            // system may have given to another process. The break leaves only the waiting loop,
            // and the next attempt follows.
            if (waitpid(m_nPid, &status, WNOHANG) == m_nPid) {
                m_nPid = -1;
                break;
            }
            jack_status_t jackStatus{};
            if (jack_client_t* c =
                    Jack().jack_client_open("probe", JackNoStartServer, &jackStatus)) {
                Jack().jack_client_close(c);
                // m_strWhy is still empty here, which is how Why() reports success.
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (m_nPid > 0) break;  // it runs but takes no client
        // The pause grows with each attempt, and the process id spreads out programs that failed
        // together: attempt 2 in process 1000 waits 100 + 300 + 30 = 430 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(100 + 150 * attempt + getpid() % 97));
    }
    m_strWhy = "jackd did not come up";
    Kill();
}

CJackServer::~CJackServer() {
    Kill();
}

// Asks with SIGTERM, polls for up to five seconds, then forces the end with SIGKILL. Each way out
// has waited for the child, so no zombie stays, and the reset id makes a second call, such as the
// destructor's, do nothing.
void CJackServer::Kill() {
    if (m_nPid <= 0) return;
    kill(m_nPid, SIGTERM);
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (waitpid(m_nPid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(m_nPid, SIGKILL);
            waitpid(m_nPid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_nPid = -1;
}

CJackTester::CJackTester(const char* name) {
    jack_status_t status{};
    // A busy server may refuse a client for a moment after it came up.
    for (int attempt = 0; attempt < 50 && !m_pClient; ++attempt) {
        m_pClient = Jack().jack_client_open(name, JackNoStartServer, &status);
        if (!m_pClient) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!m_pClient) {
        std::fprintf(stderr, "jack_client_open(%s) failed: status 0x%x\n", name, unsigned(status));
        return;
    }
    // All three ports exist before jack_activate, since OnProcess uses their handles from its
    // first cycle on.
    m_pKeys =
        Jack().jack_port_register(m_pClient, "keys", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    m_pHeard =
        Jack().jack_port_register(m_pClient, "heard", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    m_pEars =
        Jack().jack_port_register(m_pClient, "ears", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    Jack().jack_set_process_callback(m_pClient, &CJackTester::OnProcess, this);
    Jack().jack_activate(m_pClient);
}

CJackTester::~CJackTester() {
    if (!m_pClient) return;
    // Ends the callbacks before the members they use are destroyed.
    Jack().jack_deactivate(m_pClient);
    Jack().jack_client_close(m_pClient);
}

int CJackTester::OnProcess(jack_nframes_t frames, void* data) {
    auto* self = static_cast<CJackTester*>(data);
    // The frame at which this cycle began. Event times and sample indexes count from there, so
    // adding them gives the server's frame time.
    const jack_nframes_t start = Jack().jack_last_frame_time(self->m_pClient);
    void* out = Jack().jack_port_get_buffer(self->m_pKeys, frames);
    // JACK does not empty a MIDI output buffer between cycles; it must be cleared even when
    // nothing is queued.
    Jack().jack_midi_clear_buffer(out);
    std::lock_guard<std::mutex> lock(self->m_Lock);
    for (const auto& bytes : self->m_ToPlay)
        Jack().jack_midi_event_write(out, 0, bytes.data(), bytes.size());
    self->m_ToPlay.clear();
    void* in = Jack().jack_port_get_buffer(self->m_pHeard, frames);
    for (uint32_t i = 0, n = Jack().jack_midi_get_event_count(in); i < n; ++i) {
        jack_midi_event_t ev{};
        if (Jack().jack_midi_event_get(&ev, in, i) != 0 || ev.size == 0) continue;
        uint32_t message = 0;
        // Packs up to three bytes with the status lowest: 90 3C 64 becomes 0x643C90. Further bytes
        // are dropped.
        for (size_t b = 0; b < ev.size && b < 3; ++b) message |= uint32_t(ev.buffer[b]) << (8 * b);
        self->m_Heard.push_back({start + ev.time, message});
    }
    const auto* ears =
        static_cast<const float*>(Jack().jack_port_get_buffer(self->m_pEars, frames));
    if (self->m_nFirstSound.load() == 0)
        for (jack_nframes_t f = 0; f < frames; ++f)
            if (std::fabs(ears[f]) > CJackTester::kSilence) {
                self->m_nFirstSound.store(start + f);
                break;
            }
    return 0;
}

void CJackTester::Play(std::vector<uint8_t> bytes) {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_ToPlay.push_back(std::move(bytes));
}

bool CJackTester::RenameKeys(const std::string& name) {
    // Not one of the program's functions: looked up in the library for the test alone.
    void* library = dlopen("libjack.so.0", RTLD_NOW | RTLD_LOCAL);
    using Rename = int (*)(jack_client_t*, jack_port_t*, const char*);
    auto rename = library ? reinterpret_cast<Rename>(dlsym(library, "jack_port_rename")) : nullptr;
    return rename && rename(m_pClient, m_pKeys, name.c_str()) == 0;
}

bool CJackTester::Connect(const std::string& from, const std::string& to) {
    // A pair already connected gives EEXIST, so it counts as false too.
    return Jack().jack_connect(m_pClient, from.c_str(), to.c_str()) == 0;
}

std::vector<CHeardMidi> CJackTester::Heard() {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Heard;
}

jack_nframes_t CJackTester::FrameTime() const {
    return Jack().jack_frame_time(m_pClient);
}

bool CJackTester::WaitFor(const std::function<bool()>& condition, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The condition is tested before the clock, so it gets a last try after the final sleep, and
    // one try even with ms at 0.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
