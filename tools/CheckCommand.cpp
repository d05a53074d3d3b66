// lorvane check: the music-rule checker over exercise files, one fault per line, and how each
// harmony symbol stands against the notes under it.
#include <cstdio>

#include "app/AnswerGrading.h"
#include "evaluate/ExerciseFile.h"
#include "notation/MusicDoc.h"
#include "rules/RuleChecker.h"
#include "source/ExerciseCompiler.h"
#include "tools/Commands.h"

namespace {

// The usage: on standard error after a wrong use (exit 2), on standard output when asked for
// with --help (exit 0).
int CheckUsage(std::FILE* out = stderr) {
    std::fprintf(out,
                 "usage: lorvane check EXERCISE.lvq|SOURCE.lvs [...] [--quiet]\n"
                 "Lists every fault of the melody, two-part and chorale rules found in each\n"
                 "exercise (\"m. 2 b. 3 soprano\xe2\x80\x93"
                 "bass: parallel octaves ...\") and\n"
                 "whether each harmony symbol matches the notes under it. --quiet prints only\n"
                 "the faults and the symbols that do not match.\n"
                 "Exit status: 0 no fault; 1 faults found; 2 wrong arguments or a file that\n"
                 "cannot be read.\n");
    return out == stderr ? 2 : 0;
}

// Reads an exercise file, or compiles an exercise source; false with the message printed.
bool ReadExercise(const std::string& path, CMusicDoc& score) {
    std::vector<uint8_t> bytes;
    if (path.ends_with(".lvs")) {
        CompileResult result = CExerciseCompiler::CompileFile(path);
        if (!result.ok || result.answer || !result.score) {
            std::fprintf(stderr, "lorvane check: %s: ", path.c_str());
            if (result.answer)
                std::fprintf(stderr, "an answer source, not an exercise\n");
            else if (!result.errors.empty())
                std::fprintf(stderr, "%s\n", result.errors.front().Text().c_str());
            else
                std::fprintf(stderr, "the source cannot be read\n");
            return false;
        }
        bytes = std::move(result.bytes);
    }
    // The compiled bytes are read as the file would be, so a source is checked exactly as
    // the exercise built from it.
    CEvaluator options;
    CUnreadable why;
    if (!ReadExerciseToGrade(path, bytes.empty() ? nullptr : &bytes, score, options, why)) {
        std::fprintf(stderr, "%s\n", UnreadableFileText(why.error, why.path, why.detail).c_str());
        return false;
    }
    return true;
}

}  // namespace

int RunCheck(const CommandArgs& args) {
    if (AsksForHelp(args)) return CheckUsage(stdout);
    std::vector<std::string> paths;
    bool quiet = false;
    for (const std::string& a : args) {
        if (a == "--quiet") {
            quiet = true;
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "lorvane check: unknown option '%s'\n", a.c_str());
            return CheckUsage();
        } else {
            paths.push_back(a);
        }
    }
    if (paths.empty()) return CheckUsage();
    // Every file is read before any is checked, so a bad path gives exit 2 and no listing.
    std::vector<std::unique_ptr<CMusicDoc>> scores;
    for (const std::string& path : paths) {
        auto score = std::make_unique<CMusicDoc>();
        if (!ReadExercise(path, *score)) return 2;
        scores.push_back(std::move(score));
    }
    bool anyFault = false;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (paths.size() > 1) std::printf("%s\n", paths[i].c_str());
        const auto faults = CheckExercise(*scores[i]);
        for (const CRuleFault& f : faults) std::printf("%s\n", FaultText(f).c_str());
        for (const CSymbolCheck& s : CheckHarmonySymbols(*scores[i])) {
            if (quiet && s.matches) continue;
            std::printf("harmony m. %d b. %d %s: ", s.measure, s.beat, s.symbol.c_str());
            if (!s.read)
                std::printf("not read as a chord (%s)\n", s.notes.c_str());
            else if (s.matches)
                std::printf("matches (%s = %s)\n", s.notes.c_str(), s.chord.c_str());
            else
                std::printf("does not match (%s; %s is %s): %s\n", s.notes.c_str(),
                            s.symbol.c_str(), s.chord.c_str(), s.reason.c_str());
        }
        if (!quiet || !faults.empty())
            std::printf("%zu fault%s\n", faults.size(), faults.size() == 1 ? "" : "s");
        anyFault = anyFault || !faults.empty();
    }
    return anyFault ? 1 : 0;
}
