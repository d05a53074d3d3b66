// Property tests of the generated exercises: many seeds of every level of the rhythm, melody
// and two-part kinds, each read back from its bytes and checked against the rules of its
// kind with checks written here, independently of the generators' search.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "analysis/HarmonyParser.h"
#include "evaluate/ExerciseFile.h"
#include "generate/ChoraleGenerator.h"
#include "generate/ExerciseGenerator.h"
#include "generate/ExerciseKinds.h"
#include "notation/Clef.h"
#include "notation/Key.h"
#include "rules/RuleChecker.h"
#include "source/ExerciseCompiler.h"
#include "tests/generate/GeneratedScore.h"
#include "tests/generate/PerfectAnswer.h"

namespace fs = std::filesystem;

namespace {

// A multiple of three, so the melody test, which picks its clef by seed % 3, gives each clef eight
// seeds at every level.
constexpr int kSeeds = 24;

// The defaults stand for "not chosen": an empty key, clef -1 and 0 measures leave these to the
// generator. A failure is reported with the kind, level and seed needed to repeat it, and the
// exercise is still returned, so callers must expect one that may be empty.
CGeneratedExercise Generate(EExerciseKind kind, int level, uint64_t seed, std::string key = {},
                            int clef = -1, int measures = 0) {
    CGenerateSettings s;
    s.kind = kind;
    s.level = level;
    s.seed = seed;
    s.key = key;
    s.clef = clef;
    s.measures = measures;
    CGeneratedExercise ex;
    std::string error;
    EXPECT_TRUE(GenerateExercise(s, ex, error))
        << KindName(kind) << " " << level << " seed " << seed << ": " << error;
    return ex;
}

// The remainder in C++ takes the sign of the dividend, so -1 % 12 is -1; adding b first brings it
// to 11. With a positive b the result lies in 0 to b - 1.
int Mod(int a, int b) {
    return ((a % b) + b) % b;
}

// True for an augmented or diminished interval between two written pitches.
bool Altered(const CSpelledPitch& a, const CSpelledPitch& b) {
    int steps = b.step - a.step, semis = b.Midi() - a.Midi();
    // Turns a falling interval round so that only rising sizes need a table. On the same step the
    // semitones decide the direction: C to Cb becomes 0 steps and 1 semitone, which row 0 does not
    // allow.
    if (steps < 0 || (steps == 0 && semis < 0)) {
        steps = -steps;
        semis = -semis;
    }
    // Takes whole octaves off the semitones while steps % 7 does the same for the steps: a major
    // tenth, 9 steps and 16 semitones, is looked up as 2 steps and 4 semitones.
    semis -= 12 * (steps / 7);
    // Indexed by written steps: one size for the perfect intervals, minor and major for the
    // others. F up to B is 3 steps but 6 semitones, so it counts as altered; B up to F, 4 steps
    // and 6 semitones, does too.
    static const std::vector<std::vector<int>> kSizes = {{0}, {1, 2}, {3, 4},  {5},
                                                         {7}, {8, 9}, {10, 11}};
    const std::vector<int>& ok = kSizes[steps % 7];
    return std::find(ok.begin(), ok.end(), semis) == ok.end();
}

// The key of a generated exercise from its name ("melody-L3-Bb-major-s4").
int TonicPitchClass(const std::string& name, bool& minor) {
    // Finds the hyphen after the level and takes the text up to the next one: in the name above
    // the key starts at index 10 and is "Bb". The search starts from "-L" so that a hyphen earlier
    // in the name does no harm.
    const size_t a = name.find('-', name.find("-L") + 1) + 1;
    const std::string key = name.substr(a, name.find('-', a) - a);
    int signature = 0, mode = 0;
    EXPECT_TRUE(ParseGenerateKey(key, signature, mode)) << name;
    minor = mode == KeyMode::Minor;
    static const int kLetter[7] = {0, 2, 4, 5, 7, 9, 11};
    const int letter = std::string("CDEFGAB").find(static_cast<char>(std::toupper(key[0])));
    int pc = kLetter[letter];
    // A second character is either # or b, as ParseGenerateKey has accepted the key. Cb gives 0 -
    // 1, which Mod brings round to 11.
    if (key.size() == 2) pc += key[1] == '#' ? 1 : -1;
    return Mod(pc, 12);
}

// The steps (C0 = 0) a clef shows within two ledger lines.
void ClefSteps(int clef, int& low, int& high) {
    // Steps are seven to the octave, so C2 is 14 and E4 is 4 * 7 + 2 = 30. Each range spans
    // sixteen steps: eight across the staff and four on either side for the ledger lines.
    switch (clef) {
        case Clef::Bass:  // C2 to E4
            low = 14, high = 30;
            break;
        case Clef::Alto:  // B2 to D5
            low = 20, high = 36;
            break;
        default:  // A3 to C6
            low = 26, high = 42;
    }
}

// What every generated exercise must be: it compiles again to the same bytes, reads back
// and writes the same bytes, and every voice fills every measure exactly.
void ExpectSoundFile(const CGeneratedExercise& ex, const ReadScore& score) {
    // ASSERT leaves only this function and the calling test goes on, which is why the tests assert
    // the number of voices themselves before indexing them.
    ASSERT_TRUE(score.ok) << score.error;
    EXPECT_EQ(CExerciseCompiler::CompileText(ex.source, ex.name + ".lvs").bytes, ex.bytes);
    CMusicDoc doc;
    CEvaluator options;
    std::string error;
    ASSERT_TRUE(ReadExerciseBytes(ex.bytes, doc, options, &error)) << error;
    // The score and the evaluator options are both read from the bytes and both needed to write
    // them again, so a loss in either shows as a difference here.
    EXPECT_EQ(WriteExerciseBytes(doc, options), ex.bytes);
    for (size_t v = 0; v < score.voices.size(); ++v)
        for (int m = 0; m < score.measures; ++m)
            EXPECT_EQ(score.filled[v][m], score.measureLengths[m])
                << "voice " << v << " measure " << m + 1;
    // The check for an empty voice has to come first, because front() and back() are undefined on
    // an empty vector.
    for (const ReadVoice& v : score.voices) {
        ASSERT_FALSE(v.notes.empty());
        EXPECT_FALSE(v.notes.front().rest);
        EXPECT_FALSE(v.notes.back().rest);
    }
}

// The melodic rules every generated line keeps.
void ExpectMelodicRules(const std::vector<ReadNote>& notes, bool chromatic,
                        const std::string& what) {
    for (size_t i = 1; i < notes.size(); ++i) {
        const ReadNote& b = notes[i - 1];
        const ReadNote& c = notes[i];
        const bool augmentedUnison =
            c.pitch.step == b.pitch.step && std::abs(c.Midi() - b.Midi()) == 1;
        // At the chromatic level C to C# is allowed: same step, one semitone. Altered would report
        // it as an augmented unison. Other altered intervals are still refused there.
        if (!(chromatic && augmentedUnison)) {
            EXPECT_FALSE(Altered(b.pitch, c.pitch))
                << what << ": " << b.pitch.Text() << " to " << c.pitch.Text() << " in measure "
                << c.measure + 1;
        }
        if (i >= 2) {
            const ReadNote& a = notes[i - 2];
            const int leap = b.pitch.step - a.pitch.step;
            // Four steps is a fifth. After C4 to G4 the next note must be some kind of F4: a
            // repeated G4 gives 0 steps and an A4 goes on in the same direction, so both fail.
            if (std::abs(leap) >= 4) {
                const int next = c.pitch.step - b.pitch.step;
                EXPECT_TRUE(std::abs(next) == 1 && (next > 0) != (leap > 0))
                    << what << ": the leap " << a.pitch.Text() << "-" << b.pitch.Text()
                    << " is not followed by a step back but by " << c.pitch.Text();
            }
            EXPECT_NE(b.pitch.step - a.pitch.step, 6) << what << ": a seventh";
        }
    }
}

// The leading tone rises to the tonic in the closing measures (and always in minor).
void ExpectLeadingTone(const std::vector<ReadNote>& notes, int tonic, bool minor, int measures,
                       const std::string& what) {
    for (size_t i = 0; i + 1 < notes.size(); ++i) {
        // Eleven semitones above the tonic is the raised seventh. The lowered seventh of minor, at
        // ten, passes by unchecked and may move freely.
        if (Mod(notes[i].Midi() - tonic, 12) != 11) continue;
        // Measures count from zero, so in a major exercise of eight measures only notes in
        // measures 6 and 7, the last two, are held to the rule.
        if (!minor && notes[i].measure < measures - 2) continue;
        // Compares exact pitches, not pitch classes: B4 must go to C5, and neither C4 nor a
        // repeated B4 will do.
        EXPECT_EQ(notes[i + 1].Midi(), notes[i].Midi() + 1)
            << what << ": the leading tone " << notes[i].pitch.Text() << " in measure "
            << notes[i].measure + 1 << " goes to " << notes[i + 1].pitch.Text();
    }
}

}  // namespace

