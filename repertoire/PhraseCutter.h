// Phrases of a score: runs of 2 to 8 measures that end where the music breathes (a rest or a
// long note in the melody, a double bar or a repeat, a cadence of the analysis) and never
// inside a tie, so each can be taken down as an exercise of its own.
#pragma once
#include <string>
#include <vector>

#include "import/MusicXmlImporter.h"

struct Phrase {
    int first = 0;  // measure indexes (from 0) of the imported score
    int last = 0;
    std::string end;  // what ends it: "cadence V–I", "rest", "double bar", ...
};

class CPhraseCutter {
  public:
    static constexpr int kMinMeasures = 2;
    static constexpr int kMaxMeasures = 8;
    // How strongly the music closes after each measure: -1 never (a tie runs on), 0 nothing
    // marks it, more for a long note, a rest, a half cadence, a full cadence, a double bar.
    static std::vector<int> Boundaries(const ImportResult& score, std::vector<std::string>* why);
    // The score cut into phrases, front to back; measures that no phrase can hold (inside a
    // run of ties too long for one) are skipped.
    static std::vector<Phrase> Cut(const ImportResult& score);
};
