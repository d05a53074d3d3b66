// Small helpers shared by the subcommands of the lorvane tool.
#include "tools/ToolSupport.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "evaluate/ErrorMark.h"
#include "evaluate/Evaluator.h"
#include "evaluate/ExerciseFile.h"
#include "evaluate/ReducedOptions.h"
#include "evaluate/SummaryValues.h"

int ReportUnreadable(const std::string& message, const std::string& detail,
                     const std::string& path) {
    if (!path.empty()) {
        std::fprintf(stderr, "%s\n", UnreadableFileText(message, path, detail).c_str());
        return 2;
    }
    std::fprintf(stderr, "%s\n", message.c_str());
    if (!detail.empty()) std::fprintf(stderr, "(%s)\n", detail.c_str());
    return 2;
}

namespace {
void PrintCount(const char* label, bool evaluated, int count) {
    if (evaluated)
        std::printf("%s %d\n", label, count);
    else
        std::printf("%s -\n", label);
}
}  // namespace

void PrintEvaluation(const CEvaluator& ev) {
    std::printf("Total Errors: %d\n", ev.TotalErrors());
    PrintCount("Pitch:", ev.m_bPitch != 0, ev.m_nErrors[ErrorPitch]);
    PrintCount("Rhythm:", ev.m_bRhythm != 0, ev.m_nErrors[ErrorRhythm]);
    PrintCount("Root:", ev.m_bAnalysis != 0, ev.m_nErrors[ErrorRoot]);
    PrintCount("Inversion:", ev.m_bAnalysis != 0, ev.m_nErrors[ErrorInversion]);
    PrintCount("Key:", ev.m_bAnalysis != 0 && ev.m_bCheckKeys != 0, ev.m_nErrors[ErrorKey]);
    std::printf("Items: %.0f\n", ev.m_dItems);
    std::printf("%%: %.2f\n", ev.m_dScore);
    const std::string written = WrittenNotesText(ev);
    if (!written.empty()) std::printf("%s\n", written.c_str());
    if (!ev.m_ReducedLabel.empty())
        std::printf("%s\n", ReducedGradeText(ev.m_ReducedLabel).c_str());
    for (const CErrorMark& mark : ev.m_Errors) {
        const ERRORLOCATION at = mark.Locate();
        if (mark.IsNoteMark())
            std::printf("error %s measure=%d staff=%d layer=%d time=%d\n",
                        CErrorMark::KindName(mark.m_nKind), at.nMeasure, at.nStaff, at.nLayer,
                        at.nTime);
        else
            std::printf("error %s measure=%d time=%d\n", CErrorMark::KindName(mark.m_nKind),
                        at.nMeasure, at.nTime);
    }
    std::fflush(stdout);
}

bool WritesOverInput(const std::string& command, const std::string& output,
                     const std::vector<std::string>& inputs) {
    if (output.empty()) return false;
    struct stat out {};
    if (::stat(output.c_str(), &out) != 0) return false;  // a new file replaces nothing
    for (const std::string& input : inputs) {
        struct stat in {};
        if (input.empty() || ::stat(input.c_str(), &in) != 0) continue;
        if (in.st_dev != out.st_dev || in.st_ino != out.st_ino) continue;
        const bool samePath = std::filesystem::path(input).lexically_normal() ==
                              std::filesystem::path(output).lexically_normal();
        std::fprintf(stderr, "lorvane %s: %s is %s; nothing written (choose another output)\n",
                     command.c_str(), output.c_str(),
                     samePath ? "one of this command's inputs"
                              : ("the same file as the input " + input).c_str());
        return true;
    }
    return false;
}