// Each seed's exercise is read back from its bytes and held to what its level promises. Levels
// below a feature must be free of it where the test says so, and the level that introduces ties or
// triplets must show one with every seed, not just allow it. The trace adds the name and source to
// each failure.
TEST(GeneratedRhythm, EveryLevelFillsItsMeasuresAndKeepsTheBeatGrouping) {
    for (int level = 1; level <= MaxLevel(EExerciseKind::Rhythm); ++level)
        for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
            const CGeneratedExercise ex = Generate(EExerciseKind::Rhythm, level, seed);
            const ReadScore score = ReadGenerated(ex.bytes);
            SCOPED_TRACE(ex.name + "\n" + ex.source);
            ExpectSoundFile(ex, score);
            ASSERT_EQ(score.voices.size(), 1u);
            const ReadVoice& v = score.voices[0];
            EXPECT_EQ(v.clef, Clef::Percussion);
            // Ticks run 480 to the quarter, so 960 is a half note.
            EXPECT_GE(v.notes.back().duration, 960) << "the last note is long";
            // Only the compound level has beats of a dotted quarter.
            const bool compound = level == 8;
            const int beat = compound ? 720 : 480;
            bool tie = false, triplet = false;
            for (const ReadNote& n : v.notes) {
                if (!n.rest) {
                    EXPECT_EQ(n.Midi(), 60);
                }
                tie = tie || n.tieStarts;
                // A third of a quarter is 160 ticks and a third of a half note 320. Plain eighths
                // are 240 and sixteenths 120, so these two lengths mark triplets.
                triplet = triplet || n.duration == 160 || n.duration == 320;
                // Before the syncopation level, a note that starts off the beat ends by the
                // next beat, and nothing that starts after beat 1 hides the middle of 4/4.
                if (level < 6) {
                    // An eighth at tick 240 ends at 480, the next beat, and passes; a quarter
                    // there would end at 720 and hide the beat.
                    if (n.time % beat != 0) {
                        EXPECT_LE(n.time + n.duration, (n.time / beat + 1) * beat)
                            << "measure " << n.measure + 1 << " tick " << n.time;
                    }
                    // A half note on beat 2 starts at 480 and would end at 1440, covering the
                    // middle at 960. Notes on beat 1 are exempt, so a whole note or dotted half
                    // may stand there.
                    if (score.measureTicks == 1920 && n.time != 0 && n.time < 960) {
                        EXPECT_LE(n.time + n.duration, 960) << "measure " << n.measure + 1;
                    }
                }
            }
            if (level == 5) {
                EXPECT_TRUE(tie) << "the ties level shows a tie";
            }
            if (level == 7) {
                EXPECT_TRUE(triplet) << "the triplets level shows a triplet";
            }
            if (level == 8) {
                // A 3/4 measure holds 1440 ticks just as 6/8 does, so divisibility by 720 alone
                // would not tell them apart; the rhythm level in the options is checked with it.
                EXPECT_TRUE(score.measureTicks % 720 == 0 && score.options.m_nRhythmLevel == 2);
            }
            if (level < 7) {
                EXPECT_FALSE(triplet);
            }
            EXPECT_EQ(score.options.m_bPitch, 0);
        }
}

