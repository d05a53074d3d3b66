// Grading a class folder of 1,000 saved states with lorvane grade, as a teacher runs it
// (the whole command: finding, reading and evaluating every state, the table).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "notation/FileIO.h"
#include "source/ExerciseCompiler.h"

namespace fs = std::filesystem;

namespace {
constexpr int kStates = 1000;

// An eight-measure, four-voice exercise with analysis, and 1,000 answers with a few
// errors each, in 100 student folders of 10 states. Made once; the folder is returned.
const fs::path& ClassFolder() {
    static const fs::path dir = [] {
        fs::path d =
            fs::temp_directory_path() / ("lorvane-bench-grade-" + std::to_string(getpid()));
        fs::create_directories(d / "exercises");
        std::string voices[4] = {"soprano:", "alto:", "tenor:", "bass:"};
        const char* const notes[4][4] = {{"E5", "F5", "D5", "E5"},
                                         {"C5", "C5", "B4", "C5"},
                                         {"G4", "A4", "G4", "G4"},
                                         {"C3", "F3", "G3", "C3"}};
        std::string ex = "meter 4/4\nstaff 1 clef treble\nstaff 2 clef bass\nvoices all\n";
        for (int v = 0; v < 4; ++v) {
            ex += voices[v];
            for (int m = 0; m < 8; ++m)
                ex += std::string(" ") + notes[v][0] + ":4 " + notes[v][1] + " " + notes[v][2] +
                      " " + notes[v][3] + " |";
            ex += "\n";
        }
        ex += "analysis:";
        for (int m = 0; m < 8; ++m) ex += " I:4 IV V I |";
        ex += "\n";
        CompileResult c =
            CExerciseCompiler::CompileText(ex, (d / "exercises/Chorale.lvs").string());
        WriteFileAtomic((d / "exercises/Chorale.lvq").string(), c.bytes, nullptr);
        for (int s = 0; s < kStates; ++s) {
            std::string ans = "answer \"" + (d / "exercises/Chorale.lvq").string() + "\"\n";
            for (int v = 0; v < 4; ++v) {
                ans += voices[v];
                for (int m = 0; m < 8; ++m) {
                    const bool wrong = (s + m + v) % 9 == 0;
                    ans += std::string(" ") + (wrong ? "D4" : notes[v][0]) + ":4 " + notes[v][1] +
                           " " + notes[v][2] + " " + notes[v][3] + " |";
                }
                ans += "\n";
            }
            ans += "analysis:";
            for (int m = 0; m < 8; ++m) ans += (s + m) % 7 ? " I:4 IV V I |" : " I:4 ii6 V I |";
            ans += "\n";
            CompileResult a = CExerciseCompiler::CompileText(ans, (d / "answer.lvs").string());
            const fs::path student = d / "answers" / ("student" + std::to_string(s / 10));
            fs::create_directories(student);
            WriteFileAtomic((student / ("Chorale " + std::to_string(s) + ".lvz")).string(), a.bytes,
                            nullptr);
        }
        return d;
    }();
    return dir;
}

void BM_GradeClassOf1000States(benchmark::State& state) {
    const fs::path& dir = ClassFolder();
    const std::string cmd = std::string(LORVANE_BIN_DIR) + "/lorvane grade '" +
                            (dir / "exercises").string() + "' '" + (dir / "answers").string() +
                            "' --csv '" + (dir / "class.csv").string() + "' >/dev/null";
    // The command's own processor time (user and system), beside the wall time of the run,
    // which a busy machine stretches.
    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("lorvane grade failed");
    }
    getrusage(RUSAGE_CHILDREN, &after);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    const double cpu = seconds(after.ru_utime) - seconds(before.ru_utime) +
                       seconds(after.ru_stime) - seconds(before.ru_stime);
    state.counters["command_cpu_ms"] = 1000 * cpu / static_cast<double>(state.iterations());
    state.counters["states"] = kStates;
}
BENCHMARK(BM_GradeClassOf1000States)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Removes the class folder when the benchmark program ends.
struct Cleanup {
    ~Cleanup() {
        std::error_code ec;
        fs::remove_all(
            fs::temp_directory_path() / ("lorvane-bench-grade-" + std::to_string(getpid())), ec);
    }
} cleanup;
}  // namespace
