// Generated chorales: over many seeds at every level each one compiles, reads back to the
// same bytes, keeps the rules of four-part writing and its analysis, and grades itself at
// 100 %; the same settings give the same bytes; impossible requests end with a message.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <set>

#include "analysis/HarmonyParser.h"
#include "evaluate/Evaluator.h"
#include "evaluate/ExerciseFile.h"
#include "generate/ChoraleGenerator.h"
#include "generate/ChoraleHarmony.h"
#include "generate/ChoraleLevels.h"
#include "generate/ChoraleProgression.h"
#include "generate/ChoraleVoicing.h"
#include "generate/ExerciseGenerator.h"
#include "generate/ExerciseKinds.h"
#include "notation/TextBlock.h"
#include "rules/RuleChecker.h"
#include "tests/generate/ChoraleRules.h"
#include "tests/generate/PerfectAnswer.h"
#include "tests/source/CompilerTestUtil.h"

using chorale_rules::Joined;

namespace {

// Generates chorales from a level, a seed and optional wishes, and checks the result as music, as
// a file and as an exercise. Chorale fills the settings the tests pass to GenerateExercise; an
// empty key leaves the choice to the seed, and 0 measures leaves the length to the level's plan.
// The tests then read the generated bytes back into a score and an evaluator holding the
// exercise's options, and judge the score with ChoraleFaults and the rule checker. Others look at
// the name and source text, at requests that must fail, at the voicing step alone and at two kept
// files.
CGenerateSettings Chorale(int level, uint64_t seed, const std::string& key = {}, int measures = 0) {
    CGenerateSettings s;
    s.kind = EExerciseKind::Chorale;
    s.level = level;
    s.seed = seed;
    s.key = key;
    s.measures = measures;
    return s;
}

}  // namespace

// For the check of given notes the four voices are found as staff v / 2 and layer v % 2, so voice
// 3 is layer 1 of staff 1. Only notes at time 0 of the first measure may be locked.
TEST(ChoraleGenerator, EveryLevelKeepsTheRulesOverManySeeds) {
    InstallHarmonyParser();
    // The loops run up to MaxLevel, while the plans come from the chorale's own levels. If the two
    // numbers differed, a level would go untested or be asked for without a plan.
    ASSERT_EQ(ChoraleLevelCount(), MaxLevel(EExerciseKind::Chorale));
    for (int level = 1; level <= MaxLevel(EExerciseKind::Chorale); ++level)
        for (uint64_t seed = 1; seed <= 25; ++seed) {
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
            CGeneratedExercise ex;
            std::string error;
            ASSERT_TRUE(GenerateExercise(Chorale(level, seed), ex, error)) << error;
            CMusicDoc score;
            // This evaluator grades nothing here; reading the bytes fills it with the options
            // stored in the exercise.
            CEvaluator options;
            ASSERT_TRUE(ReadExerciseBytes(ex.bytes, score, options, &error)) << error;
            // Equal bytes show that reading loses nothing that writing puts down, in the score or
            // in the options.
            EXPECT_EQ(WriteExerciseBytes(score, options), ex.bytes);
            // No length was asked for, so the level's plan decides it.
            EXPECT_EQ(score.GetMeasureCount(), ChoraleLevelPlan(level).measures);
            const std::vector<std::string> faults = chorale_rules::ChoraleFaults(score);
            EXPECT_TRUE(faults.empty()) << Joined(faults) << ex.source;
            // The program's own rule checker, which teachers use, finds nothing either.
            for (const CRuleFault& fault : CheckExercise(score))
                ADD_FAILURE() << FaultText(fault) << "\n" << ex.source;
            // Notes and analysis are graded, in every voice.
            EXPECT_NE(options.m_bAnalysis, 0);
            EXPECT_NE(options.m_bPitch, 0);
            EXPECT_NE(options.m_bAllVoices, 0);
            // The first chord is given, and nothing else.
            for (int m = 0; m < score.GetMeasureCount(); ++m)
                for (int v = 0; v < 4; ++v)
                    for (const CNote* n :
                         score.GetMeasure(m)->GetStaff(v / 2)->GetLayer(v % 2)->ElementsAs<CNote>())
                        EXPECT_EQ(n->m_bLocked != 0, m == 0 && n->m_nAbsTime == 0);
            EXPECT_FALSE(score.GetMeasure(0)->m_pTextTrack->IsEmpty());
            // Both bounds are exclusive, so a tempo from 41 to 99 passes.
            EXPECT_GT(score.m_nDefaultTempo, 40);
            EXPECT_LT(score.m_nDefaultTempo, 100);
        }
}