// The tonic comes from the exercise's name and everything else from its bytes, so name and notes
// have to agree. Limits shared by all levels are checked first, then those of single levels:
// stepwise motion, a narrow compass, a chromatic note.
TEST(GeneratedMelody, EveryLevelKeepsTheRulesOfMelody) {
    const int clefs[3] = {Clef::Treble, Clef::Bass, Clef::Alto};
    for (int level = 1; level <= MaxLevel(EExerciseKind::Melody); ++level)
        for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
            const int clef = clefs[seed % 3];
            const CGeneratedExercise ex = Generate(EExerciseKind::Melody, level, seed, {}, clef);
            const ReadScore score = ReadGenerated(ex.bytes);
            SCOPED_TRACE(ex.name + "\n" + ex.source);
            ExpectSoundFile(ex, score);
            ASSERT_EQ(score.voices.size(), 1u);
            const ReadVoice& v = score.voices[0];
            EXPECT_EQ(v.clef, clef);
            bool minor = false;
            const int tonic = TonicPitchClass(ex.name, minor);
            // Levels 1 to 5 must be major and level 6 minor; later levels may be either, so the
            // checks below read the mode from the name.
            if (level < 6) {
                EXPECT_FALSE(minor);
            }
            if (level == 6) {
                EXPECT_TRUE(minor);
            }
            const std::vector<ReadNote>& n = v.notes;
            // Begins on 1, 3 or 5; ends long on 1, reached by step.
            const int first = Mod(n.front().Midi() - tonic, 12);
            // The allowed openings in semitones above the tonic: 0, the third at 3 in minor or 4
            // in major, and the fifth at 7.
            EXPECT_TRUE(first == 0 || first == (minor ? 3 : 4) || first == 7) << first;
            EXPECT_EQ(Mod(n.back().Midi() - tonic, 12), 0);
            EXPECT_EQ(std::abs(n.back().pitch.step - n[n.size() - 2].pitch.step), 1);
            EXPECT_GE(n.back().duration, 960);
            // Within a tenth and two ledger lines.
            int lowMidi = 999, highMidi = 0, lowStep = 999, highStep = 0;
            for (const ReadNote& x : n) {
                lowMidi = std::min(lowMidi, x.Midi());
                highMidi = std::max(highMidi, x.Midi());
                lowStep = std::min(lowStep, x.pitch.step);
                highStep = std::max(highStep, x.pitch.step);
            }
            // Both measures of a tenth are needed. B3 to Eb5 is 16 semitones, as many as a major
            // tenth, but spans 10 written steps and is caught by the second check.
            EXPECT_LE(highMidi - lowMidi, 16);
            EXPECT_LE(highStep - lowStep, 9);
            int clefLow = 0, clefHigh = 0;
            ClefSteps(clef, clefLow, clefHigh);
            EXPECT_GE(lowStep, clefLow);
            EXPECT_LE(highStep, clefHigh);
            ExpectMelodicRules(n, level == 7, "melody");
            // The rule for the whole melody applies at level 6 only. From level 7 on, a minor
            // melody is checked just in its last two measures: a modulating one may have this
            // pitch elsewhere as a note of another key, while the tonic here is the home key's.
            ExpectLeadingTone(n, tonic, minor && level == 6, score.measures, "melody");
            if (level <= 2) {
                for (size_t i = 1; i < n.size(); ++i) {
                    EXPECT_LE(std::abs(n[i].pitch.step - n[i - 1].pitch.step), 1);
                }
            }
            if (level == 1) {
                // Four steps between the lowest and highest note is the compass of a fifth.
                EXPECT_LE(highStep - lowStep, 4);
            }
            bool chromaticSeen = false;
            // Looks for a note a semitone from both neighbours whose accidental differs from that
            // of the note before, as in C C# D. The accidental keeps out E F E, where both
            // semitones belong to the plain scale.
            for (size_t i = 1; i + 1 < n.size(); ++i)
                chromaticSeen = chromaticSeen || (std::abs(n[i].Midi() - n[i - 1].Midi()) == 1 &&
                                                  std::abs(n[i + 1].Midi() - n[i].Midi()) == 1 &&
                                                  n[i].pitch.alter != n[i - 1].pitch.alter);
            if (level == 7) {
                EXPECT_TRUE(chromaticSeen);
            }
        }
}

