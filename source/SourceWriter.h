// CSourceWriter: writes an exercise source as the text that CSourceParser reads back,
// so an exercise made by another reader (an import) can be edited and compiled.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "source/ExerciseSource.h"

class CSourceWriter {
  public:
    // The source text of an exercise; `comment` (UTF-8, may be empty) becomes the first
    // comment lines. Compiling the text builds the same exercise as compiling `src`.
    static std::string Write(const CExerciseSource& src, const std::string& comment);

    // An answer source that writes every note and symbol of the exercise `src`: its
    // perfect answer. `exercise` is the exercise's path as the answer names it.
    static std::string WriteAnswer(const CExerciseSource& src, const std::string& exercise);

    // A spelled pitch as the source writes it ("F#4", "Bbb3") from a staff position and
    // an alteration of -2 to +2.
    static std::string PitchText(int pos, int acc);
    // A duration as the source writes it ("4", "8.", "0" for a breve).
    static std::string DurationText(int value, int dots);
    // The meter words after "meter" ("6/8", "7/8 2+2+3", "3/8 beats 720 compound").
    static std::string MeterText(const SourceMeter& meter);
    // The key words after "key" ("D major", "f# minor", "10 major").
    static std::string KeyText(const SourceKey& key);
    // The name of a clef code ("treble", "baritone-c").
    static const char* ClefName(int clef);
    // Ticks split into written durations (value code and dots), longest first; empty
    // when the ticks are not a sum of written durations (not a multiple of 15).
    static std::vector<std::pair<int, int>> SplitTicks(int ticks);

  private:
    // The voice lines and analysis lines.
    static void WriteNotes(const CExerciseSource& src, std::string& out);
};
