// lorvane dump: every object of an exercise, state or report file as its dump lines.
#include <cstdio>
#include <memory>

#include "evaluate/Evaluator.h"
#include "evaluate/ExerciseFile.h"
#include "notation/Archive.h"
#include "notation/FileIO.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/ScoreDump.h"
#include "progress/ProgressReport.h"
#include "tools/Commands.h"
#include "tools/ToolSupport.h"

namespace {
void Print(const std::vector<std::string>& lines) {
    for (const std::string& l : lines) std::printf("%s\n", l.c_str());
}

// A progress report: one block per record.
int DumpReport(const std::string& path, const std::vector<uint8_t>& bytes) {
    CProgressReport::Records records;
    std::string why;
    // The whole report is parsed before anything is printed, so a file that fails to parse gives
    // only the error, with the parser's reason as its detail, and no partial dump.
    if (!CProgressReport::ReadBytes(bytes.data(), bytes.size(), records, &why))
        return ReportUnreadable(kUnexpectedFormat, why, path);
    std::printf("CProgressReport\n  count = %zu\n", records.size());
    for (const auto& r : records) {
        std::printf("  CProgressNode\n");
        std::printf("    m_Exercise = \"%s\"\n", r->m_Exercise.c_str());
        // Two decimals are kept, so a score of 87.5 prints as 87.50.
        std::printf("    m_dScore = %.2f\n", r->m_dScore);
        // The cast makes the argument match %lld whatever integer type the field has.
        std::printf("    m_Time = %lld\n", static_cast<long long>(r->m_Time));
        std::printf("    m_Options = \"%s\"\n", r->m_Options.c_str());
    }
    return 0;
}

}  // namespace

namespace {
// The usage: on standard error after a wrong use (exit 1), on standard output when asked for
// with --help (exit 0).
int DumpUsage(std::FILE* out = stderr) {
    std::fprintf(out, "usage: lorvane dump FILE\n");
    // The stream decides the exit status, so a caller picks both with one argument.
    return out == stderr ? 1 : 0;
}
}  // namespace

int RunDump(const CommandArgs& args) {
    if (AsksForHelp(args)) return DumpUsage(stdout);
    if (args.size() != 1) return DumpUsage();
    const std::string& path = args[0];
    std::vector<uint8_t> bytes;
    std::string error, detail;
    if (!ReadWholeFile(path, bytes, &error)) return ReportUnreadable(error, "");

    // The name's ending alone picks the reader, and the comparison is case-sensitive: "A.LVR" is
    // not taken as a report but falls through to the exercise reader at the end.
    if (path.ends_with(".lvr")) return DumpReport(path, bytes);
    if (path.ends_with(".lvz")) {
        std::string exercise;
        CMusicDoc answer;
        size_t trailing = 0;
        if (!ReadStateBytes(bytes, exercise, answer, &error, &detail, &trailing))
            return ReportUnreadable(error, detail, path);
        // Bytes left over after the state are passed on for a warning only; the dump still follows
        // and the exit status stays 0.
        PrintReadWarning(TrailingDataWarning(path, trailing, "state"));
        // The stored path is in an ANSI code page and is converted so that the output is UTF-8.
        std::printf("exercise = \"%s\"\n", AnsiToUtf8(exercise).c_str());
        Print(DumpScore(answer));
        return 0;
    }
    CMusicDoc score;
    CEvaluator options;
    size_t trailing = 0;
    // One read fills both the score and the evaluation options, which are printed after it.
    if (!ReadExerciseBytes(bytes, score, options, &error, &detail, &trailing))
        return ReportUnreadable(error, detail, path);
    PrintReadWarning(TrailingDataWarning(path, trailing, "exercise"));
    Print(DumpScore(score));
    std::printf("options\n");
    // The same index selects an option's name and its value slot, so the two must keep the same
    // order.
    for (int i = 0; i < CEvaluator::kOptionCount; ++i)
        std::printf("  %s = %d\n", CEvaluator::OptionName(i), *options.OptionSlot(i));
    return 0;
}