// Besides the rules for each line, the two voices are compared at every moment when either starts
// a note. Each such sonority is judged alone and then against the one before it, which is how
// motion into and between perfect consonances is found.
TEST(GeneratedTwoPart, EveryLevelKeepsTheRulesOfCounterpoint) {
    for (int level = 1; level <= MaxLevel(EExerciseKind::TwoPart); ++level)
        for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
            const CGeneratedExercise ex = Generate(EExerciseKind::TwoPart, level, seed);
            const ReadScore score = ReadGenerated(ex.bytes);
            SCOPED_TRACE(ex.name + "\n" + ex.source);
            ExpectSoundFile(ex, score);
            ASSERT_EQ(score.voices.size(), 2u);
            const ReadVoice& up = score.voices[0];
            const ReadVoice& low = score.voices[1];
            // Two staffs of one layer each, or one staff with two layers.
            EXPECT_TRUE((up.staff == 0 && low.staff == 1 && low.layer == 1) ||
                        (up.staff == 0 && low.staff == 0 && up.layer == 0 && low.layer == 1));
            bool minor = false;
            const int tonic = TonicPitchClass(ex.name, minor);
            ExpectMelodicRules(up.notes, false, "upper part");
            ExpectMelodicRules(low.notes, false, "lower part");
            ExpectLeadingTone(up.notes, tonic, minor, score.measures, "upper part");
            EXPECT_EQ(Mod(up.notes.back().Midi() - tonic, 12), 0);
            EXPECT_EQ(Mod(low.notes.back().Midi() - tonic, 12), 0);
            // The sonorities at every start of either voice.
            const int mt = score.measureTicks;
            std::vector<int> times;
            for (const ReadVoice* v : {&up, &low})
                for (const ReadNote& x : v->notes) times.push_back(x.Start(mt));
            // Sorting and dropping repeats leaves one entry for notes struck together, so times[k
            // - 1] below is the previous sonority and not the same moment again.
            std::sort(times.begin(), times.end());
            times.erase(std::unique(times.begin(), times.end()), times.end());
            // Finds the note sounding at t: the last one that starts at or before it. The notes
            // must be in time order, and a held note is found again at each start of the other
            // voice. The reference points into the score, so the score must outlive it.
            auto at = [mt](const ReadVoice& v, int t) -> const ReadNote& {
                size_t k = 0;
                while (k + 1 < v.notes.size() && v.notes[k + 1].Start(mt) <= t) ++k;
                return v.notes[k];
            };
            // Counts unaltered unisons, fifths and their octave compounds. The fourth, 3 steps, is
            // left out and is treated as a dissonance below.
            auto perfect = [](const CSpelledPitch& b, const CSpelledPitch& u) {
                const int simple = (u.step - b.step) % 7;
                return !Altered(b, u) && (simple == 0 || simple == 4);
            };
            for (size_t k = 0; k < times.size(); ++k) {
                const ReadNote& u = at(up, times[k]);
                const ReadNote& b = at(low, times[k]);
                const std::string where = "at measure " + std::to_string(times[k] / mt + 1) +
                                          " tick " + std::to_string(times[k] % mt) + ": " +
                                          u.pitch.Text() + "/" + b.pitch.Text();
                EXPECT_GT(u.Midi(), b.Midi()) << where;
                const int simple = (u.pitch.step - b.pitch.step) % 7;
                const bool consonant =
                    !Altered(b.pitch, u.pitch) && simple != 1 && simple != 3 && simple != 6;
                const bool together = u.Start(mt) == times[k] && b.Start(mt) == times[k];
                // Above level 3 the upper voice may form a dissonance only by moving over a held
                // lower note; whenever the lower voice starts a note, the sonority must be
                // consonant. Up to level 3 every sonority must be.
                if (together || b.Start(mt) == times[k] || level <= 3) {
                    EXPECT_TRUE(consonant) << "a dissonance on the bass's note " << where;
                }
                if (k == 0) {
                    EXPECT_TRUE(perfect(b.pitch, u.pitch)) << where;
                }
                if (k + 1 == times.size()) {
                    // The last sonority must be an octave or its compound: simple == 0 rules out
                    // the fifth, and the upper voice has to lie strictly above the lower, which
                    // rules out the unison.
                    EXPECT_TRUE(perfect(b.pitch, u.pitch) && simple == 0) << where;
                }
                if (k == 0) continue;
                const ReadNote& pu = at(up, times[k - 1]);
                const ReadNote& pb = at(low, times[k - 1]);
                const int du = u.Midi() - pu.Midi(), db = b.Midi() - pb.Midi();
                if (perfect(b.pitch, u.pitch)) {
                    // With D3 and A4 reached from C3 and E4, both voices rise into a fifth, and
                    // that fails. If either voice holds its pitch the motion is oblique and
                    // passes.
                    EXPECT_FALSE(du != 0 && db != 0 && (du > 0) == (db > 0))
                        << "a perfect consonance by similar motion " << where;
                    const int before = (pu.pitch.step - pb.pitch.step) % 7;
                    // Catches what the check above lets through: a fifth opening to a twelfth by
                    // contrary motion has different signs but the same simple interval, and still
                    // counts as parallel.
                    EXPECT_FALSE(perfect(pb.pitch, pu.pitch) && before == simple && du != 0 &&
                                 db != 0)
                        << "parallel perfect consonances " << where;
                }
            }
            if (level <= 3) {
                // Must stop the test when the counts differ, as the loop below indexes both voices
                // with one i.
                ASSERT_EQ(up.notes.size(), low.notes.size()) << "note against note";
                for (size_t i = 0; i < up.notes.size(); ++i)
                    EXPECT_EQ(up.notes[i].Start(mt), low.notes[i].Start(mt));
            }
        }
}

