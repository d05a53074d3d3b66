// CRomanTextReader: a roman-numeral analysis written in RomanText (".rntxt", or ".txt" as
// analysts keep them), read into its chords by measure and beat, each already written in the
// program's harmony syntax. What the syntax cannot hold is warned and left out.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "source/ExerciseSource.h"

// A meter named by a "Time Signature:" line.
struct RomanTextMeter {
    int upper = 4;
    int lower = 4;
    // What a beat is: the meter's usual beat (dotted in compound meters), or as the line
    // says: "slow 3/8" counts eighths, "fast 6/8" dotted quarters.
    enum class Count { Usual, Units, Dotted } count = Count::Usual;
};

// One chord of the analysis at its place, in the harmony syntax.
struct RomanTextChord {
    SourcePos at;       // in the analysis file
    int measure = 0;    // as the analysis numbers it (0 the pickup)
    int beatWhole = 1;  // the beat, from 1
    int beatNum = 0;    // and the fraction of a beat after it: beatNum / beatDen
    int beatDen = 1;
    std::string beatText;  // as written ("b2.5"), for messages
    std::string written;   // the chord as the analysis writes it, key and pivot included
    std::string symbol;    // the harmony symbol (program code page)
    // Keys in the syntax ("e:", "Bb:"): the key the chord's first reading stands in, and the
    // key in force after it (a pivot's new key); empty before any key is named. `ownKey`:
    // the symbol names its key itself.
    std::string keyIn, keyAfter;
    bool ownKey = false;
    bool hasMeter = false;  // a "Time Signature:" line came before it
    RomanTextMeter meter;   // the last one, when there was one
};

// What was read: the chords in order, and what was left out with where.
struct RomanTextAnalysis {
    std::vector<RomanTextChord> chords;
    std::vector<SourceError> warnings;
};

class CRomanTextReader {
  public:
    // The largest analysis file read, and the longest line and highest measure number taken.
    static constexpr size_t kMaxFileSize = 4u << 20;
    static constexpr size_t kMaxLineLength = 4096;
    static constexpr int kMaxMeasure = 100000;
    // The most chords kept (far more than any analysis of a score the importer reads).
    static constexpr size_t kMaxChords = 200000;

    // Reads the text of an analysis; `file` names it in every message.
    static RomanTextAnalysis Read(const std::string& text, const std::string& file);
};
