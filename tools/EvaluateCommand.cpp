// lorvane evaluate: evaluates an answer (exercise state file) against its exercise and
// prints the summary and every error mark; optionally records the result in a report.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AnswerGrading.h"
#include "app/ReportRecording.h"
#include "evaluate/Evaluator.h"
#include "evaluate/ExerciseFile.h"
#include "evaluate/ReducedOptions.h"
#include "notation/FileIO.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"
#include "progress/ProgressNode.h"
#include "tools/Commands.h"
#include "tools/ToolSupport.h"

namespace {
// The usage: on standard error after a wrong use (exit 1), on standard output when asked for
// with --help (exit 0).
int EvaluateUsage(std::FILE* out = stderr) {
    std::fprintf(out, "usage: lorvane evaluate EXERCISE.lvq ANSWER.lvz [--report FILE.lvr]\n");
    return out == stderr ? 1 : 0;
}

// The exercise's full path name, as the document records it.
std::string FullPath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? path : full.lexically_normal().string();
}

}  // namespace

int RunEvaluate(const CommandArgs& args) {
    if (AsksForHelp(args)) return EvaluateUsage(stdout);
    std::string exercisePath, answerPath, reportPath;
    bool haveReport = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--report") {
            if (i + 1 >= args.size() || haveReport) return EvaluateUsage();
            reportPath = args[++i];
            haveReport = true;
        } else if (exercisePath.empty()) {
            exercisePath = args[i];
        } else if (answerPath.empty()) {
            answerPath = args[i];
        } else {
            return EvaluateUsage();
        }
    }
    if (exercisePath.empty() || answerPath.empty()) return EvaluateUsage();
    if (haveReport && WritesOverInput("evaluate", reportPath, {exercisePath, answerPath})) return 1;

    CGradedState graded;
    CUnreadable why;
    if (!GradeStateFile(exercisePath, answerPath, graded, why))
        return ReportUnreadable(why.error, why.detail, why.path);
    for (const std::string& w : graded.warnings) PrintReadWarning(w);

    const CEvaluator& ev = graded.evaluator;
    PrintEvaluation(ev);
    std::fflush(stdout);
    if (haveReport) {
        std::vector<std::unique_ptr<CProgressNode>> records;
        records.push_back(std::make_unique<CProgressNode>(
            FullPath(exercisePath), ev.m_dScore, std::time(nullptr), RecordOptionsText(ev)));
        // Kept beside a report that cannot be written now, the result is safe: the message
        // has said where it waits.
        return RecordInReport(reportPath, std::move(records)) == ERecordOutcome::Failed ? 2 : 0;
    }
    return 0;
}
