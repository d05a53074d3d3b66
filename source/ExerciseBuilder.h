// CExerciseBuilder: builds the score of an exercise source, phase by phase, checking on
// the way every rule a written exercise must keep.
#pragma once
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "notation/Barline.h"
#include "source/ExerciseSource.h"
#include "source/NoteBuilder.h"

class CMeasure;
class CMusicDoc;

class CExerciseBuilder {
  public:
    CExerciseBuilder(CExerciseSource& src, std::vector<SourceError>& errors);
    // The score, or null with the errors added. The phases run in order, and a phase that
    // found errors stops the build: each later phase relies on what the earlier ones checked
    // (the declarations exist, the voices agree on the measure count, and so on).
    std::unique_ptr<CMusicDoc> Build();

  private:
    // What every measure gets, once items and the voices' barlines are resolved. Meters, keys
    // and clefs carry over from one measure to the next until an item changes them.
    struct MeasurePlan {
        SourceMeter meter;
        std::vector<SourceKey> keys;  // by staff
        std::vector<int> clefs;       // by staff, at the start of the measure
        std::vector<std::vector<std::pair<int, int>>> extraClefs;  // by staff: (time, clef)
        int start = 0;                                             // a voice starts a repeat here
        int end = -1;                   // Barline:: code the voices end it with, -1 none
        SourcePos endAt;                // where that barline was written
        int code = -1;                  // barline code a "barline" item gives, -1 none
        SourcePos codeAt;               // where that item was written
        int width = 0;                  // width a "width" item gives, 0 none
        int barline = Barline::Single;  // the barline the measure gets
    };

    // The meter, a staff and a voice exist, staffs have no gaps, voices write on declared staffs.
    bool CheckDeclarations();
    // Every voice has the score's measure count, and items and symbols stay inside the score.
    bool CheckMeasureCount();
    // Carries meters, keys and clefs through the measures and takes each measure's items.
    void PlanMeasures();
    // The measure-wide items of measure m: meter, key of every staff, width, barline.
    void TakeMeasureItems(int m, SourceMeter& meter, std::vector<SourceKey>& key,
                          std::set<int>& meterSeen);
    // The clefs of measure m: changes at its start, then changes inside it.
    void TakeClefs(int m, std::vector<int>& clef);
    // The barline each measure gets, from the voice lines' barlines and the barline items.
    bool ResolveBarlines();
    // Staff tops and heights, from where the notes lie.
    void PlaceStaffs();
    // One CMeasure per measure with its meter, barline, width, staffs and measure items.
    void BuildMeasures();
    // The width of measure m: given, or wide enough for its busiest layer and its signatures.
    int MeasureWidth(int m) const;
    // The staffs of a built measure: lines, key, clefs, placement.
    void BuildStaffs(CMeasure* meas, int m);
    // Tempo changes, MIDI events and text blocks of a built measure.
    void AddMeasureItems(CMeasure* meas, int m);
    // The voices' notes, each measure filled exactly and given notes first.
    void AddNotes();
    // Harmony symbols, then the fields given by hand for some of them.
    void AddSymbols();
    void ApplyHarmonyFields();

    CExerciseSource& m_Src;
    std::vector<SourceError>& m_Errors;
    CNoteBuilder m_Notes;
    int m_nCount = 0;       // measures
    int m_nStaffCount = 0;  // staffs
    std::vector<MeasurePlan> m_Plan;
    std::vector<int> m_Tops, m_Heights;  // by staff
    std::unique_ptr<CMusicDoc> m_Score;
};
