// Printing folder imports and import checks.
#include "tools/ImportFolder.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/ExerciseLibrary.h"
#include "app/FolderImport.h"
#include "import/ImportWarnings.h"
#include "import/ScoreImport.h"
#include "tools/TerminalText.h"

namespace fs = std::filesystem;

namespace {
// The warnings of a made exercise, or the reasons of a refusal, as the lines name them.
std::vector<std::string> Messages(const CImportOutcome& o) {
    std::vector<std::string> messages;
    // Made() decides which list is read: a made exercise gives its warnings and a refusal its
    // errors, never both. The order of the list is kept, because callers treat the first message
    // as the headline.
    for (const SourceError& e : o.Made() ? o.warnings : o.errors)
        messages.push_back(ImportMessageText(e));
    return messages;
}

// Builds one line from the name, the result and the messages, and prints it. The analysis path may
// be empty. Both the folder import and the single check come through here, so their lines read the
// same.
void PrintOutcome(const std::string& name, const std::string& analysis, const CImportOutcome& o,
                  bool check) {
    // "imported (...)", "warned: imported with N warnings (...); the first: ...", or
    // "refused: reason"; a check says what would be.
    const std::vector<std::string> messages = Messages(o);
    // Used by the refused and imported wordings, as in "a.xml: would be refused: ...". The warned
    // wording needs "would be" ahead of its own phrase and spells it out itself.
    const std::string would = check ? "would be " : "";
    std::string line = name + ": ";
    if (!o.Made()) {
        line += would + "refused";
        // Just the first reason goes on this line; RunImportCheck lists the others beneath it. A
        // refusal without reasons ends at "refused".
        if (!messages.empty()) line += ": " + messages.front();
    } else {
        // The part shared by imported and warned lines, such as " (12 measures, 3 analysis symbols
        // from a.txt)". The folder of the analysis file is dropped to keep the line short.
        const std::string what =
            " (" + std::to_string(o.measures) + " measures, " + std::to_string(o.symbols) +
            " analysis symbols" +
            (analysis.empty() ? "" : " from " + fs::path(analysis).filename().string()) + ")";
        if (o.kind == EImportOutcome::Warned)
            line += (check ? "would be warned: imported with " : "warned: imported with ") +
                    std::to_string(messages.size()) +
                    (messages.size() == 1 ? " warning" : " warnings") + what +
                    "; the first: " + messages.front();
        else
            line += would + "imported" + what;
    }
    // Escaped once, after the whole line is put together, so that file names and message texts are
    // both covered. Text added after this call would reach the terminal raw.
    std::printf("%s\n", EscapeForTerminal(line).c_str());
}

void PrintPassedOver(const CPassedOver& p) {
    std::printf("%s\n", EscapeForTerminal(p.path + ": passed over: " + p.reason).c_str());
}
}  // namespace

int RunImportCheck(const std::string& score, const std::string& analysis,
                   const ImportOptions& reading, const std::map<int, int>& options) {
    // The braces fill the request in the order of its fields: score, analysis, reading, options.
    const CImportOutcome o = ImportScore({score, analysis, reading, options});
    PrintOutcome(score, analysis, o, true);
    const std::vector<std::string> messages = Messages(o);
    // After a made exercise every warning is listed, the first one again included. After a refusal
    // the loop starts at 1, since the outcome line already gave reason 0: of three reasons, 1 and
    // 2 are printed here. An empty list prints nothing.
    if (o.Made())
        for (const std::string& m : messages)
            std::printf("  warning: %s\n", EscapeForTerminal(m).c_str());
    else
        for (size_t i = 1; i < messages.size(); ++i)
            std::printf("  %s\n", EscapeForTerminal(messages[i]).c_str());
    return o.ExitCode();
}

