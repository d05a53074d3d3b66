// CTesmaraDoc: entry by letter names, octave moves, the note a command finds, the
// cursor's start line, the layer chosen for a staff, and hearing what is entered.
#include <algorithm>
#include <cstdlib>

#include "app/CommandTable.h"
#include "app/TesmaraApp.h"
#include "app/TesmaraDoc.h"
#include "edit/EditCommand.h"
#include "midi/EntrySound.h"
#include "notation/Clef.h"
#include "notation/EditAction.h"
#include "notation/Key.h"
#include "notation/Measure.h"
#include "notation/Staff.h"

namespace {
// The upper note of the last chord of a track that holds a pitch (rests skipped), or null.
const CNote* LastPitchedNote(const CNoteTrack* track) {
    if (!track) return nullptr;
    const std::vector<CNote*> notes = track->ElementsAs<CNote>();
    const CNote* found = nullptr;
    for (auto it = notes.rbegin(); it != notes.rend(); ++it) {
        const CNote* n = *it;
        if (n->IsRest()) continue;
        if (found && n->m_nAbsTime != found->m_nAbsTime) break;
        if (!found || n->m_nPos < found->m_nPos) found = n;
    }
    return found;
}

// How far from the middle line the cursor's line may be for the layer's first letter: the
// staff's two outer lines (4 steps) and four ledger lines beyond them (8 steps).
constexpr int kFirstNoteReach = 12;

// The middle line of a staff: the position of its third line from its first clef.
int MiddleLine(const CStaff& staff) {
    const CClef* clef = staff.m_ClefTrack.FirstClef();
    const int offset = clef ? clef->MiddleCOffset() : CClef::ClefOffset(Clef::Treble);
    return 4 - 2 * offset;
}
}  // namespace

bool CTesmaraDoc::ValueKeysEnter() const {
    return !m_pApp || m_pApp->m_bValueKeysEnter;
}

bool CTesmaraDoc::PlaysWhileEntering() const {
    return m_pApp && m_pApp->m_bPlayNotesWhileEntering;
}

// ---- the cursor's start and the layer of a staff ---------------------------------

void CTesmaraDoc::PlaceCursorAtStart() {
    CMusicDoc& answer = *m_pAnswer;
    CEditCursor& cursor = answer.m_Cursor;
    if (answer.GetMeasureCount() == 0 || !cursor.m_pStaff) return;
    ChooseLayerForStaff();
    const int staffIndex = cursor.StaffIndex();
    // The first given note of the staff, in either layer, by measure and time.
    const CNote* given = nullptr;
    for (int m = 0; m < answer.GetMeasureCount() && !given; ++m) {
        const CMeasure* measure = answer.GetMeasure(m);
        if (staffIndex >= measure->GetSize()) continue;
        for (const CNoteTrack* layer : measure->GetStaff(staffIndex)->Layers())
            for (const CNote* n : layer->ElementsAs<CNote>())
                if (n->m_bLocked && !n->IsRest() && (!given || n->m_nAbsTime < given->m_nAbsTime)) {
                    given = n;
                    break;
                }
    }
    int line = 0;
    if (given) {
        line = given->m_nPos;
    } else {
        const CStaff& staff = *cursor.m_pStaff;
        line = CKey::NearestPositionOfLetter(
            CKey::TonicLetter(staff.m_Key.m_nKey, staff.m_Key.m_nMode), MiddleLine(staff));
    }
    cursor.SetLine(line);
    m_pExercise->m_Cursor.SetLine(line);
}

void CTesmaraDoc::ChooseLayerForStaff() {
    CMusicDoc& answer = *m_pAnswer;
    CEditCursor& cursor = answer.m_Cursor;
    if (!cursor.m_pMeasure || !cursor.m_pStaff) return;
    const int staffIndex = cursor.StaffIndex();
    bool used[2] = {false, false};
    for (int m = 0; m < m_pExercise->GetMeasureCount(); ++m) {
        const CMeasure* measure = m_pExercise->GetMeasure(m);
        if (staffIndex >= measure->GetSize()) continue;
        const CStaff* staff = measure->GetStaff(staffIndex);
        for (int layer = 0; layer < 2; ++layer) {
            const CNoteTrack* track = staff->GetLayer(layer);
            if (track && !track->IsEmpty()) used[layer] = true;
        }
        if (used[0] && used[1]) return;
    }
    if (used[0] == used[1]) return;  // no notes at all: the student's choice stands
    const int layer = used[0] ? 0 : 1;
    if (answer.m_nCurrentLayer == layer) return;
    answer.m_nCurrentLayer = layer;
    cursor.SetCursor(cursor.MeasureIndex(), staffIndex, cursor.m_nTime);
    SyncExerciseCursor();
}

