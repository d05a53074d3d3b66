// The practice page as the window starts on it with a history of 10,000 attempts: opening
// practice.sqlite, reading every kind's status and weak spots, building the page and drawing
// it once. Runs on Qt's offscreen platform.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <filesystem>
#include <string>

#include "generate/ExerciseKinds.h"
#include "gui/PracticePage.h"
#include "platform/SqlitePracticeHistory.h"
#include "practice/Coach.h"
#include "practice/PracticeFiles.h"

namespace fs = std::filesystem;

namespace {

// A data folder whose history holds 10,000 attempts over the four kinds, made once.
const std::string& DataFolder() {
    // The lambda runs on the first call only, and later calls return the same path. Its history
    // object is destroyed as it returns, before a benchmark opens the file again.
    static const std::string folder = [] {
        const fs::path path =
            fs::temp_directory_path() / ("lorvane-bench-page-" + std::to_string(getpid()));
        // A folder left by an earlier process with the same id would add its attempts to these
        // 10,000.
        fs::remove_all(path);
        fs::create_directories(path);
        CSqlitePracticeHistory history;
        std::string error;
        history.Open(PracticeDatabasePath(path.string()), error);
        for (int i = 0; i < 10000; ++i) {
            CPracticeAttempt a;
            a.kind = ExerciseKinds()[i % 4].kind;
            a.level = 3;
            a.source = "seed " + std::to_string(i);
            // Scores stay within 40 to 100: i = 1 gives 77, and i = 2 gives 74 % 61 = 13, so 53.
            // As 37 and 61 share no factor, 61 attempts in a row get 61 different scores.
            a.score = 40 + (i * 37) % 61;
            a.date = 1800000000 + i * 300;
            a.categories = {{"2nd up", 9, i % 3}, {"6th up", 2, i % 2}, {"leading tone", 3, 1},
                            {"tonic", 6, 0},      {"dominant", 5, 0},   {"triplet", 2, i % 2}};
            CKindState after;
            // The callback derives the kind's next state from the one before the attempt and hands
            // back through counted whether the step counted.
            history.AddAttempt(
                a,
                [&a](const CKindState& before, bool first, bool& counted) {
                    const CLevelStep step = StepLevel(before, a.level, a.score, first);
                    counted = step.counted;
                    return step.after;
                },
                after, error);
        }
        return path.string();
    }();
    return folder;
}

void BM_PracticePageStart10000(benchmark::State& state) {
    // Fetched ahead of the loop, so that filling the history is not timed.
    const std::string& folder = DataFolder();
    for (auto _ : state) {
        // History, coach and page are local to the iteration, so each one pays for a fresh start.
        CSqlitePracticeHistory history;
        std::string error;
        if (!history.Open(PracticeDatabasePath(folder), error)) state.SkipWithError(error.c_str());
        CCoach coach(history, folder + "/Practice");
        std::vector<CKindStatus> status;
        EExerciseKind last = EExerciseKind::Melody;
        const bool hasLast = coach.LastKind(last, error);
        if (!coach.Status(12, status, error)) state.SkipWithError(error.c_str());
        CPracticePage page;
        page.resize(900, 700);
        page.Show(status, hasLast, last);
        QImage image(page.size(), QImage::Format_ARGB32);
        // Draws the widget into the image without a window being shown.
        page.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_PracticePageStart10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform when constructed; a value already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // With an error code a failed removal does not throw, and the exit status stays 0.
    fs::remove_all(DataFolder(), ec);
    return 0;
}
