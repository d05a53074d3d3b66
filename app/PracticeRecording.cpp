/*
 * Hands an evaluation to the coach and collects the lines to show for it. The history is opened
 * through a callback on the app at each call; a notice left by opening comes first, then the
 * coach's text or the reason nothing was recorded.
 */
#include "app/PracticeRecording.h"

#include <filesystem>

#include "app/PracticeExercises.h"
#include "app/TesmaraApp.h"
#include "practice/Coach.h"

namespace {

// Whether a path lies in a folder (by its full, normalised form).
bool InFolder(const std::string& path, const std::string& folder) {
    std::error_code ec;
    const std::string p = std::filesystem::absolute(path, ec).lexically_normal().string();
    // The empty last part leaves a trailing separator, so a sibling folder such as Practice2 does
    // not match Practice.
    const std::string f = (std::filesystem::absolute(folder, ec).lexically_normal() / "").string();
    return p.rfind(f, 0) == 0;
}

}  // namespace

std::vector<std::string> RecordPracticeEvaluation(CTesmaraApp& app, const std::string& path,
                                                  const CMusicDoc& exercise,
                                                  const CEvaluator& results, int64_t seconds,
                                                  int hearings) {
    std::vector<std::string> lines;
    if (path.empty() || !app.m_OpenPracticeHistory) return lines;
    std::string openError;
    CPracticeHistory* history = app.m_OpenPracticeHistory(openError, app.m_strPracticeNotice);
    if (!app.m_strPracticeNotice.empty()) {
        lines.push_back(app.m_strPracticeNotice);
        // Cleared once taken, so the next evaluation does not repeat it.
        app.m_strPracticeNotice.clear();
    }
    const std::string folder = PracticeFolder(app.UserFolder());
    if (!history) {
        // Without a history there is no coach to ask, so the folder decides whether the exercise
        // gets a message.
        if (InFolder(path, folder))
            lines.push_back("This attempt is not in your practice history: " + openError);
        return lines;
    }
    CCoach coach(*history, folder);
    CRecordedAttempt recorded;
    std::string error;
    if (!coach.Record(path, exercise, results, seconds, hearings, recorded, error)) {
        lines.push_back("This attempt is not in your practice history: " + error);
        return lines;
    }
    if (recorded.practice) lines.push_back(recorded.text);
    return lines;
}
