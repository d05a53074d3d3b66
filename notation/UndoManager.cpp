// CUndoManager.
#include "UndoManager.h"

#include "EditAction.h"
#include "Measure.h"
#include "NoteTrack.h"
#include "Staff.h"

CUndoManager::~CUndoManager() {
    Clear();
}

void CUndoManager::DestroyRecord(CEditAction* record) {
    for (CNoteObject* obj : record->m_Removed) {
        // A measure appended by a paste shares its notes with the score or the record.
        auto* measure = dynamic_cast<CMeasure*>(obj);
        if (!measure || !measure->m_bAddedByPaste) continue;
        for (CTrackArray* s : measure->Children()) {
            auto* staff = static_cast<CStaff*>(s);
            for (CNoteTrack* layer : staff->Layers()) layer->RemoveAll();
        }
    }
    delete record;
}

void CUndoManager::Clear() {
    while (auto* r = static_cast<CEditAction*>(m_Undo.Pop())) DestroyRecord(r);
    ClearRedo();
}

void CUndoManager::ClearRedo() {
    while (auto* r = static_cast<CEditAction*>(m_Redo.Pop())) DestroyRecord(r);
}
