// CMusicDoc.
#include "notation/MusicDoc.h"

#include <algorithm>

#include "notation/Archive.h"
#include "notation/EditAction.h"
#include "notation/Measure.h"
#include "notation/Staff.h"

// Holds a score as an ordered list of measures, together with the edit cursor and undo history
// that refer to them. Loading empties the score, reads the measures, links them and then derives
// their numbers, times and positions, each from the measure before. Edits arrive in two steps:
// CollectTargets queues the objects concerned, and DoAction then adds measures or sets the tempo.
// Undo history and cursor hold pointers into the measures, so they are cleared before the measures
// are deleted.
CMusicDoc::CMusicDoc(CScoreOwner* document, CGlobalPlayer* player)
    : m_pDocument(document), m_Cursor(this), m_pGlobalPlayer(player) {}

// Playback is stopped and the undo history emptied in the body, while the measures and the other
// members still exist.
CMusicDoc::~CMusicDoc() {
    Stop();
    m_Cursor.m_Undo.Clear();
}

// An index out of range gives null. The cast relies on the score having no children other than
// measures.
CMeasure* CMusicDoc::GetMeasure(int i) const {
    return i >= 0 && i < GetSize() ? static_cast<CMeasure*>(m_Children[static_cast<size_t>(i)])
                                   : nullptr;
}

void CMusicDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar.WriteInt(m_nDefaultTempo);
    else
        m_nDefaultTempo = ar.ReadInt();
    SerializeChildren(ar, "CMeasure");
}

// Serialize serves both directions and so is not const. The archive must be a storing one; a
// loading one would overwrite this score.
void CMusicDoc::WriteScoreSection(CArchive& ar) const {
    const_cast<CMusicDoc*>(this)->Serialize(ar);
}

// The old score is gone before reading starts, so a failure leaves an empty score, not the
// previous one. The measures read up to the error are dropped too.
bool CMusicDoc::ReadScoreSection(CArchive& ar, std::string* error) {
    ClearAll();
    try {
        Serialize(ar);
    } catch (const CArchiveError& e) {
        ClearAll();
        if (error) *error = e.what();
        return false;
    } catch (const std::bad_alloc&) {
        ClearAll();
        if (error) *error = kGenericMemoryError;
        return false;
    }
    LinkChildren();
    RecalcLayout();
    for (CTrackArray* m : m_Children)
        for (CTrackArray* s : m->Children()) static_cast<CStaff*>(s)->RecalcTracks();
    m_Cursor.SetCursor(0, 0, 0);
    return true;
}

// The document, cursor, current layer, layout slot and music font are not taken over here; Clone
// adds the last three itself.
void CMusicDoc::CopyFrom(const CNoteObject& src) {
    CTrackArray::CopyFrom(src);
    const auto& s = static_cast<const CMusicDoc&>(src);
    m_nDefaultTempo = s.m_nDefaultTempo;
    m_bAcceptInput = s.m_bAcceptInput;
    m_bAutoAddMeasure = s.m_bAutoAddMeasure;
    m_bJumpNextMeasure = s.m_bJumpNextMeasure;
    m_bContinuousAnalysis = s.m_bContinuousAnalysis;
    m_pGlobalPlayer = s.m_pGlobalPlayer;
    m_Colors = s.m_Colors;
}

// Gives null when memory runs out, so callers have to check the result.
std::unique_ptr<CNoteObject> CMusicDoc::Clone() const {
    std::unique_ptr<CMusicDoc> p;
    if (!TryAllocate([&] {
            p = std::make_unique<CMusicDoc>(m_pDocument, m_pGlobalPlayer);
            p->CopyFrom(*this);
            p->m_nCurrentLayer = m_nCurrentLayer;
            p->m_nLayoutSlot = m_nLayoutSlot;
            p->m_strMusicFont = m_strMusicFont;
            p->m_nMusicFontSize = m_nMusicFontSize;
        })) {
        if (p) p->DetachAll();
        return nullptr;
    }
    return p;
}

void CMusicDoc::Dump(std::vector<std::string>& lines) const {
    lines.push_back(DumpLine("m_nDefaultTempo", m_nDefaultTempo));
    lines.push_back(DumpLine("measures", GetSize()));
}

void CMusicDoc::LinkChildren() {
    CTrackArray::LinkChildren();
}

void CMusicDoc::SetModified() {
    if (m_pDocument) m_pDocument->SetModifiedFlag();
}

void CMusicDoc::Stop() {
    if (m_pPlayer) m_pPlayer->Stop();
}

// The order matters: undo history and cursor let go of the measures before DeleteAll destroys
// them.
void CMusicDoc::ClearAll() {
    m_Cursor.m_Undo.Clear();
    m_Cursor.Reset();
    DeleteAll();
    m_nDefaultTempo = 72;
    SetCurrentLayer(0);
}

