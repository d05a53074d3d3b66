// CUndoManager.
#include "notation/UndoManager.h"

#include <algorithm>

#include "notation/EditAction.h"
#include "notation/EditCursor.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/NoteTrack.h"
#include "notation/Staff.h"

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

bool CUndoManager::Record(CEditAction* record) {
    record->m_nBytes = record->MemoryUse();
    if (!m_Undo.Push(record)) return false;
    ClearRedo();
    size_t bytes = MemoryUse();
    while (m_Undo.GetCount() > 1 && (m_Undo.GetCount() > m_nMaxRecords || bytes > m_nMaxBytes)) {
        auto* oldest = static_cast<CEditAction*>(m_Undo.PopBottom());
        bytes -= std::min(bytes, oldest->m_nBytes);
        DestroyRecord(oldest);
        ++m_nDropped;
    }
    return true;
}

size_t CUndoManager::MemoryUse() const {
    size_t bytes = 0;
    for (const CStack* stack : {&m_Undo, &m_Redo})
        for (void* p : stack->Items()) bytes += static_cast<const CEditAction*>(p)->m_nBytes;
    return bytes;
}

// Replays one record from one stack onto the score and pushes its inverse on the other.
static bool Replay(CStack& from, CStack& to) {
    auto* r = static_cast<CEditAction*>(from.Pop());
    if (!r) return false;
    std::unique_ptr<CEditAction> inverse;
    if (!TryAllocate([&] {
            inverse = std::make_unique<CEditAction>(r->m_nAction, r->m_pCursor);
            for (int i = 0; i < 4; ++i) inverse->m_nParam[i] = r->m_nParam[i];
            inverse->m_nChanges = r->m_nChanges;
            inverse->m_Changed = r->m_Changed;
            inverse->m_Relayout = r->m_Relayout;
            inverse->m_Snapshots.reserve(r->m_Changed.size());
        })) {
        from.Push(r);
        return false;
    }
    for (CNoteObject* obj : r->m_Changed) {
        std::unique_ptr<CNoteObject> snap = obj->Clone();
        if (!snap) {  // the clone reported the memory error; the record stays where it was
            from.Push(r);
            return false;
        }
        inverse->m_Snapshots.push_back(snap.release());
    }
    // An object may have been recorded several times by one action (each deleted note of a
    // selection records its whole track); its earliest snapshot holds the state before the
    // action, so the snapshots are copied back from the last to the first.
    if (r->m_Snapshots.size() == r->m_Changed.size())
        for (size_t i = r->m_Snapshots.size(); i-- > 0;)
            r->m_Changed[i]->CopyFrom(*r->m_Snapshots[i]);
    r->RunRelayout();
    inverse->m_Removed = std::move(r->m_Added);
    inverse->m_Added = std::move(r->m_Removed);
    r->m_Added.clear();
    r->m_Removed.clear();
    CEditCursor* cursor = r->m_pCursor;
    delete r;  // its lists only: the objects it named belong to the inverse or the score now
    CEditAction* raw = inverse.release();
    raw->m_nBytes = raw->MemoryUse();
    if (!to.Push(raw)) delete raw;
    if (cursor) {
        cursor->SetCursor(cursor->MeasureIndex(), cursor->StaffIndex(), 0);
        if (CMusicDoc* score = cursor->Score()) score->SetModified();
    }
    return true;
}

bool CUndoManager::Undo() {
    return Replay(m_Undo, m_Redo);
}

bool CUndoManager::Redo() {
    return Replay(m_Redo, m_Undo);
}

void CUndoManager::Clear() {
    while (auto* r = static_cast<CEditAction*>(m_Undo.Pop())) DestroyRecord(r);
    ClearRedo();
    m_nDropped = 0;
}

void CUndoManager::ClearRedo() {
    while (auto* r = static_cast<CEditAction*>(m_Redo.Pop())) DestroyRecord(r);
}
