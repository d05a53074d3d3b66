/*
 * Turns a settings record into a named, compiled exercise, or into a message saying why not. The
 * settings are checked before anything is drawn, then the kind picks a generator. Rhythm, melody
 * and two-part generators share one seeded random source and hand back source text with its key,
 * which is named and compiled here. Chorales leave this path early and fill the result themselves.
 * Failure is reported as false, with the error string carrying the reason from the check, the
 * generator or the compiler.
 */
#include "generate/ExerciseGenerator.h"

#include <cctype>

#include "generate/ChoraleGenerator.h"
#include "generate/GenerateRandom.h"
#include "generate/GeneratedSource.h"
#include "generate/MelodyGenerator.h"
#include "generate/RhythmGenerator.h"
#include "generate/TwoPartGenerator.h"
#include "notation/Clef.h"
#include "notation/Key.h"
#include "source/ExerciseCompiler.h"

namespace {

// Gives the error messages a common wording, such as "melody level 3".
std::string LevelText(const CGenerateSettings& s) {
    return std::string(KindName(s.kind)) + " level " + std::to_string(s.level);
}

}  // namespace

// Stops at the first setting that fails, so error describes one problem even when several settings
// are wrong.
bool CheckGenerateSettings(const CGenerateSettings& s, std::string& error) {
    const int maxLevel = MaxLevel(s.kind);
    // The level is tested first because the key check below passes it to the per-level major and
    // minor queries.
    if (s.level < 1 || s.level > maxLevel) {
        error = std::string("The level of ") + KindName(s.kind) + " exercises is 1 to " +
                std::to_string(maxLevel) + ".";
        return false;
    }
    // Zero skips the range test, since it asks for the level's usual length.
    if (s.measures != 0 &&
        (s.measures < kMinGeneratedMeasures || s.measures > kMaxGeneratedMeasures)) {
        error = "The number of measures is " + std::to_string(kMinGeneratedMeasures) + " to " +
                std::to_string(kMaxGeneratedMeasures) + ".";
        return false;
    }
    const bool pitched = s.kind != EExerciseKind::Rhythm;
    if (!s.key.empty()) {
        int signature = 0, mode = 0;
        if (!pitched) {
            error = "Rhythm exercises have no key.";
            return false;
        }
        if (!ParseGenerateKey(s.key, signature, mode)) {
            error = "Unknown key '" + s.key +
                    "': write C, G, Bb, F# ... for major, a, e, c# ... for minor.";
            return false;
        }
        // Both modes stay allowed for a chorale, so any key that parses passes here.
        bool major = true, minor = true;
        if (s.kind == EExerciseKind::Melody) {
            major = MelodyLevelTakesMajor(s.level);
            minor = MelodyLevelTakesMinor(s.level);
        } else if (s.kind == EExerciseKind::TwoPart) {
            major = TwoPartLevelTakesMajor(s.level);
            minor = TwoPartLevelTakesMinor(s.level);
        }
        if (mode == KeyMode::Minor && !minor) {
            error = "The " + LevelText(s) + " is written in major keys only.";
            return false;
        }
        if (mode == KeyMode::Major && !major) {
            error = "The " + LevelText(s) + " is written in minor keys only.";
            return false;
        }
    }
    // A negative clef means none was chosen. Any other value is accepted for melodies alone, and
    // only for the three clefs listed.
    if (s.clef >= 0) {
        const bool melodyClef =
            s.clef == Clef::Treble || s.clef == Clef::Bass || s.clef == Clef::Alto;
        if (s.kind != EExerciseKind::Melody || !melodyClef) {
            error = std::string("The clef of ") + KindName(s.kind) +
                    " exercises cannot be chosen; melodies take treble, bass or alto.";
            return false;
        }
    }
    return true;
}

std::string GeneratedExerciseName(const CGenerateSettings& s, const std::string& keyText) {
    std::string name = std::string(KindName(s.kind)) + "-L" + std::to_string(s.level);
    if (!keyText.empty()) {
        // The case of the first letter carries the mode: "f#" for a two-part exercise of level 2
        // and seed 7 gives "two-part-L2-f#-minor-s7".
        const bool minor = std::islower(static_cast<unsigned char>(keyText[0])) != 0;
        name += "-" + keyText + (minor ? "-minor" : "-major");
    }
    return name + "-s" + std::to_string(s.seed);
}

bool GenerateExercise(const CGenerateSettings& settings, CGeneratedExercise& out,
                      std::string& error) {
    if (!CheckGenerateSettings(settings, error)) return false;
    // The kind's position in its enum goes into the seed, so reordering EExerciseKind would change
    // which exercise a given seed yields.
    CGenerateRandom random(MixSeed(settings.seed, static_cast<int>(settings.kind), settings.level));
    CGeneratedSource generated;
    bool ok = false;
    switch (settings.kind) {
        case EExerciseKind::Rhythm:
            ok = GenerateRhythmSource(settings, random, generated, error);
            break;
        case EExerciseKind::Melody:
            ok = GenerateMelodySource(settings, random, generated, error);
            break;
        case EExerciseKind::TwoPart:
            ok = GenerateTwoPartSource(settings, random, generated, error);
            break;
        case EExerciseKind::Chorale:
            // The chorale generator searches its own progression and voicing and compiles
            // its own source.
            return GenerateChorale(settings, out, error);
    }
    // A failed generator leaves out untouched, because the result is filled only from here on.
    if (!ok) return false;
    out.name = GeneratedExerciseName(settings, generated.keyText);
    out.source = generated.source;
    // The text compiled is the one stored in out.source, so source and bytes always belong
    // together.
    CompileResult compiled = CExerciseCompiler::CompileText(out.source, out.name + ".lvs");
    if (!compiled.ok) {
        // A generator wrote a source the compiler refuses: a fault of the generator, said
        // plainly rather than written as a broken file.
        error = "The generated " + LevelText(settings) + " exercise (seed " +
                std::to_string(settings.seed) + ") does not compile: " +
                (compiled.errors.empty() ? std::string("unknown error")
                                         : compiled.errors.front().Text());
        return false;
    }
    out.bytes = std::move(compiled.bytes);
    return true;
}
