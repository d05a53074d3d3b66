/*
 * Moves a student's level in one kind from result to result and puts the outcome into words.
 * StepLevel works on a copy of the state: during placement each counted result moves or ends the
 * search, and afterwards a short window of recent scores decides. Each change of level made here
 * empties that window, so scores earned at one level don't count at another. LevelChangeText reads
 * the finished step and asks ResultsToMoveUp how far the next level is.
 */
#include "practice/LevelRule.h"

#include <algorithm>

#include "generate/ExerciseKinds.h"

namespace {

int CountAtLeast(const std::vector<double>& scores, double bound) {
    return static_cast<int>(
        std::count_if(scores.begin(), scores.end(), [bound](double s) { return s >= bound; }));
}

int CountBelow(const std::vector<double>& scores, double bound) {
    return static_cast<int>(
        std::count_if(scores.begin(), scores.end(), [bound](double s) { return s < bound; }));
}

void NewLevel(CKindState& state, int level) {
    state.level = level;
    state.recent.clear();
}

const char* const kCountWords[] = {"no", "one", "two", "three", "four", "five"};

std::string CountWord(int n) {
    return n >= 0 && n <= 5 ? kCountWords[n] : std::to_string(n);
}

}  // namespace

// With the table's numbers, placement scores of 80, 70 and 55 from level 1 go to 2, then 3, then
// back to 2, where placement ends (given a top level of at least 3).
CLevelStep StepLevel(const CKindState& before, int level, double score, bool first) {
    CLevelStep step;
    step.after = before;
    CKindState& s = step.after;
    const int top = MaxLevel(s.kind);
    // An exercise may have been given out before the level last changed, so its result leaves the
    // state as it was and counted stays false.
    if (!first || level != s.level) return step;
    step.counted = true;
    if (!s.placed) {
        ++s.placementDone;
        if (score < kLevelRule.placementPass) {
            NewLevel(s, std::max(1, s.level - 1));
            s.placed = true;
            step.change = ELevelChange::Placed;
        } else if (s.level >= top || s.placementDone >= kLevelRule.placementMost) {
            NewLevel(s, std::min(top, s.level + 1));
            s.placed = true;
            step.change = ELevelChange::Placed;
        } else {
            NewLevel(s, s.level + 1);
            step.change = ELevelChange::PlacementUp;
        }
        return step;
    }
    s.recent.push_back(score);
    if (static_cast<int>(s.recent.size()) > kLevelRule.window)
        s.recent.erase(s.recent.begin(), s.recent.end() - kLevelRule.window);
    // The window need not be full: three scores of 85 or more are enough, and one poor score among
    // four doesn't prevent the move.
    if (CountAtLeast(s.recent, kLevelRule.upScore) >= kLevelRule.upCount && s.level < top) {
        // The scores stay in the window, so the offer comes again with each counted result while
        // three good ones remain.
        if (s.stay) {
            step.change = ELevelChange::StayOffered;
        } else {
            NewLevel(s, s.level + 1);
            step.change = ELevelChange::Up;
        }
    } else if (CountBelow(s.recent, kLevelRule.downScore) >= kLevelRule.downCount && s.level > 1) {
        NewLevel(s, s.level - 1);
        step.change = ELevelChange::Down;
    }
    return step;
}

// Plays the coming results forward because old ones drop out: {90, 60, 60, 60} needs 3 more, since
// the 90 leaves the window with the first push, while {90, 70, 88} needs only 1.
int ResultsToMoveUp(const CKindState& state) {
    if (state.level >= MaxLevel(state.kind)) return 0;
    // Add results at the bound until the window holds enough of them.
    std::vector<double> window = state.recent;
    for (int n = 0; n <= kLevelRule.window; ++n) {
        if (CountAtLeast(window, kLevelRule.upScore) >= kLevelRule.upCount) return n;
        window.push_back(kLevelRule.upScore);
        if (static_cast<int>(window.size()) > kLevelRule.window) window.erase(window.begin());
    }
    return kLevelRule.upCount;
}

std::string LevelText(const CKindState& state) {
    if (!state.placed) return "Placement, level " + std::to_string(state.level);
    return "Level " + std::to_string(state.level) + " of " + std::to_string(MaxLevel(state.kind));
}

std::string LevelChangeText(const CLevelStep& step) {
    const CKindState& s = step.after;
    const std::string plural = KindInfo(s.kind).plural;
    const std::string where = "Level " + std::to_string(s.level) + " of " +
                              std::to_string(MaxLevel(s.kind)) + " in " + plural;
    switch (step.change) {
        case ELevelChange::PlacementUp:
            return "Placement in " + plural + ": the next one is at level " +
                   std::to_string(s.level) + ".";
        case ELevelChange::Placed:
            return "Placement in " + plural + " done: you start at level " +
                   std::to_string(s.level) + " of " + std::to_string(MaxLevel(s.kind)) + ".";
        case ELevelChange::Up:
            return where + ": you move up a level.";
        case ELevelChange::Down:
            return where + ": one level down, to practise it more.";
        case ELevelChange::StayOffered:
            return where + ": you are ready for the next level; you chose to stay at this level.";
        case ELevelChange::None:
            break;
    }
    if (!step.counted) {
        if (!s.placed) return "Placement in " + plural + ": this exercise does not count.";
        return where + ": this exercise does not count for the level.";
    }
    if (s.level >= MaxLevel(s.kind)) return where + ": the highest level.";
    const int more = ResultsToMoveUp(s);
    // After a counted result at the same level the newest score is at the back, so "like this"
    // refers to it.
    const bool good = !s.recent.empty() && s.recent.back() >= kLevelRule.upScore;
    // A student who stays hears when he would be ready, not that he will move.
    const std::string then = s.stay ? " and you are ready for the next level (you chose to stay "
                                      "at this level)."
                                    : " and you move up.";
    if (good) return where + ": " + CountWord(more) + " more like this" + then;
    return where + ": " + CountWord(more) + " more at " +
           std::to_string(static_cast<int>(kLevelRule.upScore)) + " % or better" + then;
}
