// Every generated exercise has what the text of its level promises: over a hundred seeds of
// every kind and level, the music read back from the exercise file shows the level's values,
// leaps, keys and chords; and the first level is not written in one key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "analysis/HarmonyParser.h"
#include "generate/ExerciseGenerator.h"
#include "generate/ExerciseKinds.h"
#include "notation/Harmony.h"
#include "notation/Key.h"
#include "tests/generate/GeneratedScore.h"

namespace {

constexpr uint64_t kPromiseSeeds = 100;

// A number of semitones as a pitch class, 0 to 11.
int PitchClassOfSemitones(int semitones) {
    return ((semitones % 12) + 12) % 12;
}

// The sounding length of an attack: its duration and those of the notes tied to it.
int SoundingLength(const std::vector<ReadNote>& notes, size_t i) {
    int length = notes[i].duration;
    while (notes[i].tieStarts && i + 1 < notes.size()) length += notes[++i].duration;
    return length;
}

bool Has(const ReadVoice& v, const std::function<bool(const ReadNote&)>& what) {
    for (const ReadNote& n : v.notes)
        if (what(n)) return true;
    return false;
}

bool HasNoteOf(const ReadVoice& v, int duration) {
    return Has(v, [duration](const ReadNote& n) { return !n.rest && n.duration == duration; });
}

// A syncopation: a note that starts off the beat and sounds through the next one, or off
// the half beat and through it (a sixteenth, an eighth, a sixteenth), or on a weak beat of
// 4/4 and through its middle.
bool HasSyncopation(const ReadScore& score, const ReadVoice& v, int beat) {
    const int mt = score.measureTicks;
    for (size_t i = 0; i < v.notes.size(); ++i) {
        const ReadNote& n = v.notes[i];
        if (n.rest || (i > 0 && v.notes[i - 1].tieStarts)) continue;
        const int start = n.Start(mt);
        const int end = start + SoundingLength(v.notes, i);
        if (n.time % beat != 0 && end > (start / beat + 1) * beat) return true;
        const int half = beat / 2;
        if (n.time % half != 0 && end > (start / half + 1) * half) return true;
        if (mt == 4 * beat && n.time == beat && end > start - n.time + 2 * beat) return true;
    }
    return false;
}

// What the text of a rhythm level promises; empty when the exercise keeps it.
std::string RhythmPromise(int level, const ReadScore& score) {
    const ReadVoice& v = score.voices[0];
    const bool tie = Has(v, [](const ReadNote& n) { return n.tieStarts; });
    const bool rest = Has(v, [](const ReadNote& n) { return n.rest; });
    const bool triplet =
        Has(v, [](const ReadNote& n) { return n.duration == 160 || n.duration == 320; });
    const bool dotted =
        Has(v, [](const ReadNote& n) { return n.duration == 720 || n.duration == 360; });
    switch (level) {
        case 1:
            return HasNoteOf(v, 480) && HasNoteOf(v, 960) ? "" : "quarters and halves";
        case 2:
            return HasNoteOf(v, 240) ? "" : "eighths";
        case 3:
            return dotted ? "" : "a dotted value";
        case 4:
            return HasNoteOf(v, 120) && rest ? "" : "sixteenths and rests";
        case 5:
            return tie ? "" : "a tie";
        case 6:
            return HasSyncopation(score, v, 480) ? "" : "syncopation";
        case 7:
            return triplet ? "" : "a triplet";
        default:
            return score.measureTicks % 720 == 0 ? "" : "compound meter";
    }
}

// The widest leap of a line, in steps.
int WidestLeap(const ReadVoice& v) {
    int widest = 0;
    for (size_t i = 1; i < v.notes.size(); ++i)
        widest = std::max(widest, std::abs(v.notes[i].pitch.step - v.notes[i - 1].pitch.step));
    return widest;
}

// The key of a generated exercise: its tonic's pitch class and mode, from the key statement
// of its source.
void SourceKey(const std::string& source, int& tonic, bool& minor) {
    const size_t at = source.find("\nkey ") + 5;
    const std::string key = source.substr(at, source.find('\n', at) - at);
    minor = key.find("minor") != std::string::npos;
    static const int kLetter[7] = {0, 2, 4, 5, 7, 9, 11};
    tonic = kLetter[std::string("CDEFGAB").find(static_cast<char>(std::toupper(key[0])))];
    if (key[1] == '#') ++tonic;
    if (key[1] == 'b') --tonic;
    tonic = PitchClassOfSemitones(tonic);
}

bool HasDegree(const ReadVoice& v, int tonic, int semitones) {
    return Has(
        v, [&](const ReadNote& n) { return PitchClassOfSemitones(n.Midi() - tonic) == semitones; });
}

std::string MelodyPromise(int level, const ReadScore& score, const std::string& source) {
    const ReadVoice& v = score.voices[0];
    int tonic = 0;
    bool minor = false;
    SourceKey(source, tonic, minor);
    int low = 999, high = -999;
    for (const ReadNote& n : v.notes) {
        low = std::min(low, n.pitch.step);
        high = std::max(high, n.pitch.step);
    }
    switch (level) {
        case 1:
            return WidestLeap(v) <= 1 && high - low <= 4 ? "" : "steps on five degrees";
        case 2: {
            // Steps only, and beyond the first five degrees (the sixth or the seventh).
            bool beyond = false;
            for (const ReadNote& n : v.notes) {
                const int above = PitchClassOfSemitones(n.Midi() - tonic);
                beyond = beyond || above >= 8;
            }
            return WidestLeap(v) <= 1 && beyond ? "" : "steps through the scale";
        }
        case 3:
            return WidestLeap(v) >= 2 ? "" : "a leap";
        case 4:
            return WidestLeap(v) >= 3 ? "" : "a leap of a fourth or more";
        case 5:
            return WidestLeap(v) == 7 ? "" : "an octave leap";
        case 6:
            return minor && HasDegree(v, tonic, 11) ? "" : "the raised leading tone in minor";
        case 7:
            // A note a semitone from both its neighbours, altered against the one before.
            for (size_t i = 1; i + 1 < v.notes.size(); ++i)
                if (std::abs(v.notes[i].Midi() - v.notes[i - 1].Midi()) == 1 &&
                    std::abs(v.notes[i + 1].Midi() - v.notes[i].Midi()) == 1 &&
                    v.notes[i].pitch.alter != v.notes[i - 1].pitch.alter)
                    return "";
            return "a chromatic note";
        default: {
            // To the dominant: its leading tone, the raised fourth degree. From minor to the
            // relative major: a close on its tonic (the third degree) from its leading tone.
            if (!minor) return HasDegree(v, tonic, 6) ? "" : "the dominant's leading tone";
            for (size_t i = 1; i < v.notes.size(); ++i)
                if (PitchClassOfSemitones(v.notes[i].Midi() - tonic) == 3 &&
                    PitchClassOfSemitones(v.notes[i - 1].Midi() - tonic) == 2 &&
                    v.notes[i].duration >= 480)
                    return "";
            return "a close in the relative major";
        }
    }
}

std::string TwoPartPromise(int level, const ReadScore& score, const std::string& source) {
    const ReadVoice& up = score.voices[0];
    const ReadVoice& low = score.voices[1];
    int tonic = 0;
    bool minor = false;
    SourceKey(source, tonic, minor);
    switch (level) {
        case 1:
        case 2:
            return up.notes.size() == low.notes.size() ? "" : "note against note";
        case 3:
            return up.notes.size() == low.notes.size() && minor ? "" : "note against note in minor";
        case 4:
        case 5:
            return up.notes.size() >= 2 * low.notes.size() - 2 ? "" : "two notes against one";
        case 6:
            return up.notes.size() > low.notes.size() ? "" : "a free part over a slower bass";
        case 7:
            return up.notes.size() > low.notes.size() && HasNoteOf(low, 480) && HasNoteOf(low, 960)
                       ? ""
                       : "a bass in quarters and halves";
        default:
            return score.measureTicks % 720 == 0 ? "" : "compound meter";
    }
}

// The chords a chorale level adds, as its analysis writes them.
std::string ChoralePromise(int level, const std::string& source) {
    const std::string analysis = source.substr(source.find("analysis:"));
    // Minor keys: the chorale is in one.
    if (level == 8) {
        const size_t at = source.find("\nkey ") + 1;
        const std::string key = source.substr(at, source.find('\n', at) - at);
        return key.find("minor") != std::string::npos ? "" : "a minor key";
    }
    static const std::map<int, std::vector<std::string>> kNew = {
        {2, {"I6", "IV6", "V6"}},         {3, {"ii"}},    {4, {"vi"}}, {5, {"I64", "i64"}},
        {6, {"V7", "V65", "V43", "V42"}}, {7, {"viio6"}}, {9, {"/"}},  {10, {"P"}}};
    const auto it = kNew.find(level);
    if (it == kNew.end()) return "";
    for (const std::string& chord : it->second)
        if (analysis.find(chord) != std::string::npos) return "";
    return "the level's new chord";
}

}  // namespace

