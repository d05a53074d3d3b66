// CUndoManager: the undo and redo stacks of a score's editing cursor. The history is
// bounded by a number of records and by the memory they hold: the oldest records go first.
#pragma once
#include <cstddef>

#include "notation/PointerQueue.h"

class CEditAction;

class CUndoManager {
  public:
    CUndoManager() = default;
    ~CUndoManager();
    CUndoManager(const CUndoManager&) = delete;
    CUndoManager& operator=(const CUndoManager&) = delete;

    // The most records the undo history keeps.
    static constexpr size_t kMaxRecords = 1000;
    // The most memory (estimated by CEditAction::MemoryUse) the undo history keeps.
    static constexpr size_t kMaxBytes = size_t{64} << 20;

    // Pushes the record of a new action on the undo stack: the redo stack goes (its records
    // were taken before this action), then the oldest undo records while the history holds
    // more than its bounds allow; the new record always stays. False when the push failed
    // (the record is then still the caller's).
    bool Record(CEditAction* record);
    // The memory the records of both stacks hold, as estimated when they were pushed.
    size_t MemoryUse() const;
    // Takes back the most recent action: its snapshots are copied back into the objects it
    // changed and the inverse record goes on the redo stack. False when there is none.
    bool Undo();
    // Carries out the most recently undone action again. False when there is none.
    bool Redo();
    // Pops and destroys every record of both stacks with the objects they removed.
    void Clear();
    // Destroys every record of the redo stack (a new action makes them stale).
    void ClearRedo();
    // Destroys one record as Clear does: releases measures added by a paste first.
    static void DestroyRecord(CEditAction* record);

    CStack m_Undo;
    CStack m_Redo;
    bool m_bRecordUndo = true;
    size_t m_nMaxRecords = kMaxRecords;
    size_t m_nMaxBytes = kMaxBytes;
    size_t m_nDropped = 0;  // records let go to keep within the bounds since the last Clear
};
