// The progress report window with 100,000 records: sorting by each column (the list's
// order alone, and the whole click: sort, list rebuilt, chart), filtering, the export
// text, opening the window and drawing its chart. Runs on Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>
#include <string>
#include <vector>

#include "gui/ProgressChartView.h"
#include "gui/ProgressReportDialog.h"
#include "notation/Prompts.h"
#include "progress/ProgressReport.h"
#include "progress/ReportFilter.h"
#include "progress/ReportSort.h"
#include "progress/ReportTexts.h"

namespace {
// Each benchmark works on one shared report of synthetic records, built on first use and kept for
// the whole run. The sort, filter and export cases call the report functions on a list of borrowed
// record pointers, while the window cases drive the real dialog and its event loop. Setup stays
// outside the timed loops, except where building the window is itself what is measured. main must
// create the application object before a benchmark makes a widget.
constexpr int kRecords = 100000;

// A report as a student of many years might have: scrambled, 37 sets, mixed options.
CProgressReport& Report() {
    static CProgressReport* report = [] {
        auto* r = new CProgressReport;
        r->m_DefaultPath = "/home/student/Lorvane Exercises";
        r->m_Name = "student";
        for (int i = 0; i < kRecords; ++i) {
            // 7919 shares no factor with 100,000, so k takes each value from 0 to 99,999 once, in
            // scattered order. For i = 1, k is 7919: set 1, score 91.9, time 1504751400 and the
            // longer option text.
            const int k = static_cast<int>((i * 7919LL) % kRecords);
            r->AppendRecord(std::make_unique<CProgressNode>(
                r->m_DefaultPath + "/Set " + std::to_string(k % 37) + ".lvq/Exercise " +
                    std::to_string(k) + ".lvq",
                (k % 1000) / 10.0, 1500000000 + k * 600,
                k % 3 ? "pitch, rhythm, analysis, sop, bass" : "Rhythm, all"));
        }
        return r;
    }();
    return *report;
}

std::vector<const CProgressNode*> All() {
    std::vector<const CProgressNode*> v;
    for (const auto& r : Report().m_Records) v.push_back(r.get());
    return v;
}

void BM_SortRecords(benchmark::State& state) {
    const std::vector<const CProgressNode*> all = All();
    for (auto _ : state) {
        // Each pass sorts a fresh copy, since a second sort of v would start from sorted input.
        // The copy is part of the measured time.
        std::vector<const CProgressNode*> v = all;
        SortReportRecords(v, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(v.data());
    }
    state.counters["records"] = kRecords;
}
BENCHMARK(BM_SortRecords)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_FilterRecords(benchmark::State& state) {
    const std::vector<const CProgressNode*> all = All();
    CReportFilter f;
    f.m_nDateMode = CReportFilter::kMonths;
    f.m_nMonths = 12;
    f.m_FolderKeys = {"/Set 3", "/Set 7", "/Set 11"};
    f.m_nFrom = 90;
    f.m_nTo = 40;
    for (auto _ : state) {
        // The last argument lies 30,000,000 s after the oldest record. At 600 s per step of k that
        // is the time of k = 50,000, the middle of the records.
        auto shown = f.Apply(all, Report().m_DefaultPath, 1500000000 + 30000000);
        benchmark::DoNotOptimize(shown.data());
    }
}
BENCHMARK(BM_FilterRecords)->Unit(benchmark::kMillisecond);

void BM_ExportText(benchmark::State& state) {
    const std::vector<const CProgressNode*> all = All();
    for (auto _ : state) {
        std::string text = BuildExportText(all, "student", Report().m_DefaultPath);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond);

void BM_OpenWindow(benchmark::State& state) {
    for (auto _ : state) {
        CProgressReportDlg dlg(Report());
        dlg.show();
        // show() leaves painting to the event loop, so the first paint is counted only because
        // events are processed here. The dialog's destruction at the end of the pass is counted
        // too.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(&dlg);
    }
}
BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond);

void BM_WindowColumnClick(benchmark::State& state) {
    CProgressReportDlg dlg(Report());
    dlg.show();
    QCoreApplication::processEvents();
    const int column = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        dlg.OnRemoveFilters();  // the report's order again
        state.ResumeTiming();
        dlg.OnColumnClick(column);
        QCoreApplication::processEvents();  // the list repaints
    }
}
BENCHMARK(BM_WindowColumnClick)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_DrawChart(benchmark::State& state) {
    CProgressChartView chart;
    chart.resize(800, 240);
    chart.SetRecords(All());
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The chart is never shown; render() paints it straight into the image, with no event loop
        // in the measurement.
        chart.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_DrawChart)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin in the QApplication constructor, so this must come first. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CScriptedPrompts prompts;  // no question stops a run
    SetPrompts(&prompts);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // prompts lives on this stack frame, so the global pointer is cleared before it goes.
    SetPrompts(nullptr);
    return 0;
}
