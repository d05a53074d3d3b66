// lorvane check: the music-rule checker over exercise files, one fault per line, and how each
// harmony symbol stands against the notes under it.
#include <cstdio>
#include <memory>

#include "app/AnswerGrading.h"
#include "evaluate/ExerciseFile.h"
#include "notation/MusicDoc.h"
#include "rules/RuleChecker.h"
#include "source/ExerciseCompiler.h"
#include "tools/Commands.h"
#include "tools/TerminalText.h"
#include "tools/ToolSupport.h"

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
                 "Each file is read, checked and listed in turn; one that cannot be read is\n"
                 "reported on standard error and the others are checked.\n"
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
            // The compiler's message names the file already (and where in it).
            std::string why = result.answer            ? "an answer source, not an exercise"
                              : !result.errors.empty() ? result.errors.front().Text()
                                                       : "the source cannot be read";
            if (why.rfind(path, 0) != 0) why = path + ": " + why;
            std::fprintf(stderr, "lorvane check: %s\n", EscapeLinesForTerminal(why).c_str());
            return false;
        }
        bytes = std::move(result.bytes);
    }
    // The compiled bytes are read as the file would be, so a source is checked exactly as
    // the exercise built from it.
    CEvaluator options;
    CUnreadable why;
    if (!ReadExerciseToGrade(path, bytes.empty() ? nullptr : &bytes, score, options, why)) {
        std::fprintf(
            stderr, "%s\n",
            EscapeLinesForTerminal(UnreadableFileText(why.error, why.path, why.detail)).c_str());
        return false;
    }
    PrintReadWarning(why.warning);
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
    // Each file is read, checked, printed and dropped before the next is read: the memory
    // is that of the largest one. One that cannot be read is reported and the others go on.
    bool anyFault = false, anyUnreadable = false;
    for (const std::string& path : paths) {
        std::fflush(stdout);
        auto score = std::make_unique<CMusicDoc>();
        if (!ReadExercise(path, *score)) {
            anyUnreadable = true;
            continue;
        }
        if (paths.size() > 1) std::printf("%s\n", EscapeForTerminal(path).c_str());
        const auto faults = CheckExercise(*score);
        for (const CRuleFault& f : faults) std::printf("%s\n", FaultText(f).c_str());
        for (const CSymbolCheck& s : CheckHarmonySymbols(*score)) {
            if (quiet && s.matches) continue;
            std::printf("harmony m. %d b. %d %s: ", s.measure, s.beat,
                        EscapeForTerminal(s.symbol).c_str());
            if (!s.read)
                std::printf("not read as a chord (%s)\n", s.notes.c_str());
            else if (s.matches)
                std::printf("matches (%s = %s)\n", s.notes.c_str(), s.chord.c_str());
            else
                std::printf("does not match (%s; %s is %s): %s\n", s.notes.c_str(),
                            EscapeForTerminal(s.symbol).c_str(), s.chord.c_str(), s.reason.c_str());
        }
        if (!quiet || !faults.empty())
            std::printf("%zu fault%s\n", faults.size(), faults.size() == 1 ? "" : "s");
        anyFault = anyFault || !faults.empty();
    }
    std::fflush(stdout);
    return anyUnreadable ? 2 : anyFault ? 1 : 0;
}