// A cursor that stands on a staff returns to the start of its measure, since its place was found
// in the layer used before.
void CMusicDoc::SetCurrentLayer(int layer) {
    m_nCurrentLayer = layer;
    if (m_Cursor.m_pMeasure && m_Cursor.m_pStaff)
        m_Cursor.SetCursor(m_Cursor.MeasureIndex(), m_Cursor.StaffIndex(), 0);
}

// Positions and times are running sums, so one changed width or meter moves every later measure.
// With widths of 250 the measures start at x 24, 274 and 524; with four beats of 480 ticks each
// they start at times 0, 1920 and 3840.
void CMusicDoc::RecalcLayout() {
    if (m_Children.empty()) {
        m_Cursor.Reset();
        return;
    }
    m_Cursor.m_rcSelect.SetEmpty();
    auto* first = static_cast<CMeasure*>(m_Children[0]);
    first->m_nNum = 0;
    first->m_nAbsTime = 0;
    for (CPoint& loc : first->m_nLoc) loc.x = 24;
    for (size_t i = 1; i < m_Children.size(); ++i) {
        auto* prev = static_cast<CMeasure*>(m_Children[i - 1]);
        auto* m = static_cast<CMeasure*>(m_Children[i]);
        m->m_nNum = static_cast<int32_t>(i);
        // Wrapping arithmetic: hostile lengths and widths must not be undefined behaviour.
        m->m_nAbsTime = static_cast<int32_t>(static_cast<uint32_t>(prev->m_nAbsTime) +
                                             static_cast<uint32_t>(prev->Length()));
        for (int s = 0; s < CMeasure::kSlots; ++s) {
            m->m_nLoc[s].x = static_cast<int32_t>(static_cast<uint32_t>(prev->m_nLoc[s].x) +
                                                  static_cast<uint32_t>(prev->m_nWidth[s]));
            m->RecalcBounds(s);
        }
    }
    int measure = m_Cursor.m_pMeasure ? m_Cursor.MeasureIndex() : 0;
    // The cursor may have stood beyond the present end: index 5 in a score of four measures
    // becomes 3.
    measure = std::min(measure, GetSize() - 1);
    int staff = m_Cursor.m_pStaff ? m_Cursor.StaffIndex() : 0;
    CMeasure* m = GetMeasure(measure);
    // The outer max comes last on purpose: a measure without staffs gives min(staff, -1) = -1,
    // which must become 0.
    staff = std::max(0, std::min(staff, m->GetSize() - 1));
    m_Cursor.SetCursor(measure, staff, 0);
}

// The score goes first, because the measures' bounds depend on the positions it assigns.
void CMusicDoc::RecalcLayoutAll() {
    RecalcLayout();
    for (CTrackArray* m : m_Children) {
        m->RecalcLayout();
        for (CTrackArray* s : m->Children()) static_cast<CStaff*>(s)->RecalcTracks();
    }
}

int CMusicDoc::DoAction(CEditAction& action) {
    switch (action.m_nAction) {
        case kActAddMeasure:
        case kActInsertMeasure:
        case kActAddMeasures:
            return AddMeasures(action);
        case kActSetDefaultTempo:
            if (action.m_nParam[0] <= 0) return 0;
            action.RecordChange(this);
            m_nDefaultTempo = action.m_nParam[0];
            ++action.m_nChanges;
            return 1;
        default:
            return 0;
    }
}

// Parameter 0 is the count, where a negative value means one; parameter 1 is the index to insert
// at, or -1 to append. Returns how many measures were really added, which is fewer than asked when
// a step fails.
int CMusicDoc::AddMeasures(CEditAction& action) {
    const int count = action.m_nParam[0] < 0 ? 1 : action.m_nParam[0];
    const int index = action.m_nParam[1];
    int added = 0;
    for (int k = 0; k < count; ++k) {
        std::unique_ptr<CMeasure> measure;
        int at;
        if (!m_Children.empty()) {
            const CMeasure* tmpl;
            if (index == -1)
                tmpl = GetMeasure(GetSize() - 1);
            else if (index == 0)
                tmpl = GetMeasure(0);
            else if (index >= 1 && index < GetSize())
                tmpl = GetMeasure(index - 1);
            else
                break;
            measure = tmpl->CreateMeasureLike();
            if (!measure) break;
            // With a fixed index every round uses the same place and the same model: index 3 with
            // count 2 inserts twice at 3, both times modelled on measure 2.
            at = index == -1 ? GetSize() : index;
        } else {
            // An empty score has no model, so it gets a default measure with one staff. Further
            // rounds then copy that one.
            if (!TryAllocate([&] {
                    measure = std::make_unique<CMeasure>(this);
                    auto staff = std::make_unique<CStaff>(measure.get());
                    measure->InsertChild(staff.get());
                    staff.release();
                }))
                break;
            at = 0;
        }
        // Recorded once, before the first insertion and only when a measure is ready, so an action
        // that cannot make any records nothing.
        if (added == 0) action.RecordChange(this);
        // InsertChild is given no index; the wanted place travels in m_nNum.
        measure->m_nNum = at;
        measure->m_pOwner = this;
        CMeasure* raw = measure.get();
        if (!TryAllocate([&] {
                action.m_Added.push_back(raw);
                action.AddRelayout(this);
            }))
            break;
        if (!InsertChild(measure.release())) {
            // The pointer was listed before the insertion, so a refused measure has to be taken
            // off the list again.
            action.m_Added.pop_back();
            break;
        }
        ++added;
        ++action.m_nChanges;
        // The first measure of a score has no earlier cursor staff to keep, so staff 0 is used.
        const int staff = m_Children.size() == 1 ? 0 : m_Cursor.StaffIndex();
        m_Cursor.SetCursor(at, staff, 0);
    }
    return added;
}

