#include "generate/ChoraleProgression.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

// The chords the grammar knows, named as in a major key; in a minor key the same degrees
// take the minor key's qualities (IV is iv, vi is VI, ii6 is iio6).
enum EKind {
    kI,
    kI6,
    kIV,
    kIV6,
    kii,
    kii6,
    kvi,
    kV,
    kV6,
    kV7,
    kV65,
    kV43,
    kV42,
    kviio6,
    kI64,
    kVofV,
    kV7ofIV,
    kVofvi,
    kKindCount
};

enum class EFunction { Tonic, Predominant, Dominant, Cadential, Applied };

struct ChordKindInfo {
    int degree;
    bool applied;
    bool seventh;
    int inversion;
    EFunction function;
};

constexpr std::array<ChordKindInfo, kKindCount> kKinds = {{
    {0, false, false, 0, EFunction::Tonic},        // I
    {0, false, false, 1, EFunction::Tonic},        // I6
    {3, false, false, 0, EFunction::Predominant},  // IV
    {3, false, false, 1, EFunction::Predominant},  // IV6
    {1, false, false, 0, EFunction::Predominant},  // ii
    {1, false, false, 1, EFunction::Predominant},  // ii6
    {5, false, false, 0, EFunction::Tonic},        // vi
    {4, false, false, 0, EFunction::Dominant},     // V
    {4, false, false, 1, EFunction::Dominant},     // V6
    {4, false, true, 0, EFunction::Dominant},      // V7
    {4, false, true, 1, EFunction::Dominant},      // V65
    {4, false, true, 2, EFunction::Dominant},      // V43
    {4, false, true, 3, EFunction::Dominant},      // V42
    {6, false, false, 1, EFunction::Dominant},     // viio6
    {0, false, false, 2, EFunction::Cadential},    // I64
    {4, true, false, 0, EFunction::Applied},       // V/V
    {3, true, true, 0, EFunction::Applied},        // V7/IV
    {5, true, false, 0, EFunction::Applied},       // V/vi
}};

