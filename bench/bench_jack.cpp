// Sound as fast as the synthesizer allows, measured on a JACK server of the benchmark's own
// (dummy driver, 48 kHz, 128 frames): the clock starts at the event and stops at the first
// non-silent sample that a second client reads back from the synthesizer's output port.
//   live:  a note sent to sound at once (an entered note's sound), in frames;
//   thru:  a note-on played into "Lorvane Dictation:in" with MIDI thru to the synthesizer;
//   cli:   the same note-on into FluidSynth's own command-line player, beside it;
// each as median and 95th percentile of 15 runs, in milliseconds, with the period (2.67 ms)
// as the floor. Then the CPU the program's process uses over 5 s of silence after the
// synthesizer has gone idle, against 5 s while it still renders; and the CPU and wall time
// of rendering an exercise to a WAV with the tool (goal: CPU at most 1.2 times wall), and a
// flood of note ons that must leave nothing held or sounding.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "midi/GlobalPlayer.h"
#include "notation/Prompts.h"
#include "platform/FluidSynthPort.h"
#include "platform/JackClient.h"
#include "platform/JackLibrary.h"
#include "platform/JackPorts.h"
#include "platform/RtMidiSystem.h"
#include "platform/TimerThread.h"
#include "tests/support/JackServer.h"

extern char** environ;

namespace {
constexpr int kRuns = 15;
double Ms(double frames) {
    return frames * 1000.0 / CJackServer::kRate;
}

void Report(benchmark::State& state, const char* name, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters[std::string(name) + "_median_ms"] = ms[ms.size() / 2];
    state.counters[std::string(name) + "_p95_ms"] =
        ms[std::min(ms.size() - 1, static_cast<size_t>(ms.size() * 0.95))];
}

// Waits for the reverb's tail to die away, then forgets the sound heard.
void Quiet(CJackTester& tester) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    tester.ResetSound();
}