// Builds a score with the same measures, tempo, MIDI and text symbols, but only the locked notes.
// Harmony symbols are left out. Any failure gives null instead of a partial score.
std::unique_ptr<CMusicDoc> CMusicDoc::MakeAnswerScore(CScoreOwner* document) const {
    std::unique_ptr<CMusicDoc> answer;
    if (!TryAllocate([&] { answer = std::make_unique<CMusicDoc>(document, m_pGlobalPlayer); }))
        return nullptr;
    for (CTrackArray* c : m_Children) {
        auto* src = static_cast<CMeasure*>(c);
        std::unique_ptr<CMeasure> m = src->CreateMeasureLike();
        if (!m) return nullptr;
        bool ok = TryAllocate([&] {
            m->m_pOwner = answer.get();
            m->m_pTempoTrack->InsertCopiesOf(*src->m_pTempoTrack);
            m->m_pMidiTrack->InsertCopiesOf(*src->m_pMidiTrack);
            m->m_pTextTrack->InsertCopiesOf(*src->m_pTextTrack);
            for (int s = 0; s < src->GetSize() && s < m->GetSize(); ++s) {
                CStaff* from = src->GetStaff(s);
                CStaff* to = m->GetStaff(s);
                for (int layer = 0; layer < 2; ++layer) {
                    CNoteTrack* fromLayer = from->GetLayer(layer);
                    CNoteTrack* toLayer = to->GetLayer(layer);
                    if (!fromLayer || !toLayer) continue;
                    // A failed copy is turned into the exception that TryAllocate handles, so it
                    // ends in the same null result as any other shortage of memory.
                    if (!toLayer->CopyLockedNotes(*fromLayer)) throw std::bad_alloc();
                }
            }
            // Ownership is released only after push_back; if that throws, m still frees the
            // measure.
            answer->m_Children.push_back(m.get());
            m.release();
        });
        if (!ok) return nullptr;
    }
    answer->LinkChildren();
    for (CTrackArray* c : answer->m_Children)
        for (CTrackArray* s : c->Children())
            for (CNoteTrack* layer : static_cast<CStaff*>(s)->Layers()) layer->RecalcLayout();
    return answer;
}

CNoteObject* CMusicDoc::CollectTargets(CEditCursor& cursor, CQueue& targets, int command, int time,
                                       const CRect& select, CPoint origin) {
    // Replace entries deletes the selected notes before the score pastes, so the score comes last.
    if (command != kActReplaceEntries) targets.Push(this);
    // These are the values for no selection. Otherwise both count from 1: measures with m_nNum 2
    // to 4 give 3 and 5.
    cursor.m_nFirstSel = -1;
    cursor.m_nLastSel = GetMeasureCount();
    if (select.IsEmpty()) {
        if (cursor.m_pMeasure)
            cursor.m_pMeasure->CollectTargets(cursor, targets, command, time, select, origin);
    } else {
        // The cursor's old place must not mix with the selection, so it is cleared, and the first
        // measure hit becomes its measure. A selection that hits none leaves it without one.
        cursor.m_pMeasure = nullptr;
        cursor.m_pStaff = nullptr;
        cursor.m_pTrack = nullptr;
        cursor.m_pNote = nullptr;
        cursor.m_posChord = nullptr;
        cursor.m_pText = nullptr;
        cursor.m_pHarmony = nullptr;
        // The slot indexes arrays of four, so a value of 7 is treated as 3.
        const int slot = std::clamp<int>(m_nLayoutSlot, 0, CMeasure::kSlots - 1);
        for (CTrackArray* c : m_Children) {
            auto* m = static_cast<CMeasure*>(c);
            if (!m->m_rcBounds[slot].Intersects(select)) continue;
            if (cursor.m_nFirstSel == -1) cursor.m_nFirstSel = m->m_nNum + 1;
            cursor.m_nLastSel = m->m_nNum + 1;
            if (!cursor.m_pMeasure) cursor.m_pMeasure = m;
            // Each measure gets its own location as origin; the caller's origin is used only
            // without a selection.
            m->CollectTargets(cursor, targets, command, time, select, m->m_nLoc[slot]);
        }
    }
    if (command == kActReplaceEntries) targets.Push(this);
    return this;
}
