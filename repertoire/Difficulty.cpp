// The difficulty estimator: features read from the score, weighed by one table, and placed
// on the kind's level scale by the points that separate its levels.
#include "repertoire/Difficulty.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>

#include "evaluate/Evaluator.h"
#include "evaluate/ExerciseFile.h"
#include "notation/Clef.h"
#include "notation/Harmony.h"
#include "notation/Key.h"
#include "notation/Measure.h"
#include "notation/Meter.h"
#include "notation/MusicDoc.h"
#include "notation/Note.h"
#include "notation/NoteTrack.h"
#include "notation/Staff.h"
#include "notation/Tempo.h"

namespace {
// The weights, one column per kind. Each feature is first brought to a measure that grows as the
// dictation gets harder and stops where more of it adds little (a tenth dotted note is no harder
// than the fourth); the points are the weight times that measure. docs/difficulty.md explains each.
enum Weight {
    kBase,             // every exercise of the kind
    kDensity,          // notes per second of music, per voice, above one
    kShortValues,      // the shortest value: 0 half or longer, 1 quarter, 2 eighth, 3 sixteenth, 4
                       // shorter
    kDotted,           // dotted notes, up to four
    kSyncopation,      // syncopations and ties over a beat, up to four
    kTuplets,          // tuplet groups, up to three
    kRests,            // rests inside the music, up to four
    kCompound,         // a compound meter
    kRange,            // range of a voice beyond a fifth, in whole tones up to five
    kLargestLeap,      // largest leap beyond a major third, in semitones up to nine
    kLeaps,            // leaps over a fourth per ten notes, up to four
    kChromatic,        // notes outside the key signature, up to six
    kSignature,        // sharps or flats of the key signature
    kMinor,            // a minor key
    kTwoVoices,        // a second voice beside the first
    kInversions,       // share of inverted chords (0 to 1)
    kSevenths,         // share of seventh chords (0 to 1)
    kApplied,          // secondary functions, up to four
    kModulations,      // key changes, up to three
    kChords,           // symbols per measure beyond one, up to three
    kDegrees,          // numerals other than I, IV and V, distinct, up to four
    kSixFour,          // six-four chords, up to two
    kLength,           // measures beyond four, up to four
    kFreeAlterations,  // alterations reached by a leap or a whole step, up to three
    kIndependence,     // share of notes that start while another voice holds (0 to 1)
    kWeightCount
};

// clang-format off
const std::vector<DifficultyWeight> kWeights = {
    //  name                  rhythm melody two-part chorale
    {"base",                -1.07,  0.67,  0.68,  1.21},
    {"density",              0.05,  0.05,  0.49,  1.00},
    {"short-values",         1.86,  0.65,  0.94,  0.12},
    {"dotted",               0.05,  0.20,  0.05,  0.05},
    {"syncopation",          0.36,  0.05,  0.05,  0.05},
    {"tuplets",              0.61,  0.05,  0.05,  0.05},
    {"rests",                0.05,  0.05,  0.05,  0.05},
    {"compound",             3.29,  0.05,  0.49,  0.05},
    {"range",                0.00,  0.18,  0.05,  0.05},
    {"largest-leap",         0.00,  0.11,  0.05,  0.05},
    {"leaps",                0.00,  0.05,  0.09,  0.05},
    {"chromatic",            0.00,  0.36,  0.05,  0.10},
    {"signature",            0.00,  0.10,  0.07,  0.05},
    {"minor",                0.00,  2.42,  1.18,  0.05},
    {"two-voices",           0.00,  0.00,  0.00,  0.00},
    {"inversions",           0.00,  0.00,  0.00,  2.15},
    {"sevenths",             0.00,  0.00,  0.00,  5.64},
    {"applied",              0.00,  0.00,  0.00,  0.50},
    {"modulations",          0.00,  0.00,  0.00,  1.25},
    {"chords",               0.00,  0.00,  0.00,  0.08},
    {"degrees",              0.00,  0.00,  0.00,  0.70},
    {"six-four",             0.00,  0.00,  0.00,  0.05},
    {"length",               0.02,  0.08,  0.16,  0.59},
    {"free-alterations",     0.00,  2.65,  0.05,  0.33},
    {"independence",         0.00,  0.00,  6.05,  0.00},
};
// clang-format on

// Which weights a kind counts: a rhythm has no pitches, a melody no harmony.
bool Counts(EExerciseKind kind, int w) {
    const bool pitch =
        (w >= kRange && w <= kTwoVoices) || w == kFreeAlterations || w == kIndependence;
    const bool harmony = (w >= kInversions && w <= kSixFour);
    switch (kind) {
        case EExerciseKind::Rhythm:
            return !pitch && !harmony;
        case EExerciseKind::Melody:
        case EExerciseKind::TwoPart:
            return !harmony;
        case EExerciseKind::Chorale:
            return true;
    }
    return true;
}

int SignatureCount(int code) {
    if (KeySignature::IsFlat(code)) return code;
    if (KeySignature::IsSharp(code)) return code - KeySignature::SharpOffset;
    return 0;
}

// The length of a beat: a dotted value in compound meters, the lower value otherwise.
int BeatTicks(const CMeter& meter, bool compound) {
    const int lower = std::max(1, meter.m_nLower);
    const int unit = kWholeNote / lower;
    return compound ? unit * 3 : unit;
}

// A raised sixth or seventh degree in a minor key: part of the key's own scale.
bool MinorScaleNote(const CStaff& staff, const CNote& n) {
    if (staff.m_Key.m_nMode != KeyMode::Minor || n.m_nChromStat != 1) return false;
    // The tonic's letter, a minor third above the major key's tonic of the signature.
    const int code = staff.m_Key.m_nKey;
    const int fifths = KeySignature::IsFlat(code)    ? -code
                       : KeySignature::IsSharp(code) ? code - KeySignature::SharpOffset
                                                     : 0;
    const int majorLetter = ((fifths * 4) % 7 + 7) % 7;  // C=0 ... B=6, a fifth is four letters
    const int minorLetter = (majorLetter + 5) % 7;
    const int letter = ((28 - n.m_nPos) % 7 + 7) % 7;
    return letter == (minorLetter + 5) % 7 || letter == (minorLetter + 6) % 7;
}

bool IsCompound(const CMeter& meter) {
    return meter.m_nUpper % 3 == 0 && meter.m_nUpper > 3 && meter.m_nLower >= 8;
}

// What a symbol says about its chord, from its text ("G:V65/V", "ipD:IV").
struct SymbolReading {
    bool inversion = false;
    bool seventh = false;
    bool applied = false;
    std::string key;      // the key it names, empty when none
    std::string numeral;  // "ii", "vii", "V" without alteration or figures
    bool sixFour = false;
};

SymbolReading ReadSymbol(const std::string& text) {
    SymbolReading r;
    std::string chord = text;
    // A pivot: its second reading is the chord in the new key.
    for (size_t i = 1; i + 1 < chord.size(); ++i)
        if (chord[i] == 'p' && (std::isupper(static_cast<unsigned char>(chord[i + 1])) ||
                                std::islower(static_cast<unsigned char>(chord[i + 1])))) {
            const size_t colon = chord.find(':', i);
            if (colon != std::string::npos) {
                chord = chord.substr(i + 1);
                break;
            }
        }
    const size_t colon = chord.find(':');
    if (colon != std::string::npos) {
        r.key = chord.substr(0, colon);
        chord = chord.substr(colon + 1);
    }
    const size_t slash = chord.find('/');
    r.applied = slash != std::string::npos;
    const std::string main = chord.substr(0, slash);
    std::string figures;
    for (char c : main)
        if (std::isdigit(static_cast<unsigned char>(c))) figures += c;
    r.seventh =
        figures == "7" || figures == "65" || figures == "43" || figures == "42" || figures == "2";
    r.inversion = !figures.empty() && figures != "7";
    r.sixFour = figures == "64";
    for (char c : main)
        if (c == 'I' || c == 'V' || c == 'i' || c == 'v') r.numeral += c;
    return r;
}
}  // namespace

