// Drawn extents: the score is laid out, then the area its drawing touches is read from a
// recording of that drawing.
#include "render/DrawnExtent.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "render/RecordingCanvas.h"
#include "render/ScoreDrawer.h"
#include "render/ScoreLayout.h"
#include "render/ScoreLayoutPass.h"

namespace {
// Room kept between the answer's lowest drawing and the exercise's highest.
constexpr int kGap = 16;
constexpr int kIconSize = 32;

void Grow(long long& top, long long& bottom, long long a, long long b) {
    top = std::min({top, a, b});
    bottom = std::max({bottom, a, b});
}
}  // namespace

CRect DrawnExtent(CMusicDoc& score) {
    if (score.GetMeasureCount() == 0) return CRect{};
    LayOutWithFixedMetrics(score);
    // What the drawing touches is read from a recording of it.
    CRecordingCanvas dc;
    CScoreDrawer(dc, score).DrawScore(0, score.GetMeasureCount() - 1);
    long long left = LLONG_MAX, right = LLONG_MIN, top = LLONG_MAX, bottom = LLONG_MIN;
    for (const CCanvasRecord& r : dc.m_Records) {
        if (r.args.size() < 2) continue;
        const long long ox = r.origin.x, oy = r.origin.y;
        const long long x = ox + r.args[0], y = oy + r.args[1];
        if (r.strOp == "text") {
            // Texts stand on or hang from their point depending on the font: take both sides.
            const long long h = std::llabs(static_cast<long long>(r.font.nHeight));
            Grow(top, bottom, y - h, y + h);
            left = std::min(left, x);
            right = std::max(right, x);
        } else if (r.strOp == "icon") {
            Grow(top, bottom, y, y + kIconSize);
            left = std::min(left, x);
            right = std::max(right, x + kIconSize);
        } else if (r.args.size() >= 4 && r.strOp != "fill") {
            Grow(top, bottom, y, oy + r.args[3]);
            left = std::min({left, x, ox + r.args[2]});
            right = std::max({right, x, ox + r.args[2]});
        }
    }
    if (top > bottom) return CRect{};
    return CRect{layout::ClampCoord(left), layout::ClampCoord(top), layout::ClampCoord(right),
                 layout::ClampCoord(bottom)};
}

void PlaceExerciseBelowAnswer(CMusicDoc& exercise, CMusicDoc& answer) {
    const CRect below = DrawnExtent(answer);
    layout::PlaceExerciseBelow(exercise);
    const CRect placed = DrawnExtent(exercise);
    if (below.IsEmpty() || placed.IsEmpty()) return;
    const long long extra = static_cast<long long>(below.bottom) + kGap - placed.top;
    if (extra <= 0) return;
    const int slot = std::clamp(exercise.m_nLayoutSlot, 0, CMeasure::kSlots - 1);
    for (int i = 0; i < exercise.GetMeasureCount(); ++i) {
        CMeasure* m = exercise.GetMeasure(i);
        if (m->GetSize() == 0) continue;
        m->m_nLoc[slot].y = layout::SatAdd(m->m_nLoc[slot].y, extra);
        m->RecalcBounds(slot);
    }
}
