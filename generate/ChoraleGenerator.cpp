/*
 * Generates a four-part chorale exercise as source text. GenerateChoraleSource settles the measure
 * count, key or keys and meter from the level's plan, then repeatedly builds a chord progression
 * and tries to voice it until one attempt succeeds or the tries run out. SourceText then renders
 * the result as settings, four voice lines and an analysis line. The random choices draw on the
 * one generator passed in, so adding, removing or reordering a draw changes what follows it.
 */
#include "generate/ChoraleGenerator.h"

#include <vector>

#include "generate/ChoraleHarmony.h"
#include "generate/ChoraleLevels.h"
#include "generate/ChoraleProgression.h"
#include "generate/ChoraleVoicing.h"
#include "generate/GenerateRandom.h"
#include "notation/Key.h"

namespace {

// Progressions tried before the generator gives up: each is voiced or dropped in bounded
// time, so a request the rules cannot meet ends with a message.
constexpr int kAttempts = 40;

// A minor key is first replaced by its relative major. The loops then step by fifths from {0, 0},
// upward and then downward, until the tonic matches: D major is met after two steps up and gives
// 2, F major after one step down and gives -1.
int Fifths(const ChoraleKey& key) {
    // Sharps (positive) or flats (negative) of the key's signature.
    ChoraleKey major = key.minor ? RelatedKey(key, 0, false) : key;
    CSpelledPc pc = {0, 0};
    for (int f = 0; f <= 7; ++f) {
        if (pc == major.tonic) return f;
        pc = pc.Transposed(4, 7);
    }
    pc = {0, 0};
    for (int f = 0; f <= 7; ++f) {
        if (pc == major.tonic) return -f;
        pc = pc.Transposed(-4, -7);
    }
    // No signature of up to seven accidentals matched. TargetKey's `< 7` test then fails, so the
    // dominant is not chosen.
    return 99;
}

// The key a modulating chorale reaches: the dominant or the relative minor of a major key,
// the relative major of a minor one.
ChoraleKey TargetKey(const ChoraleKey& home, CGenerateRandom& random) {
    if (home.minor) return RelatedKey(home, 0, false);
    // A key with seven sharps has a dominant that would need eight, so it goes to the relative
    // minor without a draw.
    if (Fifths(home) < 7 && random.Chance(60)) return RelatedKey(home, 1, false);
    return RelatedKey(home, 0, true);
}

std::string DurationText(int ticks) {
    switch (ticks) {
        case 480:
            return "4";
        case 960:
            return "2";
        case 1440:
            return "2.";
        // Lengths other than one, two or three beats are written as a whole note, so chords have
        // to last one to four beats for the text to match their ticks.
        default:
            return "1";
    }
}

// What the level adds to the ones before it, for the text that says what to write.
std::string NewAtLevel(const ChoraleLevel& level) {
    // Tested from the latest addition back to the earliest, because a level keeps the features
    // before it: one with both submediant and supertonic reports vi. A new feature's test belongs
    // at its place in this order.
    if (level.modulation) return "a modulation through a pivot chord";
    if (level.secondary) return "the secondary dominants V/V, V7/IV and V/vi";
    if (level.minorKeys) return "minor keys (i, iio6, iv, V, VI)";
    if (level.leadingToneChord) return "viio6";
    if (level.dominantSeventh) return "V7, V65, V43 and V42";
    if (level.cadential64) return "the cadential six-four, written I64";
    if (level.submediant) return "vi and the deceptive cadence";
    if (level.supertonic) return "ii and ii6";
    if (level.inversions) return "I6, IV6 and V6";
    return "I, IV and V in root position";
}

std::string Instructions(const ChoraleLevel& level, const std::vector<ChoraleKey>& keys) {
    std::string text = "Chorale in " + KeyNameText(keys[0]);
    if (keys.size() > 1) text += ", modulating to " + KeyNameText(keys[1]);
    text +=
        ": write all four voices and the roman numerals. New at this level: " + NewAtLevel(level) +
        ".";
    if (keys.size() > 1)
        text +=
            " Name the keys (C:I, G:V) and write the pivot chord with both functions, as "
            "in C:viPG:ii.";
    return text + " The first chord is given.";
}

// What follows chord i of `count`, which ends at `time`: a barline where a measure ends,
// `last` after the last chord, else a blank.
std::string After(size_t i, size_t count, int time, int measureTicks, const char* last) {
    // `time` is the end of chord i, so callers add its ticks first. In 4/4 a measure has 1920
    // ticks: a chord ending at 960 is followed by a blank, one ending at 1920 by a barline.
    if (i + 1 == count) return last;
    return time % measureTicks == 0 ? " | " : " ";
}

std::string SourceText(const CGenerateSettings& settings, const ChoraleLevel& level,
                       const std::vector<ChoraleKey>& keys, int beatsPerMeasure, int measures,
                       const std::vector<ChoraleChord>& chords,
                       const std::vector<ChoraleVoicing>& voicings) {
    std::string s;
    s += "% Generated four-part chorale: level " + std::to_string(level.level) + ", " +
         KeyNameText(keys[0]) + ", seed " + std::to_string(settings.seed) + ".\n";
    s += "% Soprano and alto share the upper staff, tenor and bass the lower one.\n";
    s += "default-tempo " + std::to_string(level.tempo) + "\n";
    s += "meter " + std::to_string(beatsPerMeasure) + "/4\n";
    s += "key " + KeySourceText(keys[0]) + "\n";
    s += "staff 1 clef treble\n";
    s += "staff 2 clef bass\n";
    s += "option rhythm-level 0\n";
    s += "option cadential64 yes\n";
    // A second key is present only in a modulating chorale, and only there are key names and
    // pivots checked.
    if (keys.size() > 1) {
        s += "option check-keys yes\n";
        s += "option pivots yes\n";
    }
    s += "option editable no\n";
    s += "voices all\n";
    s += "measure 1 tempo " + std::to_string(level.tempo) + "\n";
    // A slower last measure closes the chorale as a fermata would.
    if (measures >= 3)
        s += "measure " + std::to_string(measures) + " tempo " + std::to_string(level.tempo - 8) +
             "\n";
    s += "measure 1 text \"" + Instructions(level, keys) + "\" box at 4 -64\n\n";

    static const char* const kVoiceNames[4] = {"soprano: ", "alto:    ", "tenor:   ", "bass:    "};
    const int measureTicks = beatsPerMeasure * 480;
    for (int voice = 0; voice < 4; ++voice) {
        std::string line = kVoiceNames[voice];
        int time = 0;
        for (size_t i = 0; i < chords.size(); ++i) {
            time += chords[i].ticks;
            // The "!" goes on the first note of each voice, in line with the instructions' "The
            // first chord is given."
            line += ChoraleNoteText(voicings[i][static_cast<size_t>(voice)]) + ":" +
                    DurationText(chords[i].ticks) + (i == 0 ? "!" : "") +
                    After(i, chords.size(), time, measureTicks, " |.");
        }
        s += line + "\n";
    }
    std::string analysis = "analysis: ";
    int time = 0;
    // Walks the chords with the same running time as the voices, so its barlines fall at the same
    // chords.
    for (size_t i = 0; i < chords.size(); ++i) {
        time += chords[i].ticks;
        analysis += chords[i].symbol + ":" + DurationText(chords[i].ticks) +
                    After(i, chords.size(), time, measureTicks, " |");
    }
    s += analysis + "\n";
    return s;
}

}  // namespace

