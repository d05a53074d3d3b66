/*
 * Hands out exercises and records how they went, with each kind's level kept in the history rather
 * than in the coach. Next reads a kind's state, settles a seed and tries ChooseReal; with no
 * excerpt to give it generates an exercise, focused when ChooseFocus names a category. Record
 * later finds the history's entry again and has StepLevel work out the new level. State changes go
 * to the history as callbacks, so that each works on the state the history holds at that moment
 * and not on an earlier copy.
 */
#include "practice/Coach.h"

#include <ctime>
#include <filesystem>
#include <random>
#include <set>

#include "evaluate/Evaluator.h"
#include "evaluate/FileExtensions.h"
#include "generate/ExerciseKinds.h"
#include "notation/FileIO.h"
#include "practice/ErrorCategories.h"
#include "practice/FocusedGeneration.h"
#include "practice/PracticeFiles.h"
#include "practice/RealExcerpts.h"

namespace fs = std::filesystem;

namespace {

std::string FileName(const std::string& path) {
    return fs::path(path).filename().string();
}

// Next and AddOwnExercise store this absolute, normalized form and Record looks it up, so
// "a/../b.lvq" and "b.lvq" are the same exercise. Symbolic links are not resolved. A path that
// cannot be made absolute comes back as given.
std::string FullPath(const std::string& path) {
    std::error_code ec;
    const fs::path full = fs::absolute(path, ec);
    return ec ? path : full.lexically_normal().string();
}

}  // namespace

// The history is held by reference, so it must outlive the coach.
CCoach::CCoach(CPracticeHistory& history, std::string practiceFolder)
    : m_History(history), m_Folder(std::move(practiceFolder)) {}

int64_t CCoach::Now() const {
    return m_nNow != 0 ? m_nNow : static_cast<int64_t>(std::time(nullptr));
}

std::string CCoach::ChooseFocus(const CKindState& state, std::string& error) {
    if (!state.placed || kLevelRule.focusEvery <= 0) return {};
    // The count holds what was already given out, so adding 1 numbers the exercise being chosen:
    // with a focusEvery of 3, the third and sixth would be focused, at issued 2 and 5.
    if ((state.issued + 1) % kLevelRule.focusEvery != 0) return {};
    std::vector<CPracticeAttempt> recent;
    if (!m_History.RecentAttempts(state.kind, kLevelRule.weakExercises, recent, error)) return {};
    // Only what was seen at the current level: a category the level does not write cannot be
    // put in more often.
    std::vector<CPracticeAttempt> atLevel;
    for (const CPracticeAttempt& a : recent)
        if (a.level == state.level) atLevel.push_back(a);
    const std::vector<CWeakSpot> weakest = WeakestCategories(atLevel, 1, true);
    return weakest.empty() ? std::string() : weakest.front().category;
}

std::string CCoach::ChooseReal(const CKindState& state, uint64_t seed, std::string& error) {
    // Every realEvery-th exercise of a kind after the placement, a step after the focused
    // ones, so that neither pushes the other out.
    if (!state.placed || m_LibraryRoot.empty() || kLevelRule.realEvery <= 0) return {};
    // The remainder on the right is for a realEvery of 1: 1 % 1 is 0, so every exercise qualifies,
    // where a plain 1 would match none. With a realEvery of 4, issued 1, 5 and 9 qualify.
    if (state.issued % kLevelRule.realEvery != 1 % kLevelRule.realEvery) return {};
    const std::vector<std::string> excerpts = RealExcerpts(m_LibraryRoot, state.kind, state.level);
    if (excerpts.empty()) return {};
    // The excerpts given out within the kind's last realRepeatGap exercises. The history is
    // read over all kinds, generously enough for the other kinds practised in between.
    std::vector<CIssuedExercise> recent;
    if (!m_History.RecentExercises(kLevelRule.realRepeatGap * 10, recent, error)) return {};
    std::set<std::string> lately;
    int ofKind = 0;
    // The newest entry is last, so the walk starts at the end. Generated exercises of the kind use
    // up the gap too, but only real ones block their excerpt.
    for (auto it = recent.rbegin(); it != recent.rend() && ofKind < kLevelRule.realRepeatGap;
         ++it) {
        if (it->kind != state.kind) continue;
        ++ofKind;
        if (it->real) lately.insert(it->source);
    }
    std::vector<std::string> open;
    for (const std::string& e : excerpts)
        if (!lately.count(e)) open.push_back(e);
    // When every excerpt was given out lately, the empty answer makes Next generate an exercise
    // instead of repeating one too soon.
    if (open.empty()) return {};
    // The seed makes the pick repeatable: seed 17 with 5 open excerpts takes index 2.
    return open[seed % open.size()];
}

