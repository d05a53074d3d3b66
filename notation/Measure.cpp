// CMeasure.
#include "notation/Measure.h"

#include <algorithm>

#include "notation/Archive.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"

// Builds, stores, copies and lays out one measure, and gathers the objects in it that an edit
// command may address. The staffs are the children kept by the base class, while the meter, the
// barline and the four tracks belong to the measure itself, so linking, copying and detaching
// handle both groups. Positions exist once per layout slot, and bounds are derived from location,
// width and the last staff, so they must be recomputed after any of these change. Copies come in
// two forms: Clone takes the contents too, CreateMeasureLike only the structure.
CMeasure::CMeasure(CMusicDoc* score)
    : m_pTempoTrack(std::make_unique<CTempoTrack>()),
      m_pHarmonyTrack(std::make_unique<CHarmonyTrack>()),
      m_pTextTrack(std::make_unique<CTextBlockTrack>()),
      m_pMidiTrack(std::make_unique<CMidiEventTrack>()) {
    m_pOwner = score;
    m_Meter.m_pOwner = this;
    m_Barline.m_pOwner = this;
    m_pTempoTrack->m_pOwner = this;
    m_pHarmonyTrack->m_pOwner = this;
    m_pTextTrack->m_pOwner = this;
    m_pMidiTrack->m_pOwner = this;
}

CMeasure::~CMeasure() = default;

// An index outside 0 to GetSize() - 1 gives null, so callers can probe without checking the size
// first.
CStaff* CMeasure::GetStaff(int i) const {
    return i >= 0 && i < GetSize() ? static_cast<CStaff*>(m_Children[static_cast<size_t>(i)])
                                   : nullptr;
}

// Storing and reading share one field order, which is the file format: base fields, the four
// slots, meter, barline, tracks, then staffs. Moving a line makes existing data unreadable.
// m_nAbsTime and m_bAddedByPaste are not written; the score's RecalcLayout derives the start time
// from the preceding measures.
void CMeasure::Serialize(CArchive& ar) {
    CTrackArray::Serialize(ar);
    for (int i = 0; i < kSlots; ++i) {
        if (ar.IsStoring()) {
            ar.WritePoint(m_nLoc[i]);
            ar.WriteInt(m_nWidth[i]);
            ar.WriteRect(m_rcBounds[i]);
        } else {
            m_nLoc[i] = ar.ReadPoint();
            m_nWidth[i] = ar.ReadInt();
            m_rcBounds[i] = ar.ReadRect();
        }
    }
    m_Meter.Serialize(ar);
    m_Barline.Serialize(ar);
    m_pTempoTrack->Serialize(ar);
    m_pHarmonyTrack->Serialize(ar);
    m_pTextTrack->Serialize(ar);
    m_pMidiTrack->Serialize(ar);
    SerializeChildren(ar, "CStaff");
}

void CMeasure::CopyFrom(const CNoteObject& src) {
    CTrackArray::CopyFrom(src);
    const auto& s = static_cast<const CMeasure&>(src);
    m_nAbsTime = s.m_nAbsTime;
    for (int i = 0; i < kSlots; ++i) {
        m_nWidth[i] = s.m_nWidth[i];
        m_nLoc[i] = s.m_nLoc[i];
        m_rcBounds[i] = s.m_rcBounds[i];
    }
    m_bAddedByPaste = s.m_bAddedByPaste;
    m_Meter.CopyFrom(s.m_Meter);
    // The meter belongs to this measure whatever its copied base fields hold, so the owner is set
    // again after the copy. For the barline only the type is taken, which leaves its owner alone.
    m_Meter.m_pOwner = this;
    m_Barline.m_nBarline = s.m_Barline.m_nBarline;
    // On self-assignment the tracks would be both source and destination, so the copy ends here.
    if (&s == this) return;
    // The qualified call bypasses virtual dispatch and runs the list copy of CTrackList itself;
    // the owners are then pointed back at this measure.
    m_pTempoTrack->CTrackList::CopyFrom(*s.m_pTempoTrack);
    m_pHarmonyTrack->CTrackList::CopyFrom(*s.m_pHarmonyTrack);
    m_pTextTrack->CTrackList::CopyFrom(*s.m_pTextTrack);
    m_pMidiTrack->CTrackList::CopyFrom(*s.m_pMidiTrack);
    m_pTempoTrack->m_pOwner = this;
    m_pHarmonyTrack->m_pOwner = this;
    m_pTextTrack->m_pOwner = this;
    m_pMidiTrack->m_pOwner = this;
}

