// CEvaluator: the evaluation options of an exercise, the comparison of a student's
// score with the exercise score, and the results of the last evaluation.
#pragma once
#include <compare>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "evaluate/ErrorMark.h"
#include "evaluate/LayerSwaps.h"
#include "notation/TrackList.h"

class CArchive;
class CHarmony;
class CMusicDoc;
class CNote;
class CNoteTrack;
class CStaff;

// A place that already received a rhythm error during one evaluation.
struct CRhythmPosition {
    int32_t nMeasure = 0;
    int32_t nStaff = 0;
    int32_t nLayer = 0;
    int32_t nTime = 0;
    auto operator<=>(const CRhythmPosition&) const = default;
};

// The indexes of the evaluation options in file order (OptionSlot, OptionName, the source's
// option statements), named as the fields they stand for.
namespace EvalOption {
inline constexpr int Cadential64 = 0;
inline constexpr int Analysis = 1;
inline constexpr int RootCase = 2;
inline constexpr int CheckKeys = 3;
inline constexpr int Pivots = 4;
inline constexpr int Pitch = 5;
inline constexpr int IgnoreEnharmonic = 6;
inline constexpr int Rhythm = 7;
inline constexpr int SoloClefs = 8;  // 8 to 14, a row each
inline constexpr int AllVoices = 15;
inline constexpr int Voices = 16;  // 16 to 19: soprano, alto, tenor, bass
inline constexpr int RhythmLevel = 20;
inline constexpr int SoloVoices = 21;  // 21 to 27, a row each
inline constexpr int OptionsEditable = 28;
inline constexpr int Count = 29;
inline constexpr int Rows = 7;  // of SoloClefs and SoloVoices

// True for the options whose value is a voice (0 soprano to 3 bass).
constexpr bool IsSoloVoice(int index) {
    return index >= SoloVoices && index < SoloVoices + Rows;
}
}  // namespace EvalOption

class CEvaluator {
  public:
    static constexpr int kOptionCount = EvalOption::Count;

    // Options at their defaults, results cleared.
    CEvaluator();

    // Reads or writes the 29-integer options block, in file order.
    void Serialize(CArchive& ar);
    // Fills m_OptionsText from the options, e.g. "pitch, rhythm, analysis, sop, bass".
    void BuildOptionsText();
    // Sets every option to its default; the defaults are then the exercise's options.
    void SetDefaultOptions();
    // Sets the 29 options, in file order, as an exercise carries them: they are the options in
    // force and the ones the exercise's grades are measured against (m_nExerciseOptions).
    void SetExerciseOptions(const int32_t values[kOptionCount]);
    // Takes the options in force and the exercise's options of another evaluator.
    void TakeOptionsOf(const CEvaluator& other);
    // A short text for options in force that grade less than the exercise's own ("rhythm
    // only", "fewer voices", ...); empty when they grade all the exercise's options do.
    std::string ReducedOptionsLabel() const;
    // The 29 option values in file order (pointers into this object).
    int32_t* OptionSlot(int index);
    const int32_t* OptionSlot(int index) const;
    // The name of option i in file order, for dumps and exercise sources.
    static const char* OptionName(int index);

    // Options (32-bit signed; a flag is 0 or non-zero).
    int32_t m_bCadential64;
    int32_t m_bAnalysis;
    int32_t m_bRootCase;
    int32_t m_bCheckKeys;
    int32_t m_bPivots;
    int32_t m_bPitch;
    int32_t m_bIgnoreEnharmonic;
    int32_t m_bRhythm;
    int32_t m_bSoloClefs[7];
    int32_t m_bAllVoices;
    int32_t m_bVoices[4];
    int32_t m_nRhythmLevel;
    int32_t m_nSoloVoices[7];
    int32_t m_bOptionsEditable;
    // The options as the exercise file carried them (file order), before the student changed
    // any in the options sheet.
    int32_t m_nExerciseOptions[kOptionCount] = {};

    // --- Evaluation ---

    // The whole run: reset, options text, items, notes, analysis, score. The marks point
    // into the two scores, which must stay unchanged while the results are used.
    void Evaluate(CMusicDoc* exercise, CMusicDoc* student);
    // Deletes the marks, zeroes the counters and forgets the rhythm positions.
    void Reset();
    // Counts the items evaluated in the exercise score into m_dItems.
    void CountItems();
    // Adds the pitch and rhythm marks of the note comparison.
    void CompareNotes();
    // Adds the key, root and inversion marks of the analysis comparison.
    void CompareAnalysis();
    // Sets m_dScore, the percentage of items without error (may fall below 0).
    void ComputeScore();
    // Appends a mark and counts it under its kind.
    void AddError(CNoteObject* object, int kind);
    // True when the position already has a rhythm error; otherwise records it.
    bool MarkRhythmPosition(int measure, int staff, int layer, int time);

