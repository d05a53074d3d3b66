// lorvane evaluate: evaluates an answer (exercise state file) against its exercise and
// prints the summary and every error mark; optionally records the result in a report.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AnswerGrading.h"
#include "app/PracticeExercises.h"
#include "app/ReportRecording.h"
#include "evaluate/Evaluator.h"
#include "evaluate/ExerciseFile.h"
#include "evaluate/ReducedOptions.h"
#include "notation/FileIO.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"
#include "platform/SqlitePracticeHistory.h"
#include "practice/Coach.h"
#include "practice/PracticeFiles.h"
#include "progress/ProgressNode.h"
#include "progress/ProgressReport.h"
#include "tools/Commands.h"
#include "tools/ToolSupport.h"

namespace {
// The usage: on standard error after a wrong use (exit 1), on standard output when asked for
// with --help (exit 0).
int EvaluateUsage(std::FILE* out = stderr) {
    std::fprintf(
        out,
        "usage: lorvane evaluate EXERCISE.lvq ANSWER.lvz [--report FILE.lvr] [--data DIR]\n"
        "                        [--hearings N]\n"
        "  --report FILE.lvr  record the result in this progress report\n"
        "  --data DIR         the user's data folder whose practice history records the\n"
        "                     attempt when the exercise is one the coach gave out\n"
        "                     (default: the program's, when it has a history)\n"
        "  --hearings N       how often the exercise was heard, for the history\n");
    return out == stderr ? 1 : 0;
}

// The exercise's full path name, as the document records it.
std::string FullPath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? path : full.lexically_normal().string();
}

// Seconds from when the coach gave the exercise out to when the answer was last saved; 0 when
// that is not known or not believable (more than a day).
int64_t SecondsSpent(const std::string& answerPath, int64_t issued) {
    struct stat info {};
    if (issued <= 0 || stat(answerPath.c_str(), &info) != 0) return 0;
    const int64_t spent = static_cast<int64_t>(info.st_mtime) - issued;
    return spent > 0 && spent < 24 * 3600 ? spent : 0;
}

// Records the attempt in the practice history of a data folder when the exercise is one the
// coach gave out, and prints what changed. False, with the reason on standard error, when the
// history could not record it (the report has its record all the same).
bool RecordPractice(const std::string& dataFolder, bool named, const std::string& exercisePath,
                    const std::string& answerPath, int hearings, CGradedState& graded) {
    const std::string file = PracticeDatabasePath(dataFolder);
    std::error_code ec;
    // Without --data, only a student who practises with the coach has a history to record in.
    if (!named && !std::filesystem::exists(file, ec)) return true;
    CSqlitePracticeHistory history;
    std::string error;
    if (!history.Open(file, error)) {
        std::fprintf(stderr,
                     "lorvane evaluate: the attempt was not recorded in the practice history: %s\n",
                     error.c_str());
        return false;
    }
    if (!history.Notice().empty())
        std::fprintf(stderr, "lorvane evaluate: %s\n", history.Notice().c_str());
    CCoach coach(history, PracticeFolder(dataFolder));
    CIssuedExercise issued;
    bool found = false;
    history.FindExercise(FullPath(exercisePath),
                         std::filesystem::path(exercisePath).filename().string(), issued, found,
                         error);
    CRecordedAttempt recorded;
    if (!coach.Record(exercisePath, graded.exercise, graded.evaluator,
                      found ? SecondsSpent(answerPath, issued.issued) : 0, hearings, recorded,
                      error)) {
        std::fprintf(stderr,
                     "lorvane evaluate: the attempt was not recorded in the practice history: %s\n",
                     error.c_str());
        return false;
    }
    if (!recorded.practice) return true;
    std::printf("practice: %s\nlevel: %d\n", recorded.text.c_str(), recorded.step.after.level);
    return true;
}

}  // namespace

int RunEvaluate(const CommandArgs& args) {
    if (AsksForHelp(args)) return EvaluateUsage(stdout);
    std::string exercisePath, answerPath, reportPath, dataFolder;
    bool haveReport = false, haveData = false;
    int hearings = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--data") {
            if (i + 1 >= args.size() || haveData) return EvaluateUsage();
            dataFolder = args[++i];
            haveData = true;
        } else if (args[i] == "--hearings") {
            if (i + 1 >= args.size()) return EvaluateUsage();
            char* end = nullptr;
            const long n = std::strtol(args[++i].c_str(), &end, 10);
            if (!end || *end || n < 0 || n > 100000) return EvaluateUsage();
            hearings = static_cast<int>(n);
        } else if (args[i] == "--report") {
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
    // The report first: a history that cannot record never costs the report its record.
    int status = 0;
    if (haveReport) {
        std::vector<std::unique_ptr<CProgressNode>> records;
        records.push_back(std::make_unique<CProgressNode>(
            FullPath(exercisePath), ev.m_dScore, std::time(nullptr), RecordOptionsText(ev)));
        // Kept beside a report that cannot be written now, the result is safe: the message
        // has said where it waits.
        if (RecordInReport(reportPath, std::move(records)) == ERecordOutcome::Failed) status = 2;
    }
    if (!RecordPractice(haveData ? dataFolder : CProgressReport::GetFolder(), haveData,
                        exercisePath, answerPath, hearings, graded) &&
        status == 0)
        status = 1;
    return status;
}