// A few seeds per level are graded here against a perfect answer, which tests that what the
// generator asks for can be answered in full under its own options.
TEST(ChoraleGenerator, PerfectAnswersScoreFullMarks) {
    for (int level = 1; level <= MaxLevel(EExerciseKind::Chorale); ++level)
        for (uint64_t seed : {3u, 11u, 40u}) {
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
            CGeneratedExercise ex;
            std::string error;
            ASSERT_TRUE(GenerateExercise(Chorale(level, seed), ex, error)) << error;
            ExpectPerfectAnswerScoresFull(ex);
        }
}

TEST(ChoraleGenerator, TheSameSettingsGiveTheSameBytesAndSeedsVary) {
    std::set<std::string> sources;
    for (uint64_t seed = 100; seed < 110; ++seed) {
        CGeneratedExercise a, b;
        std::string error;
        ASSERT_TRUE(GenerateExercise(Chorale(9, seed), a, error)) << error;
        // Asked a second time in the same run with the same settings, so any state that the first
        // call left behind and the second picked up would show as a difference.
        ASSERT_TRUE(GenerateExercise(Chorale(9, seed), b, error)) << error;
        EXPECT_EQ(a.bytes, b.bytes);
        EXPECT_EQ(a.source, b.source);
        EXPECT_EQ(a.name, b.name);
        sources.insert(a.source);
    }
    // Ten seeds have to give at least nine different chorales; one chance repetition is allowed.
    EXPECT_GE(sources.size(), 9u);
}

TEST(ChoraleGenerator, NamesCarryLevelKeyAndSeed) {
    // Named as every kind is: kind, level, key with its mode, seed.
    CGeneratedExercise ex;
    std::string error;
    // The case of the key's first letter chooses the mode: "f#" is minor and "Bb" is major. The
    // name keeps the key as it was asked for, with the mode added, while the source writes a
    // capital letter and the mode.
    ASSERT_TRUE(GenerateExercise(Chorale(8, 77, "f#"), ex, error)) << error;
    EXPECT_EQ(ex.name, "chorale-L8-f#-minor-s77");
    EXPECT_NE(ex.source.find("key F# minor"), std::string::npos);
    ASSERT_TRUE(GenerateExercise(Chorale(3, 5, "Bb"), ex, error)) << error;
    EXPECT_EQ(ex.name, "chorale-L3-Bb-major-s5");
    // A key left open is chosen from the seed and named.
    ASSERT_TRUE(GenerateExercise(Chorale(1, 5), ex, error)) << error;
    // A search backwards from position 0 can match only at the very start, so this tests the
    // prefix without fixing the key in between.
    EXPECT_EQ(ex.name.rfind("chorale-L1-", 0), 0u);
    EXPECT_EQ(ex.name.substr(ex.name.size() - 3), "-s5");
}

// A length asked for replaces the one in the level's plan, from 2 measures up to 32. Minor keys
// stand only with levels 8 to 10, as the lower ones refuse them.
TEST(ChoraleGenerator, KeysLengthsAndMetersAsAskedKeepTheRules) {
    InstallHarmonyParser();
    struct Case {
        int level;
        const char* key;
        int measures;
    };
    const Case cases[] = {
        {1, "C", 2},   {2, "Db", 3},  {4, "E", 6},   {6, "Cb", 8}, {8, "c", 12},
        {8, "a#", 5},  {9, "F#", 16}, {9, "eb", 10}, {10, "C", 3}, {10, "g", 8},
        {10, "C#", 8}, {10, "B", 12}, {5, "A", 32},  {7, "Gb", 9},
    };
    for (const Case& c : cases)
        for (uint64_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::string("level ") + std::to_string(c.level) + " key " + c.key +
                         " measures " + std::to_string(c.measures) + " seed " +
                         std::to_string(seed));
            CGeneratedExercise ex;
            std::string error;
            ASSERT_TRUE(GenerateExercise(Chorale(c.level, seed, c.key, c.measures), ex, error))
                << error;
            CMusicDoc score;
            CEvaluator options;
            ASSERT_TRUE(ReadExerciseBytes(ex.bytes, score, options, &error)) << error;
            EXPECT_EQ(score.GetMeasureCount(), c.measures);
            const std::vector<std::string> faults = chorale_rules::ChoraleFaults(score);
            EXPECT_TRUE(faults.empty()) << Joined(faults) << ex.source;
        }
}

