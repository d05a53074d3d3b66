// CNoteTrack: one layer of one staff in one measure, notes grouped into chords.
#pragma once
#include "notation/Note.h"
#include "notation/TrackList.h"

class CStaff;
class CMeasure;

// Refusal of "Insert note" where the inserted note would push a given (locked) note on.
inline constexpr const char* kInsertMovesGivenNote =
    "Given notes cannot be moved. The note cannot be inserted here.";

// Result of InsertSorted.
enum EInsertResult { kInsertOnly = 0, kInsertChord = 1, kInsertBefore = 2, kInsertAppend = 3 };

class CNoteTrack : public CTrackList {
  public:
    using CTrackList::CTrackList;
    CNoteTrack(CNoteObject* owner, int layer);
    const char* GetClassName() const override { return "CNoteTrack"; }
    const char* ElementClass() const override { return "CNote"; }
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CNoteObject& src) override;
    // Gapless times, chord sorting and tie codes (see the source).
    void RecalcLayout() override;
    // Add note, add note to chord and insert note.
    int DoAction(CEditAction& action) override;
    // The track, then the cursor's note or every note whose head lies in the selection.
    CNoteObject* CollectTargets(CEditCursor& cursor, CQueue& targets, int command, int time,
                                const CRect& select, CPoint origin) override;
    std::unique_ptr<CNoteObject> Clone() const override;
    void Dump(std::vector<std::string>& lines) const override;

    // Inserts a note in track order; returns an EInsertResult.
    int InsertSorted(CNote* note);
    // Measure length minus the end of the last chord.
    int RemainingTime() const;
    // True when the note joins or precedes a chord, or fits in the remaining time.
    bool Fits(const CNote& note) const;
    // Adds amount to the times of the notes from the first one at a time on.
    void ShiftFrom(int time, int amount);
    // True when ShiftFrom(time, ...) would move a locked note.
    bool ShiftMovesLocked(int time) const;
    // Appends independent copies of the locked notes of a track, by time.
    bool CopyLockedNotes(const CNoteTrack& source);
    // The note at a time and staff position: the first unlocked one of a run, else the last locked.
    CNote* FindNoteAt(int time, int pos) const;

    // Chord navigation relative to a list position.
    CNote* NextInChord(POSITION& pos) const;
    CNote* PrevInChord(POSITION& pos) const;
    CNote* FirstOfChord(POSITION& pos) const;
    CNote* LastOfChord(POSITION& pos) const;
    CNote* FirstOfNextChord(POSITION& pos) const;
    CNote* FirstOfPrevChord(POSITION& pos) const;
    // First note of the last chord, position on it; null when empty.
    CNote* LastChord(POSITION& pos) const;

    // The staff and measure holding the track (null when free-standing).
    CStaff* GetStaff() const;
    CMeasure* GetMeasure() const;
    // The staff's key code (0 without a staff).
    int KeyCode() const;
    // The measure's length in ticks (1920 without a measure).
    int MeasureLength() const;

    uint8_t m_nLayer = 0;  // note groups are built by the drawing code (render/NoteGroup.h)

  private:
    int AddNote(CEditAction& action, bool insert);
    void SortChordsAndTimes();
    void NormaliseTies();
};
