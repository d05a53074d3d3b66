/*
 * Holds the table that ties each kind to its names, limits and generator, and answers questions
 * about a kind by searching it. Lookups compare the kind or name stored in a row, while the
 * fallback for an unmatched kind depends on row order.
 */
#include "generate/ExerciseKinds.h"

#include <algorithm>
#include <cctype>

#include "generate/ChoraleGenerator.h"
#include "generate/MelodyGenerator.h"
#include "generate/RhythmGenerator.h"
#include "generate/TwoPartGenerator.h"
#include "notation/Clef.h"

namespace {

std::string LowerCase(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative char values.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

const std::vector<CExerciseKindInfo>& ExerciseKinds() {
    // Built on the first call and kept for the whole run, so references to its rows stay valid.
    // The rhythm row pairs pitched false with a null levelKeys.
    static const std::vector<CExerciseKindInfo> kKinds = {
        {EExerciseKind::Rhythm,
         "rhythm",
         "Rhythm",
         "rhythms",
         8,
         false,
         {},
         nullptr,
         GenerateRhythmSource},
        {EExerciseKind::Melody,
         "melody",
         "Melody",
         "melodies",
         8,
         true,
         {Clef::Treble, Clef::Bass, Clef::Alto},
         MelodyLevelKeys,
         GenerateMelodySource},
        {EExerciseKind::TwoPart,
         "two-part",
         "Two-part",
         "two-part exercises",
         8,
         true,
         {},
         TwoPartLevelKeys,
         GenerateTwoPartSource},
        {EExerciseKind::Chorale,
         "chorale",
         "Chorale",
         "chorales",
         ChoraleLevelCount(),
         true,
         {},
         ChoraleLevelKeys,
         GenerateChoraleSource},
    };
    return kKinds;
}

const CExerciseKindInfo& KindInfo(EExerciseKind kind) {
    for (const CExerciseKindInfo& info : ExerciseKinds())
        if (info.kind == kind) return info;
    // Row 1 is the melody row, so moving rows changes this fallback.
    return ExerciseKinds()[1];
}

const char* KindName(EExerciseKind kind) {
    return KindInfo(kind).name;
}

// The name is lowered before comparing, so names in the table must be lower case to match. An
// unknown name leaves kind unchanged.
bool KindFromName(const std::string& name, EExerciseKind& kind) {
    std::string n = LowerCase(name);
    // "twopart" and "two_part" are read as "two-part".
    if (n == "twopart" || n == "two_part") n = "two-part";
    for (const CExerciseKindInfo& info : ExerciseKinds())
        if (n == info.name) {
            kind = info.kind;
            return true;
        }
    return false;
}

int MaxLevel(EExerciseKind kind) {
    return KindInfo(kind).maxLevel;
}

// A kind with an empty clef list refuses every code, and -1 is in no list, so callers handle
// "usual clef" themselves.
bool KindTakesClef(EExerciseKind kind, int clef) {
    const std::vector<int>& clefs = KindInfo(kind).clefs;
    return std::find(clefs.begin(), clefs.end(), clef) != clefs.end();
}
