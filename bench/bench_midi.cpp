// Playback benchmarks: lateness of the real timer thread against the ideal times
// of the music, side by side with a bare clock_nanosleep loop to absolute
// deadlines (the machine's floor); time to the first message of a long score;
// onset error of the built-in synthesizer in an offline rendering.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "midi/GlobalPlayer.h"
#include "midi/ManualClock.h"
#include "midi/ScorePlay.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Prompts.h"
#include "platform/FluidRenderer.h"
#include "platform/RecordingPort.h"
#include "platform/TimerThread.h"
#include "tests/support/ScoreBuilder.h"

namespace {
int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// Measures of one 480-tick beat holding four sixteenths, at a quick tempo, so the
// benchmark plays many events in a short time.
void BuildScore(CMusicDoc& score, int measures, int tempo) {
    score.m_nDefaultTempo = tempo;
    for (int m = 0; m < measures; ++m) {
        CMeasure* meas = AddTestMeasure(score);
        for (int& v : meas->m_Meter.m_nBeatValue) v = 0;
        meas->m_Meter.m_nBeatValue[0] = 480;
        for (int i = 0; i < 4; ++i) AddTestNote(meas, 0, 0, NoteValue::Sixteenth, (m + i) % 8 - 4);
    }
    score.RecalcLayout();
}

// Plays the score to the end on a timer; the messages recorded and the playback's start.
std::vector<CRecordedMessage> PlayThrough(CTimerService& timer, int measures, int tempo,
                                          double& start) {
    CRecordingMidiSystem midi(&timer);
    CGlobalPlayer player(&midi, &timer);
    player.m_nOutputPort = 0;
    CMusicDoc score(nullptr, &player);
    BuildScore(score, measures, tempo);
    CScorePlay& sp = CScorePlay::Of(score, &player);
    sp.PlayScore(0, -1);
    start = sp.StartMs();
    if (auto* manual = dynamic_cast<CManualClock*>(&timer)) {
        manual->RunUntilIdle();
    } else {
        while (player.m_bPlaying) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    player.JoinFeeder();
    std::vector<CRecordedMessage> out;
    for (const CRecordedMessage& m : midi.m_Recording.Messages())
        if (m.message != kResetMarker && (m.message & 0xF0) != 0xC0) out.push_back(m);
    return out;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
}

// Lateness (ms) of a bare loop sleeping to each of the deadlines (ms from now).
std::vector<double> FloorLateness(const std::vector<double>& deadlines) {
    std::vector<double> late;
    std::thread t([&] {
        CTimerThread::TuneForDeadlines();
        timespec base;
        clock_gettime(CLOCK_MONOTONIC, &base);
        double baseMs = base.tv_sec * 1e3 + base.tv_nsec / 1e6 + 1.0;
        for (double d : deadlines) {
            double at = baseMs + d;
            timespec ts;
            ts.tv_sec = static_cast<time_t>(at / 1e3);
            ts.tv_nsec = static_cast<long>((at - ts.tv_sec * 1e3) * 1e6);
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
            timespec now;
            clock_gettime(CLOCK_MONOTONIC, &now);
            late.push_back(now.tv_sec * 1e3 + now.tv_nsec / 1e6 - at);
        }
    });
    t.join();
    return late;
}
}  // namespace

// A score played in real time through the timer thread into the recording port.
static void BM_RealTimeLateness(benchmark::State& state) {
    CPromptsScope quiet(nullptr);
    const int measures = EnvInt("LORVANE_BENCH_MEASURES", 200), tempo = 240;
    for (auto _ : state) {
        CManualClock manual;
        double idealStart = 0;
        auto ideal = PlayThrough(manual, measures, tempo, idealStart);
        CTimerThread timer;
        double realStart = 0;
        auto real = PlayThrough(timer, measures, tempo, realStart);
        if (real.size() != ideal.size()) {
            state.SkipWithError("the real playback sent a different number of messages");
            return;
        }
        std::vector<double> late(real.size()), deadlines;
        for (size_t i = 0; i < real.size(); ++i) {
            late[i] = (real[i].ms - realStart) - (ideal[i].ms - idealStart);
            double d = ideal[i].ms - idealStart;
            if (deadlines.empty() || d != deadlines.back()) deadlines.push_back(d);
        }
        auto floor = FloorLateness(deadlines);
        state.counters["events"] = static_cast<double>(real.size());
        state.counters["p50_ms"] = Percentile(late, 0.5);
        state.counters["p99_ms"] = Percentile(late, 0.99);
        state.counters["max_ms"] = Percentile(late, 1.0);
        state.counters["first_ms"] = late.front();
        state.counters["last_ms"] = late.back();
        state.counters["floor_p50_ms"] = Percentile(floor, 0.5);
        state.counters["floor_p99_ms"] = Percentile(floor, 0.99);
        state.counters["floor_max_ms"] = Percentile(floor, 1.0);
    }
}
BENCHMARK(BM_RealTimeLateness)->Iterations(1)->Unit(benchmark::kSecond);

// From the play command to its return and to the first note of a 1,000-measure score.
static void BM_TimeToFirstMessage(benchmark::State& state) {
    CPromptsScope quiet(nullptr);
    CTimerThread timer;
    CRecordingMidiSystem midi(&timer);
    CGlobalPlayer player(&midi, &timer);
    player.m_nOutputPort = 0;
    CMusicDoc score(nullptr, &player);
    BuildScore(score, 1000, 72);
    CScorePlay& sp = CScorePlay::Of(score, &player);
    std::vector<double> firstNote;
    for (auto _ : state) {
        midi.m_Recording.Clear();
        double t0 = timer.NowMs();
        sp.PlayScore(0, -1);
        double returned = timer.NowMs();
        state.PauseTiming();
        std::vector<CRecordedMessage> sent;
        while ((sent = midi.m_Recording.Messages()).size() < 2)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        firstNote.push_back(sent[1].ms - t0);
        player.StopPlayback();
        benchmark::DoNotOptimize(returned);
        state.ResumeTiming();
    }
    state.counters["first_note_p50_ms"] = Percentile(firstNote, 0.5);
    state.counters["first_note_max_ms"] = Percentile(firstNote, 1.0);
}
BENCHMARK(BM_TimeToFirstMessage)->Unit(benchmark::kMicrosecond)->Iterations(50);

// Onset error of the offline synthesizer: one key at times that fall anywhere inside
// the synthesizer's blocks, against the same key rendered at time 0.
static void BM_SynthOnsetError(benchmark::State& state) {
    CPromptsScope quiet(nullptr);
    auto onset = [](const std::vector<int16_t>& s, size_t from, int rate) {
        double peak = 0;
        for (size_t i = from; i < std::min(s.size() / 2, from + size_t(rate) / 20); ++i)
            peak = std::max(peak, std::fabs(double(s[2 * i])));
        for (size_t i = from; i < s.size() / 2; ++i)
            if (std::fabs(double(s[2 * i])) > 0.02 * peak) return 1000.0 * i / rate;
        return -1.0;
    };
    for (auto _ : state) {
        CFluidRenderer ref;
        if (!ref.Load().Ok()) {
            state.SkipWithError("no soundfont");
            return;
        }
        const int rate = ref.SampleRate();
        auto r =
            ref.Render({{0, MidiMessage(0x90, 60, 126)}, {400, MidiMessage(0x80, 60, 0)}}, 100);
        double refOnset = onset(r, 0, rate);
        CFluidRenderer renderer;
        renderer.Load();
        std::vector<CRecordedMessage> notes;
        const int count = 40;
        for (int i = 0; i < count; ++i) {
            double t = 1.0 + i * 1500.37;  // drifts through every phase of a block
            notes.push_back({t, MidiMessage(0x90, 60, 126)});
            notes.push_back({t + 150, MidiMessage(0x80, 60, 0)});
        }
        auto s = renderer.Render(notes, 200);
        std::vector<double> err;
        for (int i = 0; i < count; ++i) {
            double t = 1.0 + i * 1500.37;
            double found =
                onset(s, static_cast<size_t>((t - 20 > 0 ? t - 20 : 0) * rate / 1000), rate);
            err.push_back(std::fabs(found - t - refOnset));
        }
        state.counters["p50_ms"] = Percentile(err, 0.5);
        state.counters["max_ms"] = Percentile(err, 1.0);
    }
}
BENCHMARK(BM_SynthOnsetError)->Iterations(1)->Unit(benchmark::kMillisecond);