const std::vector<DifficultyWeight>& CDifficulty::Weights() {
    return kWeights;
}

DifficultyFeatures CDifficulty::Measure(const CMusicDoc& score) {
    DifficultyFeatures f;
    f.measures = score.GetMeasureCount();
    if (f.measures == 0) return f;
    const CMeasure* first = score.GetMeasure(0);
    // A pickup's meter is its own length: the meter of the music is the first full one's.
    const CMeter* meter = &first->m_Meter;
    for (int m = 0; m < f.measures; ++m)
        if (score.GetMeasure(m)->Length() >= meter->MeasureLength()) {
            meter = &score.GetMeasure(m)->m_Meter;
            if (m > 0) break;
        }
    f.compound = IsCompound(*meter);
    f.tempo = score.m_nDefaultTempo > 0 ? score.m_nDefaultTempo : 72;
    if (first->m_pTempoTrack) {
        POSITION pos = nullptr;
        if (const CNoteObject* o = first->m_pTempoTrack->GetFirst(pos))
            f.tempo = std::max(1, static_cast<const CTempo*>(o)->m_nTempo);
    }
    const int beat = BeatTicks(*meter, f.compound);
    f.beatsPerMinute = f.tempo * kQuarterNote / std::max(1, beat);
    const int staffs = first->GetSize();
    if (staffs > 0) {
        const CStaff* staff = first->GetStaff(0);
        f.signature = SignatureCount(staff->m_Key.m_nKey);
        f.minor = staff->m_Key.m_nMode == KeyMode::Minor;
    }

    long long ticks = 0;
    for (int m = 0; m < f.measures; ++m) ticks += score.GetMeasure(m)->Length();
    f.smallestValue = kWholeNote * 2;
    int tupletGroups = 0;
    // Where each voice's notes start, to find the notes that move while another holds.
    std::vector<std::set<long long>> onsets;
    std::vector<long long> measureStarts(static_cast<size_t>(f.measures) + 1, 0);
    for (int m = 0; m < f.measures; ++m)
        measureStarts[static_cast<size_t>(m) + 1] =
            measureStarts[static_cast<size_t>(m)] + score.GetMeasure(m)->Length();
    for (int s = 0; s < staffs; ++s)
        for (int layer = 0; layer < 2; ++layer) {
            int notes = 0, low = 128, high = -1, last = -1;
            bool any = false;
            std::set<long long> starts;
            for (int m = 0; m < f.measures; ++m) {
                const CMeasure* measure = score.GetMeasure(m);
                if (s >= measure->GetSize()) continue;
                const CNoteTrack* track = measure->GetStaff(s)->GetLayer(layer);
                if (!track) continue;
                const int length = measure->Length();
                const int mbeat = BeatTicks(measure->m_Meter, IsCompound(measure->m_Meter));
                int lastTime = -1, lastTuplet = 0;
                POSITION pos = nullptr;
                for (const CNoteObject* o = track->GetFirst(pos); o; o = track->GetNext(pos)) {
                    const CNote* n = static_cast<const CNote*>(o);
                    if (n->m_nAbsTime == lastTime) continue;  // a chord counts once
                    lastTime = n->m_nAbsTime;
                    f.smallestValue = std::min(f.smallestValue, n->m_nDuration);
                    if (n->m_nDot) ++f.dotted;
                    if (n->m_nTuplet != Tuplet::None) {
                        ++f.tuplets;
                        if (lastTuplet == 0) ++tupletGroups;
                    }
                    lastTuplet = n->m_nTuplet;
                    if (n->IsRest()) {
                        if (n->m_nDuration < length) ++f.rests;
                        continue;
                    }
                    any = true;
                    const int start = n->m_nAbsTime, end = start + n->m_nDuration;
                    const bool offBeat = mbeat > 0 && start % mbeat != 0;
                    const bool crosses = mbeat > 0 && end > (start / mbeat + 1) * mbeat;
                    if ((offBeat && crosses) || (Tie::TiesOn(n->m_nTie) && end % mbeat != 0))
                        ++f.syncopations;
                    // A note tied from the one before is heard as that one.
                    if (Tie::Continues(n->m_nTie) || n->m_nTie == Tie::End) continue;
                    ++notes;
                    starts.insert(measureStarts[static_cast<size_t>(m)] + start);
                    if (n->m_nChromStat != 0 && !MinorScaleNote(*measure->GetStaff(s), *n)) {
                        ++f.chromatic;
                        // An alteration reached by a leap or a whole step is no passing
                        // colour: the music has moved to the key it belongs to.
                        if (last >= 0 && std::abs(n->m_nMidiVal - last) != 1) ++f.freeAlterations;
                    }
                    const int midi = n->m_nMidiVal;
                    low = std::min(low, midi);
                    high = std::max(high, midi);
                    if (last >= 0) {
                        const int leap = std::abs(midi - last);
                        f.largestLeap = std::max(f.largestLeap, leap);
                        if (leap > 5) ++f.leapsOverFourth;
                    }
                    last = midi;
                }
            }
            if (!any) continue;
            onsets.push_back(std::move(starts));
            ++f.voices;
            f.notes += notes;
            f.range = std::max(f.range, high - low);
        }
    f.tuplets = tupletGroups;
    for (size_t a = 0; a < onsets.size() && onsets.size() > 1; ++a)
        for (long long t : onsets[a]) {
            bool everyVoice = true;
            for (size_t b = 0; b < onsets.size(); ++b)
                if (b != a && !onsets[b].count(t)) everyVoice = false;
            if (!everyVoice) ++f.independent;
        }
    if (f.smallestValue > kWholeNote) f.smallestValue = kQuarterNote;
    if (f.voices > 0) {
        f.notesPerMeasure = static_cast<double>(f.notes) / f.voices / f.measures;
        const double seconds = static_cast<double>(ticks) / kQuarterNote * 60.0 / f.tempo;
        if (seconds > 0) f.notesPerSecond = f.notes / seconds / f.voices;
    }

    std::string key;
    std::set<std::string> numerals;
    for (int m = 0; m < f.measures; ++m) {
        const CMeasure* measure = score.GetMeasure(m);
        if (!measure->m_pHarmonyTrack) continue;
        POSITION pos = nullptr;
        for (const CNoteObject* o = measure->m_pHarmonyTrack->GetFirst(pos); o;
             o = measure->m_pHarmonyTrack->GetNext(pos)) {
            const SymbolReading r = ReadSymbol(static_cast<const CHarmony*>(o)->m_strSymbol);
            if (f.symbols > 0 && !r.key.empty() && r.key != key) ++f.modulations;
            if (!r.key.empty()) key = r.key;
            ++f.symbols;
            if (r.inversion) ++f.inversions;
            if (r.seventh) ++f.sevenths;
            if (r.applied) ++f.applied;
            if (r.sixFour) ++f.sixFours;
            if (r.numeral != "I" && r.numeral != "IV" && r.numeral != "V" && !r.numeral.empty())
                numerals.insert(r.numeral);
        }
    }
    f.degrees = static_cast<int>(numerals.size());
    return f;
}

