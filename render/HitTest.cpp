// Hit testing: the measure column under a point, the staff whose note or lines are
// nearest, the staff position and the chord left of the point.
#include "render/HitTest.h"

#include <algorithm>
#include <cstdlib>

#include "notation/Clef.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"

CRect MeasureHitRect(const CMeasure& measure, int slot) {
    CRect rc = measure.m_rcBounds[slot];
    rc.right = static_cast<int32_t>(std::clamp<long long>(
        static_cast<long long>(measure.m_nLoc[slot].x) + measure.m_nWidth[slot], INT32_MIN,
        INT32_MAX));
    if (slot == 0) {
        rc.top = 0;
        rc.bottom = 32767;
    }
    return rc;
}

int HitMeasure(const CMusicDoc& score, CPoint point) {
    const int slot = std::clamp<int>(score.m_nLayoutSlot, 0, CMeasure::kSlots - 1);
    for (int i = 0; i < score.GetMeasureCount(); ++i)
        if (MeasureHitRect(*score.GetMeasure(i), slot).Contains(point)) return i;
    return -1;
}

namespace {
// True when a note's hit rectangle around its head holds the point (staff coordinates).
bool HitsNote(const CNote& note, CPoint p) {
    const CRect rc{note.m_Loc.x - 4, note.m_Loc.y - 16, note.m_Loc.x + 12, note.m_Loc.y + 16};
    return rc.Contains(p);
}

// The time of the chord under a point's x: the last chord not right of the point.
int ChordTimeAt(const CNoteTrack* track, int x) {
    if (!track) return 0;
    POSITION pos = nullptr;
    CNote* chord = track->LastChord(pos);
    while (chord && x < chord->m_Loc.x - 4) {
        POSITION prev = pos;
        CNote* before = track->FirstOfPrevChord(prev);
        if (!before) break;  // every chord lies right of the point: the first one
        chord = before;
        pos = prev;
    }
    return chord ? chord->m_nAbsTime : 0;
}
}  // namespace

void LocateCursor(CMusicDoc& score, CPoint point) {
    const int index = HitMeasure(score, point);
    if (index < 0) return;
    const int slot = std::clamp<int>(score.m_nLayoutSlot, 0, CMeasure::kSlots - 1);
    CMeasure* measure = score.GetMeasure(index);
    const CPoint p{point.x - measure->m_nLoc[slot].x, point.y - measure->m_nLoc[slot].y};
    CEditCursor& cursor = score.m_Cursor;
    if (measure->GetSize() == 0) {
        cursor.SetCursor(index, 0, 0);
        return;
    }
    int chosen = -1;
    for (int s = 0; s < measure->GetSize() && chosen < 0; ++s) {
        const CStaff* staff = measure->GetStaff(s);
        const CNoteTrack* track = staff->GetLayer(score.m_nCurrentLayer);
        if (!track) continue;
        const CPoint q{p.x, p.y - staff->m_nTop[slot]};
        for (const CNote* n : track->ElementsAs<CNote>())
            if (HitsNote(*n, q)) {
                chosen = s;
                break;
            }
    }
    if (chosen < 0) {
        long long best = -1;
        for (int s = 0; s < measure->GetSize(); ++s) {
            const long long top = measure->GetStaff(s)->m_nTop[slot];
            const long long d = std::min(std::llabs(p.y - top), std::llabs(p.y - (top + 32)));
            if (best < 0 || d < best) {
                best = d;
                chosen = s;
            }
        }
    }
    const CStaff* staff = measure->GetStaff(chosen);
    const int yStaff = p.y - staff->m_nTop[slot];
    const CClef* clef = staff->m_ClefTrack.FirstClef();
    const int offset = clef ? clef->MiddleCOffset() : CClef::ClefOffset(0);
    const long long pos = static_cast<long long>(yStaff / 4) - 2LL * offset;
    cursor.m_nPos = static_cast<int16_t>(std::clamp<long long>(pos, INT16_MIN, INT16_MAX));
    cursor.SetCursor(index, chosen, ChordTimeAt(staff->GetLayer(score.m_nCurrentLayer), p.x));
}
