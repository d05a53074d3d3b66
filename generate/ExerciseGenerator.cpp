/*
 * Turns a request for an exercise into compiled bytes: the settings are checked against their
 * kind's row in the table, a random source is seeded, the row's function writes the source text,
 * and the compiler turns that text into bytes. The key the generator reports back goes into the
 * name and title, so both are built only after generation. The caller receives the result once
 * each step has succeeded; a step that fails stops the run with a message in error.
 */
#include "generate/ExerciseGenerator.h"

#include <cctype>

#include "generate/ExerciseKinds.h"
#include "generate/GenerateRandom.h"
#include "generate/GeneratedSource.h"
#include "notation/Key.h"
#include "source/ExerciseCompiler.h"

namespace {

std::string LevelText(const CGenerateSettings& s) {
    return std::string(KindName(s.kind)) + " level " + std::to_string(s.level);
}

// "melodies take treble, bass or alto; ..." for every kind whose clef can be chosen.
std::string ClefChoices() {
    std::string text;
    for (const CExerciseKindInfo& info : ExerciseKinds()) {
        if (info.clefs.empty()) continue;
        if (!text.empty()) text += "; ";
        text += std::string(info.plural) + " take ";
        for (size_t i = 0; i < info.clefs.size(); ++i) {
            // The last clef is joined with " or " and the ones between with ", ", giving "treble,
            // bass or alto" for three.
            if (i > 0) text += i + 1 == info.clefs.size() ? " or " : ", ";
            text += ClefWord(info.clefs[i]);
        }
    }
    return text;
}

}  // namespace

// Stops at the first setting that is refused and leaves error untouched when all pass. The values
// meaning "not chosen" (measures 0, an empty key, a negative clef) skip their checks.
bool CheckGenerateSettings(const CGenerateSettings& s, std::string& error) {
    const CExerciseKindInfo& kind = KindInfo(s.kind);
    if (s.level < 1 || s.level > kind.maxLevel) {
        error = std::string("The level of ") + kind.name + " exercises is 1 to " +
                std::to_string(kind.maxLevel) + ".";
        return false;
    }
    if (s.measures != 0 &&
        (s.measures < kMinGeneratedMeasures || s.measures > kMaxGeneratedMeasures)) {
        error = "The number of measures is " + std::to_string(kMinGeneratedMeasures) + " to " +
                std::to_string(kMaxGeneratedMeasures) + ".";
        return false;
    }
    if (!s.key.empty()) {
        int signature = 0, mode = 0;
        // Must come before the level's keys are asked for: an unpitched kind's levelKeys is null.
        if (!kind.pitched) {
            error = std::string(kind.title) + " exercises have no key.";
            return false;
        }
        if (!ParseGenerateKey(s.key, signature, mode)) {
            error = "Unknown key '" + s.key +
                    "': write C, G, Bb, F# ... for major, a, e, c# ... for minor.";
            return false;
        }
        // The level was checked against the kind's range above, so levelKeys gets one the kind
        // has.
        const CLevelKeys keys = kind.levelKeys(s.level);
        if (mode == KeyMode::Minor && !keys.minor) {
            error = "The " + LevelText(s) + " is written in major keys only.";
            return false;
        }
        if (mode == KeyMode::Major && !keys.major) {
            error = "The " + LevelText(s) + " is written in minor keys only.";
            return false;
        }
    }
    if (s.clef >= 0 && !KindTakesClef(s.kind, s.clef)) {
        error = std::string("The clef of ") + kind.name + " exercises cannot be chosen; " +
                ClefChoices() + ".";
        return false;
    }
    return true;
}

std::string GeneratedExerciseName(const CGenerateSettings& s, const std::string& keyText) {
    std::string name = std::string(KindName(s.kind)) + "-L" + std::to_string(s.level);
    if (!keyText.empty()) {
        // The case of the tonic letter carries the mode: "Bb" gives "-Bb-major", "c#" gives
        // "-c#-minor".
        const bool minor = std::islower(static_cast<unsigned char>(keyText[0])) != 0;
        name += "-" + keyText + (minor ? "-minor" : "-major");
    }
    return name + "-s" + std::to_string(s.seed);
}

std::string GeneratedExerciseTitle(const CGenerateSettings& s, const std::string& keyText) {
    std::string title = std::string(KindInfo(s.kind).title) + ", level " + std::to_string(s.level);
    int signature = 0, mode = 0;
    if (!keyText.empty() && ParseGenerateKey(keyText, signature, mode))
        title += ", " + KeyTitle(signature, mode);
    return title;
}

bool GenerateExercise(const CGenerateSettings& settings, CGeneratedExercise& out,
                      std::string& error) {
    // Cleared before the checks, so a failed call never leaves an earlier exercise in out.
    out = CGeneratedExercise{};
    if (!CheckGenerateSettings(settings, error)) return false;
    // Key, clef and length are not mixed in: requests that differ only in those start from the
    // same random state.
    CGenerateRandom random(MixSeed(settings.seed, static_cast<int>(settings.kind), settings.level));
    CGeneratedSource generated;
    if (!KindInfo(settings.kind).generate(settings, random, generated, error)) return false;
    CGeneratedExercise result;
    // Uses the generator's key rather than the one in the settings, which is empty when the level
    // was left to pick.
    result.name = GeneratedExerciseName(settings, generated.keyText);
    result.title = GeneratedExerciseTitle(settings, generated.keyText);
    result.source = generated.source;
    CompileResult compiled = CExerciseCompiler::CompileText(result.source, result.name + ".lvs");
    if (!compiled.ok) {
        // A generator wrote a source the compiler refuses: a fault of the generator, said
        // plainly rather than written as a broken file.
        error = "The generated " + LevelText(settings) + " exercise (seed " +
                std::to_string(settings.seed) + ") does not compile: " +
                (compiled.errors.empty() ? std::string("unknown error")
                                         : compiled.errors.front().Text());
        return false;
    }
    result.bytes = std::move(compiled.bytes);
    out = std::move(result);
    return true;
}
