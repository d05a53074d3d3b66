// Error, pivot and placeholder icons.
#include "render/MarkDrawing.h"

#include <algorithm>

#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"
#include "render/Glyphs.h"
#include "render/ScoreLayout.h"

namespace {

int SlotOf(const CMusicDoc& score) {
    return std::clamp(score.m_nLayoutSlot, 0, CMeasure::kSlots - 1);
}

// Index of an object within its owner's array, or -1 when the owner does not hold it.
template <typename T>
int IndexIn(const CTrackArray* owner, const T* child) {
    if (!owner) return -1;
    const auto& v = owner->Children();
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] == child) return static_cast<int>(i);
    return -1;
}

// x of a symbol in its measure: its drawn position, or where the layout puts it when it
// was never drawn (the margin taken from the same measure of the other score).
int SymbolX(const CHarmony& h, const CMeasure& m, const CMeasure* twin, int slot) {
    if (h.m_Loc.x != 0) return layout::ClampCoord(h.m_Loc.x);
    int d = 12;
    const CMeasure* from = twin && twin->GetSize() > 0 ? twin : &m;
    if (from->GetSize() > 0) d = from->GetStaff(0)->m_nLeftMargin;
    return layout::TimeToX(h.m_nAbsTime, layout::ClampCoord(m.m_nWidth[slot]),
                           layout::ClampCoord(d), m.Length());
}

}  // namespace

bool ErrorMarkIcon(int kind, int* iconId, int* offset) {
    switch (kind) {
        case 0:
            *iconId = icon::kErrorPitch;
            *offset = -16;
            return true;
        case 1:
            *iconId = icon::kErrorRhythm;
            *offset = 1;
            return true;
        case 2:
            *iconId = icon::kMark2;
            *offset = 0;
            return true;
        case 3:
            *iconId = icon::kErrorRoot;
            *offset = -16;
            return true;
        case 4:
            *iconId = icon::kErrorInversion;
            *offset = 1;
            return true;
        case 5:
            *iconId = icon::kErrorKey;
            *offset = -24;
            return true;
        default:
            return false;
    }
}

void DrawErrorMarks(CCanvas& dc, const CMusicDoc& student, int slot,
                    const std::vector<CMarkRef>& marks) {
    slot = std::clamp(slot, 0, CMeasure::kSlots - 1);
    for (const CMarkRef& mark : marks) {
        int iconId = 0, offset = 0;
        if (!mark.pObject || !ErrorMarkIcon(mark.nKind, &iconId, &offset)) continue;
        if (mark.nKind == 0 || mark.nKind == 1) {
            const auto* note = dynamic_cast<const CNote*>(mark.pObject);
            if (!note) continue;
            const auto* track = dynamic_cast<const CNoteTrack*>(note->m_pOwner);
            const auto* staff = track ? dynamic_cast<const CStaff*>(track->m_pOwner) : nullptr;
            const auto* measure = staff ? dynamic_cast<const CMeasure*>(staff->m_pOwner) : nullptr;
            const int si = IndexIn(measure, staff);
            const auto* score =
                measure ? dynamic_cast<const CMusicDoc*>(measure->m_pOwner) : nullptr;
            const int mi = IndexIn(score, measure);
            if (mi < 0 || si < 0 || mi >= student.GetMeasureCount()) continue;
            const CMeasure* sm = student.GetMeasure(mi);
            if (si >= sm->GetSize()) continue;
            const CPoint loc = sm->m_nLoc[slot];
            const int x = layout::SatAdd(layout::SatAdd(note->m_Loc.x, loc.x), offset);
            const int y = layout::SatAdd(layout::SatAdd(note->m_Loc.y, loc.y),
                                         sm->GetStaff(si)->m_nTop[slot]);
            dc.DrawIcon(x, y - 8, iconId);
        } else {
            const auto* h = dynamic_cast<const CHarmony*>(mark.pObject);
            if (!h) continue;
            const auto* track = dynamic_cast<const CHarmonyTrack*>(h->m_pOwner);
            const auto* measure = track ? dynamic_cast<const CMeasure*>(track->m_pOwner) : nullptr;
            const auto* score =
                measure ? dynamic_cast<const CMusicDoc*>(measure->m_pOwner) : nullptr;
            const int mi = IndexIn(score, measure);
            if (mi < 0 || mi >= student.GetMeasureCount()) continue;
            const CMeasure* sm = student.GetMeasure(mi);
            if (sm->GetSize() == 0) return;
            const CPoint loc = sm->m_nLoc[slot];
            const int x = layout::SatAdd(layout::SatAdd(h->m_Loc.x, loc.x), offset);
            const int y =
                layout::SatAdd(loc.y, layout::LastStaffTop(*sm, slot) + layout::kHarmonyLine);
            dc.DrawIcon(x, y - 8, iconId);
        }
    }
}

void DrawPivotMarks(CCanvas& dc, const CMusicDoc& exercise, const CMusicDoc& answer, int first,
                    int last) {
    const int slot = SlotOf(exercise);
    first = std::max(first, 0);
    last = std::min(last, exercise.GetMeasureCount() - 1);
    for (int i = first; i <= last; ++i) {
        const CMeasure* m = exercise.GetMeasure(i);
        const CMeasure* twin = i < answer.GetMeasureCount() ? answer.GetMeasure(i) : nullptr;
        const CPoint loc = m->m_nLoc[slot];
        for (POSITION p = m->m_pHarmonyTrack->GetHeadPosition(); p; p = p->pNext) {
            const auto* h = static_cast<const CHarmony*>(p->pObject);
            if (h->m_strSymbol.find('p') == std::string::npos) continue;
            dc.DrawIcon(layout::SatAdd(SymbolX(*h, *m, twin, slot) - 8LL, loc.x),
                        layout::SatAdd(layout::SatAdd(h->m_Loc.y, loc.y),
                                       layout::LastStaffTop(*m, slot) + 40),
                        icon::kPivot);
        }
    }
}

CPoint PlaceholderLoc(const CHarmony& symbol, const CMeasure& measure, const CMeasure* twin,
                      int slot) {
    return CPoint{layout::SatAdd(SymbolX(symbol, measure, twin, slot), 2),
                  layout::SatAdd(symbol.m_Loc.y, layout::LastStaffTop(measure, slot) + 48)};
}

void DrawPlaceholders(CCanvas& dc, const CMusicDoc& exercise, const CMusicDoc& answer) {
    const int slot = SlotOf(exercise);
    for (int i = 0; i < exercise.GetMeasureCount(); ++i) {
        const CMeasure* m = exercise.GetMeasure(i);
        const CMeasure* twin = i < answer.GetMeasureCount() ? answer.GetMeasure(i) : nullptr;
        const CPoint loc = m->m_nLoc[slot];
        for (POSITION p = m->m_pHarmonyTrack->GetHeadPosition(); p; p = p->pNext) {
            const CPoint at =
                PlaceholderLoc(*static_cast<const CHarmony*>(p->pObject), *m, twin, slot);
            dc.DrawIcon(layout::SatAdd(loc.x, at.x), layout::SatAdd(loc.y, at.y),
                        icon::kPlaceholder);
        }
    }
}
