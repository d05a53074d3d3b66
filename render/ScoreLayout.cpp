// Score layout formulas shared by drawing, marks and the view.
#include "render/ScoreLayout.h"

#include <algorithm>
#include <climits>

#include "notation/Clef.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"

namespace layout {

namespace {
// Callers add in 64 bits first and narrow here, so an oversized sum sticks at the int limit
// instead of wrapping.
int Clamp32(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}
}  // namespace

int ClampCoord(long long v) {
    return static_cast<int>(std::clamp<long long>(v, -kCoordLimit, kCoordLimit));
}

int SatAdd(long long a, long long b) {
    return Clamp32(a + b);
}

int LayoutSlot(const CMusicDoc& score) {
    return std::clamp(score.m_nLayoutSlot, 0, CMeasure::kSlots - 1);
}

CRect MeasureBounds(const CMeasure& measure, int slot) {
    const CPoint loc = measure.m_nLoc[slot];
    // A measure without staffs is one unit tall; otherwise the last staff's lower edge alone sets
    // the bottom.
    long long bottom = static_cast<long long>(loc.y) + 1;
    if (measure.GetSize() > 0) {
        const CStaff* last = measure.GetStaff(measure.GetSize() - 1);
        bottom = static_cast<long long>(loc.y) + last->m_nTop[slot] + last->m_nHeight[slot];
    }
    return CRect{loc.x, loc.y, Clamp32(static_cast<long long>(loc.x) + measure.m_nWidth[slot]),
                 Clamp32(bottom)};
}

CPoint GetExtent(const CMusicDoc& score) {
    const int slot = std::clamp(score.m_nLayoutSlot, 0, CMeasure::kSlots - 1);
    long long width = 0, height = 0;
    for (int i = 0; i < score.GetMeasureCount(); ++i) {
        const CMeasure* m = score.GetMeasure(i);
        CRect rc = m->m_rcBounds[slot];
        // Bounds stored as empty are worked out afresh for this result but not written back to the
        // measure.
        if (rc.IsEmpty()) rc = MeasureBounds(*m, slot);
        width = std::max<long long>(width, rc.right);
        height = std::max<long long>(height, rc.bottom);
    }
    return CPoint{Clamp32(width + kExtentRightRoom), Clamp32(height)};
}

void PlaceExerciseBelow(CMusicDoc& exercise) {
    const int slot = std::clamp(exercise.m_nLayoutSlot, 0, CMeasure::kSlots - 1);
    for (int i = 0; i < exercise.GetMeasureCount(); ++i) {
        CMeasure* m = exercise.GetMeasure(i);
        if (m->GetSize() == 0) continue;
        // The move is relative, so a second call shifts the exercise again. With y 10 and a last
        // staff top of 100, the new y is 10 + 100 + 140 = 250.
        m->m_nLoc[slot].y = Clamp32(static_cast<long long>(m->m_nLoc[slot].y) +
                                    LastStaffTop(*m, slot) + kExerciseDrop);
        // Must follow the move, because GetExtent prefers the stored bounds.
        m->RecalcBounds(slot);
    }
}

int StaffClefOffset(const CStaff& staff) {
    const CClef* clef = staff.m_ClefTrack.FirstClef();
    return clef ? clef->MiddleCOffset() : CClef::ClefOffset(0);
}

int PosToY(int pos, int clefOffset) {
    // Larger positions lie lower. The middle line, 4 - 2 * clefOffset, cancels the clef term and
    // gives 4 * 4 = 16, two line spacings down, for any clef.
    return ClampCoord((static_cast<long long>(pos) + 2LL * clefOffset) * kStepHeight);
}

int TimeToX(long long time, int width, int margin, int length, int bias) {
    // Without a positive length there is no scale to divide by, so every time lands at the left
    // margin.
    if (length <= 0) return ClampCoord(static_cast<long long>(margin) + bias);
    // Four units stay free at the right. Width 204, margin 20 and length 480 give 0.375 per tick,
    // so time 240 with bias 2 lands at 90 + 20 + 2 = 112.
    const double scale = static_cast<double>(static_cast<long long>(width) - margin - 4) / length;
    const double x = static_cast<double>(time) * scale;
    // Converting a double outside the integer's range is undefined, so the limits are tested
    // before the cast.
    const long long t = x >= static_cast<double>(INT_MAX)   ? INT_MAX
                        : x <= static_cast<double>(INT_MIN) ? INT_MIN
                                                            : static_cast<long long>(x);
    return ClampCoord(t + margin + bias);
}

int LastStaffTop(const CMeasure& measure, int slot) {
    if (measure.GetSize() == 0) return 0;
    return ClampCoord(measure.GetStaff(measure.GetSize() - 1)->m_nTop[slot]);
}

}  // namespace layout