TEST(GeneratedExercises, TheSameSettingsGiveTheSameBytesAndOtherSeedsOtherExercises) {
    for (EExerciseKind kind :
         {EExerciseKind::Rhythm, EExerciseKind::Melody, EExerciseKind::TwoPart})
        for (int level : {1, 4, 8}) {
            // The first two runs share kind, level and seed and must agree byte for byte; the
            // third changes the seed alone.
            const CGeneratedExercise a = Generate(kind, level, 77);
            const CGeneratedExercise b = Generate(kind, level, 77);
            const CGeneratedExercise c = Generate(kind, level, 78);
            EXPECT_EQ(a.bytes, b.bytes);
            EXPECT_EQ(a.name, b.name);
            EXPECT_NE(a.source, c.source);
            EXPECT_NE(a.name, c.name);
        }
    // The seed is the whole of the randomness: a huge seed works as well as a small one.
    EXPECT_FALSE(Generate(EExerciseKind::Melody, 5, UINT64_MAX).bytes.empty());
}

TEST(GeneratedExercises, APerfectAnswerScoresOneHundred) {
    for (EExerciseKind kind :
         {EExerciseKind::Rhythm, EExerciseKind::Melody, EExerciseKind::TwoPart})
        for (int level = 1; level <= 8; ++level)
            for (uint64_t seed : {3u, 11u}) {
                const CGeneratedExercise ex = Generate(kind, level, seed);
                SCOPED_TRACE(ex.name);
                ExpectPerfectAnswerScoresFull(ex);
            }
}

