// lorvane grade: every saved state of a class evaluated against its exercise, one line an
// answer and a summary; a table for a spreadsheet and the students' own reports on request.
#include <cstdio>
#include <filesystem>

#include "app/ClassGrader.h"
#include "app/ClassStatistics.h"
#include "app/ReportRecording.h"
#include "notation/FileIO.h"
#include "progress/ProgressNode.h"
#include "tools/ClassGradeText.h"
#include "tools/Commands.h"
#include "tools/TerminalText.h"
#include "tools/ToolSupport.h"

namespace {
// The usage: on standard error after a wrong use (exit 1), on standard output when asked for
// with --help (exit 0).
int GradeUsage(std::FILE* out = stderr) {
    std::fprintf(
        out,
        "usage: lorvane grade EXERCISES_DIR ANSWERS_DIR [--csv OUT.csv] [--reports DIR]\n"
        "Evaluates every saved state (.lvz) under ANSWERS_DIR against the exercise it names:\n"
        "the exercise under EXERCISES_DIR whose path below that folder ends the path the state\n"
        "names (so states saved on another machine find theirs); else the named file, when it\n"
        "exists here; else an exercise of the same file name, with a warning.\n"
        "The student is the name of the folder directly under ANSWERS_DIR that holds the\n"
        "state (or the state's own name when it lies in ANSWERS_DIR itself).\n"
        "Prints one line an answer and a summary; --csv writes the results as a table\n"
        "(student, exercise, percentage, error counts, date the state was saved, warnings);\n"
        "--reports adds each result to DIR/STUDENT.lvr. A state that cannot be read or\n"
        "graded, and a folder that cannot be read, is listed with the reason and counted.\n");
    // The stream doubles as the flag for the exit code: the default stderr gives 1, so a bare
    // return GradeUsage() ends the command as a wrong use.
    return out == stderr ? 1 : 0;
}
}  // namespace

int RunGrade(const CommandArgs& args) {
    if (AsksForHelp(args)) return GradeUsage(stdout);
    std::string exercises, answers, csv, reports;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool more = i + 1 < args.size();
        if (a == "--csv" && more && csv.empty()) {
            csv = args[++i];
        } else if (a == "--reports" && more && reports.empty()) {
            reports = args[++i];
        } else if (!a.empty() && a[0] != '-' && exercises.empty()) {
            exercises = a;
        } else if (!a.empty() && a[0] != '-' && answers.empty()) {
            answers = a;
        } else {
            return GradeUsage();
        }
    }
    if (exercises.empty() || answers.empty()) return GradeUsage();
    std::error_code ec;
    for (const std::string& dir : {exercises, answers})
        if (!std::filesystem::is_directory(dir, ec)) {
            std::fprintf(stderr, "%s: not a folder\n", EscapeForTerminal(dir).c_str());
            return 2;
        }
    if (!reports.empty() && !std::filesystem::is_directory(reports, ec)) {
        std::fprintf(stderr, "%s: not a folder\n", EscapeForTerminal(reports).c_str());
        return 2;
    }

    std::vector<FoundState> found;
    std::string why;
    if (!CClassGrader::FindStates(answers, found, &why)) {
        std::fprintf(stderr, "%s: the folder could not be read (%s)\n",
                     EscapeForTerminal(answers).c_str(), why.c_str());
        return 2;
    }
    CClassGrader grader(exercises);
    if (!csv.empty()) {
        // The table must not land on a file the grading reads: a state or an exercise (an
        // earlier table beside them may be replaced).
        std::vector<std::string> inputs = grader.ExercisePaths();
        for (const FoundState& state : found) inputs.push_back(state.path);
        if (WritesOverInput("grade", csv, inputs)) return 1;
    }
    std::vector<GradedAnswer> results;
    for (const FoundState& state : found) {
        results.push_back(state.unreadable.empty() ? grader.Grade(state.path, state.student)
                                                   : CClassGrader::UnreadFolder(state));
        // Shown and tabled relative to the class folder.
        results.back().file =
            std::filesystem::path(state.path).lexically_relative(answers).string();
        std::printf("%s\n", GradedAnswerLine(results.back()).c_str());
        std::fflush(stdout);
    }
    std::printf("%s", ClassSummaryText(ComputeClassStatistics(results)).c_str());

    int status = 0;
    if (!csv.empty()) {
        const std::string table = ClassCsv(results);
        std::string error;
        if (!WriteFileAtomic(csv, std::vector<uint8_t>(table.begin(), table.end()), &error)) {
            std::fprintf(stderr, "%s\n", EscapeForTerminal(error).c_str());
            status = 1;
        }
    }
    if (!reports.empty()) {
        for (auto& [student, records] : ReportRecordsByStudent(results)) {
            const std::string path = (std::filesystem::path(reports) / (student + ".lvr")).string();
            // Records kept beside a report that cannot be written now are safe: the message
            // has said where they wait.
            if (RecordInReport(path, std::move(records)) == ERecordOutcome::Failed) {
                std::fprintf(stderr, "%s: the results could not be recorded\n",
                             EscapeForTerminal(path).c_str());
                status = 1;
            }
        }
    }
    return status;
}
