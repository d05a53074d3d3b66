// CDocumentPlayback: the playback commands of the document: the exercise and the student's
// own score (all, a range of measures, the cursor's measure), stop, and the tonic triad and
// tonic pitches of the identified key. They play on the document's player; the host shows
// what belongs to the window (the wait while the output opens, the tonic pitches).
#pragma once
#include <memory>
#include <vector>

class CMusicDoc;
class CNote;
class CTesmaraDoc;

class CDocumentPlayback {
  public:
    explicit CDocumentPlayback(CTesmaraDoc& doc) : m_Doc(doc) {}

    // True for the ids this class carries out.
    static bool Handles(int id);
    // Carries out a playback command; without a player it does nothing. False for any other
    // id.
    bool Run(int id);
    // True while a playback or its countoff runs.
    bool IsPlaying() const;
    // Stops whatever plays.
    void StopAll();
    // "Compare Measure" on a measure (0-based) of an evaluated exercise, as a click on one of
    // its error marks asks; nothing before an evaluation.
    void CompareMeasure(int measure);
    // Where the running playback of one of the document's scores is now: its time in ticks
    // from the start of the score, and whether it plays the exercise (else the answer).
    // False while nothing of the document plays.
    bool PlayheadTime(double* tick, bool* exercise) const;
    // While "Compare Measure" or "Compare All" plays: the notes of the compared measures, in
    // the answer and in the exercise, that the evaluation marked (the ones that differ), so
    // that the view draws them in the error colour while they sound. Empty otherwise.
    std::vector<const CNote*> ComparedDifferences() const;

    // The clef of the tonic pitches: the first clef of the answer's first staff (treble for
    // none and for the percussion clef).
    static int TonicClef(const CMusicDoc& answer);

  private:
    void PlayRange(bool answer);
    void PlayMeasure(CMusicDoc& score);
    void PlayTonicTriad();
    void PlayTonicPitches();
    // Builds the compare score of these measures (0-based) and plays it.
    void Compare(int first, int last);
    // Plays a hearing aid's score and counts its use under `name`; false for no score.
    bool PlayAid(std::unique_ptr<CMusicDoc> score, const char* name);

    CTesmaraDoc& m_Doc;
};
