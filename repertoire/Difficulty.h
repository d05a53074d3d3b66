// The difficulty of a dictation: what makes an exercise hard to take down (its notes, rhythm,
// leaps, accidentals, key and harmony), measured from the score alone, and the level it stands
// at on the generator's scale for its kind. Generated and real exercises are placed alike,
// so practice can draw both by level.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "generate/ExerciseKinds.h"
#include "generate/GenerateSettings.h"

class CMusicDoc;

// What the estimator measures. Counts are over the voices that hold notes.
struct DifficultyFeatures {
    int measures = 0;
    int voices = 0;              // staff layers that hold notes
    int notes = 0;               // sounding notes, a chord counted once, tied notes once
    double notesPerMeasure = 0;  // per voice
    double notesPerSecond = 0;   // per voice, at the tempo
    int tempo = 72;              // quarter notes per minute
    int beatsPerMinute = 72;     // the meter's beats (dotted quarters in 6/8)
    int smallestValue = 480;     // the shortest note or rest in ticks
    bool compound = false;       // a compound meter (6/8, 9/8, 12/8)
    int dotted = 0;              // dotted notes and rests
    int syncopations = 0;        // notes from off the beat across the next beat, ties over a beat
    int tuplets = 0;             // notes in tuplets
    int rests = 0;               // rests inside the music (not filling a whole measure)
    int range = 0;               // the widest range of one voice, in semitones
    int largestLeap = 0;         // in semitones, within one voice
    int leapsOverFourth = 0;     // melodic intervals larger than a perfect fourth
    int chromatic = 0;           // notes outside the key's scale (minor: raised 6 and 7 in it)
    int freeAlterations = 0;     // of those, reached by a leap or a whole step
    int independent = 0;         // notes that start while another voice holds
    int signature = 0;           // sharps or flats of the key signature
    bool minor = false;
    // The analysis, when there is one.
    int symbols = 0;
    int inversions = 0;
    int sevenths = 0;
    int applied = 0;      // secondary functions ("V7/V")
    int modulations = 0;  // key changes after the first symbol
    int sixFours = 0;
    int degrees = 0;  // distinct numerals other than I, IV and V
};

// One weight of the estimator: its name (as docs/difficulty.md lists it) and how many
// points (levels) of difficulty one unit of its measure adds, for each kind.
struct DifficultyWeight {
    const char* name;
    double rhythm, melody, twoPart, chorale;
    double Of(EExerciseKind kind) const {
        switch (kind) {
            case EExerciseKind::Rhythm:
                return rhythm;
            case EExerciseKind::Melody:
                return melody;
            case EExerciseKind::TwoPart:
                return twoPart;
            case EExerciseKind::Chorale:
                return chorale;
        }
        return 0;
    }
};

class CDifficulty {
  public:
    // Measures a score (an exercise read from its file).
    static DifficultyFeatures Measure(const CMusicDoc& score);
    // Each weight's measure of the features, in the order of Weights().
    static std::vector<double> Scaled(const DifficultyFeatures& f);
    // The points of difficulty of the features as the kind weighs them.
    static double Points(const DifficultyFeatures& f, EExerciseKind kind);
    // The level (1 to MaxLevel(kind)) for these points.
    static int LevelForPoints(double points, EExerciseKind kind);
    // Both at once: the level of an exercise of the kind.
    static int Level(const CMusicDoc& score, EExerciseKind kind);
    // Reads an exercise file's bytes and gives its level, or 0 when they are no exercise.
    static int LevelOfExercise(const std::vector<uint8_t>& bytes, EExerciseKind kind);
    // The table of weights, in the order Points adds them.
    static const std::vector<DifficultyWeight>& Weights();
};