std::vector<double> CDifficulty::Scaled(const DifficultyFeatures& f) {
    std::vector<double> measure(kWeightCount, 0.0);
    measure[kBase] = 1;
    measure[kDensity] = std::clamp(f.notesPerSecond - 1.0, 0.0, 3.0);
    const int v = f.smallestValue;
    measure[kShortValues] = v > kQuarterNote        ? 0
                            : v >= kQuarterNote     ? 1
                            : v >= kQuarterNote / 2 ? 2
                            : v >= kQuarterNote / 4 ? 3
                                                    : 4;
    measure[kDotted] = std::min(f.dotted, 4);
    measure[kSyncopation] = std::min(f.syncopations, 4);
    measure[kTuplets] = std::min(f.tuplets, 3);
    measure[kRests] = std::min(f.rests, 4);
    measure[kCompound] = f.compound ? 1 : 0;
    measure[kRange] = std::clamp((f.range - 7) / 2.0, 0.0, 5.0);
    measure[kLargestLeap] = std::clamp(f.largestLeap - 4, 0, 9);
    measure[kLeaps] = f.notes > 0 ? std::min(10.0 * f.leapsOverFourth / f.notes, 4.0) : 0;
    measure[kChromatic] = std::min(f.chromatic, 6);
    measure[kSignature] = f.signature;
    measure[kMinor] = f.minor ? 1 : 0;
    measure[kTwoVoices] = f.voices > 1 ? 1 : 0;
    if (f.symbols > 0) {
        measure[kInversions] = static_cast<double>(f.inversions) / f.symbols;
        measure[kSevenths] = static_cast<double>(f.sevenths) / f.symbols;
        measure[kChords] =
            std::clamp(static_cast<double>(f.symbols) / std::max(1, f.measures) - 1.0, 0.0, 3.0);
    }
    measure[kApplied] = std::min(f.applied, 4);
    measure[kModulations] = std::min(f.modulations, 3);
    measure[kDegrees] = std::min(f.degrees, 4);
    measure[kSixFour] = std::min(f.sixFours, 2);
    measure[kLength] = std::clamp(f.measures - 4, 0, 4);
    measure[kFreeAlterations] = std::min(f.freeAlterations, 3);
    measure[kIndependence] = f.notes > 0 ? static_cast<double>(f.independent) / f.notes : 0;
    return measure;
}

double CDifficulty::Points(const DifficultyFeatures& f, EExerciseKind kind) {
    const std::vector<double> measure = Scaled(f);
    double points = 0;
    for (size_t w = 0; w < measure.size(); ++w)
        if (Counts(kind, static_cast<int>(w))) points += kWeights[w].Of(kind) * measure[w];
    return points;
}

int CDifficulty::LevelForPoints(double points, EExerciseKind kind) {
    // The points are levels: the weights were set so that the generator's exercises of level
    // N come out at N (docs/difficulty.md); a level starts half way to the one below.
    const int level = static_cast<int>(std::floor(points + 0.5));
    return std::clamp(level, 1, MaxLevel(kind));
}

int CDifficulty::Level(const CMusicDoc& score, EExerciseKind kind) {
    return LevelForPoints(Points(Measure(score), kind), kind);
}

int CDifficulty::LevelOfExercise(const std::vector<uint8_t>& bytes, EExerciseKind kind) {
    CMusicDoc score;
    CEvaluator options;
    std::string error;
    if (!ReadExerciseBytes(bytes, score, options, &error)) return 0;
    return Level(score, kind);
}
