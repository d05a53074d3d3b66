// Small helpers shared by the subcommands of the lorvane tool.
#include "tools/ToolSupport.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "evaluate/ErrorMark.h"
#include "evaluate/Evaluator.h"
#include "evaluate/ExerciseFile.h"
#include "evaluate/ReducedOptions.h"
#include "evaluate/SummaryValues.h"
#include "notation/FileIO.h"
#include "notation/MusicDoc.h"
#include "tools/TerminalText.h"

// Gives the subcommands their common error messages, the printed evaluation, and the tests made
// before an output file is written. The two Report functions write to stderr and return 2 for the
// caller to pass on. Of the output tests, AcceptsOutputName judges the name, WritesOverInput
// compares it with the inputs, and MayWriteOver decides about a file already there; they print the
// reason for a refusal themselves. The Is...File functions recognise kinds of file and fit
// MayWriteOver's ownKind parameter.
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

int ReportUnexpectedFailure(const std::string& command, const std::exception& failure) {
    std::string reason = failure.what();
    std::string path;
    // filesystem_error derives from system_error, so it has to be tested first; otherwise the path
    // would be lost. Any other exception keeps its what() text.
    if (const auto* fsError = dynamic_cast<const std::filesystem::filesystem_error*>(&failure)) {
        reason = fsError->code().message();
        path = fsError->path1().string();
    } else if (const auto* sysError = dynamic_cast<const std::system_error*>(&failure)) {
        // The stream and system failures carry the system's reason ("Input/output error").
        reason = sysError->code().message();
    }
    if (!path.empty())
        std::fprintf(stderr, "%s: %s\n", EscapeForTerminal(path).c_str(), reason.c_str());
    else
        std::fprintf(stderr, "lorvane %s: the command could not finish (%s)\n",
                     EscapeForTerminal(command).c_str(), reason.c_str());
    return 2;
}

namespace {
// A dash tells a category that was not evaluated from one evaluated with 0 errors.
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
    // Keys are checked as part of the analysis, so the count appears only when both switches are
    // on.
    PrintCount("Key:", ev.m_bAnalysis != 0 && ev.m_bCheckKeys != 0, ev.m_nErrors[ErrorKey]);
    std::printf("Items: %.0f\n", ev.m_dItems);
    std::printf("%%: %.2f\n", ev.m_dScore);
    const std::string written = WrittenNotesText(ev);
    if (!written.empty()) std::printf("%s\n", written.c_str());
    if (!ev.m_ReducedLabel.empty())
        std::printf("%s\n", ReducedGradeText(ev.m_ReducedLabel).c_str());
    for (const CErrorMark& mark : ev.m_Errors) {
        const ERRORLOCATION at = mark.Locate();
        // Staff and layer are printed for note marks only; other marks are placed by measure and
        // time alone.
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

// Returns true when the output must not be written. Files are compared by device and inode, and
// stat follows links, so an input reached through another spelling, a symbolic link or a hard link
// is recognised too.
bool WritesOverInput(const std::string& command, const std::string& output,
                     const std::vector<std::string>& inputs) {
    if (output.empty()) return false;
    struct stat out {};
    if (::stat(output.c_str(), &out) != 0) return false;  // a new file replaces nothing
    for (const std::string& input : inputs) {
        struct stat in {};
        // An input that cannot be examined cannot be matched, so it is passed over without a
        // message.
        if (input.empty() || ::stat(input.c_str(), &in) != 0) continue;
        if (in.st_dev != out.st_dev || in.st_ino != out.st_ino) continue;
        // This comparison only selects the wording: "./a" and "a" count as the same name, while a
        // link gets the message that names the input.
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

bool ReadWholeNumber(const std::string& text, unsigned long long lo, unsigned long long hi,
                     unsigned long long& value) {
    // Nineteen digits stay below the 64-bit limit of about 1.8e19, so the loop cannot overflow.
    // Longer text is refused even if leading zeros make its value small.
    if (text.empty() || text.size() > 19) return false;
    unsigned long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v < lo || v > hi) return false;
    // The caller's value is set only on success.
    value = v;
    return true;
}

bool AcceptsOutputName(const std::string& command, const std::string& output) {
    if (output.empty() || output == "-") {
        std::fprintf(stderr, "lorvane %s: '%s' names no file to write; nothing written\n",
                     command.c_str(), output.c_str());
        return false;
    }
    struct stat link {};
    struct stat target {};
    // lstat looks at the link itself and stat at its target, so success of the first and failure
    // of the second means a link that leads nowhere. A link to an existing file is accepted.
    if (::lstat(output.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
        ::stat(output.c_str(), &target) != 0) {
        std::error_code ec;
        // With the error code argument a failed read does not throw; it gives an empty path.
        const std::string to = std::filesystem::read_symlink(output, ec).string();
        std::fprintf(
            stderr, "lorvane %s: %s is a link to %s, which does not exist; nothing written\n",
            command.c_str(), EscapeForTerminal(output).c_str(), EscapeForTerminal(to).c_str());
        return false;
    }
    return true;
}

// Asks three questions in order: whether a regular file is there, whether it already holds these
// bytes, and whether the user named it and it is of the expected kind. Identical content passes
// even for an unnamed path, so repeating a command is not refused.
bool MayWriteOver(const std::string& command, const std::string& path,
                  const std::vector<uint8_t>& bytes, bool named,
                  bool (*ownKind)(const std::string& path), const char* kindName) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return true;  // new, or refused by the writer
    std::vector<uint8_t> old;
    // Sizes are compared first, so the old file is read only when it could be identical. A failed
    // read counts as different content and goes on to the stricter tests.
    if (static_cast<size_t>(st.st_size) == bytes.size() && ReadInputFile(path, old).Ok() &&
        old == bytes)
        return true;
    const std::string shown = EscapeForTerminal(path);
    if (!named) {
        std::fprintf(stderr,
                     "lorvane %s: %s is there already and holds something else; it is not "
                     "replaced unless -o names it (nothing written)\n",
                     command.c_str(), shown.c_str());
        return false;
    }
    // Reached only for a named file with different content, so ownKind must be a valid function by
    // then. kindName completes the sentence "is not ...".
    if (!ownKind(path)) {
        std::fprintf(stderr, "lorvane %s: %s is not %s; it is not replaced (nothing written)\n",
                     command.c_str(), shown.c_str(), kindName);
        return false;
    }
    return true;
}

// Recognises the file by reading it in full into objects that are then dropped; the error text is
// dropped too, since only yes or no matters.
bool IsExerciseFile(const std::string& path) {
    CMusicDoc score;
    CEvaluator options;
    std::string error;
    return ReadExerciseFile(path, score, options, &error);
}

bool IsStateFile(const std::string& path) {
    CMusicDoc answer;
    std::string exercise, error;
    return ReadStateFile(path, exercise, answer, &error);
}

// Looks at the suffix, which is case-sensitive, and at the absence of zero bytes, but does not
// parse. A source with mistakes in it, or an empty one, therefore still counts as a source and may
// be replaced.
bool IsExerciseSourceFile(const std::string& path) {
    if (!path.ends_with(".lvs")) return false;
    std::vector<uint8_t> bytes;
    if (!ReadInputFile(path, bytes).Ok()) return false;
    return std::find(bytes.begin(), bytes.end(), uint8_t{0}) == bytes.end();
}

void PrintReadWarning(const std::string& warning) {
    if (!warning.empty()) std::fprintf(stderr, "warning: %s\n", EscapeForTerminal(warning).c_str());
}