int RunImportFolder(const std::string& dir, const std::string& out, const ImportOptions& reading,
                    const std::map<int, int>& options, bool check) {
    CFolderImportRequest request;
    request.folder = dir;
    request.target = out;
    request.reading = reading;
    request.options = options;
    request.check = check;
    // The progress line is drawn just for a terminal; output sent to a file or a pipe gets the
    // result lines without control codes.
    const bool terminal = ::isatty(::fileno(stdout)) != 0;
    // Both lambdas below hold this by reference, so it has to stay alive for as long as the
    // listener is in use.
    bool progressShown = false;
    CFolderImportListener listener;
    listener.passedOver = PrintPassedOver;
    listener.starting = [terminal, &progressShown](const CFolderScore& score) {
        if (!terminal) return;
        // The carriage return goes back to the start of the line and the escape sequence erases
        // what remains, so a short name leaves no tail of a longer one. The index counts from 0:
        // index 0 of 12 shows as [1/12].
        std::printf("\r[%zu/%zu] %s\x1b[K", score.index + 1, score.count,
                    EscapeForTerminal(score.name).c_str());
        // The progress text has no newline, so without the flush it could sit in the buffer while
        // the score is being imported.
        std::fflush(stdout);
        progressShown = true;
    };
    // Erases the progress line first, so that the result takes its place. Files passed over beside
    // the score are printed before the score's own line.
    listener.finished = [terminal, check, &progressShown](const CFolderScore& score) {
        if (terminal) std::printf("\r\x1b[K");
        progressShown = false;
        for (const CPassedOver& p : score.passedBeside) PrintPassedOver(p);
        // The written name is added when it differs from the score's own, so the reader can match
        // an exercise in the set to its source.
        PrintOutcome(
            score.written == score.name ? score.name : score.name + " (as " + score.written + ")",
            score.analysis, score.outcome, check);
    };
    const CFolderImportResult result = ImportFolder(request, listener);
    // Still set when a score was started but its finished call did not follow; the leftover
    // progress is erased before anything else is printed.
    if (progressShown) std::printf("\r\x1b[K");
    // The messages below go to standard error, which is a separate stream; flushing here puts them
    // after the lines already printed.
    std::fflush(stdout);
    const std::string target = EscapeForTerminal(result.target);
    // Each problem returns 1 without a summary; None alone goes on to the counts.
    switch (result.problem) {
        case EFolderImportProblem::TargetNotASet:
            std::fprintf(stderr,
                         "lorvane import: %s: an exercise set is a folder whose name ends in %s\n",
                         target.c_str(), kExerciseExtension);
            return 1;
        case EFolderImportProblem::TargetInTheWay:
            std::fprintf(stderr, "lorvane import: %s: %s (nothing written)\n", target.c_str(),
                         EscapeForTerminal(result.reason).c_str());
            return 1;
        case EFolderImportProblem::NoScores:
            std::fprintf(stderr, "%s: no MusicXML scores (.musicxml, .xml, .mxl) in this folder\n",
                         EscapeForTerminal(dir).c_str());
            return 1;
        case EFolderImportProblem::CannotMakeSet:
            std::fprintf(stderr, "lorvane import: %s: cannot make the exercise set here (%s)\n",
                         target.c_str(), result.reason.c_str());
            return 1;
        case EFolderImportProblem::CannotWriteSet:
            std::fprintf(stderr,
                         "lorvane import: %s: the exercise set could not be written (%s); "
                         "nothing written, what was there is as it was\n",
                         target.c_str(), result.reason.c_str());
            return 1;
        case EFolderImportProblem::CannotPlaceSet:
            std::fprintf(stderr,
                         "lorvane import: %s: the exercise set could not be put in place (%s); "
                         "nothing written\n",
                         target.c_str(), result.reason.c_str());
            return 1;
        case EFolderImportProblem::None:
            break;
    }
    // "N scores: a imported, b warned (imported with warnings), c refused[, d passed over];
    // where the set is (or that nothing was written)[; the warnings by kind]".
    const int made = result.Made();
    const std::string passed =
        result.passedOver == 0 ? "" : ", " + std::to_string(result.passedOver) + " passed over";
    // The check is tested first because Made() can be above zero in a check too, although no set
    // was written.
    const std::string where = check      ? "; nothing written"
                              : made > 0 ? "; the exercise set is " + target + " (" +
                                               std::to_string(made) +
                                               (made == 1 ? " exercise)" : " exercises)")
                                         : "; nothing written";
    const std::string warnings = CImportWarnings::Summary(result.warnings);
    std::printf("%zu scores: %d imported, %d warned (imported with warnings), %d refused%s%s%s\n",
                result.scores, result.imported, result.warned, result.refused, passed.c_str(),
                where.c_str(), warnings.empty() ? "" : ("; " + warnings).c_str());
    return result.ExitCode();
}