// Each row asks for something its kind or level does not take, with the other settings valid or
// left open. A refusal must return false, give a message containing the row's text and leave the
// bytes empty. The lengths 1 and 33 lie just outside 2 and 32, which the next test generates.
TEST(GeneratedExercises, SettingsTheKindDoesNotTakeAreRefusedWithAMessage) {
    struct Case {
        EExerciseKind kind;
        int level;
        const char* key;
        int clef;
        int measures;
        const char* says;
    };
    const Case cases[] = {
        {EExerciseKind::Melody, 0, "", -1, 0, "level"},
        {EExerciseKind::Melody, 9, "", -1, 0, "level"},
        {EExerciseKind::Rhythm, 3, "G", -1, 0, "no key"},
        {EExerciseKind::Rhythm, 3, "", Clef::Treble, 0, "clef"},
        {EExerciseKind::TwoPart, 2, "", Clef::Alto, 0, "clef"},
        {EExerciseKind::Melody, 2, "", Clef::Tenor, 0, "clef"},
        {EExerciseKind::Melody, 3, "H", -1, 0, "Unknown key"},
        {EExerciseKind::Melody, 3, "a", -1, 0, "major keys only"},
        {EExerciseKind::Melody, 6, "C", -1, 0, "minor keys only"},
        {EExerciseKind::TwoPart, 3, "G", -1, 0, "minor keys only"},
        {EExerciseKind::Melody, 3, "", -1, 1, "measures"},
        {EExerciseKind::Melody, 3, "", -1, 33, "measures"},
        {EExerciseKind::Melody, 8, "", -1, 3, "at least 4 measures"},
    };
    for (const Case& c : cases) {
        CGenerateSettings s;
        s.kind = c.kind;
        s.level = c.level;
        s.key = c.key;
        s.clef = c.clef;
        s.measures = c.measures;
        CGeneratedExercise ex;
        std::string error;
        EXPECT_FALSE(GenerateExercise(s, ex, error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_TRUE(ex.bytes.empty());
    }
}

TEST(GeneratedExercises, ChosenKeysClefsAndLengthsAreKept) {
    const CGeneratedExercise melody = Generate(EExerciseKind::Melody, 6, 5, "f#", Clef::Alto, 12);
    const ReadScore m = ReadGenerated(melody.bytes);
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.measures, 12);
    EXPECT_EQ(m.voices[0].clef, Clef::Alto);
    // The key has to appear in the name and in the source, as well as shaping the notes.
    EXPECT_NE(melody.name.find("f#-minor"), std::string::npos) << melody.name;
    EXPECT_NE(melody.source.find("key f# minor"), std::string::npos);
    // A long modulating melody and a short two-part exercise in a remote key still come out.
    EXPECT_FALSE(Generate(EExerciseKind::Melody, 8, 9, "Db", Clef::Bass, 32).bytes.empty());
    const ReadScore t = ReadGenerated(Generate(EExerciseKind::TwoPart, 7, 9, "c#", -1, 2).bytes);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.measures, 2);
    const ReadScore r = ReadGenerated(Generate(EExerciseKind::Rhythm, 4, 2, {}, -1, 3).bytes);
    EXPECT_EQ(r.measures, 3);
}