TEST(ChoraleGenerator, TheTopLevelModulatesThroughAPivotChord) {
    InstallHarmonyParser();
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        CGeneratedExercise ex;
        std::string error;
        ASSERT_TRUE(GenerateExercise(Chorale(10, seed), ex, error)) << error;
        CMusicDoc score;
        CEvaluator options;
        ASSERT_TRUE(ReadExerciseBytes(ex.bytes, score, options, &error)) << error;
        // Changes of key and pivot chords have to be graded at this level, or the modulation would
        // be in the music but not in the marks.
        EXPECT_NE(options.m_bCheckKeys, 0);
        EXPECT_NE(options.m_bPivots, 0);
        int pivots = 0;
        // The value -1 stands for a key not met yet. The first key comes from the symbols in
        // order, the last one from the pivot's second reading.
        int firstKey = -1, lastKey = -1;
        for (int m = 0; m < score.GetMeasureCount(); ++m)
            for (const CHarmony* h : score.GetMeasure(m)->m_pHarmonyTrack->ElementsAs<CHarmony>()) {
                if (firstKey < 0) firstKey = h->m_Chord[0].nKey;
                // A second chord with a root of 0 or more means that the symbol has a second
                // reading, which makes it a pivot. Its two readings have to be in different keys.
                if (h->m_Chord[1].nRoot >= 0) {
                    ++pivots;
                    EXPECT_NE(h->m_Chord[0].nKey, h->m_Chord[1].nKey) << h->m_strSymbol;
                    lastKey = h->m_Chord[1].nKey;
                }
            }
        EXPECT_EQ(pivots, 1) << ex.source;
        EXPECT_GE(firstKey, 0) << "the first symbol names the home key";
        EXPECT_NE(lastKey, firstKey);
    }
}

TEST(ChoraleGenerator, EachLevelSoundsWhatItTeaches) {
    // The analysis of a handful of chorales of a level shows the level's new chords and
    // none of a later level's.
    struct Case {
        int level;
        const char* shows;      // a symbol text part some chorale of the level has
        const char* notBefore;  // first level at which it may appear
    };
    // Level 8 has no row, because what it adds is minor keys and not a symbol; it is tested after
    // the loop.
    const Case cases[] = {{2, "6", "2"},  {3, "ii", "3"},    {4, "vi", "4"}, {5, "I64", "5"},
                          {6, "V7", "6"}, {7, "viio6", "7"}, {9, "/", "9"},  {10, "P", "10"}};
    for (const Case& c : cases) {
        // One chorale of the eight is enough to show the new chord, whereas the level below must
        // show it in none of them.
        bool shown = false;
        for (uint64_t seed = 1; seed <= 8; ++seed) {
            CGeneratedExercise ex;
            std::string error;
            ASSERT_TRUE(GenerateExercise(Chorale(c.level, seed), ex, error)) << error;
            // Only the part from "analysis:" on is searched, as short texts such as "6" or "/"
            // could stand elsewhere in the source. A source without that word would make substr
            // throw and so fail the test.
            const std::string analysis = ex.source.substr(ex.source.find("analysis:"));
            shown = shown || analysis.find(c.shows) != std::string::npos;
            CGeneratedExercise below;
            // The comparison is with the level directly below, using the same seed.
            ASSERT_TRUE(GenerateExercise(Chorale(c.level - 1, seed), below, error)) << error;
            const std::string earlier = below.source.substr(below.source.find("analysis:"));
            EXPECT_EQ(earlier.find(c.shows), std::string::npos)
                << "level " << c.level - 1 << " already has " << c.shows << "\n"
                << earlier;
        }
        EXPECT_TRUE(shown) << "level " << c.level << " never shows " << c.shows;
    }
    // Minor keys come at level 8 and not before.
    CGeneratedExercise ex;
    std::string error;
    // The same key and seed are refused at level 7 and accepted at level 8, so the level alone
    // makes the difference.
    EXPECT_FALSE(GenerateExercise(Chorale(7, 1, "a"), ex, error));
    EXPECT_NE(error.find("major keys only"), std::string::npos);
    ASSERT_TRUE(GenerateExercise(Chorale(8, 1, "a"), ex, error)) << error;
    EXPECT_NE(ex.source.find("G#"), std::string::npos) << "the raised leading tone";
}