bool CCoach::GiveReal(const CKindState& state, const std::string& path, CNextExercise& out,
                      std::string& error) {
    CIssuedExercise issued;
    issued.path = path;
    issued.name = FileName(path);
    issued.kind = state.kind;
    issued.level = state.level;
    // This must stay the path exactly as RealExcerpts returned it, because ChooseReal compares the
    // two as strings to hold back repeats.
    issued.source = path;
    issued.real = true;
    issued.placement = false;
    issued.issued = Now();
    // Only the count moves. The stored seed stays as it was, so the next generated exercise
    // carries on the seed sequence as if no excerpt had come between.
    const auto given = [](CKindState& s) { ++s.issued; };
    if (!m_History.AddExercise(issued, given, error)) return false;
    out.exercise = issued;
    out.sourcePath = fs::path(path).replace_extension(".lvs").string();
    return true;
}

// The result is filled in only after the history has accepted the exercise, so on failure the
// caller's struct is unchanged.
bool CCoach::Next(EExerciseKind kind, CNextExercise& out, std::string& error) {
    CKindState state;
    if (!m_History.ReadState(kind, state, error)) return false;
    CGenerateSettings settings;
    settings.kind = kind;
    settings.level = state.level;
    // Seeds of nine digits at most, as the practice dialog offers them: short in the file
    // names and easy to note or type into `lorvane generate --seed`.
    if (state.seed != 0) {
        settings.seed = NextPracticeSeed(state.seed);
    } else {
        uint64_t first = m_nFirstSeed;
        if (first == 0)
            first = (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
        // A stored seed of 0 means that none was used yet, so 0 must not come out here: the
        // remainder plus 1 runs from 1 to kMaxPracticeSeed. An m_nFirstSeed of 5 gives seed 6.
        settings.seed = first % kMaxPracticeSeed + 1;
    }
    // A library that cannot be read gives a generated exercise instead.
    std::string realError;
    const std::string real = ChooseReal(state, settings.seed, realError);
    if (!real.empty()) return GiveReal(state, real, out, error);
    // Failing to read the weak spots does not stop the exercise: the message is dropped and the
    // focus stays empty.
    std::string focusError;
    const std::string focus = ChooseFocus(state, focusError);
    CGeneratedExercise generated;
    // The generator gets this by reference and may settle on another seed. The source text and the
    // stored state both take the value it leaves here, not settings.seed.
    uint64_t chosen = settings.seed;
    if (!GenerateFocused(settings, focus, kLevelRule.focusCandidates, generated, chosen, error))
        return false;
    std::error_code ec;
    fs::create_directories(m_Folder, ec);
    // The folder itself is the test, not the result of create_directories, so one that already
    // exists is as good as a new one.
    if (!fs::is_directory(m_Folder, ec)) {
        error = "The practice folder " + m_Folder + " cannot be made.";
        return false;
    }
    // Named as the practice folder names every exercise ("Melody, level 3, G major (2).lvq"),
    // its source beside it.
    const std::string path = FullPath(PracticeFilePath(m_Folder, generated.title, generated.bytes));
    const std::string sourcePath = fs::path(path).replace_extension(".lvs").string();
    const std::vector<uint8_t> sourceBytes(generated.source.begin(), generated.source.end());
    // An exercise file already at this path is kept, while its source is written again. Both files
    // come before AddExercise, so that the history never gets an entry whose files could not be
    // written.
    if ((!fs::exists(path, ec) && !WriteFileAtomic(path, generated.bytes, &error)) ||
        !WriteFileAtomic(sourcePath, sourceBytes, &error))
        return false;

    CIssuedExercise issued;
    issued.path = path;
    issued.name = FileName(path);
    issued.kind = kind;
    issued.level = state.level;
    issued.source = "seed " + std::to_string(chosen);
    issued.focus = focus;
    issued.placement = !state.placed;
    issued.issued = Now();
    // Only what giving it out changes: another window may have moved the level meanwhile.
    const auto given = [chosen](CKindState& s) {
        s.seed = chosen;
        ++s.issued;
    };
    if (!m_History.AddExercise(issued, given, error)) return false;
    out.exercise = issued;
    out.sourcePath = sourcePath;
    return true;
}

bool CCoach::AddOwnExercise(const CGenerateSettings& settings, const std::string& path,
                            std::string& error) {
    CIssuedExercise issued;
    issued.path = FullPath(path);
    issued.name = FileName(path);
    issued.kind = settings.kind;
    issued.level = settings.level;
    issued.source = "seed " + std::to_string(settings.seed);
    issued.placement = false;
    issued.issued = Now();
    // Unlike Next, this sends no state change along, so the student's own exercises do not advance
    // the seed or the count that spaces out focused and real ones.
    return m_History.AddExercise(issued, {}, error);
}

bool CCoach::LastKind(EExerciseKind& kind, std::string& error) {
    std::vector<CIssuedExercise> last;
    // An empty history also gives false, but without a message from here.
    if (!m_History.RecentExercises(1, last, error) || last.empty()) return false;
    kind = last.back().kind;
    return true;
}

bool CCoach::Record(const std::string& exercisePath, const CMusicDoc& exercise,
                    const CEvaluator& results, int64_t seconds, int hearings, CRecordedAttempt& out,
                    std::string& error) {
    // Clearing first keeps a reused struct from showing an older result. The practice flag is set
    // before the attempt is stored, so it can be relied on only when Record returns true.
    out = CRecordedAttempt{};
    CIssuedExercise issued;
    bool found = false;
    if (!m_History.FindExercise(FullPath(exercisePath), FileName(exercisePath), issued, found,
                                error))
        return false;
    if (!found) return true;
    out.practice = true;
    CPracticeAttempt& a = out.attempt;
    a.exercise = issued.id;
    a.kind = issued.kind;
    // This is the level the exercise was given out at, which may no longer be the student's.
    // ChooseFocus compares it with the current level.
    a.level = issued.level;
    a.source = issued.source;
    a.score = results.m_dScore;
    a.date = Now();
    a.seconds = std::max<int64_t>(0, seconds);
    a.hearings = std::max(0, hearings);
    a.categories = CountCategories(issued.kind, exercise, results);
    CLevelStep step;
    CKindState after;
    // The step is worked out inside AddAttempt from the state passed in, since another window may
    // have moved the level. The callback returns the new state to the history, and the captured
    // step is kept for the summary text.
    const bool stored = m_History.AddAttempt(
        a,
        [&](const CKindState& before, bool first, bool& counted) {
            step = StepLevel(before, issued.level, a.score, first);
            counted = step.counted;
            return step.after;
        },
        after, error);
    if (!stored) return false;
    out.step = step;
    out.text = LevelChangeText(step);
    return true;
}

bool CCoach::SetStay(EExerciseKind kind, bool stay, std::string& error) {
    return m_History.UpdateState(
        kind,
        [stay](CKindState& s) {
            s.stay = stay;
            return true;
        },
        error);
}

bool CCoach::SkipPlacement(EExerciseKind kind, std::string& error) {
    return m_History.UpdateState(
        kind,
        [](CKindState& s) {
            // Declines once the placement is over or has its first result, so that a level already
            // earned is not set back to 1.
            if (s.placed || s.placementDone > 0) return false;
            s.placed = true;
            s.level = 1;
            s.recent.clear();
            return true;
        },
        error);
}

bool CCoach::WeakSpots(EExerciseKind kind, std::vector<CWeakSpot>& out, std::string& error) {
    std::vector<CPracticeAttempt> recent;
    if (!m_History.RecentAttempts(kind, kLevelRule.weakExercises, recent, error)) return false;
    // Attempts at every level count here, unlike in ChooseFocus, which keeps to the current one.
    out = WeakestCategories(recent, kLevelRule.weakShown);
    return true;
}

bool CCoach::Status(int lastCount, std::vector<CKindStatus>& out, std::string& error) {
    out.clear();
    for (const CExerciseKindInfo& info : ExerciseKinds()) {
        CKindStatus s;
        std::vector<CPracticeAttempt> recent;
        // One read serves both lists, so it asks for the larger count and each list takes its own
        // tail. If weakExercises were 10 and lastCount 3, up to 10 attempts would feed the weak
        // spots and the last 3 give the scores.
        if (!m_History.ReadState(info.kind, s.state, error) ||
            !m_History.CountAttempts(info.kind, s.attempts, error) ||
            !m_History.RecentAttempts(info.kind, std::max(lastCount, kLevelRule.weakExercises),
                                      recent, error))
            return false;
        const size_t from = recent.size() > static_cast<size_t>(kLevelRule.weakExercises)
                                ? recent.size() - kLevelRule.weakExercises
                                : 0;
        s.weakSpots =
            WeakestCategories(std::vector<CPracticeAttempt>(
                                  recent.begin() + static_cast<std::ptrdiff_t>(from), recent.end()),
                              kLevelRule.weakShown);
        const size_t first =
            recent.size() > static_cast<size_t>(lastCount) ? recent.size() - lastCount : 0;
        for (size_t i = first; i < recent.size(); ++i) s.lastScores.push_back(recent[i].score);
        out.push_back(std::move(s));
    }
    return true;
}
