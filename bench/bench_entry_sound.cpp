// Hearing what is written: from the key command that enters a note (a letter name, with
// Auto Entry) to its note on leaving the output port, on a document with the real timer
// thread and an output that stamps each message with the steady clock as it arrives.
// Goal: under 5 ms.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>

#include "app/CommandTable.h"
#include "app/TesmaraApp.h"
#include "app/TesmaraDoc.h"
#include "midi/GlobalPlayer.h"
#include "notation/Prompts.h"
#include "platform/TimerThread.h"
#include "tests/support/ScoreBuilder.h"

namespace {
using Clock = std::chrono::steady_clock;

// An output that remembers when its last note on arrived.
class CStampingPort : public CMidiOutPort {
  public:
    void Send(uint32_t message, double) override {
        if ((message & 0xF0) == 0x90 && ((message >> 16) & 0x7F) > 0)
            m_LastNoteOn.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
    }
    CMidiResult Reset() override { return {}; }
    CMidiResult Close() override { return {}; }
    std::atomic<Clock::rep> m_LastNoteOn{0};
};

class CStampingSystem : public CMidiSystem {
  public:
    unsigned OutputCount() override { return 1; }
    CMidiResult OutputCaps(unsigned, MIDIOUTCAPS& caps) override {
        caps.szPname = "Stamping port";
        return {};
    }
    unsigned InputCount() override { return 0; }
    CMidiResult InputCaps(unsigned, MIDIINCAPS&) override {
        return CMidiResult::Error(kBadDeviceIdText);
    }
    CMidiResult OpenOutput(unsigned, std::unique_ptr<CMidiOutPort>& port) override {
        auto p = std::make_unique<CStampingPort>();
        m_pPort = p.get();
        port = std::move(p);
        return {};
    }
    CMidiResult OpenInput(unsigned, CMidiInProc, void*, std::unique_ptr<CMidiInPort>&) override {
        return CMidiResult::Error(kBadDeviceIdText);
    }
    CStampingPort* m_pPort = nullptr;
};

class CSilentPrompts : public CPrompts {
  public:
    void Message(const std::string&, EPromptIcon) override {}
    EPromptAnswer YesNo(const std::string&, EPromptIcon, const std::string&) override {
        return EPromptAnswer::Yes;
    }
    EPromptAnswer OkCancel(const std::string&, EPromptIcon) override { return EPromptAnswer::Ok; }
    EPromptAnswer YesNoCancel(const std::string&, EPromptIcon) override {
        return EPromptAnswer::Yes;
    }
};
}  // namespace

static void BM_NoteEntryToSound(benchmark::State& state) {
    CSilentPrompts prompts;
    CPromptsScope scope(&prompts);
    CTimerThread timer;
    CStampingSystem midi;
    CGlobalPlayer player(&midi, &timer);
    CTesmaraApp app;
    CTesmaraDoc doc(&app, &player);
    CMusicDoc& answer = *doc.m_pAnswer;
    // A 2,000-measure answer; each letter fills a quarter and the cursor moves on (three
    // runs of 2,000 entries fill 1,500 measures).
    for (int i = 0; i < 2000; ++i) AddTestMeasure(answer, 1);
    answer.LinkChildren();
    answer.RecalcLayoutAll();
    answer.m_Cursor.SetCursor(0, 0, 0);
    static const int kLetters[] = {ID_LETTER_C, ID_LETTER_E, ID_LETTER_G, ID_LETTER_E};
    int k = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        doc.OnCommand(kLetters[k++ % 4]);
        const Clock::rep heard = midi.m_pPort ? midi.m_pPort->m_LastNoteOn.load() : 0;
        const double ms = std::chrono::duration<double, std::milli>(Clock::duration(heard) -
                                                                    start.time_since_epoch())
                              .count();
        state.SetIterationTime(ms > 0 ? ms / 1000.0 : 0.0);
    }
}
BENCHMARK(BM_NoteEntryToSound)
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
