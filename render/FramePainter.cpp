// One frame of the view, drawn off-screen from the built page.
#include "render/FramePainter.h"

#include <algorithm>

#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"
#include "render/PageView.h"
#include "render/Playhead.h"
#include "render/ScoreDrawer.h"
#include "render/ScoreLayout.h"
#include "render/SystemLayout.h"

// Finds the run of measures that overlap the clip box from left to right. It reads the places the
// measures already have, since PaintFrame calls it before laying out the answer. A measure that
// only touches the edge of the box does not count.
void VisibleMeasures(const CMusicDoc& answer, const CRect& clip, int* first, int* last) {
    const int count = answer.GetMeasureCount();
    const int slot = layout::LayoutSlot(answer);
    *first = -1;
    *last = -1;
    for (int i = 0; i < count; ++i) {
        const CMeasure* m = answer.GetMeasure(i);
        // Held as long long so that adding the width cannot overflow for a measure placed near the
        // int limit.
        const long long x = m->m_nLoc[slot].x;
        const bool visible = x < clip.right && x + m->m_nWidth[slot] > clip.left && clip.bottom > 0;
        if (visible) {
            if (*first < 0) *first = i;
            *last = i;
        } else if (*first >= 0) {
            // The measures are taken to run from left to right, so the first one outside the box
            // after a visible one ends the search.
            break;
        }
    }
    // When nothing overlaps, the whole score is the answer. For an empty score that is 0 to -1, a
    // range that holds no measure.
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
const CMusicDoc* PlayheadScore(const CPageView& page, const CFrameState& state, bool* colourNotes) {
    *colourNotes = false;
    if (state.nPlayTick < 0) return nullptr;
    if (state.bPlayExercise) {
        if (page.ShowsExercise()) {
            *colourNotes = true;
            return page.Exercise();
        }
        return page.Answer();
    }
    *colourNotes = true;
    return page.Answer();
}

// The label of a score at the left of a system, level with its first staff.
void DrawLabel(CCanvas& dc, const CMusicDoc& score, int index, int x, const char* text) {
    // The index comes from the answer's systems, so an exercise with fewer measures may have no
    // such measure; its label is then left out.
    if (index < 0 || index >= score.GetMeasureCount()) return;
    const CMeasure* m = score.GetMeasure(index);
    if (m->GetSize() == 0) return;
    const int y = layout::SatAdd(m->m_nLoc[layout::LayoutSlot(score)].y,
                                 m->GetStaff(0)->m_nTop[layout::LayoutSlot(score)]);
    dc.SetTextColor(score.m_Colors[CColorSet::kText]);
    dc.TextOut(x, layout::SatAdd(y, 10), text);
}

// The error marks whose icons reach into a stretch of the line.
void DrawMarksBetween(CCanvas& dc, const std::vector<CPlacedMark>& marks, long long left,
                      long long right) {
    for (const CPlacedMark& p : marks)
        if (p.rcIcon.right > left && p.rcIcon.left < right)
            dc.DrawIcon(p.rcIcon.left, p.rcIcon.top, p.nIcon);
}

// The measures of the answer (and the exercise beneath) from first to last, with what is
// drawn over them.
void PaintMeasures(CCanvas& dc, const CPageView& page, const CFrameState& state, int first,
                   int last, int textRight = 0) {
    const CMusicDoc& answer = *page.Answer();
    const CMusicDoc* exercise = page.Exercise();
    bool colourNotes = false;
    const CMusicDoc* played = PlayheadScore(page, state, &colourNotes);
    {
        CScoreDrawer drawer(dc, answer);
        drawer.SetTextRight(textRight);
        if (played == &answer && colourNotes) drawer.SetPlayhead(state.nPlayTick, kPlayheadColor);
        drawer.SetDiffering(&state.differing, kDifferingColor);
        drawer.DrawScore(first, last);
    }
    if (!page.IsEvaluated() && exercise) {
        if (state.bShowPivots) DrawPivotMarks(dc, *exercise, answer, first, last);
        if (state.bShowPlaceholders) DrawPlaceholders(dc, *exercise, answer, first, last);
    }
    if (page.ShowsExercise()) {
        CScoreDrawer ex(dc, *exercise);
        ex.SetTextRight(textRight);
        if (played == exercise) ex.SetPlayhead(state.nPlayTick, kPlayheadColor);
        ex.SetDiffering(&state.differing, kDifferingColor);
        ex.DrawScore(first, last);
    }
}

// One system of a wrapped page, drawn with the origin at its offset; the clip box comes in
// line coordinates.
void PaintSystem(CCanvas& dc, const CPageView& page, const CFrameState& state, int k) {
    const CSystemLayout& systems = page.Layout();
    const CSystem& sys = systems.Systems()[static_cast<size_t>(k)];
    const CMusicDoc& answer = *page.Answer();
    const CMusicDoc* exercise = page.Exercise();
    const int band = systems.BandHeight();
    const int pageLeft = sys.nLineLeft - sys.nHeader;
    const CRect clip = state.rcClip;
    const int lineTop = 0;
    const bool showExercise = page.ShowsExercise();
    if (showExercise && state.crSourceBackground != state.crBackground) {
        const CMeasure* m0 = answer.GetMeasure(sys.nFirst);
        const int top = layout::SatAdd(m0->m_nLoc[layout::LayoutSlot(answer)].y,
                                       layout::LastStaffTop(*m0, layout::LayoutSlot(answer)) + 100);
        dc.FillRect(CRect{clip.left, top, clip.right, lineTop + band}, state.crSourceBackground);
    }
    const COLORREF oldText = dc.GetTextColor();
    const CFontSpec oldFont = dc.SelectFont(kNumberFont);
    // The number of the system's first measure, above its start.
    {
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
    CScoreDrawer(dc, answer).DrawSystemHeader(sys.nFirst, sys.nHeader, sys.headers);
    if (showExercise)
        CScoreDrawer(dc, *exercise)
            .DrawSystemHeader(sys.nFirst, sys.nHeader, page.ExerciseHeaders(k));
    // Measures, marks and the playhead stay inside the system's stretch of the line: what
    // reaches past its ends (ties, icons) belongs to the neighbouring systems.
    const CRect stretch{sys.nLineLeft, lineTop, sys.nLineRight + 2, lineTop + band};
    dc.SetClip(stretch);
    // A text block too long for the system wraps within it.
    PaintMeasures(dc, page, state, sys.nFirst, sys.nLast, sys.nLineRight);
    if (showExercise) DrawMarksBetween(dc, page.Marks(), stretch.left, stretch.right);
    bool colourNotes = false;
    if (const CMusicDoc* played = PlayheadScore(page, state, &colourNotes)) {
        const int at = MeasureAtTime(*played, state.nPlayTick);
        if (at >= sys.nFirst && at <= sys.nLast)
            DrawPlayhead(dc, PlayheadRect(*played, state.nPlayTick));
    }
    dc.ResetClip();
}

void PaintWrapped(CCanvas& dc, const CPageView& page, const CFrameState& state) {
    const CSystemLayout& systems = page.Layout();
    const CPoint base = state.ptOrigin;
    const auto& all = systems.Systems();
    // Only the systems whose bands meet the clip box: a frame costs what it shows.
    const int firstShown = systems.SystemOfPageY(state.rcClip.top);
    for (int k = firstShown; k < static_cast<int>(all.size()); ++k) {
        const CSystem& sys = all[static_cast<size_t>(k)];
        const long long top = sys.nTop;
        if (top >= state.rcClip.bottom) break;
        if (top + systems.BandHeight() <= state.rcClip.top) continue;
        if (sys.nLast < sys.nFirst) continue;
        dc.SetViewportOrg(
            CPoint{layout::SatAdd(base.x, sys.ptOffset.x), layout::SatAdd(base.y, sys.ptOffset.y)});
        CFrameState local = state;
        local.rcClip =
            CRect{layout::SatAdd(state.rcClip.left, -static_cast<long long>(sys.ptOffset.x)),
                  layout::SatAdd(state.rcClip.top, -static_cast<long long>(sys.ptOffset.y)),
                  layout::SatAdd(state.rcClip.right, -static_cast<long long>(sys.ptOffset.x)),
                  layout::SatAdd(state.rcClip.bottom, -static_cast<long long>(sys.ptOffset.y))};
        PaintSystem(dc, page, local, k);
    }
}

}  // namespace

// The wider of the two labels counts, plus 24: widths of 50 and 60 give 84. The caller's font is
// selected again before returning.
int LabelColumnWidth(CTextMeasure& measure) {
    const CFontSpec old = measure.SelectFont(kLabelFont);
    const int w =
        std::max(measure.GetTextExtent(kAnswerLabel).cx, measure.GetTextExtent(kExerciseLabel).cx);
    measure.SelectFont(old);
    return w + 24;
}

void PaintFrame(CCanvas& dc, const CPageView& page, const CFrameState& state) {
    const CRect& rc = state.rcClip;
    const CPoint oldOrigin = dc.SetViewportOrg(state.ptOrigin);
    dc.FillRect(rc, state.crBackground);
    if (!page.Answer() || page.Answer()->GetMeasureCount() == 0) {
        dc.SetViewportOrg(oldOrigin);
        return;
    }
    if (page.IsWrapped()) {
        PaintWrapped(dc, page, state);
        dc.SetViewportOrg(oldOrigin);
        return;
    }
    const CMusicDoc& answer = *page.Answer();
    // The measures whose strip meets the clip box, of the answer and of the exercise beneath
    // it alike: the two share their measures' columns.
    int first = 0, last = answer.GetMeasureCount() - 1;
    VisibleMeasures(answer, rc, &first, &last);
    if (page.ShowsExercise() && state.crSourceBackground != state.crBackground) {
        const int slot = layout::LayoutSlot(answer);
        const CMeasure* m0 = answer.GetMeasure(0);
        const int top = layout::SatAdd(layout::SatAdd(rc.top, m0->m_nLoc[slot].y),
                                       layout::LastStaffTop(*m0, slot) + 100);
        dc.FillRect(CRect{rc.left, top, rc.right, rc.bottom}, state.crSourceBackground);
    }
    PaintMeasures(dc, page, state, first, last);
    if (page.ShowsExercise()) DrawMarksBetween(dc, page.Marks(), rc.left, rc.right);
    bool colourNotes = false;
    if (const CMusicDoc* played = PlayheadScore(page, state, &colourNotes))
        DrawPlayhead(dc, PlayheadRect(*played, state.nPlayTick));
    dc.SetViewportOrg(oldOrigin);
}
