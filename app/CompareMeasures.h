// Hearing a mistake: a score that plays the student's measure, a short pause (one beat), then
// the exercise's measure, for one measure ("Compare Measure") or measure by measure through the
// whole score ("Compare All"). The window plays it on the document's player and
// `lorvane play --compare` writes it; both build it here.
#pragma once
#include <memory>
#include <vector>

class CEvaluator;
class CMusicDoc;
class CGlobalPlayer;
class CMeasure;
class CNote;

// What was built: the score to play and, for each of its measures, which measure of the
// exercise it comes from (-1 for a pause) and whether it is the student's.
struct CCompareScore {
    std::unique_ptr<CMusicDoc> score;
    struct Part {
        int measure = -1;
        bool student = false;
    };
    std::vector<Part> parts;
};

// The compare score of the measures first to last (0-based, last included) of two laid-out
// scores of the same shape; null score when a measure is missing or memory ran out. The score
// plays on `player` at the tempo in effect at each measure.
CCompareScore MakeCompareScore(const CMusicDoc& answer, const CMusicDoc& exercise, int first,
                               int last, CGlobalPlayer* player);

// The tempo a measure of a score starts at: its last tempo mark before it, else the default.
int TempoAtMeasure(const CMusicDoc& score, int measure);
// A copy of measure `index` of a score for a score made to be played (`owner`): its notes
// (only those of one staff and layer when onlyStaff is not -1), tempo marks and MIDI events,
// starting at `tempo`. Throws std::bad_alloc when memory runs out.
std::unique_ptr<CMeasure> CopyMeasureForPlay(const CMusicDoc& score, int index, int tempo,
                                             CMusicDoc& owner, int onlyStaff = -1,
                                             int onlyLayer = -1);

// The notes of a measure that an evaluation marked, in either score: the ones that differ,
// each once.
std::vector<const CNote*> DifferingNotes(const CEvaluator& results, int measure);
