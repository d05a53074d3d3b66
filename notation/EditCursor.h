// CEditCursor: the editing cursor of a score (current measure, staff, layer
// track, note, time and staff position), its selection and its undo manager.
#pragma once
#include "notation/Note.h"
#include "notation/PointerQueue.h"
#include "notation/TrackList.h"
#include "notation/UndoManager.h"

class CMusicDoc;
class CMeasure;
class CStaff;
class CNoteTrack;
class CNote;
class CTextBlock;
class CHarmony;
class CClef;

class CEditCursor : public CNoteObject {
  public:
    explicit CEditCursor(CMusicDoc* score = nullptr);
    const char* GetClassName() const override { return "CEditCursor"; }
    void Dump(std::vector<std::string>& lines) const override;

    // Clears position, marks and selection; value back to a quarter note.
    void Reset();
    // Puts the cursor on a measure, staff and time of the score.
    void SetCursor(int measure, int staff, int time);
    // Measure and staff indexes of the cursor, 0 when there is none.
    int MeasureIndex() const;
    int StaffIndex() const;
    CMusicDoc* Score() const;

    // The caret point in score coordinates (top-left of the 8 x 7 caret).
    CPoint UpdateCaret();
    // One line or space up or down.
    void StepUp();
    void StepDown();
    // The following or preceding chord of the track, across measures at the ends.
    void NextChord();
    // Continuous analysis: on to the next chord or the next of the score's analysis places
    // (m_AnalysisPlaces), whichever comes first, also into the next measure.
    void NextAnalysisPlace();
    void PreviousChord();
    // The following or preceding staff of the measure, at time 0 on its middle line.
    void NextStaff();
    void PreviousStaff();
    // The following measure at time 0, or the preceding one on its last chord.
    void NextMeasure();
    void PreviousMeasure();
    // The first and the last chord of the measure (time 0 when the track is empty), and the
    // first chord of the score and the last chord of its last measure; the staff stays.
    void MeasureStart();
    void MeasureEnd();
    void ScoreStart();
    void ScoreEnd();
    // The note of the chord at the cursor's time nearest to the cursor's line (an unlocked
    // one before a locked one at the same distance, the upper one before the lower), or null
    // when no chord starts there.
    CNote* NearestChordNote() const;
    // Moves the cursor's line to a position and finds the note there.
    void SetLine(int pos);
    // Collects the targets of an action from the cursor or the selection (a no-op while
    // the targets are current).
    void CollectTargets(int command);
    // True when a selection rectangle is set.
    bool HasSelection() const { return !m_rcSelect.IsEmpty(); }
    // Sets the selection rectangle; the targets must be collected again.
    void SetSelection(const CRect& rc);

    CMeasure* m_pMeasure = nullptr;
    CStaff* m_pStaff = nullptr;
    CNoteTrack* m_pTrack = nullptr;
    CNote* m_pNote = nullptr;
    POSITION m_posChord = nullptr;
    CTextBlock* m_pText = nullptr;
    CHarmony* m_pHarmony = nullptr;
    CClef* m_pClef = nullptr;
    int16_t m_nPos = 0;
    int32_t m_nTime = 0;
    int32_t m_nValue = NoteValue::Quarter;
    int32_t m_nTuplet = Tuplet::None;
    int32_t m_nFirstSel = -1;
    int32_t m_nLastSel = -1;
    CRect m_rcSelect;
    CPoint m_ptCaret;
    CQueue m_Targets;
    bool m_bTargetsValid = false;
    int32_t m_nFollowUp = -1;
    CUndoManager m_Undo;

  private:
    // Time 0 of a staff of the current measure, on the staff's middle line.
    void MoveToStaff(int staff);
};
