// An excerpt of an imported score: measures A to B only, and the lines the student hears and
// writes (the melody, the bass, both, or everything), as a score of its own with what was in
// force at A (key, meter, clef, tempo) and the analysis of those measures.
#pragma once
#include <string>
#include <vector>

#include "import/MusicXmlImporter.h"

// Which lines an excerpt keeps.
enum class EExcerptVoices {
    All,     // every staff and layer (with the analysis: harmonic dictation)
    Melody,  // the top line of the first staff (a song's voice part)
    Bass,    // the lowest line of the last staff (the piano's left hand)
    Outer,   // melody and bass on two staffs: two-part dictation
    Piano,   // every staff below the first (a song's piano part), with the analysis
    Choir,   // four voices on four staffs set as a chorale: two staffs of two layers each
};

struct ExcerptRequest {
    // Measures as the score prints them ("7", "10"); empty: the first, the last.
    std::string first, last;
    EExcerptVoices voices = EExcerptVoices::All;
};

// Reads "melody", "bass", "outer", "piano", "choir" or "all"; false for anything else.
bool ParseExcerptVoices(const std::string& text, EExcerptVoices& voices);
// Reads "A-B" (or "A" for one measure) into the request; false when it is not of that form.
bool ParseExcerptMeasures(const std::string& text, ExcerptRequest& request);

class CExcerpt {
  public:
    // The measure indexes (from 0) of the printed measures A and B: A's first measure, B's
    // last (with the rest of a measure divided at a repeat). False with a message when the
    // score has no such measure or B comes before A.
    static bool FindMeasures(const ImportResult& score, const ExcerptRequest& request, int& first,
                             int& last, std::string& error);
    // Cuts the imported score (after its analysis is laid on it) to the request, in place;
    // false with a message when it cannot be cut (the measures are not in the score, the
    // lines asked for are empty there).
    static bool Cut(ImportResult& score, const ExcerptRequest& request, std::string& error);
    // The same on measure indexes.
    static bool CutIndexes(ImportResult& score, int first, int last, EExcerptVoices voices,
                           std::string& error);
    // An excerpt of a score left as it is: only the measures cut are copied, so a long score
    // can give many excerpts at little cost.
    static bool Make(const ImportResult& score, int first, int last, EExcerptVoices voices,
                     ImportResult& excerpt, std::string& error);
};
