// Importing a folder of 400 four-part chorales, each with its RomanText analysis beside it,
// into an exercise set with "lorvane import DIR -o SET.lvq": the time of the whole command
// and its peak memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
// Times the command-line tool on a whole folder of scores with analyses. The benchmark writes the
// pairs of files made by Chorale() and Analysis() into a temporary folder, and ImportFolder() then
// runs the tool on it as a child process and returns wall time, CPU time and peak memory in a Run.
// The two generators share kMeasures and must agree on the number of beats in each measure, since
// the analysis addresses the score by measure and beat.
constexpr int kChorales = 400;
constexpr int kMeasures = 16;  // full measures between the pickup and the short last measure

// A chorale in 4/4: a one-beat pickup, kMeasures full measures of quarter notes in four
// parts, a three-beat last measure; the numbers vary the melody so no two files are alike.
std::string Chorale(int number) {
    static const char* const kSteps = "CDEFGAB";
    const int octave[4] = {5, 4, 4, 3};
    std::string s = "<?xml version=\"1.0\"?>\n<score-partwise version=\"3.1\"><part-list>";
    const char* names[4] = {"Soprano", "Alto", "Tenor", "Bass"};
    for (int p = 0; p < 4; ++p)
        s += "<score-part id=\"P" + std::to_string(p) + "\"><part-name>" + names[p] +
             "</part-name></score-part>";
    s += "</part-list>\n";
    for (int p = 0; p < 4; ++p) {
        s += "<part id=\"P" + std::to_string(p) + "\">\n";
        for (int m = 0; m <= kMeasures + 1; ++m) {
            // Measure 0 has 1 beat, measures 1 to 16 have 4 and measure 17 has 3, so the pickup
            // and the last measure together make one full measure.
            const int beats = m == 0 ? 1 : m == kMeasures + 1 ? 3 : 4;
            s += "<measure number=\"" + std::to_string(m) + "\"" +
                 (m == 0 ? " implicit=\"yes\"" : "") + ">";
            if (m == 0)
                s += std::string(
                         "<attributes><divisions>1</divisions><key><fifths>1</fifths>"
                         "<mode>major</mode></key><time><beats>4</beats><beat-type>4"
                         "</beat-type></time><clef><sign>") +
                     (p < 2 ? "G</sign><line>2" : "F</sign><line>4") +
                     "</line></clef></attributes>";
            for (int b = 0; b < beats; ++b) {
                // For number 0, the first part has C in the pickup (index 0) and F G A B in
                // measure 1 (indexes 3 to 6).
                const char step = kSteps[(m * 3 + b + p * 2 + number) % 7];
                s += std::string("<note><pitch><step>") + step + "</step><octave>" +
                     std::to_string(octave[p]) +
                     "</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type>"
                     "</note>";
            }
            s += "</measure>\n";
        }
        s += "</part>\n";
    }
    return s + "</score-partwise>\n";
}

// Its analysis: a chord on every beat, a modulation with a pivot in the middle.
std::string Analysis() {
    static const char* const kChords[] = {"I",   "V65",   "I6",  "IV",  "ii6",   "V7",  "vi", "V43",
                                          "I64", "viio7", "V42", "IV6", "V7/IV", "bVI", "iii"};
    // The pickup is entered here as beat 4 of measure 0, the beat it fills in 4/4, so the loop
    // below starts at measure 1. G major matches the one sharp in the score's key.
    std::string s = "Composer: Template\nTitle: Chorale\nTime Signature: 4/4\n\nm0 b4 G: I\n";
    int k = 0;
    for (int m = 1; m <= kMeasures + 1; ++m) {
        s += "m" + std::to_string(m);
        const int beats = m == kMeasures + 1 ? 3 : 4;
        for (int b = 1; b <= beats; ++b) {
            s += " b" + std::to_string(b) + " " + kChords[k++ % 15];
            // The pivot falls on measure 8, beat 4, where k is 31 and the chord V65. The line ends
            // "b4 V65 D: IV": one beat read in both keys, with D in force from there on.
            if (m == kMeasures / 2 && b == 4) s += " D: IV";
        }
        s += "\n";
    }
    return s;
}

// The figures of one run of the tool. They stay at -1 unless the child exits with status 0, so a
// negative value means failure.
struct Run {
    double seconds = -1;
    double cpuSeconds = -1;  // user and system time: the work, whatever else loads the machine
    double peakMiB = -1;
};

Run ImportFolder(const std::string& dir, const std::string& out) {
    // Started before the fork, so the time includes creating the process, loading the program and
    // its exit.
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        const std::string tool = std::string(LORVANE_BIN_DIR) + "/lorvane";
        execl(tool.c_str(), "lorvane", "import", dir.c_str(), "-o", out.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    Run r;
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024;
    auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    // This sum covers all threads of the child, so it can be larger than the wall time.
    r.cpuSeconds = secs(usage.ru_utime) + secs(usage.ru_stime);
    return r;
}

void BM_ImportFolderOf400ChoralesWithAnalyses(benchmark::State& state) {
    namespace fs = std::filesystem;
    // The process id keeps benchmarks running at the same time apart. An id can come round again,
    // so anything left under this name is removed first.
    const fs::path root =
        fs::temp_directory_path() / ("lorvane-bench-folder-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "chorales");
    const std::string analysis = Analysis();
    for (int i = 0; i < kChorales; ++i) {
        // Both files of a pair share this stem. Counting from 1000 gives every name four digits,
        // 1000 to 1399, so that order by name is also order by number.
        const std::string name = "chorale " + std::to_string(1000 + i);
        std::ofstream(root / "chorales" / (name + ".musicxml")) << Chorale(i);
        std::ofstream(root / "chorales" / (name + ".rntxt")) << analysis;
    }
    Run last;
    for (auto _ : state) {
        // Without this, later iterations would meet the output of the one before, and the count
        // below could include old files.
        fs::remove_all(root / "set.lvq");
        last = ImportFolder((root / "chorales").string(), (root / "set.lvq").string());
        if (last.seconds < 0) state.SkipWithError("lorvane import of the folder failed");
    }
    // The set is a folder; the regular files directly inside it are counted after the timing, as
    // left by the last iteration.
    int written = 0;
    for (const auto& e : fs::directory_iterator(root / "set.lvq")) written += e.is_regular_file();
    state.counters["peak_MiB"] = last.peakMiB;
    state.counters["seconds"] = last.seconds;
    state.counters["cpu_seconds"] = last.cpuSeconds;
    state.counters["exercises"] = written;
    fs::remove_all(root);
}
BENCHMARK(BM_ImportFolderOf400ChoralesWithAnalyses)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
}  // namespace