// The base class knows only the staffs, so the four tracks have to be emptied here as well.
void CMeasure::DetachAll() {
    CTrackArray::DetachAll();
    m_pTempoTrack->RemoveAll();
    m_pHarmonyTrack->RemoveAll();
    m_pTextTrack->RemoveAll();
    m_pMidiTrack->RemoveAll();
}

std::unique_ptr<CNoteObject> CMeasure::Clone() const {
    std::unique_ptr<CMeasure> p;
    if (!TryAllocate([&] {
            p = std::make_unique<CMeasure>();
            p->CopyFrom(*this);
        })) {
        // If memory runs out part way, p may already hold some contents; it is detached before its
        // destructor runs, and the caller gets null.
        if (p) p->DetachAll();
        return nullptr;
    }
    return p;
}

void CMeasure::Dump(std::vector<std::string>& lines) const {
    CTrackArray::Dump(lines);
    lines.push_back(DumpLine("m_nAbsTime", m_nAbsTime));
    for (int i = 0; i < kSlots; ++i) {
        const std::string n = "[" + std::to_string(i) + "]";
        lines.push_back(DumpLine(("m_nLoc" + n).c_str(), m_nLoc[i]));
        lines.push_back(DumpLine(("m_nWidth" + n).c_str(), m_nWidth[i]));
        lines.push_back(DumpLine(("m_rcBounds" + n).c_str(), m_rcBounds[i]));
    }
    lines.push_back(DumpLine("m_bAddedByPaste", m_bAddedByPaste));
}

void CMeasure::LinkChildren() {
    CTrackArray::LinkChildren();
    m_Meter.m_pOwner = this;
    m_Barline.m_pOwner = this;
    // The casts give the four different track types one common pointer type, which the braced list
    // needs. Each track gets its owner before it links its own elements.
    for (CTrackList* t : {static_cast<CTrackList*>(m_pTempoTrack.get()),
                          static_cast<CTrackList*>(m_pHarmonyTrack.get()),
                          static_cast<CTrackList*>(m_pTextTrack.get()),
                          static_cast<CTrackList*>(m_pMidiTrack.get())}) {
        t->m_pOwner = this;
        t->LinkChildren();
    }
}

// The base layout runs first because the bounds depend on the last staff.
void CMeasure::RecalcLayout() {
    CTrackArray::RecalcLayout();
    for (int i = 0; i < kSlots; ++i) RecalcBounds(i);
}

void CMeasure::RecalcBounds(int slot) {
    // left/top at the measure's corner, right at x + width, bottom at the last staff's bottom.
    const CPoint loc = m_nLoc[slot];
    // A measure without staffs still gets a rectangle one unit high. With staffs, a location of
    // (24, 72), width 250 and a last staff with top 100 and height 80 give right 274 and bottom 72
    // + 100 + 80 = 252.
    long long bottom = static_cast<long long>(loc.y) + 1;
    if (!m_Children.empty()) {
        auto* last = static_cast<CStaff*>(m_Children.back());
        bottom = static_cast<long long>(loc.y) + last->m_nTop[slot] + last->m_nHeight[slot];
    }
    // The sums are made in 64 bits and limited to the 32-bit range, so extreme stored values end
    // at the limit instead of overflowing.
    auto clamp32 = [](long long v) {
        return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    };
    m_rcBounds[slot] = CRect{loc.x, loc.y, clamp32(static_cast<long long>(loc.x) + m_nWidth[slot]),
                             clamp32(bottom)};
}

