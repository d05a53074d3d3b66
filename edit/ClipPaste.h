// Paste: the clipboard's notes inserted into the current layer at the cursor (Paste,
// Paste after, Replace entries). Inserted notes push the following notes of the layer on,
// across barlines, and measures are appended when the score runs out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "Geometry.h"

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
    // One note of the sequence laid out for a track index.
    struct CEntry {
        CNote* pNote;
        const CNoteObject* pOwner;  // its track or clip list before the paste: chords share one
        int32_t nStoredTime;        // its time there
        long long nTime;            // its new time, counted from the start measure's start
    };
    // Ends a paste that cannot go on; its message has been shown.
    struct CAbort {};

    // A replace pastes where its first deleted note stood (the cursor when none was deleted).
    void PlaceAtFirstDeletedNote();
    void RecordScore();
    bool PasteTrack(size_t index);
    void BuildSequence(int target, int rangeEnd, size_t index, std::vector<CEntry>& seq);
    static void Retime(std::vector<CEntry>& seq);
    void AppendMeasures(long long lastTime);
    void Distribute(int target, std::vector<CEntry>& seq);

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
