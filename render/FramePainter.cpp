// One frame of the view, drawn off-screen: each score is laid out, then drawn.
#include "render/FramePainter.h"

#include <algorithm>

#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "render/ScoreDrawer.h"
#include "render/ScoreLayout.h"
#include "render/ScoreLayoutPass.h"

void VisibleMeasures(const CMusicDoc& answer, const CRect& clip, int* first, int* last) {
    const int count = answer.GetMeasureCount();
    const int slot = std::clamp(answer.m_nLayoutSlot, 0, CMeasure::kSlots - 1);
    *first = -1;
    *last = -1;
    for (int i = 0; i < count; ++i) {
        const CMeasure* m = answer.GetMeasure(i);
        const long long x = m->m_nLoc[slot].x;
        const bool visible = x < clip.right && x + m->m_nWidth[slot] > clip.left && clip.bottom > 0;
        if (visible) {
            if (*first < 0) *first = i;
            *last = i;
        } else if (*first >= 0) {
            break;
        }
    }
    if (*first < 0) {
        *first = 0;
        *last = count - 1;
    }
}

std::vector<CPlacedMark> PaintFrame(CCanvas& dc, CMusicDoc& answer, CMusicDoc* exercise,
                                    const CFrameState& state) {
    std::vector<CPlacedMark> placed;
    const CRect& rc = state.rcClip;
    const CPoint oldOrigin = dc.SetViewportOrg(state.ptOrigin);
    dc.FillRect(rc, state.crBackground);
    int first = 0, last = answer.GetMeasureCount() - 1;
    if (!state.bEvaluated) VisibleMeasures(answer, rc, &first, &last);
    CScoreLayoutPass(dc, answer, state.bModified).LayOut(first, last);
    CScoreDrawer(dc, answer).DrawScore(first, last);
    if (!state.bEvaluated && exercise) {
        if (state.bShowPivots) DrawPivotMarks(dc, *exercise, answer, first, last);
        if (state.bShowPlaceholders) DrawPlaceholders(dc, *exercise, answer);
    }
    if (state.bEvaluated && !state.bExerciseHidden && exercise) {
        if (state.crSourceBackground != state.crBackground && answer.GetMeasureCount() > 0) {
            const int slot = std::clamp(answer.m_nLayoutSlot, 0, CMeasure::kSlots - 1);
            const CMeasure* m0 = answer.GetMeasure(0);
            const int top = layout::SatAdd(layout::SatAdd(rc.top, m0->m_nLoc[slot].y),
                                           layout::LastStaffTop(*m0, slot) + 100);
            dc.FillRect(CRect{rc.left, top, rc.right, rc.bottom}, state.crSourceBackground);
        }
        CScoreLayoutPass(dc, *exercise, state.bModified).LayOutAll();
        CScoreDrawer(dc, *exercise).DrawScore(0, exercise->GetMeasureCount() - 1);
        placed = DrawErrorMarks(dc, answer, answer.m_nLayoutSlot, state.marks, exercise);
    }
    dc.SetViewportOrg(oldOrigin);
    return placed;
}