// The player listens to the test keyboard's JACK port with thru on, and sounds on the
// built-in synthesizer; false when the synthesizer does not open.
bool ListenToTheKeys(CGlobalPlayer& player) {
    player.m_nOutputPort = 1;
    for (unsigned i = 0; i < player.m_InputDevices.size(); ++i)
        if (player.m_InputDevices[i].szPname == CRtMidiSystem::JackEntry("tester:keys"))
            player.m_nInputPort = i;
    player.m_bThru = 1;
    player.ResumeInput();
    return player.OpenOutput() == 1;
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + 1e-6 * (u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

void BM_SoundLatencyThroughJack(benchmark::State& state) {
    CScriptedPrompts prompts;
    CPromptsScope scope(&prompts);
    CJackServer server;
    if (!server.Why().empty()) {
        state.SkipWithError(server.Why().c_str());
        return;
    }
    for (auto _ : state) {
        CJackTester keys;
        CJackTester tester("listener");
        CRtMidiSystem midi;
        midi.Refresh();
        CTimerThread timer;
        CGlobalPlayer player(&midi, &timer);
        if (!ListenToTheKeys(player)) {
            state.SkipWithError("the built-in synthesizer did not open");
            return;
        }
        tester.Connect("Lorvane Dictation:synth_left", "listener:ears");
        Quiet(tester);
        std::vector<double> live, thru, cli;
        for (int run = 0; run < kRuns; ++run) {
            const jack_nframes_t sent = tester.FrameTime();
            player.SendLive(MidiMessage(0x90, 60 + run % 12, 110));
            CJackTester::WaitFor([&] { return tester.FirstSound() != 0; });
            live.push_back(Ms(double(tester.FirstSound() - sent)));
            player.SendLive(MidiMessage(0xB0, 120, 0));
            Quiet(tester);
        }
        for (int run = 0; run < kRuns; ++run) {
            const jack_nframes_t sent = tester.FrameTime();
            keys.Play({0x90, static_cast<uint8_t>(60 + run % 12), 110});
            CJackTester::WaitFor([&] { return tester.FirstSound() != 0; });
            thru.push_back(Ms(double(tester.FirstSound() - sent)));
            keys.Play({0xB0, 120, 0});
            Quiet(tester);
        }
        // Quiet: after the idle time the synthesizer stops rendering.
        auto* synth = dynamic_cast<CJackSynthPort*>(midi.SynthPort());
        double cpuBusy = CpuSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        cpuBusy = CpuSeconds() - cpuBusy;
        CJackTester::WaitFor([&] { return synth && synth->Hosted()->IsIdle(); }, 10000);
        double cpuIdle = CpuSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        cpuIdle = CpuSeconds() - cpuIdle;
        state.counters["rendering_cpu_percent"] = 100 * cpuBusy / 2;
        state.counters["idle_cpu_percent"] = 100 * cpuIdle / 2;
        // Waking from idle: the next live note.
        {
            const jack_nframes_t sent = tester.FrameTime();
            player.SendLive(MidiMessage(0x90, 64, 110));
            CJackTester::WaitFor([&] { return tester.FirstSound() != 0; });
            state.counters["after_idle_ms"] = Ms(double(tester.FirstSound() - sent));
            player.SendLive(MidiMessage(0xB0, 120, 0));
        }
        player.m_bThru = 0;
        player.SuspendInput();
        player.DropOutput();
        // FluidSynth's own player on the same server, as the floor.
        const std::string font = FindSoundfont();
        const char* argv[] = {"fluidsynth",
                              "-a",
                              "jack",
                              "-m",
                              "jack",
                              "-i",
                              "-s",
                              "-o",
                              "audio.period-size=128",
                              "-r",
                              "48000",
                              "-o",
                              "midi.jack.id=fscli",
                              "-o",
                              "audio.jack.id=fscli",
                              font.c_str(),
                              nullptr};
        pid_t pid = -1;
        if (posix_spawnp(&pid, "fluidsynth", nullptr, nullptr, const_cast<char**>(argv), environ) ==
            0) {
            bool up = CJackTester::WaitFor(
                [&] {
                    return keys.Connect("tester:keys", "fscli:midi_00") ||
                           keys.Connect("tester:keys", "fscli-midi:midi_00");
                },
                10000);
            up = up && CJackTester::WaitFor(
                           [&] { return tester.Connect("fscli:left", "listener:ears"); }, 5000);
            Quiet(tester);
            for (int run = 0; up && run < kRuns; ++run) {
                const jack_nframes_t sent = tester.FrameTime();
                keys.Play({0x90, static_cast<uint8_t>(60 + run % 12), 110});
                CJackTester::WaitFor([&] { return tester.FirstSound() != 0; });
                cli.push_back(Ms(double(tester.FirstSound() - sent)));
                keys.Play({0xB0, 120, 0});
                Quiet(tester);
            }
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        Report(state, "live", live);
        Report(state, "thru", thru);
        Report(state, "cli", cli);
        state.counters["period_ms"] = Ms(CJackServer::kPeriod);
    }
}
BENCHMARK(BM_SoundLatencyThroughJack)->Iterations(1)->Unit(benchmark::kMillisecond);

// A flood: 10,000 note ons a second for ten seconds into "Lorvane Dictation:in" with thru to
// the built-in synthesizer, no note off among them; then the input goes. Counted: the keys
// still held after the input went (should be 0) and the voices still sounding (in their
// release) one and five seconds later (should end at 0).
void BM_FloodOfNoteOns(benchmark::State& state) {
    CScriptedPrompts prompts;
    CPromptsScope scope(&prompts);
    CJackServer server;
    if (!server.Why().empty()) {
        state.SkipWithError(server.Why().c_str());
        return;
    }
    for (auto _ : state) {
        CJackTester keys;
        CRtMidiSystem midi;
        midi.Refresh();
        CTimerThread timer;
        CGlobalPlayer player(&midi, &timer);
        if (!ListenToTheKeys(player)) {
            state.SkipWithError("the built-in synthesizer did not open");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 100000; ++i) {
            keys.Play({0x90, static_cast<uint8_t>(21 + i % 88), static_cast<uint8_t>(1 + i % 127)});
            if (i % 100 == 99)
                std::this_thread::sleep_until(start + std::chrono::microseconds(100 * (i + 1)));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        state.counters["held_keys_before_close"] = static_cast<double>(player.GetHeldKeys().size());
        player.SuspendInput();  // the port goes
        auto* synth = dynamic_cast<CJackSynthPort*>(midi.SynthPort());
        std::this_thread::sleep_for(std::chrono::seconds(1));
        state.counters["held_keys_after"] = static_cast<double>(player.GetHeldKeys().size());
        state.counters["voices_after_1s"] = synth ? synth->Hosted()->ActiveVoices() : -1;
        std::this_thread::sleep_for(std::chrono::seconds(4));
        state.counters["voices_after_5s"] = synth ? synth->Hosted()->ActiveVoices() : -1;
        player.m_bThru = 0;
        player.DropOutput();
    }
}
BENCHMARK(BM_FloodOfNoteOns)->Iterations(1)->Unit(benchmark::kMillisecond);

// `lorvane play EXERCISE -o X.wav`: CPU seconds over wall seconds of the tool's run.
void BM_WavRenderCpu(benchmark::State& state) {
    const std::string tool = std::string(LORVANE_BIN_DIR) + "/lorvane";
    const std::string exercise = std::string(LORVANE_BIN_DIR) +
                                 "/../exercises/library/4 Chorale Dictation/Four-Part "
                                 "Chorales.lvq/01 Tonic, Subdominant and Dominant in C.lvq";
    const std::string wav = "/tmp/lorvane-bench-" + std::to_string(getpid()) + ".wav";
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const char* argv[] = {tool.c_str(), "play", exercise.c_str(), "-o", wav.c_str(), nullptr};
        rusage before{}, after{};
        getrusage(RUSAGE_CHILDREN, &before);
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = -1;
        if (posix_spawn(&pid, tool.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) !=
            0) {
            state.SkipWithError("the tool did not start");
            return;
        }
        waitpid(pid, nullptr, 0);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        getrusage(RUSAGE_CHILDREN, &after);
        auto seconds = [](const timeval& t) { return t.tv_sec + 1e-6 * t.tv_usec; };
        cpu += seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) -
               seconds(before.ru_stime);
    }
    std::filesystem::remove(wav);
    state.counters["cpu_over_wall"] = wall > 0 ? cpu / wall : 0;
    state.counters["cpu_s"] = cpu / state.iterations();
    state.counters["wall_s"] = wall / state.iterations();
}
BENCHMARK(BM_WavRenderCpu)->Iterations(10)->Unit(benchmark::kMillisecond);
}  // namespace