// Returns null when memory runs out at any step. The four tracks stay as the constructor made
// them, empty, and the new measure has the same number and start time as this one until the score
// lays itself out again.
std::unique_ptr<CMeasure> CMeasure::CreateMeasureLike() const {
    std::unique_ptr<CMeasure> p;
    if (!TryAllocate([&] {
            p = std::make_unique<CMeasure>(static_cast<CMusicDoc*>(m_pOwner));
            p->m_nNum = m_nNum;
            p->m_nAbsTime = m_nAbsTime;
            for (int i = 0; i < kSlots; ++i) {
                p->m_nWidth[i] = m_nWidth[i];
                p->m_nLoc[i] = m_nLoc[i];
                p->m_rcBounds[i] = m_rcBounds[i];
            }
            p->m_Meter.CopyFrom(m_Meter);
            p->m_Meter.m_pOwner = p.get();
            p->m_Barline.m_nBarline = m_Barline.m_nBarline;
        }))
        return nullptr;
    for (CTrackArray* c : m_Children) {
        std::unique_ptr<CStaff> s = static_cast<CStaff*>(c)->NewStaffLike();
        if (!s) return nullptr;
        s->m_pOwner = p.get();
        if (!TryAllocate([&] { p->m_Children.push_back(s.get()); })) return nullptr;
        // Ownership passes to the child list only after push_back has succeeded; until then s
        // still deletes the staff if the append throws.
        s.release();
    }
    return p;
}

CNoteObject* CMeasure::CollectTargets(CEditCursor& cursor, CQueue& targets, int command, int time,
                                      const CRect& select, CPoint origin) {
    targets.Push(this);
    auto* score = dynamic_cast<CMusicDoc*>(m_pOwner);
    // The slot comes from the score and is limited to 0 to 3 because it indexes the per-slot
    // arrays; a measure without a score uses slot 0.
    const int slot = score ? std::clamp<int>(score->m_nLayoutSlot, 0, kSlots - 1) : 0;
    // Harmony symbols are placed on their own line below the last staff.
    const CPoint harmonyOrigin{origin.x, origin.y + HarmonyTop(slot)};
    // Counted after the measure has pushed itself. The harmony track's entries start at this
    // index, the first being taken for the track and the next for its first symbol: with before =
    // 1, a count of 3 or more means that Items()[2] is a harmony.
    const size_t before = targets.GetCount();
    m_pHarmonyTrack->CollectTargets(cursor, targets, command, time, select, harmonyOrigin);
    if (!select.IsEmpty() && !cursor.m_pHarmony && targets.GetCount() > before + 1)
        cursor.m_pHarmony = static_cast<CHarmony*>(targets.Items()[before + 1]);
    m_pTempoTrack->CollectTargets(cursor, targets, command, time, select, origin);
    m_pMidiTrack->CollectTargets(cursor, targets, command, time, select, origin);
    m_pTextTrack->CollectTargets(cursor, targets, command, time, select, origin);
    m_Barline.CollectTargets(cursor, targets, command, time, select, origin);
    m_Meter.CollectTargets(cursor, targets, command, time, select, origin);
    // Without a selection rectangle only the cursor's staff takes part, and only if it belongs to
    // this measure.
    if (select.IsEmpty()) {
        if (cursor.m_pStaff && cursor.m_pStaff->m_pOwner == this)
            cursor.m_pStaff->CollectTargets(
                cursor, targets, command, time, select,
                CPoint{origin.x, origin.y + cursor.m_pStaff->m_nTop[slot]});
        return this;
    }
    for (CTrackArray* c : m_Children) {
        auto* staff = static_cast<CStaff*>(c);
        const CPoint staffOrigin{origin.x, origin.y + staff->m_nTop[slot]};
        // A staff is hit through a band 32 units high from its top, as wide as the measure. With
        // origin y 72 and staff top 100, the band runs from 172 to 204.
        const CRect band{origin.x, staffOrigin.y, origin.x + m_nWidth[slot], staffOrigin.y + 32};
        if (!band.Intersects(select)) continue;
        // The first staff hit becomes the cursor's staff; later ones add targets but do not
        // replace it.
        if (!cursor.m_pStaff) cursor.m_pStaff = staff;
        staff->CollectTargets(cursor, targets, command, time, select, staffOrigin);
    }
    return this;
}

// A last staff with top 100 puts the harmony line at 164; without staffs it lies at 64.
int CMeasure::HarmonyTop(int slot) const {
    return m_Children.empty() ? 64 : static_cast<CStaff*>(m_Children.back())->m_nTop[slot] + 64;
}
