// One frame of the view, drawn off-screen: each score is laid out, then drawn.
#include "render/FramePainter.h"

#include <algorithm>

#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"
#include "render/Playhead.h"
#include "render/ScoreDrawer.h"
#include "render/ScoreLayout.h"
#include "render/ScoreLayoutPass.h"
#include "render/SystemLayout.h"

void VisibleMeasures(const CMusicDoc& answer, const CRect& clip, int* first, int* last) {
    const int count = answer.GetMeasureCount();
    const int slot = layout::LayoutSlot(answer);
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

namespace {

const CFontSpec kLabelFont{kArialFace, FontHeight(10), 700};
const CFontSpec kNumberFont{kTimesFace, FontHeight(10)};

// The score the playhead runs over on the page: the played one where it is shown. The
// exercise played before an evaluation shows its place on the answer, its notes unseen.
const CMusicDoc* PlayheadScore(const CMusicDoc& answer, const CMusicDoc* exercise,
                               const CFrameState& state, bool* colourNotes) {
    *colourNotes = false;
    if (state.nPlayTick < 0) return nullptr;
    if (state.bPlayExercise) {
        if (state.bEvaluated && !state.bExerciseHidden && exercise) {
            *colourNotes = true;
            return exercise;
        }
        return &answer;
    }
    *colourNotes = true;
    return &answer;
}

// The label of a score at the left of a system, level with its first staff.
void DrawLabel(CCanvas& dc, const CMusicDoc& score, int index, int x, const char* text) {
    if (index < 0 || index >= score.GetMeasureCount()) return;
    const CMeasure* m = score.GetMeasure(index);
    if (m->GetSize() == 0) return;
    const int y = layout::SatAdd(m->m_nLoc[layout::LayoutSlot(score)].y,
                                 m->GetStaff(0)->m_nTop[layout::LayoutSlot(score)]);
    dc.SetTextColor(score.m_Colors[CColorSet::kText]);
    dc.TextOut(x, layout::SatAdd(y, 10), text);
}

// One system of a wrapped page, drawn with the origin at its offset.
// The error marks' places go to `placed` (the same for every system: marks are placed on the
// whole line, and each system draws those in its stretch).
void PaintSystem(CCanvas& dc, CMusicDoc& answer, CMusicDoc* exercise, const CFrameState& state,
                 const CSystemLayout& systems, const CSystem& sys,
                 std::vector<CPlacedMark>* placed) {
    const int band = systems.BandHeight();
    const int pageLeft = sys.nLineLeft - sys.nHeader;
    // The clip box comes in line coordinates; the band is 0 to its height.
    const CRect clip = state.rcClip;
    const int lineTop = 0;
    const int lineClipLeft = clip.left;
    const int lineClipRight = clip.right;
    CScoreLayoutPass(dc, answer, state.bModified).LayOut(sys.nFirst, sys.nLast);
    const bool showExercise = state.bEvaluated && !state.bExerciseHidden && exercise;
    if (showExercise) {
        if (state.crSourceBackground != state.crBackground && sys.nLast >= sys.nFirst) {
            const CMeasure* m0 = answer.GetMeasure(sys.nFirst);
            const int top =
                layout::SatAdd(m0->m_nLoc[layout::LayoutSlot(answer)].y,
                               layout::LastStaffTop(*m0, layout::LayoutSlot(answer)) + 100);
            dc.FillRect(CRect{lineClipLeft, top, lineClipRight, lineTop + band},
                        state.crSourceBackground);
        }
        CScoreLayoutPass(dc, *exercise, state.bModified).LayOut(sys.nFirst, sys.nLast);
    }
    const COLORREF oldText = dc.GetTextColor();
    const CFontSpec oldFont = dc.SelectFont(kNumberFont);
    // The number of the system's first measure, above its start.
    if (sys.nLast >= sys.nFirst) {
        const CMeasure* m0 = answer.GetMeasure(sys.nFirst);
        dc.SetTextColor(answer.m_Colors[CColorSet::kText]);
        dc.TextOut(pageLeft + 2, layout::SatAdd(m0->m_nLoc[layout::LayoutSlot(answer)].y, -18),
                   std::to_string(sys.nFirst + 1));
    }
    if (showExercise) {
        dc.SelectFont(kLabelFont);
        const int labelX = pageLeft - systems.LabelWidth();
        DrawLabel(dc, answer, sys.nFirst, labelX, kAnswerLabel);
        DrawLabel(dc, *exercise, sys.nFirst, labelX, kExerciseLabel);
    }
    dc.SelectFont(oldFont);
    dc.SetTextColor(oldText);
    {
        CScoreDrawer header(dc, answer);
        header.DrawSystemHeader(sys.nFirst, sys.nHeader);
        if (showExercise) CScoreDrawer(dc, *exercise).DrawSystemHeader(sys.nFirst, sys.nHeader);
    }
    // Measures, marks and the playhead stay inside the system's stretch of the line: what
    // reaches past its ends (ties, icons) belongs to the neighbouring systems.
    dc.SetClip(CRect{sys.nLineLeft, lineTop, sys.nLineRight + 2, lineTop + band});
    bool colourNotes = false;
    const CMusicDoc* played = PlayheadScore(answer, exercise, state, &colourNotes);
    CScoreDrawer drawer(dc, answer);
    drawer.SetTextRight(sys.nLineRight);
    if (played == &answer && colourNotes) drawer.SetPlayhead(state.nPlayTick, kPlayheadColor);
    drawer.DrawScore(sys.nFirst, sys.nLast);
    if (!state.bEvaluated && exercise) {
        if (state.bShowPivots) DrawPivotMarks(dc, *exercise, answer, sys.nFirst, sys.nLast);
        if (state.bShowPlaceholders) DrawPlaceholders(dc, *exercise, answer);
    }
    if (showExercise) {
        CScoreDrawer ex(dc, *exercise);
        ex.SetTextRight(sys.nLineRight);
        if (played == exercise) ex.SetPlayhead(state.nPlayTick, kPlayheadColor);
        ex.DrawScore(sys.nFirst, sys.nLast);
        *placed = DrawErrorMarks(dc, answer, answer.m_nLayoutSlot, state.marks, exercise);
    }
    if (played) {
        const int at = MeasureAtTime(*played, state.nPlayTick);
        if (at >= sys.nFirst && at <= sys.nLast)
            DrawPlayhead(dc, PlayheadRect(*played, state.nPlayTick));
    }
    dc.ResetClip();
}

void PaintWrapped(CCanvas& dc, CMusicDoc& answer, CMusicDoc* exercise, const CFrameState& state,
                  std::vector<CPlacedMark>* placed) {
    const CSystemLayout& systems = *state.pSystems;
    const CPoint base = state.ptOrigin;
    for (const CSystem& sys : systems.Systems()) {
        const long long top = sys.nTop;
        if (top >= state.rcClip.bottom || top + systems.BandHeight() <= state.rcClip.top) continue;
        if (sys.nLast < sys.nFirst) continue;
        dc.SetViewportOrg(
            CPoint{layout::SatAdd(base.x, sys.ptOffset.x), layout::SatAdd(base.y, sys.ptOffset.y)});
        CFrameState local = state;
        local.rcClip =
            CRect{layout::SatAdd(state.rcClip.left, -static_cast<long long>(sys.ptOffset.x)),
                  layout::SatAdd(state.rcClip.top, -static_cast<long long>(sys.ptOffset.y)),
                  layout::SatAdd(state.rcClip.right, -static_cast<long long>(sys.ptOffset.x)),
                  layout::SatAdd(state.rcClip.bottom, -static_cast<long long>(sys.ptOffset.y))};
        PaintSystem(dc, answer, exercise, local, systems, sys, placed);
    }
}

}  // namespace

int LabelColumnWidth(CTextMeasure& measure) {
    const CFontSpec old = measure.SelectFont(kLabelFont);
    const int w =
        std::max(measure.GetTextExtent(kAnswerLabel).cx, measure.GetTextExtent(kExerciseLabel).cx);
    measure.SelectFont(old);
    return w + 24;
}

std::vector<CPlacedMark> PaintFrame(CCanvas& dc, CMusicDoc& answer, CMusicDoc* exercise,
                                    const CFrameState& state) {
    std::vector<CPlacedMark> placed;
    const CRect& rc = state.rcClip;
    if (state.pSystems && state.pSystems->IsWrapped()) {
        const CPoint oldOrigin = dc.SetViewportOrg(state.ptOrigin);
        dc.FillRect(rc, state.crBackground);
        PaintWrapped(dc, answer, exercise, state, &placed);
        dc.SetViewportOrg(oldOrigin);
        return placed;
    }
    const CPoint oldOrigin = dc.SetViewportOrg(state.ptOrigin);
    dc.FillRect(rc, state.crBackground);
    int first = 0, last = answer.GetMeasureCount() - 1;
    if (!state.bEvaluated) VisibleMeasures(answer, rc, &first, &last);
    CScoreLayoutPass(dc, answer, state.bModified).LayOut(first, last);
    bool colourNotes = false;
    const CMusicDoc* played = PlayheadScore(answer, exercise, state, &colourNotes);
    {
        CScoreDrawer drawer(dc, answer);
        if (played == &answer && colourNotes) drawer.SetPlayhead(state.nPlayTick, kPlayheadColor);
        drawer.DrawScore(first, last);
    }
    if (!state.bEvaluated && exercise) {
        if (state.bShowPivots) DrawPivotMarks(dc, *exercise, answer, first, last);
        if (state.bShowPlaceholders) DrawPlaceholders(dc, *exercise, answer);
    }
    if (state.bEvaluated && !state.bExerciseHidden && exercise) {
        if (state.crSourceBackground != state.crBackground && answer.GetMeasureCount() > 0) {
            const int slot = layout::LayoutSlot(answer);
            const CMeasure* m0 = answer.GetMeasure(0);
            const int top = layout::SatAdd(layout::SatAdd(rc.top, m0->m_nLoc[slot].y),
                                           layout::LastStaffTop(*m0, slot) + 100);
            dc.FillRect(CRect{rc.left, top, rc.right, rc.bottom}, state.crSourceBackground);
        }
        CScoreLayoutPass(dc, *exercise, state.bModified).LayOutAll();
        CScoreDrawer ex(dc, *exercise);
        if (played == exercise) ex.SetPlayhead(state.nPlayTick, kPlayheadColor);
        ex.DrawScore(0, exercise->GetMeasureCount() - 1);
        placed = DrawErrorMarks(dc, answer, answer.m_nLayoutSlot, state.marks, exercise);
    }
    if (played) DrawPlayhead(dc, PlayheadRect(*played, state.nPlayTick));
    dc.SetViewportOrg(oldOrigin);
    return placed;
}