void CTesmaraDoc::OnCursorMoved(int staffBefore) {
    const CEditCursor& cursor = m_pAnswer->m_Cursor;
    if (cursor.m_pStaff && cursor.StaffIndex() != staffBefore) ChooseLayerForStaff();
}

// ---- letters and octaves --------------------------------------------------------

int CTesmaraDoc::LetterReference() const {
    const CEditCursor& cursor = m_pAnswer->m_Cursor;
    if (const CNote* n = LastPitchedNote(cursor.m_pTrack)) return n->m_nPos;
    // The layer's notes in the measures before, on the same staff.
    const int layer = m_pAnswer->m_nCurrentLayer;
    const int staffIndex = cursor.StaffIndex();
    for (int m = cursor.MeasureIndex() - 1; m >= 0; --m) {
        const CMeasure* measure = m_pAnswer->GetMeasure(m);
        if (staffIndex >= measure->GetSize()) continue;
        if (const CNote* n = LastPitchedNote(measure->GetStaff(staffIndex)->GetLayer(layer)))
            return n->m_nPos;
    }
    // The layer's first note: the cursor's line when it lies on the staff or within four
    // ledger lines of it (a click far below the score must not put it among thirty ledger
    // lines), else the staff's middle line.
    if (cursor.m_pStaff) {
        const int middle = MiddleLine(*cursor.m_pStaff);
        if (std::abs(cursor.m_nPos - middle) > kFirstNoteReach) return middle;
    }
    return cursor.m_nPos;
}

void CTesmaraDoc::OnLetterCommand(int letter) {
    CEditCursor& cursor = m_pAnswer->m_Cursor;
    // A letter names a pitch: after a rest value it enters the note of the same value.
    if (NoteValue::IsRest(cursor.m_nValue)) cursor.m_nValue -= NoteValue::RestOffset;
    const int line = CKey::NearestPositionOfLetter(letter, LetterReference());
    cursor.SetLine(line);
    m_pExercise->m_Cursor.SetLine(line);
    if (m_bAutoEntry) {
        RunAnswerAction(kActAddNote);
        return;
    }
    Host().UpdateAllViews();
}

void CTesmaraDoc::OnOctaveCommand(bool up) {
    CEditCursor& cursor = m_pAnswer->m_Cursor;
    const int steps = up ? -7 : 7;
    FindCommandNote();
    if (cursor.HasSelection() || cursor.m_pNote) {
        const bool single = !cursor.HasSelection();
        const int line = cursor.m_nPos;
        RunAnswerAction(kActMoveNote, 7, up);
        // The cursor's line follows a single note, so the next octave key finds it again.
        if (single) {
            cursor.SetLine(line + steps);
            if (m_LastEntry.nMeasure == cursor.MeasureIndex() &&
                m_LastEntry.nStaff == cursor.StaffIndex() &&
                m_LastEntry.nLayer == m_pAnswer->m_nCurrentLayer &&
                m_LastEntry.nTime == cursor.m_nTime && m_LastEntry.nPos == line)
                m_LastEntry.nPos = line + steps;
        }
        return;
    }
    // The note just entered, when the cursor went on to the next measure after it.
    if (!LastEntryNote()) return;
    const int measure = cursor.MeasureIndex(), staff = cursor.StaffIndex();
    const int time = cursor.m_nTime, line = cursor.m_nPos;
    cursor.SetCursor(m_LastEntry.nMeasure, m_LastEntry.nStaff, m_LastEntry.nTime);
    cursor.SetLine(m_LastEntry.nPos);
    RunAnswerAction(kActMoveNote, 7, up);
    m_LastEntry.nPos += steps;
    cursor.SetCursor(measure, staff, time);
    cursor.SetLine(line);
    SyncExerciseCursor();
    Host().UpdateAllViews();
}