TEST(LevelPromises, EveryExerciseHasWhatItsLevelPromises) {
    InstallHarmonyParser();
    for (const CExerciseKindInfo& kind : ExerciseKinds())
        for (int level = 1; level <= kind.maxLevel; ++level) {
            std::vector<uint64_t> broken;
            std::string promise;
            for (uint64_t seed = 1; seed <= kPromiseSeeds; ++seed) {
                CGenerateSettings s;
                s.kind = kind.kind;
                s.level = level;
                s.seed = seed;
                CGeneratedExercise ex;
                std::string error;
                if (!GenerateExercise(s, ex, error)) continue;  // refusals are tested elsewhere
                const ReadScore score = ReadGenerated(ex.bytes);
                ASSERT_TRUE(score.ok) << score.error;
                std::string missing;
                switch (kind.kind) {
                    case EExerciseKind::Rhythm:
                        missing = RhythmPromise(level, score);
                        break;
                    case EExerciseKind::Melody:
                        missing = MelodyPromise(level, score, ex.source);
                        break;
                    case EExerciseKind::TwoPart:
                        missing = TwoPartPromise(level, score, ex.source);
                        break;
                    case EExerciseKind::Chorale:
                        missing = ChoralePromise(level, ex.source);
                        break;
                }
                if (!missing.empty()) {
                    broken.push_back(seed);
                    promise = missing;
                }
            }
            if (!broken.empty()) {
                std::string seeds;
                for (size_t i = 0; i < broken.size() && i < 8; ++i)
                    seeds += " " + std::to_string(broken[i]);
                ADD_FAILURE() << kind.name << " level " << level << ": " << broken.size() << " of "
                              << kPromiseSeeds << " seeds lack " << promise << " (seeds" << seeds
                              << ")";
            }
        }
}

// The first level of every pitched kind is written in more than one key: over thirty seeds,
// at least three keys, none of them in more than half of the exercises.
TEST(LevelPromises, TheFirstLevelTakesSeveralKeys) {
    for (const CExerciseKindInfo& kind : ExerciseKinds()) {
        if (!kind.pitched) continue;
        std::map<std::string, int> keys;
        for (uint64_t seed = 1; seed <= 30; ++seed) {
            CGenerateSettings s;
            s.kind = kind.kind;
            s.level = 1;
            s.seed = seed;
            CGeneratedExercise ex;
            std::string error;
            ASSERT_TRUE(GenerateExercise(s, ex, error)) << error;
            const size_t at = ex.source.find("\nkey ") + 1;
            ++keys[ex.source.substr(at, ex.source.find('\n', at) - at)];
        }
        EXPECT_GE(keys.size(), 3u) << kind.name;
        for (const auto& [key, count] : keys) EXPECT_LE(count, 15) << kind.name << " " << key;
    }
}
