// What a generated exercise is asked to be: its kind, its level, the seed of its random
// choices and the settings a student may fix (key, clef, length). The generators are
// deterministic: the same settings always give the same exercise bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The four kinds of dictation the bundled library has.
enum class EExerciseKind { Rhythm, Melody, TwoPart, Chorale };

struct CGenerateSettings {
    EExerciseKind kind = EExerciseKind::Melody;
    int level = 1;      // 1 to MaxLevel(kind)
    uint64_t seed = 1;  // the seed of every random choice
    std::string key;    // empty: any key the level allows; else as ParseGenerateKey reads it
    int clef = -1;      // a Clef:: code, or -1 for the kind's usual clef
    int measures = 0;   // 0: the level's usual length
};

// A generated exercise: the name its file is given, its source text and its compiled bytes.
struct CGeneratedExercise {
    std::string name;            // kind, level, key and seed, without the extension
    std::string title;           // as a musician names it: "Melody, level 1, C major"
    std::string source;          // the exercise source the bytes were compiled from
    std::vector<uint8_t> bytes;  // the exercise file (.lvq)
};

// The keys a level writes in: major keys, minor keys, and at most how many sharps or flats a
// key chosen at random has.
struct CLevelKeys {
    bool major = true;
    bool minor = false;
    int maxAccidentals = 0;
};

// Reads a key as students write it: a letter with "#", "b" or nothing after it, upper case
// for major ("C", "Bb", "F#"), lower case for minor ("a", "c#", "eb"). Gives the signature
// code (KeySignature::) and the mode (KeyMode::). False for a key with more than seven
// sharps or flats or for anything else.
bool ParseGenerateKey(const std::string& text, int& signature, int& mode);
// The key's text as ParseGenerateKey reads it ("Bb", "f#"), for names and messages.
std::string GenerateKeyText(int signature, int mode);
