// CEditAction: the record of one edit action, holding the snapshots that undo replays.
#pragma once
#include <cstddef>
#include <vector>

#include "notation/NoteObject.h"

// Action ids; each is also the string-table id of the action's name.
enum EActionId : int {
    kActSetAnalysis = 1500,
    kActAddAnalysis = 1600,
    kActDeleteAnalysis = 1601,
    kActAddMeasure = 2300,
    kActInsertMeasure = 2301,
    kActAddMeasures = 2302,
    kActSetDefaultTempo = 2304,
    kActCut = 2306,
    kActPaste = 2307,
    kActPasteAfter = 2308,
    kActReplaceEntries = 2309,
    kActCopy = 2310,
    kActClearUndo = 2319,
    kActSharpNote = 2700,
    kActFlatNote = 2701,
    kActMoveNoteUp = 2702,
    kActMoveNoteDown = 2703,
    kActSetNoteValue = 2704,
    kActDotNote = 2705,
    kActUndotNote = 2706,
    kActTieNote = 2707,
    kActUntieNote = 2708,
    kActMoveNote = 2713,
    kActPlayNote = 2711,
    kActStopNotePlay = 2712,
    kActUnlockNote = 2715,
    kActAddNote = 2900,
    kActDeleteNote = 2901,
    kActInsertNote = 2902,
    kActAddNoteToChord = 2903,
};

// The name of an action id from the string table, or empty when it has none.
std::string ActionName(int id);
// True for the actions that enter a note: add, add to chord, insert.
inline bool IsNoteEntryAction(int id) {
    return id == kActAddNote || id == kActAddNoteToChord || id == kActInsertNote;
}

class CEditAction : public CNoteObject {
  public:
    explicit CEditAction(int id = 0, CEditCursor* cursor = nullptr);
    ~CEditAction() override;
    const char* GetClassName() const override { return "CEditAction"; }
    void Dump(std::vector<std::string>& lines) const override;

    // Before changing an object: keeps its clone and the object itself.
    void RecordChange(CNoteObject* obj);
    // Adds an object to the re-layout list once.
    void AddRelayout(CNoteObject* obj);
    // Runs RecalcLayout on every object of the re-layout list.
    void RunRelayout();
    // Destroys the removed objects the record keeps alive.
    void DeleteRemoved();
    // Takes the action back before it is recorded: every changed object gets its snapshot
    // back, the removed objects belong to the score again, and the record is left without
    // changes. For an action whose additions (if any) were already taken out again.
    void Revert();
    // An estimate of the memory the record holds: itself, its snapshots and the objects it
    // keeps alive.
    size_t MemoryUse() const;

    int m_nAction = 0;
    int m_nParam[4] = {-1, -1, -1, -1};
    std::unique_ptr<CNoteObject> m_pPayload;
    std::vector<int> m_MidiValues;  // played pitches of a MIDI entry, ended by the list's end
    int m_nChanges = 0;
    std::vector<CNoteObject*> m_Snapshots;  // owned clones (containers shallow)
    std::vector<CNoteObject*> m_Changed;
    std::vector<CNoteObject*> m_Removed;  // kept alive by the record
    std::vector<CNoteObject*> m_Added;
    std::vector<CNoteObject*> m_Relayout;
    CEditCursor* m_pCursor = nullptr;
    bool m_bOwnsRemoved = true;  // destruction also deletes m_Removed
    size_t m_nBytes = 0;         // MemoryUse() when the record went on an undo or redo stack
};
