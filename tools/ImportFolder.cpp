// Printing folder imports and import checks.
#include "tools/ImportFolder.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/ExerciseLibrary.h"
#include "app/FolderImport.h"
#include "import/ScoreImport.h"

namespace fs = std::filesystem;

namespace {
// The warnings of a made exercise, or the reasons of a refusal, as the lines name them.
std::vector<std::string> Messages(const CImportOutcome& o) {
    std::vector<std::string> messages;
    for (const SourceError& e : o.Made() ? o.warnings : o.errors)
        messages.push_back(ImportMessageText(e));
    return messages;
}

void PrintOutcome(const std::string& name, const std::string& analysis, const CImportOutcome& o,
                  bool check) {
    // "imported (...)", "warned: imported with N warnings (...); the first: ...", or
    // "refused: reason"; a check says what would be.
    const std::vector<std::string> messages = Messages(o);
    const std::string would = check ? "would be " : "";
    std::string line = name + ": ";
    if (!o.Made()) {
        line += would + "refused";
        if (!messages.empty()) line += ": " + messages.front();
    } else {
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
    std::printf("%s\n", line.c_str());
}
}  // namespace

int RunImportCheck(const std::string& score, const std::string& analysis,
                   const ImportOptions& reading, const std::map<int, int>& options) {
    const CImportOutcome o = ImportScore({score, analysis, reading, options});
    PrintOutcome(score, analysis, o, true);
    const std::vector<std::string> messages = Messages(o);
    if (o.Made())
        for (const std::string& m : messages) std::printf("  warning: %s\n", m.c_str());
    else
        for (size_t i = 1; i < messages.size(); ++i) std::printf("  %s\n", messages[i].c_str());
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
    const bool terminal = ::isatty(::fileno(stdout)) != 0;
    const CFolderImportResult result = ImportFolder(
        request,
        [terminal](const CFolderScore& score) {
            if (!terminal) return;
            std::printf("\r[%zu/%zu] %s\x1b[K", score.index + 1, score.count, score.name.c_str());
            std::fflush(stdout);
        },
        [terminal, check](const CFolderScore& score) {
            if (terminal) std::printf("\r\x1b[K");
            PrintOutcome(score.name, score.analysis, score.outcome, check);
        });
    switch (result.problem) {
        case EFolderImportProblem::TargetNotASet:
            std::fprintf(stderr,
                         "lorvane import: %s: an exercise set is a folder whose name ends in %s\n",
                         result.target.c_str(), kExerciseExtension);
            return 1;
        case EFolderImportProblem::NoScores:
            std::fprintf(stderr, "%s: no MusicXML scores (.musicxml, .xml, .mxl) in this folder\n",
                         dir.c_str());
            return 1;
        case EFolderImportProblem::CannotMakeSet:
            std::fprintf(stderr, "%s: cannot make the exercise set here\n", result.target.c_str());
            return 1;
        case EFolderImportProblem::None:
            break;
    }
    std::printf("%zu scores: %d imported, %d warned (imported with warnings), %d refused%s\n",
                result.scores, result.imported, result.warned, result.refused,
                check ? "; nothing written" : ("; the exercise set is " + result.target).c_str());
    return result.ExitCode();
}
