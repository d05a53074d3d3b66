// Sound as fast as the synthesizer allows through PulseAudio (or PipeWire's PulseAudio
// server): a server of the benchmark's own with a null sink, whose monitor is read back in
// blocks of 64 frames. The clock starts at the event and stops when the first block with a
// non-silent sample (above -80 dB) arrives, for
//   live:  a note sent to sound at once (an entered note, a note played through);
//   play:  a one-note score started as Play starts it;
//   cli:   "noteon" typed into FluidSynth's own command-line player on the same sink;
// medians and 95th percentiles of 15 runs in ms. Then the CPU of the program's process
// over 5 s while the synthesizer renders silence and over 5 s once it has gone idle, beside
// the CLI's over 5 s of silence.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pulse/simple.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "midi/GlobalPlayer.h"
#include "midi/ScorePlay.h"
#include "notation/MusicDoc.h"
#include "notation/Prompts.h"
#include "platform/FluidSynthPort.h"
#include "platform/RtMidiSystem.h"
#include "platform/TimerThread.h"
#include "tests/support/ScoreBuilder.h"

// Handed to both spawned programs, so the variables set with setenv beforehand reach them too.
extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kRuns = 15;

// pulseaudio with a null sink "bench", in a folder of its own.
class CPulseServer {
  public:
    // The environment is changed before the spawn because the child inherits it, and it stays
    // changed for this process, whose own PulseAudio clients must find the same server.
    CPulseServer() {
        m_Dir =
            std::filesystem::temp_directory_path() / ("lorvane-pulse-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Dir / "run");
        setenv("HOME", m_Dir.c_str(), 1);
        setenv("PULSE_RUNTIME_PATH", (m_Dir / "run").c_str(), 1);
        // This socket is the file the constructor waits for and Ok() looks for.
        setenv("PULSE_SERVER", ("unix:" + (m_Dir / "run" / "native").string()).c_str(), 1);
        // Staying in the foreground keeps m_nPid the id of the server itself, which the destructor
        // has to signal. The negative idle time stops the server from leaving while no client is
        // connected, and the sink's name is what CMonitor relies on for "bench.monitor".
        const char* argv[] = {"pulseaudio",
                              "-n",
                              "--daemonize=no",
                              "--exit-idle-time=-1",
                              "-L",
                              "module-null-sink sink_name=bench",
                              "-L",
                              "module-native-protocol-unix",
                              nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // posix_spawnp returns an error number on failure and may leave the pid unspecified, so it
        // is set to -1 for Ok() and the destructor to test.
        if (posix_spawnp(&m_nPid, "pulseaudio", &actions, nullptr, const_cast<char**>(argv),
                         environ) != 0)
            m_nPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // Waits at most 100 times 50 ms, 5 s in all, and goes on either way; Ok() then tells
        // whether the socket came.
        for (int i = 0; i < 100 && !std::filesystem::exists(m_Dir / "run" / "native"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ~CPulseServer() {
        if (m_nPid > 0) {
            kill(m_nPid, SIGTERM);
            // Waiting reaps the child and makes sure it has ended before its folder is deleted.
            waitpid(m_nPid, nullptr, 0);
        }
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }
    bool Ok() const { return m_nPid > 0 && std::filesystem::exists(m_Dir / "run" / "native"); }

  private:
    pid_t m_nPid = -1;
    std::filesystem::path m_Dir;
};

// Reads the sink's monitor and notes when sound first comes after being armed.
class CMonitor {
  public:
    CMonitor() {
        pa_sample_spec format{PA_SAMPLE_FLOAT32LE, 44100, 2};
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        // A frame is two 4-byte floats, so 64 frames are 512 bytes, about 1.45 ms at 44,100 Hz.
        // That block length limits how finely an onset can be timed.
        attr.fragsize = 64 * 8;
        m_pStream = pa_simple_new(nullptr, "bench", PA_STREAM_RECORD, "bench.monitor", "monitor",
                                  &format, nullptr, &attr, nullptr);
        // The thread starts only with an open stream, so Run() needs no null check.
        if (m_pStream) m_Thread = std::thread([this] { Run(); });
    }
    ~CMonitor() {
        // Run() looks at the flag between reads, so the join lasts until the pending read returns.
        // The stream may be freed only after that, since the thread still uses it.
        m_bQuit = true;
        if (m_Thread.joinable()) m_Thread.join();
        if (m_pStream) pa_simple_free(m_pStream);
    }
    bool Ok() const { return m_pStream != nullptr; }
    void Arm() {
        // The old time is cleared before arming. The other way round, Run() could store a new
        // onset in between and have it wiped out.
        m_nHeard = 0;
        m_bArmed = true;
    }
    // Ms from start to the first sound, or -1 when none came within 2 s.
    double WaitSound(Clock::time_point start) {
        const auto until = Clock::now() + std::chrono::seconds(2);
        // The polling step does not blur the result, because Run() takes the time itself when the
        // block arrives; this loop only learns of it later.
        while (m_nHeard.load() == 0 && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        const auto heard = m_nHeard.load();
        if (heard == 0) return -1;
        // The stored number is a steady_clock tick count since its epoch, so it is turned back
        // into a duration and the start's own offset is taken away.
        return std::chrono::duration<double, std::milli>(Clock::duration(heard) -
                                                         start.time_since_epoch())
            .count();
    }

  private:
    void Run() {
        float block[64 * 2];
        while (!m_bQuit) {
            // Blocks are read even while disarmed; otherwise old sound would queue up in the
            // stream and be taken for the next onset.
            if (pa_simple_read(m_pStream, block, sizeof block, nullptr) < 0) return;
            if (!m_bArmed) continue;
            for (float s : block)
                if (std::fabs(s) > 1e-4f) {
                    // The time is stored before disarming, so one Arm() yields one onset and later
                    // loud blocks leave it alone.
                    m_nHeard = Clock::now().time_since_epoch().count();
                    m_bArmed = false;
                    break;
                }
        }
    }
    pa_simple* m_pStream = nullptr;
    std::thread m_Thread;
    std::atomic<bool> m_bQuit{false}, m_bArmed{false};
    // Zero stands for nothing heard yet.
    std::atomic<Clock::rep> m_nHeard{0};
};

void Report(benchmark::State& state, const std::string& name, std::vector<double> ms) {
    // Runs without sound carry exactly the -1 that WaitSound() returns, so comparing for equality
    // finds them. If none is left, the counters are omitted.
    ms.erase(std::remove(ms.begin(), ms.end(), -1.0), ms.end());
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    // With all 15 runs present the median is element 7 of the sorted times, and the 95th
    // percentile is element 14 (15 * 0.95 = 14.25), the slowest run.
    state.counters[name + "_median_ms"] = ms[ms.size() / 2];
    state.counters[name + "_p95_ms"] =
        ms[std::min(ms.size() - 1, static_cast<size_t>(ms.size() * 0.95))];
}

// User plus system time in seconds, summed over all threads of this process, the monitor's reader
// included while one exists.
double SelfCpu() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + 1e-6 * (u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

double ProcessCpu(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The second field is the program's name in parentheses and may itself hold spaces or
    // parentheses, so parsing starts after the last one. Skipping ") " makes the state, field 3,
    // the first one read.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stod(field);
    return ticks / sysconf(_SC_CLK_TCK);
}

// Gives the last note time to fade and pass through the sink, so that its tail does not trigger
// the next armed measurement.
void Quiet() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
}

void BM_SoundLatencyThroughPulse(benchmark::State& state) {
    CScriptedPrompts prompts;
    CPromptsScope scope(&prompts);
    // Both variables are set before the output is opened further down.
    setenv("JACK_DEFAULT_SERVER", "lorvane-bench-none", 1);  // no JACK here
    setenv("LORVANE_AUDIO_DRIVER", "pulseaudio", 1);
    CPulseServer server;
    if (!server.Ok()) {
        state.SkipWithError("pulseaudio could not be started");
        return;
    }
    for (auto _ : state) {
        CRtMidiSystem midi;
        CTimerThread timer;
        CGlobalPlayer player(&midi, &timer);
        player.m_nOutputPort = 1;
        player.m_bClickTrack = 0;
        if (player.OpenOutput() != 1) {
            state.SkipWithError("the built-in synthesizer did not open");
            return;
        }
        std::vector<double> live, play, cli;
        {
            // This monitor ends with the block, so its reader thread adds nothing to the CPU
            // measured afterwards.
            CMonitor monitor;
            if (!monitor.Ok()) {
                state.SkipWithError("the sink's monitor could not be read");
                return;
            }
            Quiet();
            for (int run = 0; run < kRuns; ++run) {
                monitor.Arm();
                // Taken after arming and before the send, so the time spent inside SendLive counts
                // as latency.
                const auto start = Clock::now();
                // The keys climb from 60 to 71 and start again, so runs 12 to 14 repeat 60 to 62.
                player.SendLive(MidiMessage(0x90, 60 + run % 12, 110));
                live.push_back(monitor.WaitSound(start));
                // Controller 120 is MIDI's All Sound Off, which silences the note without its
                // release phase.
                player.SendLive(MidiMessage(0xB0, 120, 0));
                Quiet();
            }
            // The score is built and laid out once before the runs, so the play figures cover
            // PlayScore and what follows it, not this preparation.
            CMusicDoc score(nullptr, &player);
            score.m_nDefaultTempo = 120;
            AddTestNote(AddTestMeasure(score), 0, 0, NoteValue::Quarter, 0);
            score.RecalcLayout();
            CScorePlay& scorePlay = CScorePlay::Of(score, &player);
            for (int run = 0; run < kRuns; ++run) {
                monitor.Arm();
                const auto start = Clock::now();
                scorePlay.PlayScore(0, -1);
                play.push_back(monitor.WaitSound(start));
                player.StopPlayback();
                Quiet();
            }
        }
        player.OpenOutput();
        // CPU: rendering silence right after a note, then once idle.
        player.SendLive(MidiMessage(0xB0, 120, 0));
        double busy = SelfCpu();
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        // CPU seconds over a window of 2.5 s: 0.05 s used would be reported as 2 percent. Several
        // busy threads can take the figure above 100.
        busy = SelfCpu() - busy;
        // Together with the window before it, this makes 5.5 s of silence before the idle
        // measurement begins.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        double idle = SelfCpu();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        idle = SelfCpu() - idle;
        state.counters["rendering_cpu_percent"] = 100 * busy / 2.5;
        state.counters["idle_cpu_percent"] = 100 * idle / 5;
        {
            // The monitor's own stream takes a moment to settle: it starts well before.
            CMonitor monitor;
            std::this_thread::sleep_for(std::chrono::seconds(2));
            auto* synth = dynamic_cast<CFluidSynthPort*>(midi.SynthPort());
            // Recorded just before the note, so the latency below can be read knowing whether the
            // synthesizer was really paused. A port of another type gives 0.
            state.counters["paused_before_note"] = synth && synth->IsPaused() ? 1 : 0;
            monitor.Arm();
            const auto start = Clock::now();
            player.SendLive(MidiMessage(0x90, 64, 110));
            // A single measurement that bypasses Report(), so a note that was not heard appears as
            // -1.
            state.counters["after_idle_ms"] = monitor.WaitSound(start);
            player.SendLive(MidiMessage(0xB0, 120, 0));
        }
        player.DropOutput();

        // FluidSynth's own player, fed note ons on its standard input.
        const std::string font = FindSoundfont();
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
        // If the child kept its copy of the write end, its standard input would not reach end of
        // file when this process closes its own.
        posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"fluidsynth", "-a", "pulseaudio", "-q", font.c_str(), nullptr};
        pid_t pid = -1;
        const int spawned =
            posix_spawnp(&pid, "fluidsynth", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[0]);
        if (spawned == 0) {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            {
                CMonitor monitor;
                Quiet();
                for (int run = 0; run < kRuns; ++run) {
                    monitor.Arm();
                    // The text is put together before the clock starts, so only the write and the
                    // player's reaction are timed. Key and velocity match the live runs.
                    const std::string line = "noteon 0 " + std::to_string(60 + run % 12) + " 110\n";
                    const auto start = Clock::now();
                    if (write(pipeFds[1], line.data(), line.size()) < 0) break;
                    cli.push_back(monitor.WaitSound(start));
                    // The same All Sound Off as in the live runs, in the player's command syntax.
                    const std::string off = "cc 0 120 0\n";
                    if (write(pipeFds[1], off.data(), off.size()) < 0) break;
                    Quiet();
                }
            }
            // The counter runs from the process's start, so the reading before is subtracted to
            // leave out loading and the notes played.
            const double before = ProcessCpu(pid);
            std::this_thread::sleep_for(std::chrono::seconds(5));
            state.counters["cli_idle_cpu_percent"] = 100 * (ProcessCpu(pid) - before) / 5;
            close(pipeFds[1]);
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        // These calls stand outside the spawn check: if the player did not start, cli is empty and
        // its counters are left out while the others are still reported.
        Report(state, "live", live);
        Report(state, "play", play);
        Report(state, "cli", cli);
    }
}
// One iteration already holds all the repeated runs, and the results are in the counters; the
// benchmark's own time consists largely of the pauses.
BENCHMARK(BM_SoundLatencyThroughPulse)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace
