// CTesmaraDoc: saving and restoring exercise states (".lvz": the exercise path and
// the student's score).
#include <algorithm>
#include <ctime>
#include <filesystem>

#include "app/AnswerGrading.h"
#include "app/ExerciseLibrary.h"
#include "app/StateFileStamp.h"
#include "app/TesmaraApp.h"
#include "app/TesmaraDoc.h"
#include "evaluate/ExerciseFile.h"
#include "notation/Archive.h"
#include "notation/Dialogs.h"
#include "notation/FileIO.h"
#include "progress/ProgressReport.h"

namespace fs = std::filesystem;

namespace {
// The same file, however its path is written.
bool SameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code ec1, ec2;
    const fs::path ca = fs::weakly_canonical(a, ec1), cb = fs::weakly_canonical(b, ec2);
    return ec1 || ec2 ? a == b : ca == cb;
}
}  // namespace

std::string CTesmaraDoc::MakeStateFileName() const {
    const std::string folder = m_pApp ? m_pApp->UserFolder() : CProgressReport::GetFolder();
    const std::string base = StampedStateName(m_strTitle, std::time(nullptr));
    // Two saves within one second would share a name: another work's state is never
    // written over, this answer's own one is.
    std::string path = (fs::path(folder) / (base + kStateExtension)).string();
    std::error_code ec;
    for (int n = 2; fs::exists(path, ec) && !SameFile(path, m_strStateFile) && n < 1000; ++n)
        path =
            (fs::path(folder) / (base + " (" + std::to_string(n) + ")" + kStateExtension)).string();
    return path;
}

bool CTesmaraDoc::WriteStateFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!TryAllocate([&] { bytes = WriteStateBytes(m_strPathName, *m_pAnswer); })) return false;
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    std::string error;
    if (!WriteFileAtomic(path, bytes, &error)) {
        Prompts().Message("Failed to save document.", EPromptIcon::Error);
        return false;
    }
    // The answer's earlier state is replaced: the chooser lists each work once.
    if (!m_strStateFile.empty() && !SameFile(m_strStateFile, path)) fs::remove(m_strStateFile, ec);
    m_strStateFile = path;
    if (m_pApp) m_pApp->m_bStateFilesExist = true;
    return true;
}

bool CTesmaraDoc::WriteState(const std::string& path) {
    if (!WriteStateFile(path)) return false;
    m_bEvaluated = 1;
    m_bExerciseHidden = 1;
    return true;
}

bool CTesmaraDoc::SaveStateForLeaving() {
    const std::string path = MakeStateFileName();
    // The answer stays open for work until another one replaces it: when that fails, the
    // student goes on, and a later save replaces this state file.
    if (!WriteStateFile(path)) return false;
    Host().SetStatusText("Your unfinished answer was saved as the exercise state \"" +
                         fs::path(path).stem().string() + "\".");
    return true;
}

void CTesmaraDoc::DiscardStateFile() {
    if (m_strStateFile.empty()) return;
    std::error_code ec;
    fs::remove(m_strStateFile, ec);
    m_strStateFile.clear();
    if (m_pApp) m_pApp->UpdateStateFilesExist();
}

void CTesmaraDoc::OnSaveState() {
    if (Prompts().YesNo("Saving the state of an exercise allows you to continue\n"
                        "working on that exercise at another time.\n\n"
                        "After you save the state of an exercise, you cannot evaluate it\n"
                        "until you have used the command \"Restore Exercise State\" \n"
                        "to restore the exercise. \n\n"
                        "Are you sure you wish to continue?") != EPromptAnswer::Yes)
        return;
    WriteState(MakeStateFileName());
    Host().UpdateAllViews();
}