// How often each chord follows each other one (0: never). Rows: from; columns: to.
using Row = std::array<int, kKindCount>;
//                         I I6 IV IV6 ii ii6 vi V V6 V7 65 43 42 vii6 I64 V/V V7/IV V/vi
constexpr std::array<Row, kKindCount> kFollow = {{
    /* I     */ Row{0, 1, 3, 1, 2, 3, 2, 2, 1, 1, 1, 1, 1, 1, 0, 1, 2, 1},
    /* I6    */ Row{0, 0, 3, 0, 1, 2, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0},
    /* IV    */ Row{2, 0, 0, 0, 1, 1, 0, 3, 0, 2, 0, 0, 1, 1, 3, 1, 0, 0},
    /* IV6   */ Row{1, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0},
    /* ii    */ Row{0, 0, 0, 0, 0, 1, 0, 3, 0, 2, 1, 0, 0, 1, 3, 0, 0, 0},
    /* ii6   */ Row{0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 0, 0, 1, 3, 1, 0, 0},
    /* vi    */ Row{0, 1, 2, 1, 2, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},
    /* V     */ Row{4, 1, 0, 0, 0, 0, 2, 0, 0, 2, 0, 0, 1, 0, 0, 0, 0, 0},
    /* V6    */ Row{4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* V7    */ Row{4, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* V65   */ Row{4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* V43   */ Row{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* V42   */ Row{0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* viio6 */ Row{3, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* I64   */ Row{0, 0, 0, 0, 0, 0, 0, 4, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0},
    /* V/V   */ Row{0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0},
    /* V7/IV */ Row{0, 0, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* V/vi  */ Row{0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
}};

bool IsRootDominant(int kind) {
    return kind == kV || kind == kV7;
}

// Chords with the new key's leading tone, which confirm it right after the pivot.
bool ConfirmsKey(int kind) {
    return kind == kV || kind == kV7 || kind == kV6 || kind == kV65 || kind == kviio6;
}

// Chords that may stand just before the cadence's dominant.
bool LeadsToCadence(int kind) {
    const EFunction f = kKinds[static_cast<size_t>(kind)].function;
    return f == EFunction::Predominant || kind == kI64 || kind == kVofV;
}

bool Available(const ChoraleLevel& level, int kind, bool minor) {
    switch (kind) {
        case kI:
        case kIV:
        case kV:
            return true;
        case kI6:
        case kIV6:
        case kV6:
            return level.inversions;
        case kii:
            return level.supertonic && !minor;  // ii is diminished in minor: only iio6
        case kii6:
            return level.supertonic;
        case kvi:
            return level.submediant;
        case kV7:
        case kV65:
        case kV43:
        case kV42:
            return level.dominantSeventh;
        case kviio6:
            return level.leadingToneChord;
        case kI64:
            return level.cadential64;
        case kVofV:
        case kV7ofIV:
            return level.secondary;
        case kVofvi:
            return level.secondary && !minor;
        default:
            return false;
    }
}

enum class EEnd { Authentic, Half, Deceptive };

// One phrase being planned: its slots (chord lengths in beats, where each starts in its
// measure) and, when it modulates, where the pivot stands.
struct Phrase {
    EEnd end = EEnd::Authentic;
    std::vector<int> beats;
    std::vector<int> start;  // beat of the measure each slot starts on
    int firstMeasure = 0;
    int pivot = -1;      // slot of the pivot chord
    int pivotHome = -1;  // its kind in the home key
    int pivotNew = -1;   // its kind in the new key
};

struct Grammar {
    const ChoraleLevel& level;
    const ChoraleFrame& frame;
    const Phrase& phrase;
    int homeKey = 0;  // key index of the phrase's start

    int Slots() const { return static_cast<int>(phrase.beats.size()); }

    // The key index a slot's chord is read in.
    int KeyOf(int slot) const { return phrase.pivot >= 0 && slot >= phrase.pivot ? 1 : homeKey; }

    bool Allowed(int slot, int kind) const {
        const int n = Slots();
        const bool minor = frame.keys[static_cast<size_t>(KeyOf(slot))].minor;
        if (!Available(level, kind, minor)) return false;
        if (slot == 0) return kind == kI;
        if (slot == phrase.pivot) return kind == phrase.pivotNew;
        if (phrase.pivot >= 0 && slot == phrase.pivot + 1 && !ConfirmsKey(kind)) return false;
        const bool strong =
            phrase.start[static_cast<size_t>(slot)] == 0 ||
            (frame.beatsPerMeasure == 4 && phrase.start[static_cast<size_t>(slot)] == 2);
        if (kind == kI64) {
            // The cadential six-four, on a strong beat, right before the cadence's dominant.
            const int at = phrase.end == EEnd::Half ? n - 2 : n - 3;
            if (slot != at || !strong) return false;
        }
        switch (phrase.end) {
            case EEnd::Authentic:
            case EEnd::Deceptive:
                if (slot == n - 1) return kind == (phrase.end == EEnd::Authentic ? kI : kvi);
                if (slot == n - 2) return IsRootDominant(kind);
                if (slot == n - 3) return LeadsToCadence(kind);
                break;
            case EEnd::Half:
                if (slot == n - 1) return kind == kV;
                if (slot == n - 2) return LeadsToCadence(kind);
                break;
        }
        // Elsewhere every chord of the level may stand; what follows what is the grammar's.
        return true;
    }

    // How often `kind` at `slot` follows `previous` at the slot before.
    int Weight(int previous, int kind, int slot) const {
        // A harmony held from a weak beat over the barline (V, then V7 on the downbeat)
        // blurs the meter: a chord that only changes its inversion or adds its seventh
        // does not start a measure.
        if (phrase.start[static_cast<size_t>(slot)] == 0 && slot != phrase.pivot &&
            kKinds[static_cast<size_t>(previous)].degree ==
                kKinds[static_cast<size_t>(kind)].degree &&
            kKinds[static_cast<size_t>(previous)].applied ==
                kKinds[static_cast<size_t>(kind)].applied &&
            kKinds[static_cast<size_t>(kind)].function != EFunction::Cadential &&
            kKinds[static_cast<size_t>(previous)].function != EFunction::Cadential)
            return 0;
        if (slot == phrase.pivot) {
            // The pivot follows what its home reading may follow.
            return kFollow[static_cast<size_t>(previous)][static_cast<size_t>(phrase.pivotHome)];
        }
        return kFollow[static_cast<size_t>(previous)][static_cast<size_t>(kind)];
    }
};

// The chord lengths of a measure that is not a phrase's last, in beats.
std::vector<int> FreeMeasure(int beatsPerMeasure, CGenerateRandom& random) {
    if (beatsPerMeasure == 3)
        return random.Below(5) == 0 ? std::vector<int>{2, 1} : std::vector<int>{1, 1, 1};
    switch (random.Weighted({7, 1, 1, 1})) {
        case 1:
            return {2, 1, 1};
        case 2:
            return {1, 1, 2};
        case 3:
            return {2, 2};
        default:
            return {1, 1, 1, 1};
    }
}

// The phrase's last measure: the final tonic filling it, or two or three chords whose last,
// a half note or longer, is the half or deceptive cadence's goal.
std::vector<int> LastMeasure(EEnd end, int beatsPerMeasure, CGenerateRandom& random) {
    if (end == EEnd::Authentic) return {beatsPerMeasure};
    if (beatsPerMeasure == 3) return {1, 2};
    return random.Chance(50) ? std::vector<int>{1, 1, 2} : std::vector<int>{2, 2};
}

void AddMeasure(Phrase& phrase, const std::vector<int>& lengths) {
    int beat = 0;
    for (int b : lengths) {
        phrase.beats.push_back(b);
        phrase.start.push_back(beat);
        beat += b;
    }
}

// Draws the chords of a phrase: a walk through the grammar from the tonic to the cadence,
// choosing at each slot only among chords from which the cadence can still be reached.
bool DrawPhrase(const Grammar& grammar, CGenerateRandom& random, std::vector<int>& kinds) {
    const int n = grammar.Slots();
    std::vector<std::array<bool, kKindCount>> reach(static_cast<size_t>(n));
    for (int slot = n - 1; slot >= 0; --slot)
        for (int k = 0; k < kKindCount; ++k) {
            bool ok = grammar.Allowed(slot, k);
            if (ok && slot < n - 1) {
                ok = false;
                for (int next = 0; next < kKindCount && !ok; ++next)
                    ok = reach[static_cast<size_t>(slot + 1)][static_cast<size_t>(next)] &&
                         grammar.Weight(k, next, slot + 1) > 0;
            }
            reach[static_cast<size_t>(slot)][static_cast<size_t>(k)] = ok;
        }
    if (!reach[0][kI]) return false;
    kinds.assign(1, kI);
    for (int slot = 1; slot < n; ++slot) {
        std::vector<int> weights(kKindCount, 0);
        for (int k = 0; k < kKindCount; ++k)
            if (reach[static_cast<size_t>(slot)][static_cast<size_t>(k)])
                weights[static_cast<size_t>(k)] = grammar.Weight(kinds.back(), k, slot);
        const int k = random.Weighted(weights);
        if (k < 0) return false;
        kinds.push_back(k);
    }
    return true;
}

// The pivot chords between the home key and the new one: the home reading and the new one.
std::vector<std::array<int, 2>> PivotChoices(const ChoraleKey& home, const ChoraleKey& next) {
    if (!home.minor && !next.minor) return {{kvi, kii}, {kI, kIV}};  // to the dominant
    if (!home.minor && next.minor) return {{kii, kIV}, {kIV, kvi}};  // to the relative minor
    return {{kIV, kii}, {kvi, kIV}};                                 // to the relative major
}

// Does the progression show what the level teaches? The level's newest chord should sound.
bool ShowsLevel(const ChoraleLevel& level, const std::vector<int>& kinds) {
    auto has = [&](std::initializer_list<int> wanted) {
        for (int k : kinds)
            for (int w : wanted)
                if (k == w) return true;
        return false;
    };
    if (level.modulation) return true;  // the pivot is there by construction
    if (level.secondary) return has({kVofV, kV7ofIV, kVofvi});
    if (level.minorKeys) return true;
    if (level.leadingToneChord) return has({kviio6});
    if (level.dominantSeventh) return has({kV7, kV65, kV43, kV42});
    if (level.cadential64) return has({kI64});
    if (level.submediant) return has({kvi});
    if (level.supertonic) return has({kii, kii6});
    if (level.inversions) return has({kI6, kIV6, kV6});
    return true;
}

ChoraleChord MakeChord(int kind, int key, int beats) {
    const ChordKindInfo& info = kKinds[static_cast<size_t>(kind)];
    ChoraleChord chord;
    chord.key = key;
    chord.degree = info.degree;
    chord.applied = info.applied;
    chord.seventh = info.seventh;
    chord.inversion = info.inversion;
    chord.cadential = kind == kI64;
    chord.ticks = beats * 480;
    return chord;
}

}  // namespace

bool BuildChoraleProgression(const ChoraleLevel& level, const ChoraleFrame& frame,
                             CGenerateRandom& random, std::vector<ChoraleChord>& chords,
                             std::string& error) {
    const int measures = frame.measures;
    // Phrases of about four measures; the last one ends the chorale.
    const int phraseCount = measures >= 6 ? (measures + 2) / 4 : 1;
    const bool modulates = level.modulation && frame.keys.size() > 1;
    constexpr int kAttempts = 200;
    std::vector<ChoraleChord> best;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        chords.clear();
        std::vector<int> allKinds;
        bool ok = true;
        int firstMeasure = 0;
        for (int p = 0; p < phraseCount && ok; ++p) {
            const int length = (measures - firstMeasure) / (phraseCount - p);
            Phrase phrase;
            phrase.firstMeasure = firstMeasure;
            const bool last = p == phraseCount - 1;
            phrase.end =
                last ? EEnd::Authentic
                     : (level.submediant && random.Chance(40) ? EEnd::Deceptive : EEnd::Half);
            for (int m = 0; m < length - 1; ++m)
                AddMeasure(phrase, FreeMeasure(frame.beatsPerMeasure, random));
            AddMeasure(phrase, LastMeasure(phrase.end, frame.beatsPerMeasure, random));
            const int n = static_cast<int>(phrase.beats.size());
            if (modulates && last) {
                const auto choices = PivotChoices(frame.keys[0], frame.keys[1]);
                const auto& choice =
                    choices[static_cast<size_t>(random.Below(static_cast<int>(choices.size())))];
                phrase.pivotHome = choice[0];
                phrase.pivotNew = choice[1];
                // Somewhere in the phrase's middle, leaving room for the new key's cadence.
                const int lowest = std::max(1, n / 3);
                const int highest = n - 3;
                if (highest < lowest) {
                    ok = false;
                    break;
                }
                phrase.pivot = lowest + random.Below(highest - lowest + 1);
            }
            Grammar grammar{level, frame, phrase, 0};
            std::vector<int> kinds;
            if (!DrawPhrase(grammar, random, kinds)) {
                ok = false;
                break;
            }
            for (int s = 0; s < n; ++s) {
                const int k = kinds[static_cast<size_t>(s)];
                ChoraleChord chord;
                if (s == phrase.pivot) {
                    chord = MakeChord(phrase.pivotHome, 0, phrase.beats[static_cast<size_t>(s)]);
                    chord.pivotKey = 1;
                    chord.pivotDegree = kKinds[static_cast<size_t>(k)].degree;
                } else {
                    chord = MakeChord(k, grammar.KeyOf(s), phrase.beats[static_cast<size_t>(s)]);
                }
                chord.keyShown =
                    (modulates && chords.empty()) || (phrase.pivot >= 0 && s == phrase.pivot + 1);
                if (k == kvi && s > 0 && IsRootDominant(kinds[static_cast<size_t>(s - 1)]))
                    chord.thirdDoubled = true;
                chord.phraseEnd = s == n - 1;
                chord.finalTonic = last && s == n - 1;
                chord.cadenceDominant =
                    s == n - 2 && (phrase.end == EEnd::Authentic || phrase.end == EEnd::Deceptive);
                chords.push_back(chord);
                allKinds.push_back(k);
            }
            firstMeasure += length;
        }
        if (!ok) continue;
        // Prefer a progression that uses what the level teaches; after many draws without
        // one, take what there is.
        best = chords;
        if (ShowsLevel(level, allKinds) || attempt >= kAttempts / 2) break;
    }
    chords = best;
    if (chords.empty()) {
        chords.clear();
        error = "no chord progression fits " + std::to_string(measures) + " measures of " +
                std::to_string(frame.beatsPerMeasure) + "/4 at level " +
                std::to_string(level.level);
        return false;
    }
    for (ChoraleChord& chord : chords) RealizeChord(chord, frame.keys);
    return true;
}
