// Importing a generated 500-measure, four-part MusicXML score: reading and laying it out,
// compiling it to an exercise, and the memory one import needs; reading a long RomanText
// chain of repeats and laying it on that score.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "import/MusicXmlImporter.h"
#include "import/RomanTextAligner.h"
#include "import/RomanTextReader.h"
#include "source/ExerciseCompiler.h"

namespace {
// Measures what a MusicXML import costs, in time and in memory, on a score generated as text.
// Score() builds that text once and the benchmarks share it. Two of them call the importer inside
// this process, the second also handing the imported source to the exercise compiler. The third
// writes the score to a temporary file and runs the command-line tool on it through PeakMiB, which
// reads the peak from the system's account of the finished child.
constexpr int kMeasures = 500;

// Four parts (soprano, alto, tenor, bass), one staff each, quarters and eighths with ties,
// a chord in the bass, a roman numeral every half measure and a tempo mark every 50 measures.
const std::string& Score() {
    // The static is filled on the first call and shared afterwards. Callers fetch it before their
    // timed loop, so building the text is not measured.
    static const std::string xml = [] {
        static const char* const kSteps = "CDEFGAB";
        const int base[4] = {5, 4, 4, 3};  // octaves
        std::string s = "<?xml version=\"1.0\"?>\n<score-partwise version=\"3.1\"><part-list>";
        for (int p = 0; p < 4; ++p) s += "<score-part id=\"P" + std::to_string(p) + "\"/>";
        s += "</part-list>\n";
        for (int p = 0; p < 4; ++p) {
            s += "<part id=\"P" + std::to_string(p) + "\">\n";
            for (int m = 0; m < kMeasures; ++m) {
                s += "<measure number=\"" + std::to_string(m + 1) + "\">";
                // Attributes stand once per part, in its first measure. With 2 divisions to a
                // quarter, a quarter has duration 2, an eighth 1 and a 4/4 measure 8; the
                // durations below depend on this.
                if (m == 0)
                    s += std::string(
                             "<attributes><divisions>2</divisions><key><fifths>0</fifths></"
                             "key><time><beats>4</beats>"
                             "<beat-type>4</beat-type></time><clef><sign>") +
                         (p < 2 ? "G</sign><line>2" : "F</sign><line>4") +
                         "</line></clef></attributes>";
                if (p == 0 && m % 50 == 0)
                    s += "<direction><direction-type><words>a tempo</words></direction-type><sound "
                         "tempo=\"80\"/></direction>";
                for (int beat = 0; beat < 4; ++beat) {
                    if (p == 3 && beat % 2 == 0)
                        s += std::string("<harmony><function>") + (beat ? "V7" : "I") +
                             "</function></harmony>";
                    // The step moves on by one with each beat, measure and part: in measure index
                    // 0, part 0 gets C D E F and part 3 gets F G A B.
                    const char step = kSteps[(m + beat + p) % 7];
                    const std::string pitch = std::string("<pitch><step>") + step +
                                              "</step><octave>" + std::to_string(base[p]) +
                                              "</octave></pitch>";
                    // Both branches fill one beat of 2 divisions. In measure index 0 the upper
                    // parts get eighth pairs on beats 0 and 3 and quarters between them, six notes
                    // in all.
                    if ((m + beat) % 3 == 0 && p < 3) {
                        for (int e = 0; e < 2; ++e)
                            s += "<note>" + pitch +
                                 "<duration>1</duration><voice>1</voice><type>eighth</type></note>";
                    } else {
                        s += "<note>" + pitch +
                             "<duration>2</duration><voice>1</voice><type>quarter</type></note>";
                        // The chord element makes this note sound together with the one before it,
                        // so it must follow directly and adds no time to the measure.
                        if (p == 3)
                            s += std::string("<note><chord/><pitch><step>") + step +
                                 "</step><octave>2</octave></pitch><duration>2</duration><voice>1</"
                                 "voice>"
                                 "<type>quarter</type></note>";
                    }
                }
                s += "</measure>\n";
            }
            s += "</part>\n";
        }
        return s + "</score-partwise>\n";
    }();
    return xml;
}

void BM_ImportFourParts500Measures(benchmark::State& state) {
    const std::string& xml = Score();
    for (auto _ : state) {
        ImportResult r = CMusicXmlImporter::ImportXml(xml, "bench.musicxml");
        // A failure is reported as an error, so that an import that gives up early cannot pass for
        // a fast one.
        if (!r.ok) state.SkipWithError("the generated score did not import");
        benchmark::DoNotOptimize(r);
    }
    state.counters["file_KiB"] = static_cast<double>(xml.size()) / 1024;
}
BENCHMARK(BM_ImportFourParts500Measures)->Unit(benchmark::kMillisecond);

void BM_ImportAndCompileFourParts500Measures(benchmark::State& state) {
    const std::string& xml = Score();
    for (auto _ : state) {
        ImportResult r = CMusicXmlImporter::ImportXml(xml, "bench.musicxml");
        CompileResult c = CExerciseCompiler::CompileExercise(r.source);
        if (!c.ok) state.SkipWithError("the generated score did not compile");
        benchmark::DoNotOptimize(c.bytes);
    }
}
BENCHMARK(BM_ImportAndCompileFourParts500Measures)->Unit(benchmark::kMillisecond);

// A RomanText analysis of a chain of repeats: measure 1 and then 99,999 lines "mN = mN-1"
// (1.4 MB), each repeating the measure before it. Reading it costs in proportion to its
// chords; laid on the 500-measure score, the chords past the score are one warning.
const std::string& RepeatChain() {
    static const std::string text = [] {
        std::string s = "Time Signature: 4/4\nm1 C: I b3 V\n";
        for (int m = 2; m <= 100000; ++m)
            s += "m" + std::to_string(m) + " = m" + std::to_string(m - 1) + "\n";
        return s;
    }();
    return text;
}

void BM_RomanTextRepeatChain100000Lines(benchmark::State& state) {
    const std::string& text = RepeatChain();
    for (auto _ : state) {
        RomanTextAnalysis a = CRomanTextReader::Read(text, "chain.rntxt");
        if (a.chords.size() != 200000) state.SkipWithError("the chain was not read whole");
        benchmark::DoNotOptimize(a);
    }
    state.counters["file_KiB"] = static_cast<double>(text.size()) / 1024;
}
BENCHMARK(BM_RomanTextRepeatChain100000Lines)->Unit(benchmark::kMillisecond);

void BM_RomanTextRepeatChainOnAScore(benchmark::State& state) {
    const RomanTextAnalysis a = CRomanTextReader::Read(RepeatChain(), "chain.rntxt");
    const ImportResult imported = CMusicXmlImporter::ImportXml(Score(), "bench.musicxml");
    for (auto _ : state) {
        ImportResult r = imported;
        CRomanTextAligner::Align(a, "chain.rntxt", r);
        if (r.source.m_Symbols.size() != 1000) state.SkipWithError("the chords were not placed");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_RomanTextRepeatChainOnAScore)->Unit(benchmark::kMillisecond);

// Peak memory of "lorvane import" on a file: the largest resident set of the command's
// process, in MiB.
double PeakMiB(const std::string& file, const std::string& out) {
    // A process of its own for each call lets wait4 return the usage of that one child, not a
    // maximum over all children so far.
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        const std::string tool = std::string(LORVANE_BIN_DIR) + "/lorvane";
        execl(tool.c_str(), "lorvane", "import", file.c_str(), "-o", out.c_str(),
              static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit ends the child without running the exit handlers or
        // flushing the stdio buffers it copied from the benchmark; the non-zero status makes the
        // parent return -1.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // A child that was killed by a signal or returned an error gives -1, which no real size can
    // be; the caller tests for a negative value.
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    // Linux gives ru_maxrss in KiB, so 204800 becomes 200 MiB.
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

// The peak memory of the import command on the 500-measure score, beside the same command
// on a one-measure score (what the program needs before any score).
void BM_ImportCommandPeakMemory(benchmark::State& state) {
    const std::string dir = std::filesystem::temp_directory_path().string();
    const std::string big = dir + "/lorvane-bench-500.musicxml",
                      small = dir + "/lorvane-bench-1.musicxml";
    // The temporary stream closes at the end of the statement, so the text is completely written
    // before the tool opens the file.
    std::ofstream(big) << Score();
    std::ofstream(small) << "<score-partwise><part-list/><part "
                            "id=\"P\"><measure><attributes><divisions>1</divisions>"
                            "<time><beats>4</beats><beat-type>4</beat-type></time></"
                            "attributes><note><pitch><step>C</step>"
                            "<octave>5</octave></pitch><duration>4</duration><type>whole</type></"
                            "note></measure></part>"
                            "</score-partwise>";
    double peak = 0, base = 0;
    for (auto _ : state) {
        peak = PeakMiB(big, dir + "/lorvane-bench-500.lvq");
        base = PeakMiB(small, dir + "/lorvane-bench-1.lvq");
        if (peak < 0 || base < 0) state.SkipWithError("lorvane import failed");
    }
    state.counters["peak_MiB"] = peak;
    state.counters["one_measure_MiB"] = base;
    for (const char* f : {"/lorvane-bench-500.musicxml", "/lorvane-bench-1.musicxml",
                          "/lorvane-bench-500.lvq", "/lorvane-bench-1.lvq"})
        std::remove((dir + f).c_str());
}
// The work happens in a child process, which this process's CPU time would miss, so wall time is
// used. The counters keep the values of the last of the three iterations.
BENCHMARK(BM_ImportCommandPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}  // namespace