TEST(GeneratedExercises, ChoralesComeThroughTheSameEntryPoint) {
    // A chorale is seeded, named and compiled as every kind is: its source function, given
    // the mixed seed, writes the source the entry point compiles.
    for (int level : {1, 5, MaxLevel(EExerciseKind::Chorale)}) {
        CGenerateSettings s;
        s.kind = EExerciseKind::Chorale;
        s.level = level;
        s.seed = 77;
        CGeneratedExercise viaDispatcher;
        std::string error;
        ASSERT_TRUE(GenerateExercise(s, viaDispatcher, error)) << error;
        // The seed is mixed with kind and level before use, so this direct call must mix in the
        // same three values to draw the same numbers as the dispatcher. A new generator is made
        // for each level because drawing from it advances it.
        CGenerateRandom random(MixSeed(s.seed, static_cast<int>(s.kind), s.level));
        CGeneratedSource direct;
        ASSERT_TRUE(GenerateChoraleSource(s, random, direct, error)) << error;
        EXPECT_EQ(viaDispatcher.source, direct.source);
        // No key was set, so the name can only be rebuilt from the key the generator chose and
        // returned in keyText.
        EXPECT_EQ(viaDispatcher.name, GeneratedExerciseName(s, direct.keyText));
        EXPECT_EQ(CExerciseCompiler::CompileText(direct.source, "chorale.lvs").bytes,
                  viaDispatcher.bytes);
    }
    // The dispatcher's own checks come first: a clef is refused for a chorale.
    CGenerateSettings s;
    s.kind = EExerciseKind::Chorale;
    s.clef = Clef::Treble;
    CGeneratedExercise ex;
    std::string error;
    EXPECT_FALSE(GenerateExercise(s, ex, error));
    EXPECT_FALSE(error.empty());
}

// The checker teachers run (`lorvane check`) reads every kind and level of generated exercise
// as the library's build reads the library: none may show a fault.
TEST(GeneratedExercises, EveryKindAndLevelPassesTheRuleChecker) {
    // Installed before any exercise is generated or read, because the chorales carry harmony
    // symbols.
    InstallHarmonyParser();
    for (EExerciseKind kind : {EExerciseKind::Rhythm, EExerciseKind::Melody, EExerciseKind::TwoPart,
                               EExerciseKind::Chorale})
        for (int level = 1; level <= MaxLevel(kind); ++level)
            for (uint64_t seed = 1; seed <= 8; ++seed) {
                CGenerateSettings s;
                s.kind = kind;
                s.level = level;
                s.seed = seed;
                CGeneratedExercise ex;
                std::string error;
                ASSERT_TRUE(GenerateExercise(s, ex, error)) << error;
                CMusicDoc score;
                CEvaluator options;
                ASSERT_TRUE(ReadExerciseBytes(ex.bytes, score, options, &error)) << error;
                EXPECT_EQ(options.m_bOptionsEditable, 0) << ex.name;  // graded as generated
                // Reports every fault found with the source beside it, and goes on to the
                // remaining kinds, levels and seeds.
                for (const CRuleFault& fault : CheckExercise(score))
                    ADD_FAILURE() << ex.name << ": " << FaultText(fault) << "\n" << ex.source;
            }
}
