// The playhead: a thin bar at the current time of a playback.
#include "render/Playhead.h"

#include <algorithm>

#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"
#include "render/ScoreLayout.h"

int MeasureAtTime(const CMusicDoc& score, long long tick) {
    const int count = score.GetMeasureCount();
    if (tick < 0 || count == 0) return -1;
    // Measure start times grow with the index: the last measure that starts at or before the
    // time holds it, when the time lies before its end.
    int lo = 0, hi = count - 1, found = -1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        if (score.GetMeasure(mid)->m_nAbsTime <= tick) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    if (found < 0) return -1;
    const CMeasure* m = score.GetMeasure(found);
    if (tick >= static_cast<long long>(m->m_nAbsTime) + std::max(1, m->Length())) return -1;
    return found;
}

CRect PlayheadRect(const CMusicDoc& score, long long tick) {
    const int index = MeasureAtTime(score, tick);
    if (index < 0) return CRect{};
    const int slot = std::clamp(score.m_nLayoutSlot, 0, CMeasure::kSlots - 1);
    const CMeasure& m = *score.GetMeasure(index);
    const CRect bounds = layout::MeasureBounds(m, slot);
    const int margin = m.GetSize() > 0 ? m.GetStaff(0)->m_nLeftMargin : 12;
    // The bar runs through the middle of the noteheads that start at the time.
    const int x = layout::TimeToX(tick - m.m_nAbsTime, layout::ClampCoord(m.m_nWidth[slot]), margin,
                                  m.Length()) +
                  4;
    const int left = layout::SatAdd(bounds.left, x);
    return CRect{left, layout::SatAdd(bounds.top, -8), layout::SatAdd(left, kPlayheadWidth),
                 layout::SatAdd(bounds.bottom, 8)};
}

void DrawPlayhead(CCanvas& dc, const CRect& bar) {
    if (bar.IsEmpty()) return;
    dc.FillRect(bar, kPlayheadColor);
}
