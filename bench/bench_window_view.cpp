// The notation view with its measures wrapped into systems: wrapping 1,000 measures of a
// four-staff score, and a cursor key to the repainted view on that score (every note
// given, so the student's score holds them all) at actual size and at 200 %.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "app/CommandTable.h"
#include "app/SettingsStore.h"
#include "app/TesmaraApp.h"
#include "app/TesmaraDoc.h"
#include "gui/DictationApp.h"
#include "gui/MainFrame.h"
#include "gui/TesmaraView.h"
#include "notation/MusicDoc.h"
#include "notation/Prompts.h"
#include "platform/MusicFont.h"
#include "platform/RecordingPort.h"
#include "render/FixedTextMeasure.h"
#include "render/SystemLayout.h"
#include "source/ExerciseCompiler.h"

namespace {

// 1,000 measures of four voices on four staffs, every note given.
std::string ThousandMeasures() {
    std::string source =
        "meter 4/4\nkey D major\nstaff 1 clef treble\nstaff 2 clef treble\nstaff 3 clef bass\n"
        "staff 4 clef bass\nvoices all\n";
    // One line of text per voice, grown side by side. Four notes a measure in each of four voices
    // make 16,000 notes in all.
    std::string s, a, t, b;
    for (int m = 0; m < 1000; ++m) {
        s += "A4:4! B4! C#5! D5! | ";
        a += "F#4:4! G4! A4! A4! | ";
        t += "D4:4! D4! E4! F#4! | ";
        b += "D3:4! G2! A2! D3! | ";
    }
    return source + "soprano: " + s + "\nalto: " + a + "\ntenor: " + t + "\nbass: " + b + "\n";
}

// The compiled exercise in a file of its own.
struct CThousand {
    // Deletes the folder and the exercise in it when destroyed, so the object must outlive every
    // reader of path.
    QTemporaryDir dir;
    QString path;
    std::string error;
    // Compiles and writes the exercise. A compile failure leaves its message in error and path
    // empty, so callers test error first.
    CThousand() {
        CompileResult r = CExerciseCompiler::CompileText(ThousandMeasures(), "thousand.lvs");
        if (!r.ok) {
            error = r.errors.empty() ? "compile failed" : r.errors[0].message;
            return;
        }
        path = dir.filePath("thousand.lvq");
        // Closed by its destructor at the end of the constructor, so the bytes are on file before
        // a benchmark opens it.
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(reinterpret_cast<const char*>(r.bytes.data()),
                  static_cast<qint64>(r.bytes.size()));
    }
};

CThousand& Thousand() {
    // Built on the first call and kept until exit, so both benchmarks share one compilation.
    static CThousand t;
    return t;
}

void BM_WrapThousandMeasures(benchmark::State& state) {
    // This first call may compile the exercise, which stays outside the timed loop.
    if (!Thousand().error.empty()) {
        state.SkipWithError(Thousand().error.c_str());
        return;
    }
    CScriptedPrompts prompts;
    CPromptsScope scope(&prompts);
    CTesmaraApp app;
    CTesmaraDoc doc(&app);
    if (!doc.OnOpenDocument(Thousand().path.toStdString())) {
        state.SkipWithError("the exercise does not open");
        return;
    }
    CFixedTextMeasure metrics;
    // One layout object serves all iterations, so a wrap after the first starts from an object
    // already used.
    CSystemLayout systems;
    for (auto _ : state) {
        systems.Wrap(metrics, *doc.m_pAnswer, 1200, 600);
        benchmark::DoNotOptimize(systems.Systems().data());
    }
    state.counters["systems"] = static_cast<double>(systems.Systems().size());
}
BENCHMARK(BM_WrapThousandMeasures)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A cursor key (Right, then Left, in turn) to the view's next paint; the argument is the
// zoom in percent.
void BM_KeystrokeToRepaintedWrappedView(benchmark::State& state) {
    if (!Thousand().error.empty()) {
        state.SkipWithError(Thousand().error.c_str());
        return;
    }
    CScriptedPrompts prompts;
    CPromptsScope promptsScope(&prompts);
    // Declared before the application, which holds a pointer to it, and so destroyed after it.
    CMemorySettings settings;
    settings.m_Values[{"MIDISettings", "OutputPort"}] = 0;
    settings.m_Values[{"View", "WrapSystems"}] = 1;
    settings.m_Values[{"View", "Zoom"}] = static_cast<int>(state.range(0));
    QTemporaryDir home;
    // Set before the application is built, so that data looked up through this variable lands in
    // the temporary folder and not in the user's own.
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    CStartOptions o;
    o.bSplash = false;
    o.bUsePrompts = false;
    o.strDataFolder = LORVANE_BIN_DIR;
    o.strFile = Thousand().path;
    o.pMidi = std::make_unique<CRecordingMidiSystem>();
    o.pSettings = &settings;
    CDictationApp run(std::move(o));
    run.Frame().resize(1280, 800);
    run.Frame().show();
    CTesmaraView& view = *run.Frame().View();
    // Waits for both a first paint and a loaded score, since a paint alone could show a view that
    // is still empty.
    while (view.PaintCount() == 0 || run.Doc().m_pAnswer->GetMeasureCount() == 0)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    view.setFocus();
    // Lets events left over from start-up and the focus change run out, so that their paints are
    // less likely to be taken for the first key's.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    // Alternating keys keep the caret near its starting place: 60 iterations make 30 steps right
    // and 30 left.
    bool right = true;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, right ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
        right = !right;
        QElapsedTimer clock;
        clock.start();
        // Read before the key is sent, because sendEvent delivers at once and a paint made during
        // it must count too.
        const int before = view.PaintCount();
        QApplication::sendEvent(&view, &press);
        while (view.PaintCount() == before) QApplication::processEvents(QEventLoop::AllEvents);
        // The library expects seconds: 2,500,000 ns become 0.0025. The clock is read before the
        // settling below, which therefore stays out of the result.
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        // The caret's scroll follows the paint; it is settled before the next key.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    state.counters["systems"] = static_cast<double>(view.Page().Layout().Systems().size());
    state.counters["zoom"] = view.Zoom();
}
// Manual time makes the library use the measured span from key to paint instead of the whole loop
// body. Two zooms, three repetitions and 60 iterations give 360 timed keys, and each repetition
// builds its own application.
BENCHMARK(BM_KeystrokeToRepaintedWrappedView)
    ->Arg(100)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    // Replaces any platform set outside, and must precede QApplication, which reads it when
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    // Loaded once, after the application object exists and before any benchmark paints a view.
    CMusicFont::Load();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
