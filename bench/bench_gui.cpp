// The window: start-up to the first painted exercise (a new window in a running process;
// scripts/bench_startup.py measures the cold start of the whole program), opening an
// exercise from the browser, one repaint of the view with 40 measures visible, and the
// time from the Space key to the first MIDI message.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <chrono>
#include <memory>
#include <thread>

#include "app/SettingsStore.h"
#include "app/TesmaraDoc.h"
#include "gui/DictationApp.h"
#include "gui/DriveView.h"
#include "gui/MainFrame.h"
#include "gui/TesmaraView.h"
#include "midi/GlobalPlayer.h"
#include "notation/Prompts.h"
#include "platform/MusicFont.h"
#include "platform/RecordingPort.h"
#include "source/ExerciseCompiler.h"

namespace {

const QString kLibrary = QString(LORVANE_BIN_DIR) + "/../exercises/library/";
const QString kMelody = kLibrary + "2 Melodic Dictation/1 Treble Clef.lvq/01 C Major, Stepwise.lvq";
const QString kChorale =
    kLibrary + "4 Chorale Dictation/Four-Part Chorales.lvq/04 Pivot-Chord Modulation, C to G.lvq";

// A program run with a recording output, no splash and settings in memory.
struct CRun {
    CScriptedPrompts prompts;
    CPromptsScope promptsScope{&prompts};
    CMemorySettings settings;
    CRecordingMidiSystem* midi = nullptr;
    QTemporaryDir home;
    std::unique_ptr<CDictationApp> app;

    explicit CRun(const QString& file = {}) {
        static int argc = 1;
        static char name[] = "bench_gui";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            new QApplication(argc, argv);  // lives to the end of the process
            CMusicFont::Load();
        }
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        settings.m_Values[{"MIDISettings", "OutputPort"}] = 0;
        CStartOptions o;
        o.bSplash = false;
        o.bUsePrompts = false;
        o.strDataFolder = LORVANE_BIN_DIR;
        o.strFile = file;
        auto recording = std::make_unique<CRecordingMidiSystem>();
        midi = recording.get();
        o.pMidi = std::move(recording);
        o.pSettings = &settings;
        app = std::make_unique<CDictationApp>(std::move(o));
    }
    CTesmaraView& View() { return *app->Frame().View(); }
    // Runs the event loop until the view has painted an open exercise.
    void WaitForPaint(int paintsBefore) {
        while (View().PaintCount() == paintsBefore || app->Doc().m_pAnswer->GetMeasureCount() == 0)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

void BM_WindowStartToFirstPaintedExercise(benchmark::State& state) {
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        CRun run(kChorale);
        run.WaitForPaint(0);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_WindowStartToFirstPaintedExercise)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

void BM_OpenExerciseFromBrowser(benchmark::State& state) {
    CRun run;
    // No exercise yet: the window's first paint is all there is to wait for.
    while (run.View().PaintCount() == 0) QApplication::processEvents(QEventLoop::AllEvents, 5);
    CDriveView& tree = *run.app->Frame().Browser();
    // The two exercises are opened in turn, each a double click of its item.
    QList<QTreeWidgetItem*> items;
    for (const QString& name :
         {QString("01 C Major, Stepwise"), QString("04 Pivot-Chord Modulation, C to G")})
        items << tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    int i = 0;
    for (auto _ : state) {
        QTreeWidgetItem* item = items[i++ % 2];
        QElapsedTimer clock;
        clock.start();
        tree.setCurrentItem(item);
        const int before = run.View().PaintCount();
        tree.OpenSelected();
        run.View().repaint();
        run.WaitForPaint(before);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_OpenExerciseFromBrowser)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RepaintFortyMeasures(benchmark::State& state) {
    // Forty narrow measures of a four-part texture on two staffs.
    std::string source =
        "meter 4/4\nkey D major\nstaff 1 clef treble\nstaff 2 clef bass\nwidth 100\n"
        "voices all\n";
    std::string s, a, t, b;
    for (int m = 0; m < 40; ++m) {
        s += "A4:4 B4 C#5 D5 | ";
        a += "F#4:4 G4 A4 A4 | ";
        t += "D4:4 D4 E4 F#4 | ";
        b += "D3:4 G2 A2 D3 | ";
    }
    source += "soprano: " + s + "\nalto: " + a + "\ntenor: " + t + "\nbass: " + b + "\n";
    CompileResult r = CExerciseCompiler::CompileText(source, "forty.lvs");
    if (!r.ok) {
        state.SkipWithError(r.errors.empty() ? "compile failed" : r.errors[0].message.c_str());
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("forty.lvq");
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<qint64>(r.bytes.size()));
    out.close();
    CRun run(path);
    run.app->Frame().resize(4400, 700);
    run.WaitForPaint(0);
    const int visible = run.View().viewport()->width();
    for (auto _ : state) run.View().viewport()->repaint();
    state.counters["visible_px"] = visible;
}
BENCHMARK(BM_RepaintFortyMeasures)->Unit(benchmark::kMillisecond);

void BM_SpaceToFirstMidiMessage(benchmark::State& state) {
    CRun run(kMelody);
    run.WaitForPaint(0);
    CGlobalPlayer& player = run.app->Player();
    for (auto _ : state) {
        run.midi->m_Recording.Clear();
        const auto start = std::chrono::steady_clock::now();
        QTest::keyClick(&run.View(), Qt::Key_Space);
        while (run.midi->m_Recording.Messages().empty()) std::this_thread::yield();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        QTest::keyClick(&run.View(), Qt::Key_Space);  // stops it
        if (player.m_bPlaying.load()) state.SkipWithError("Space did not stop the playback");
    }
}
BENCHMARK(BM_SpaceToFirstMidiMessage)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

}  // namespace