void CTesmaraDoc::RememberEntry(const CEditAction& record) {
    if (record.m_nAction != kActAddNote && record.m_nAction != kActAddNoteToChord &&
        record.m_nAction != kActInsertNote)
        return;
    for (const CNoteObject* added : record.m_Added) {
        const auto* note = dynamic_cast<const CNote*>(added);
        const CNoteTrack* track = note ? note->GetTrack() : nullptr;
        const CMeasure* measure = track ? track->GetMeasure() : nullptr;
        const CStaff* staff = track ? track->GetStaff() : nullptr;
        if (!measure || !staff || note->IsRest()) continue;
        const CEditCursor& cursor = m_pAnswer->m_Cursor;
        m_LastEntry = {measure->m_nNum,     staff->m_nNum,  track->m_nLayer,
                       note->m_nAbsTime,    note->m_nPos,   cursor.MeasureIndex(),
                       cursor.StaffIndex(), cursor.m_nTime, cursor.m_nPos};
        return;
    }
    m_LastEntry = {};
}

CNote* CTesmaraDoc::LastEntryNote() const {
    const CEntryPlace& e = m_LastEntry;
    if (e.nMeasure < 0 || e.nMeasure >= m_pAnswer->GetMeasureCount() ||
        e.nLayer != m_pAnswer->m_nCurrentLayer)
        return nullptr;
    const CMeasure* measure = m_pAnswer->GetMeasure(e.nMeasure);
    if (e.nStaff >= measure->GetSize()) return nullptr;
    const CNoteTrack* track = measure->GetStaff(e.nStaff)->GetLayer(e.nLayer);
    CNote* note = track ? track->FindNoteAt(e.nTime, e.nPos) : nullptr;
    return note && !note->IsRest() ? note : nullptr;
}

bool CTesmaraDoc::ActsOnLastEntry(int id) const {
    switch (id) {
        case ID_SHARP:
        case ID_FLAT:
        case ID_DOT_UP:
        case ID_DOT_DOWN:
        case ID_TIE:
        case ID_UNTIE:
            break;
        default:
            return false;
    }
    const CEditCursor& cursor = m_pAnswer->m_Cursor;
    const CEntryPlace& e = m_LastEntry;
    return !cursor.HasSelection() && cursor.m_pMeasure && e.nCursorMeasure >= 0 &&
           e.nCursorMeasure == cursor.MeasureIndex() && e.nCursorStaff == cursor.StaffIndex() &&
           e.nCursorTime == cursor.m_nTime && e.nCursorPos == cursor.m_nPos &&
           LastEntryNote() != nullptr;
}

void CTesmaraDoc::RunOnLastEntry(int actionId) {
    CEditCursor& cursor = m_pAnswer->m_Cursor;
    const int measure = cursor.MeasureIndex(), staff = cursor.StaffIndex();
    const int time = cursor.m_nTime, line = cursor.m_nPos;
    cursor.SetCursor(m_LastEntry.nMeasure, m_LastEntry.nStaff, m_LastEntry.nTime);
    cursor.SetLine(m_LastEntry.nPos);
    RunAnswerAction(actionId);
    // The cursor goes back where the entry left it, so the next command finds the note again.
    cursor.SetCursor(measure, staff, time);
    cursor.SetLine(line);
    SyncExerciseCursor();
    Host().UpdateAllViews();
}

// ---- the note a command finds -------------------------------------------------------

bool CTesmaraDoc::CanFindNote() {
    CEditCursor& cursor = m_pAnswer->m_Cursor;
    if (NoteTargeted()) return true;
    return !cursor.HasSelection() && cursor.NearestChordNote() != nullptr;
}

void CTesmaraDoc::FindCommandNote() {
    CEditCursor& cursor = m_pAnswer->m_Cursor;
    if (cursor.HasSelection() || cursor.m_pNote) return;
    if (const CNote* n = cursor.NearestChordNote()) {
        cursor.SetLine(n->m_nPos);
        m_pExercise->m_Cursor.SetLine(n->m_nPos);
    }
}
