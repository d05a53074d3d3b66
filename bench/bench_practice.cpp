// The coach on a real practice.sqlite in a temporary folder: choosing and writing the next
// exercise (a melody and a chorale at a middle level, plain and working on a weak spot),
// recording an evaluated attempt with its categories, and what the practice page reads when
// it starts (opening the file and every kind's status) with a history of 10,000 attempts.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "generate/ExerciseKinds.h"
#include "platform/SqlitePracticeHistory.h"
#include "practice/Coach.h"
#include "practice/FocusedGeneration.h"
#include "practice/PracticeFiles.h"

namespace fs = std::filesystem;

namespace {

// A data folder of its own, removed at the end.
struct CBenchFolder {
    fs::path path;
    // The process id in the name keeps two runs at the same time apart, and name does the same for
    // the benchmarks within one run. Clearing the path first means that a folder left by an
    // earlier process with the same id cannot add old attempts to the measurement.
    explicit CBenchFolder(const std::string& name) {
        path =
            fs::temp_directory_path() / ("lorvane-bench-" + name + "-" + std::to_string(getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~CBenchFolder() {
        // With an error_code, a failed removal is reported in ec rather than thrown as a
        // filesystem_error, which would end the program if it left this destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Everything here follows from kind and i alone, so each run of the benchmark writes the same
// history.
CPracticeAttempt SampleAttempt(EExerciseKind kind, int i) {
    CPracticeAttempt a;
    a.kind = kind;
    a.level = 3;
    a.source = "seed " + std::to_string(i);
    // 37 and 61 share no factor, so 61 attempts in a row take each score from 40 to 100 once: i =
    // 0 gives 40, i = 1 gives 77, i = 2 gives 40 + 74 % 61 = 53.
    a.score = 40 + (i * 37) % 61;
    a.date = 1800000000 + i * 300;
    a.seconds = 120;
    a.hearings = 4;
    a.categories = {{"2nd up", 9, i % 3},     {"2nd down", 8, 0},     {"3rd up", 3, 1},
                    {"6th up", 2, i % 2},     {"leading tone", 3, 1}, {"tonic", 6, 0},
                    {"dominant", 5, 0},       {"mediant", 4, 1},      {"supertonic", 4, 0},
                    {"subdominant", 3, i % 2}};
    return a;
}

// The attempt is a copy owned by this function, so the callback can hold it by reference while
// AddAttempt runs.
void Record(CPracticeHistory& h, CPracticeAttempt a) {
    CKindState after;
    std::string error;
    h.AddAttempt(
        a,
        [&a](const CKindState& before, bool first, bool& counted) {
            // The new level is worked out from the state handed to the callback, not from one read
            // earlier by the caller. Whether the attempt counted goes back through the reference,
            // the state after it as the result.
            const CLevelStep step = StepLevel(before, a.level, a.score, first);
            counted = step.counted;
            return step.after;
        },
        after, error);
}

void Next(benchmark::State& state, EExerciseKind kind, bool focus) {
    // The folder is declared before the history, so it is destroyed after it, and the database's
    // owner is gone by the time its directory is removed.
    CBenchFolder folder(std::string("next-") + KindName(kind));
    CSqlitePracticeHistory history;
    std::string error;
    if (!history.Open(PracticeDatabasePath(folder.path.string()), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // A kind with fewer than six levels is measured at its highest one.
    const int level = std::min(6, MaxLevel(kind));
    // A placed student whose every exercise works on a weak spot (focus) or none does.
    history.UpdateState(
        kind,
        [&](CKindState& s) {
            s.level = level;
            s.placed = true;
            return true;
        },
        error);
    if (focus) {
        // The ten sample categories are replaced by a single one with the numbers 4 and 3, so all
        // 20 attempts point at the same spot. Its name has to suit the kind: "V65" for a chorale,
        // "6th up" for a melody.
        for (int i = 0; i < 20; ++i) {
            CPracticeAttempt a = SampleAttempt(kind, i);
            a.level = level;
            a.categories = {{kind == EExerciseKind::Chorale ? "V65" : "6th up", 4, 3}};
            Record(history, a);
        }
    }
    CCoach coach(history, (folder.path / "Practice").string());
    coach.m_nFirstSeed = 99;
    for (auto _ : state) {
        // This write lies inside the timed loop, so the focused figures include one state update
        // for each exercise, which the plain ones do not.
        if (focus) {
            // Every exercise the focused one: the state says the next is the third.
            history.UpdateState(
                kind,
                [](CKindState& s) {
                    s.issued = 2;
                    return true;
                },
                error);
        }
        CNextExercise next;
        if (!coach.Next(kind, next, error)) state.SkipWithError(error.c_str());
        // Without this check a run that fell back to plain exercises would still be reported under
        // the focused name.
        if (focus && next.exercise.focus.empty()) state.SkipWithError("no focus");
        benchmark::DoNotOptimize(next.exercise.id);
    }
}

void BM_NextMelody(benchmark::State& state) {
    Next(state, EExerciseKind::Melody, false);
}
void BM_NextMelodyFocused(benchmark::State& state) {
    Next(state, EExerciseKind::Melody, true);
}
void BM_NextChorale(benchmark::State& state) {
    Next(state, EExerciseKind::Chorale, false);
}
void BM_NextChoraleFocused(benchmark::State& state) {
    Next(state, EExerciseKind::Chorale, true);
}

void BM_RecordAttempt(benchmark::State& state) {
    CBenchFolder folder("record");
    CSqlitePracticeHistory history;
    std::string error;
    if (!history.Open(PracticeDatabasePath(folder.path.string()), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    int i = 0;
    // The history grows as the loop runs, so later attempts are added to a longer one. Counting i
    // up gives each its own source and date.
    for (auto _ : state) Record(history, SampleAttempt(EExerciseKind::Melody, i++));
}

void BM_PracticePageStart10000(benchmark::State& state) {
    CBenchFolder folder("page");
    const std::string file = PracticeDatabasePath(folder.path.string());
    {
        // The inner block ends the life of the filling history before timing starts, so each timed
        // pass opens the file through a new object.
        CSqlitePracticeHistory history;
        std::string error;
        if (!history.Open(file, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // The attempts go round the first four kinds in turn, which gives 2,500 to each.
        for (int i = 0; i < 10000; ++i)
            Record(history, SampleAttempt(ExerciseKinds()[i % 4].kind, i));
    }
    for (auto _ : state) {
        CSqlitePracticeHistory history;
        std::string error;
        if (!history.Open(file, error)) state.SkipWithError(error.c_str());
        CCoach coach(history, (folder.path / "Practice").string());
        std::vector<CKindStatus> status;
        if (!coach.Status(12, status, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(status.data());
    }
}

}  // namespace

BENCHMARK(BM_NextMelody)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextMelodyFocused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextChorale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextChoraleFocused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordAttempt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PracticePageStart10000)->Unit(benchmark::kMillisecond);
