// CUndoManager: the undo and redo stacks of a score's editing cursor.
#pragma once
#include "PointerQueue.h"

class CEditAction;

class CUndoManager {
  public:
    CUndoManager() = default;
    ~CUndoManager();
    CUndoManager(const CUndoManager&) = delete;
    CUndoManager& operator=(const CUndoManager&) = delete;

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
};
