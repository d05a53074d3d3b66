// The chorale checks the generator's tests rely on, on small hand-made chorales: each rule
// once broken (the fault is found) and once kept (nothing is found).
#include <gtest/gtest.h>

#include "analysis/HarmonyParser.h"
#include "evaluate/ExerciseFile.h"
#include "tests/generate/ChoraleRules.h"
#include "tests/source/CompilerTestUtil.h"

using chorale_rules::Joined;

namespace {

// Puts the four voice lines and the analysis under a fixed heading (4/4, C major, treble and bass
// staffs) and runs ChoraleFaults on the compiled score. A text that does not compile yields one
// made-up line instead of an empty list, so a kept chorale with a typing error cannot pass as
// faultless.
std::vector<std::string> FaultsOf(const std::string& voices) {
    const std::string text =
        "meter 4/4\nkey C major\nstaff 1 clef treble\nstaff 2 clef bass\nvoices all\n" + voices;
    CompileResult r = CompileSource(text);
    EXPECT_TRUE(r.ok) << ErrorList(r) << text;
    if (!r.ok) return {"does not compile"};
    return chorale_rules::ChoraleFaults(*r.score);
}

}  // namespace

// A rule is held from both sides: the broken text must name the fault, and the kept text must give
// no line whatever, so a kept chorale has to satisfy all the other rules as well.
TEST(ChoraleRules, EachRuleFindsItsFaultAndOnlyThere) {
    // Done before the first FaultsOf, since the rules work on the parsed root, key and figures of
    // the symbols, not on their text alone.
    InstallHarmonyParser();
    struct Case {
        const char* rule;
        const char* broken;
        const char* kept;
        const char* fault;
    };
    // Worked with C4 = 60. Parallels: C5 over C3 (72, 48) goes to D5 over D3 (74, 50), 24
    // semitones both times. Range: C2 is 36, under the bass's 40. Spacing: G4 over E3 is 67 - 52 =
    // 15, more than 12. Seventh: F4 to G4 is +2 where only -1 or -2 passes. Hidden octaves: the
    // soprano leaps E5 to G5 while the bass rises C3 to G3. Doubling: the first chord has E twice
    // and C once.
    const Case cases[] = {
        {"parallels",
         "soprano: C5:4 D5 B4 C5 |.\nalto: G4:4 A4 G4 G4 |.\ntenor: E4:4 F4 D4 E4 |.\n"
         "bass: C3:4 D3 G3 C3 |.\nanalysis: I:4 ii V I |\n",
         "soprano: C5:4 D5 B4 C5 |.\nalto: G4:4 A4 G4 G4 |.\ntenor: E4:4 F4 D4 E4 |.\n"
         "bass: C3:4 F3 G3 C3 |.\nanalysis: I:4 ii6 V I |\n",
         "parallel octaves between soprano and bass"},
        {"chord tones",
         "soprano: C5:4 D5 B4 C5 |.\nalto: G4:4 A4 G4 G4 |.\ntenor: E4:4 F4 D4 E4 |.\n"
         "bass: C3:4 F3 G3 C3 |.\nanalysis: I:4 IV V I |\n",
         "soprano: C5:4 D5 B4 C5 |.\nalto: G4:4 A4 G4 G4 |.\ntenor: E4:4 F4 D4 E4 |.\n"
         "bass: C3:4 F3 G3 C3 |.\nanalysis: I:4 ii6 V I |\n",
         "soprano sings a note outside IV"},
        {"range",
         "soprano: C5:4 D5 B4 C5 |.\nalto: G4:4 A4 G4 G4 |.\ntenor: E4:4 F4 D4 E4 |.\n"
         "bass: C3:4 F3 G3 C2 |.\nanalysis: I:4 ii6 V I |\n",
         "soprano: C5:4 D5 B4 C5 |.\nalto: G4:4 A4 G4 G4 |.\ntenor: E4:4 F4 D4 E4 |.\n"
         "bass: C3:4 F3 G3 C3 |.\nanalysis: I:4 ii6 V I |\n",
         "bass out of range"},
        {"crossing",
         "soprano: C5:4 D5 B4 C5 |.\nalto: E4:4 A4 G4 G4 |.\ntenor: G4:4 F4 D4 E4 |.\n"
         "bass: C3:4 F3 G3 C3 |.\nanalysis: I:4 ii6 V I |\n",
         "soprano: C5:4 D5 B4 C5 |.\nalto: G4:4 A4 G4 G4 |.\ntenor: E4:4 F4 D4 E4 |.\n"
         "bass: C3:4 F3 G3 C3 |.\nanalysis: I:4 ii6 V I |\n",
         "tenor crosses alto"},
        {"spacing",
         "soprano: C5:4 D5 B4 C5 |.\nalto: G4:4 A4 G4 G4 |.\ntenor: E3:4 F4 D4 E4 |.\n"
         "bass: C3:4 F3 G3 C3 |.\nanalysis: I:4 ii6 V I |\n",
         "soprano: C5:4 D5 B4 C5 |.\nalto: G4:4 A4 G4 G4 |.\ntenor: E4:4 F4 D4 E4 |.\n"
         "bass: C3:4 F3 G3 C3 |.\nanalysis: I:4 ii6 V I |\n",
         "more than an octave"},
        {"leading tone",
         "soprano: C5:4 D5 B4 G4 |.\nalto: G4:4 A4 G4 E4 |.\ntenor: E4:4 F4 D4 C4 |.\n"
         "bass: C3:4 F3 G3 C3 |.\nanalysis: I:4 ii6 V I |\n",
         "soprano: C5:4 D5 B4 C5 |.\nalto: G4:4 A4 G4 G4 |.\ntenor: E4:4 F4 D4 E4 |.\n"
         "bass: C3:4 F3 G3 C3 |.\nanalysis: I:4 ii6 V I |\n",
         "leading tone in the soprano"},
        {"seventh",
         "soprano: C5:4 D5 B4 C5 |.\nalto: G4:4 A4 G4 G4 |.\ntenor: E4:4 F4 F4 G4 |.\n"
         "bass: C3:4 F3 G3 C3 |.\nanalysis: I:4 ii6 V7 I |\n",
         "soprano: C5:4 D5 B4 C5 |.\nalto: G4:4 A4 G4 G4 |.\ntenor: E4:4 F4 F4 E4 |.\n"
         "bass: C3:4 F3 G3 C3 |.\nanalysis: I:4 ii6 V7 I |\n",
         "seventh in the tenor"},
        {"hidden octaves",
         "soprano: E5:4 G5 C5:2 |.\nalto: G4:4 B4 G4:2 |.\ntenor: C4:4 D4 E4:2 |.\n"
         "bass: C3:4 G3 C3:2 |.\nanalysis: I:4 V I:2 |\n",
         "soprano: E5:4 B4 C5:2 |.\nalto: G4:4 G4 G4:2 |.\ntenor: C4:4 D4 E4:2 |.\n"
         "bass: C3:4 G3 C3:2 |.\nanalysis: I:4 V I:2 |\n",
         "hidden octaves"},
        {"doubling",
         "soprano: E5:4 D5 B4 C5 |.\nalto: G4:4 A4 G4 G4 |.\ntenor: E4:4 F4 D4 E4 |.\n"
         "bass: C3:4 F3 G3 C3 |.\nanalysis: I:4 ii6 V I |\n",
         "soprano: C5:4 D5 B4 C5 |.\nalto: G4:4 A4 G4 G4 |.\ntenor: E4:4 F4 D4 E4 |.\n"
         "bass: C3:4 F3 G3 C3 |.\nanalysis: I:4 ii6 V I |\n",
         "root not doubled"},
        {"cadence",
         "soprano: C5:4 D5 B4 C5 |.\nalto: G4:4 A4 G4 G4 |.\ntenor: E4:4 F4 D4 E4 |.\n"
         "bass: C3:4 F3 G3 E3 |.\nanalysis: I:4 ii6 V I6 |\n",
         "soprano: C5:4 D5 B4 C5 |.\nalto: G4:4 A4 G4 G4 |.\ntenor: E4:4 F4 D4 E4 |.\n"
         "bass: C3:4 F3 G3 C3 |.\nanalysis: I:4 ii6 V I |\n",
         "authentic cadence"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const std::vector<std::string> broken = FaultsOf(c.broken);
        // Looks for the fault anywhere in the joined lines, because one wrong note may break
        // several rules. The soprano's B4 to G4 leaves the leading tone hanging and also spoils
        // the cadence, which needs the tonic on top.
        EXPECT_NE(Joined(broken).find(c.fault), std::string::npos) << Joined(broken);
        const std::vector<std::string> kept = FaultsOf(c.kept);
        EXPECT_TRUE(kept.empty()) << Joined(kept);
    }
}

// The pivot chord A-C-E is judged as vi in C, and the key changes to G only for the chord after
// it. There V is D-F#-A, and the cadence is measured against G, the key in force at the last
// chord.
TEST(ChoraleRules, AModulationIsReadInTheKeysTheAnalysisNames) {
    InstallHarmonyParser();
    // C major to G major through C:vi = G:ii; the F# of G's dominant is a chord tone there.
    const std::string kept =
        "soprano: E4:4 E4 F#4 G4 |.\nalto: C4:4 C4 D4 D4 |.\ntenor: G3:4 A3 A3 B3 |.\n"
        "bass: C3:4 A2 D3 G2 |.\nanalysis: C:I:4 C:viPG:ii G:V I |\n";
    EXPECT_TRUE(FaultsOf(kept).empty()) << Joined(FaultsOf(kept));
    // The same notes analysed without the key change: the F# lies outside C's V.
    std::string broken = kept;
    broken.replace(broken.find("C:viPG:ii G:V"), 13, "C:vi V");
    EXPECT_NE(Joined(FaultsOf(broken)).find("outside V"), std::string::npos)
        << Joined(FaultsOf(broken));
}
