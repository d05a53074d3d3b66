// CNoteBuilder: puts the notes of source chords into a score's tracks the way note entry
// does, remembers where each was written, and checks chords and ties; shared by the
// exercise and the answer builders.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "source/ExerciseSource.h"

class CMusicDoc;
class CNote;
class CNoteTrack;

class CNoteBuilder {
  public:
    CNoteBuilder(CExerciseSource& src, std::vector<SourceError>& errors);

    // Records an error at a place of the source.
    void Error(SourcePos at, const std::string& message);

    // A note of a chord built as note entry builds it: value, dots, tuplet, pitch from the key.
    CNote* AddNote(CNoteTrack* track, const SourceChord& c, const SourceNote& n, int key, int clef);
    // Rejects a chord that names one pitch twice.
    bool CheckChord(const SourceChord& c);
    // Every started tie must end on the same pitch in the next chord of its layer.
    void CheckTies(const CMusicDoc& score);
    // Where a note added by AddNote was written.
    SourcePos PlaceOf(const CNote* note) { return m_NotePlaces[note]; }

    // "measure 3 of staff 1" or "measure 3 of staff 1, layer 2 (alto)".
    static std::string Where(int measure, const SourceVoice& v);
    // "1 measure", "3 measures".
    static std::string Measures(size_t n);
    // Runs the model's re-layout the way reading a file does.
    static void Relayout(CMusicDoc& score);

  private:
    // The ties started in one layer of measure m on staff s.
    void CheckTiesOfLayer(const CMusicDoc& score, int m, int s, int l, CNoteTrack& track);
    // The notes of the chord after n in its layer: later in the measure, or at the start of
    // the next one.
    static std::vector<CNote*> NextChord(const CMusicDoc& score, int m, int s, int l,
                                         const std::vector<CNote*>& notes, const CNote& n);

    CExerciseSource& m_Src;
    std::vector<SourceError>& m_Errors;
    // Only notes built from the source are here: an answer's given notes have no place.
    std::map<const CNote*, SourcePos> m_NotePlaces;
};
