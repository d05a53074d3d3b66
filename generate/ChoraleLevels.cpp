#include "generate/ChoraleLevels.h"

#include <algorithm>
#include <array>

namespace {

std::array<ChoraleLevel, 10> MakeLevels() {
    std::array<ChoraleLevel, 10> levels{};
    for (int i = 0; i < 10; ++i) {
        ChoraleLevel& l = levels[static_cast<size_t>(i)];
        const int n = i + 1;
        l.level = n;
        // Each level keeps what the levels before it taught.
        l.inversions = n >= 2;
        l.supertonic = n >= 3;
        l.submediant = n >= 4;
        l.cadential64 = n >= 5;
        l.dominantSeventh = n >= 6;
        l.leadingToneChord = n >= 7;
        l.minorKeys = n >= 8;
        l.secondary = n >= 9;
        l.modulation = n >= 10;
        // One four-measure phrase first; with the deceptive cadence, two phrases with a half
        // or deceptive cadence between them.
        l.measures = n >= 5 ? 8 : (n == 4 ? 6 : 4);
        static const int kTempo[10] = {60, 60, 63, 63, 66, 66, 69, 69, 72, 72};
        l.tempo = kTempo[i];
        l.maxAccidentals = n <= 2 ? 2 : (n <= 4 ? 3 : 4);
        l.tripleMeter = n >= 3;
    }
    return levels;
}

}  // namespace

const ChoraleLevel& ChoraleLevelPlan(int level) {
    static const std::array<ChoraleLevel, 10> kLevels = MakeLevels();
    return kLevels[static_cast<size_t>(std::clamp(level, 1, 10) - 1)];
}

int ChoraleLevelCount() {
    return 10;
}
