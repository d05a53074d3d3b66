// Painting one frame of the notation view: background, the answer score over the
// visible measures, pivot marks and placeholders, and after an evaluation the
// answer band, the exercise beneath and the error marks.
#pragma once
#include <vector>

#include "render/Canvas.h"
#include "render/MarkDrawing.h"

class CMusicDoc;

// What the view knows when it paints.
struct CFrameState {
    CRect rcClip;     // the visible part in score coordinates (L, T, R, B)
    CPoint ptOrigin;  // viewport origin of the surface (minus the scroll position)
    COLORREF crBackground = RGB(255, 255, 255);
    COLORREF crSourceBackground = RGB(255, 255, 255);
    bool bEvaluated = false;
    bool bExerciseHidden = false;
    bool bShowPivots = false;
    bool bShowPlaceholders = false;
    bool bModified = true;        // the document is modified: positions are laid out again
    std::vector<CMarkRef> marks;  // the evaluation's error marks
};

// The first and last answer measure whose strip meets the clip box; all when none does.
void VisibleMeasures(const CMusicDoc& answer, const CRect& clip, int* first, int* last);
// Paints one frame onto an off-screen canvas whose client area is the clip box. The scores
// are laid out first, measured with the canvas's fonts. Returns where the error marks went.
std::vector<CPlacedMark> PaintFrame(CCanvas& dc, CMusicDoc& answer, CMusicDoc* exercise,
                                    const CFrameState& state);