    // True when an exercise note (a rest always) finds a student item at its time with its pitch.
    bool PitchMatches(const CNoteTrack* layer, const CNote& note, bool strict) const;
    // True when a note of one score finds an item at its time in the other score's layer
    // that agrees in rhythm at the current level.
    bool RhythmMatches(const CNoteTrack* layer, const CNote& note) const;
    // The student's staff and layer of a voice (0 Soprano to 3 Bass); staff -1 when not found.
    void FindVoice(int voice, int& staff, int& layer) const;
    // True when the layer holds an item that the student entered (not locked).
    static bool HasStudentNote(const CNoteTrack* layer);
    // The staff's two-layer state as drawing sets it: both layers hold at least one item.
    // Computed from the notes, so the result does not depend on whether the score was drawn.
    static bool StaffHasTwoLayers(const CStaff* staff);
    // The solo clef row of a clef code (percussion reads as alto); -1 for unknown codes.
    static int SoloClefRow(int clef);
    // True for a note that continues a tie from the note before it (tie codes 2 and 3).
    static bool IsTieContinuation(const CNote& note);
    // The note's duration plus the durations of the tie continuations that follow it in its layer.
    static int64_t TiedLength(const CNoteTrack* layer, const CNote& note);

    // True when the first chords' keys or the second chords' keys are equal.
    bool KeyMatches(const CHarmony& exercise, const CHarmony& student) const;
    // Compares roots and applied roots, filling absent ones from the remembered values,
    // then remembers each side's written values.
    bool RootMatches(const CHarmony& exercise, const CHarmony& student);
    // Compares the figure triples by their figure groups.
    bool InversionMatches(const CHarmony& exercise, const CHarmony& student) const;
    // True for a six-four on I or V resolved by the next symbol of its track; remembers V then.
    bool IsCadential64(const CHarmony& symbol);
    // The group of a figure triple in the figure table, or -1 when it is in none.
    static int FigureGroup(const int8_t figures[3]);
    // True when two figure triples are equal or in the same group.
    static bool FiguresMatch(const int8_t a[3], const int8_t b[3]);

    // True when the layer holds a note (not a rest) starting at the time.
    static bool SoundsAt(const CNoteTrack* layer, int32_t time);
    // True when the exercise writes notes in both layers of the staff in some measure.
    bool ExerciseStaffHasTwoLayers(int staff) const;

    // Total number of marks.
    int TotalErrors() const { return static_cast<int>(m_Errors.size()); }

    // Results of the last evaluation.
    std::string m_OptionsText;
    // ReducedOptionsLabel() of the run: empty for a grade made with the exercise's options.
    std::string m_ReducedLabel;
    std::vector<CErrorMark> m_Errors;
    int32_t m_nErrors[kErrorKindCount] = {};
    double m_dItems = 0;
    double m_dScore = 0;
    std::set<CRhythmPosition> m_RhythmPositions;
    // The exercise's notes (not rests, not tie continuations) in the voices compared: those
    // the student had to write, those of them he wrote right, and those the exercise gave.
    // Notes he wrote where the exercise has none (a rhythm mark on his note) are extra.
    int m_nNotesToWrite = 0;
    int m_nNotesRight = 0;
    int m_nNotesGiven = 0;
    int m_nExtraNotes = 0;
    // Staffs whose notes the student wrote in the other layer (the grade is not changed).
    std::vector<CLayerSwap> m_LayerSwaps;
    CMusicDoc* m_pExercise = nullptr;  // not owned
    CMusicDoc* m_pStudent = nullptr;   // not owned

    // Root values remembered during one analysis comparison, per side (0 exercise,
    // 1 student): first chord root and applied root, second chord root and applied root.
    int m_nRememberedRoots[2][4] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}};

  private:
    // Compares one exercise layer with one student layer (either may be null).
    void CompareLayers(const CNoteTrack* exercise, const CNoteTrack* student, int measure,
                       int staff, int layer);
    // True when an item takes part in the rhythm comparison at the current level.
    bool TakesPartInRhythm(const CNote& note) const;
    // The tied length of the item at a position of its layer.
    static int64_t TiedLengthAt(POSITION pos);
};