std::string CTesmaraDoc::ChooseStateFile(bool* cancelled) {
    const std::string folder = m_pApp ? m_pApp->UserFolder() : CProgressReport::GetFolder();
    std::vector<std::string> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (ClassifyLibraryEntry(it->path().filename().string(), false) == ELibraryEntry::kState &&
            it->is_regular_file(ec))
            found.push_back(it->path().string());
    }
    if (found.empty()) {
        Prompts().Message("There is no saved exercise state available.");
        return {};
    }
    std::sort(found.begin(), found.end());
    if (found.size() == 1) return found.front();
    std::vector<std::string> names;
    for (const std::string& p : found) names.push_back(fs::path(p).stem().string());
    std::optional<size_t> choice = Dialogs().ChooseStateFile(names);
    if (!choice || *choice >= found.size()) {
        if (cancelled) *cancelled = true;
        return {};
    }
    return found[*choice];
}

void CTesmaraDoc::OnRestoreState() {
    if (Prompts().YesNo("Restoring an exercise allows you to continue working\n"
                        "on an exercise that you had saved previously.\n"
                        "This action will close the current exercise\n"
                        "without evaluating it (if it hasn't been evaluated yet.)\n\n"
                        "Do you want to continue?") != EPromptAnswer::Yes)
        return;
    bool cancelled = false;
    std::string path = ChooseStateFile(&cancelled);
    if (path.empty()) {
        if (!cancelled)
            Prompts().Message("There was an error in attempting to restore the exercise.");
        return;
    }
    // The unfinished answer being closed is kept as a state of its own, as leaving it
    // without evaluation does. When it was itself restored from the chosen file, that file
    // is now replaced by the newer answer, which is restored instead.
    if (m_bModified && !m_bEvaluated) {
        const std::string previous = m_strStateFile;
        if (!SaveStateForLeaving()) return;
        if (SameFile(path, previous)) path = m_strStateFile;
    }
    // The closing exercise is not offered for evaluation. When nothing is restored it stays
    // open as it was, so it gets its flag back rather than being locked as if evaluated.
    const int32_t wasEvaluated = m_bEvaluated;
    m_bEvaluated = 1;
    if (!RestoreState(path)) m_bEvaluated = wasEvaluated;
}

bool CTesmaraDoc::RestoreState(const std::string& path) {
    if (!SaveModified() || !OnOpenDocument(path)) {
        Prompts().Message("There was an error in attempting to restore the exercise.");
        return false;
    }
    SetPathName(m_strExercisePath);
    // The state file stays until the restored answer is evaluated or saved again.
    if (m_pApp) m_pApp->UpdateStateFilesExist();
    Host().UpdateAllViews();
    return true;
}

bool CTesmaraDoc::LoadState(const std::string& path) {
    std::string exercisePath;
    CUnreadable why;
    auto answer = std::make_unique<CMusicDoc>(this, m_pPlayer);
    if (!ReadStateToGrade(path, exercisePath, *answer, why)) {
        Prompts().Message(
            UnreadableFileText(why.error.empty() ? kFailedToOpen : why.error, path, why.detail),
            EPromptIcon::Error);
        return false;
    }
    // A state without an exercise path (an empty file) has nothing to restore into. The
    // warnings of an imported exercise were shown when it was first opened.
    if (exercisePath.empty() || !OpenExercise(exercisePath, false, answer.get(), path))
        return false;
    answer->m_bAutoAddMeasure = 0;
    m_pAnswer = std::move(answer);
    m_pAnswer->m_Cursor.SetCursor(0, 0, 0);
    m_pExercise->m_Cursor.SetCursor(0, 0, 0);
    m_LastEntry = {};
    PlaceCursorAtStart();
    CopyColors();
    m_strExercisePath = exercisePath;
    SetPathName(exercisePath);
    m_bModified = true;
    // A state among the student's saved ones now holds this answer; one opened from
    // elsewhere is left alone.
    const std::string folder = m_pApp ? m_pApp->UserFolder() : CProgressReport::GetFolder();
    std::error_code ec;
    const fs::path full = fs::absolute(path, ec);
    if (!ec && SameFile(full.parent_path().string(), folder)) m_strStateFile = full.string();
    BuildPlaceholders();
    Host().UpdateAllViews();
    // Bytes after the end of the state are not read: said once, as the opening's warnings are.
    if (!why.warning.empty())
        Host().ShowImportWarnings(fs::path(path).stem().string(), {why.warning});
    return true;
}
