// Paste: the clipboard's notes inserted into the current layer at the cursor (Paste,
// Paste after, Replace entries). Inserted notes push the following notes of the layer on:
// a chord that no longer fits in its measure starts the next one, as typed entry does, and
// measures are appended when the score runs out. Pasted notes are the student's own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_set>
#include <vector>

#include "notation/Geometry.h"

class CClipSet;
class CEditAction;
class CEditCursor;
class CMeasure;
class CMusicDoc;
class CNote;
class CNoteObject;
class CNoteTrack;
class CStaff;

// The most measures a paste may leave in a score; a payload that would need more is refused.
inline constexpr int kMaxPasteMeasures = 20000;
// Staffs a paste may create reach at most this index; a payload that needs more is refused.
inline constexpr int kMaxPasteStaffs = 64;
// Refusal of a paste that would push a given (locked) note on.
inline constexpr const char* kPasteMovesGivenNote =
    "Given notes cannot be moved. The notes cannot be pasted here.";

// Reads the clipboard and pastes its notes at the action's cursor. Returns the number of
// changes; 0 when nothing was pasted or recorded (with a message where one is due).
int PasteFromClipboard(CMusicDoc& score, CEditAction& action);

class CClipPaste {
  public:
    // A paste of clips that own their notes; the paste moves them into the score.
    CClipPaste(CMusicDoc& score, CEditAction& action, CClipSet& clips);
    // Records the score for undo and pastes every track index of the clips. Returns the
    // number of changes; when the paste cannot be finished (memory, a damaged score) the
    // score, the cursor and the action are put back as they were and 0 is returned.
    int Run();

  private:
    // One chord of the notes a paste lays out for a track index, in layout order.
    struct CChord {
        std::vector<CNote*> notes;
        const CNoteTrack* pFrom;  // the score's track it stood in; null for clipboard notes
        int32_t nFrom;            // its time there
        long long nDuration;      // its length: its first note's duration
    };
    // Ends a paste that cannot go on; its message has been shown.
    struct CAbort {};

    // A replace pastes where its first deleted note stood (the cursor when none was deleted).
    void PlaceAtFirstDeletedNote();
    void RecordScore();
    bool PasteTrack(size_t index);
    // The clipboard's notes of a track index as chords, unlocked and listed as added.
    void TakeClipChords(size_t index, std::deque<CChord>& chords);
    // Appends the chords of a run of a track's notes.
    static void AppendChords(const std::vector<CNote*>& notes, const CNoteTrack* track,
                             std::deque<CChord>& chords);
    // Lays the pending chords out from the start measure on: each measure keeps what fits,
    // the rest (followed by the next measure's own notes) carries on into the next measure,
    // until a measure receives nothing carried over.
    void Flow(int target, std::deque<CChord>& pending);
    // Puts a chord into a track at a time; a given note may not move.
    void Place(const CChord& chord, CNoteTrack* track, long long time);
    void AppendMeasure();

    // The measure's track of a staff index in the current layer, or null.
    CNoteTrack* TargetTrack(int measure, int staff) const;
    // The target track of a measure the notes go into: the staff is created when missing,
    // the track recorded for undo and listed for re-layout.
    CNoteTrack* UseTrack(int measure, int staff);
    // The measure's staff of an index, appending default staffs below the last one up to it.
    CStaff* EnsureStaff(int measure, int staff);
    // True for a measure this paste appended (neither recorded nor re-laid out by the action:
    // after an undo it is outside the score, and its layers only borrow notes).
    bool IsAppended(const CMeasure* measure) const;
    // Records an object for undo once per action; a failed record ends the paste.
    void Record(CNoteObject* obj);
    // Lists an object for re-layout once.
    void Relayout(CNoteObject* obj);
    // Puts the score, the cursor and the action back as they were before the paste.
    void RollBack();
    // Length of a measure in ticks.
    long long Length(int measure) const;

    CMusicDoc& m_Score;
    CEditAction& m_Action;
    CClipSet& m_Clips;
    CEditCursor* m_pCursor = nullptr;
    int m_nStart = 0;  // the cursor's measure
    int m_nStaff = 0;  // the cursor's staff
    int m_nTime = 0;   // the cursor's time
    CRect m_rcSelect;  // the selection
    int m_nLayer = 0;  // the current layer
    bool m_bBefore = true;
    int m_nChanges = 0;
    bool m_bLaidOutScore = false;
    size_t m_nMarkChanged = 0, m_nMarkAdded = 0, m_nMarkRelayout = 0;
    std::unordered_set<const CNoteObject*> m_Recorded;
    std::unordered_set<const CNoteObject*> m_Relayout;
    std::unordered_set<const CNoteObject*> m_Appended;
};