TEST(ChoraleGenerator, SettingsItCannotMeetEndWithAMessage) {
    struct Case {
        CGenerateSettings settings;
        const char* says;
    };
    CGenerateSettings withClef = Chorale(3, 1);
    // A chorale takes no clef, and 0 counts as a clef asked for, not as none.
    withClef.clef = 0;
    // The rows stand just outside what is allowed: level 0 and one above the highest, 1 and 33
    // measures. Level 10 refuses 2 measures as well, a length that level 1 accepts.
    const Case cases[] = {
        {Chorale(0, 1), "level"},
        {Chorale(MaxLevel(EExerciseKind::Chorale) + 1, 1), "level"},
        {withClef, "clef"},
        {Chorale(3, 1, "H"), "Unknown key"},
        {Chorale(3, 1, "c"), "major keys only"},
        {Chorale(3, 1, "C", 1), "measures"},
        {Chorale(3, 1, "C", 33), "measures"},
        {Chorale(10, 1, "C", 2), "measures"},
    };
    for (const Case& c : cases) {
        CGeneratedExercise ex;
        // An old name is put in first to show that a failed call empties the result instead of
        // leaving earlier contents for a caller to take as new.
        ex.name = "stale";
        std::string error;
        EXPECT_FALSE(GenerateExercise(c.settings, ex, error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_TRUE(ex.name.empty() && ex.source.empty() && ex.bytes.empty());
    }
}

// Calls the two inner steps directly, progression and then voicing, because the ranges that make
// the search fail are not among the settings.
TEST(ChoraleGenerator, AVoicingSearchWithNoWayOutStopsWithAMessage) {
    const ChoraleLevel& level = ChoraleLevelPlan(6);
    ChoraleFrame frame;
    frame.keys = {KeyFromSignature(0, 0)};
    frame.measures = 8;
    CGenerateRandom random(5);
    std::vector<ChoraleChord> chords;
    std::string error;
    // The progression has to succeed, so that the failures below can come only from the voicing.
    ASSERT_TRUE(BuildChoraleProgression(level, frame, random, chords, error)) << error;
    std::vector<ChoraleVoicing> voicings;
    // Ranges too narrow for any chord, and ranges wide enough for each chord alone but with
    // the alto pinned to one note, so no progression can move.
    ChoraleRanges none;
    none.low = {60, 60, 60, 60};
    none.high = {62, 62, 62, 62};
    ChoraleRanges pinned;
    // Only the alto's limits are changed; the other three voices keep their default ranges.
    pinned.low[Alto] = 67;
    pinned.high[Alto] = 67;
    for (const ChoraleRanges& ranges : {none, pinned}) {
        const auto start = std::chrono::steady_clock::now();
        // Cleared for each round, so the second message cannot be the one left from the first.
        error.clear();
        EXPECT_FALSE(VoiceChorale(chords, ranges, random, voicings, error));
        EXPECT_NE(error.find("voicing"), std::string::npos) << error;
        // A failed search must not hand back the chords it had voiced before it got stuck.
        EXPECT_TRUE(voicings.empty());
        // The limit catches a search that would go on trying every combination; giving up has to
        // be a matter of seconds at most.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
}

TEST(ChoraleGenerator, KeptChoralesAreGeneratedUnchanged) {
    // Two chorales a musician has looked at and listened to. A change of the generator that
    // changes them is seen here; if it is meant, write the new sources over these files and
    // look at them rendered again.
    InstallHarmonyParser();
    struct Case {
        int level;
        uint64_t seed;
        const char* file;
    };
    const Case cases[] = {{6, 21, "chorale-L6-G-major-s21.lvs"},
                          {10, 4, "chorale-L10-Eb-major-s4.lvs"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string(LORVANE_TEST_DATA) + "/generated/" + c.file;
        // Binary mode keeps the line ends as they are in the file, since the text is compared
        // exactly.
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        // The extra brackets around the first iterator are needed: without them the line would
        // declare a function and not a string.
        const std::string kept((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        CGeneratedExercise ex;
        std::string error;
        ASSERT_TRUE(GenerateExercise(Chorale(c.level, c.seed), ex, error)) << error;
        // The file name is the generated name with its ending, so the key that the seed chose is
        // checked here too.
        EXPECT_EQ(ex.name + ".lvs", c.file);
        EXPECT_EQ(ex.source, kept);
        // The kept file is compiled on its own way from disk. Its bytes have to equal the
        // generated ones, which ties the source a teacher can read to the exercise a student
        // opens.
        CompileResult r = CExerciseCompiler::CompileFile(path);
        ASSERT_TRUE(r.ok) << ErrorList(r);
        EXPECT_EQ(r.bytes, ex.bytes);
        const std::vector<std::string> faults = chorale_rules::ChoraleFaults(*r.score);
        EXPECT_TRUE(faults.empty()) << Joined(faults);
    }
}