CLevelKeys ChoraleLevelKeys(int level) {
    const ChoraleLevel& plan = ChoraleLevelPlan(level);
    // The level that brings minor keys is written in them; later levels take both.
    const bool bringsMinor =
        plan.minorKeys && (level == 1 || !ChoraleLevelPlan(level - 1).minorKeys);
    return {!bringsMinor, plan.minorKeys, plan.maxAccidentals};
}

bool GenerateChoraleSource(const CGenerateSettings& settings, CGenerateRandom& random,
                           CGeneratedSource& out, std::string& error) {
    const ChoraleLevel& level = ChoraleLevelPlan(settings.level);
    // Zero measures in the settings means the level's own length.
    const int measures = settings.measures == 0 ? level.measures : settings.measures;
    if (level.modulation && measures < 3) {
        error = "A modulating chorale needs at least 3 measures.";
        return false;
    }
    int signature = KeySignature::None, mode = KeyMode::Major;
    ChooseKey(settings, ChoraleLevelKeys(settings.level), random, signature, mode);
    ChoraleFrame frame;
    frame.measures = measures;
    const ChoraleKey home = KeyFromSignature(signature, mode);
    // The home key is first and a target key, if any, second; the text functions rely on this
    // order.
    frame.keys.push_back(home);
    if (level.modulation) frame.keys.push_back(TargetKey(home, random));
    frame.beatsPerMeasure = level.tripleMeter && random.Chance(30) ? 3 : 4;

    std::vector<ChoraleChord> chords;
    std::vector<ChoraleVoicing> voicings;
    const ChoraleRanges ranges;
    std::string why;
    bool voiced = false;
    // A progression that cannot be built uses up a try too. The loop stops at the first success,
    // so chords and voicings belong to the same attempt.
    for (int attempt = 0; attempt < kAttempts && !voiced; ++attempt) {
        if (!BuildChoraleProgression(level, frame, random, chords, why)) continue;
        voiced = VoiceChorale(chords, ranges, random, voicings, why);
    }
    // `why` holds the reason last reported, not one for each try. `out` is still untouched here.
    if (!voiced) {
        error = "no sound chorale of level " + std::to_string(level.level) + " in " +
                KeyNameText(home) + " with " + std::to_string(measures) +
                " measures was found in " + std::to_string(kAttempts) + " tries (" + why +
                "); try another seed, key or length";
        return false;
    }
    out.source =
        SourceText(settings, level, frame.keys, frame.beatsPerMeasure, measures, chords, voicings);
    out.keyText = GenerateKeyText(signature, mode);
    return true;
}
