// Painting one frame of the notation view: background, the answer score over the
// visible measures, pivot marks and placeholders, and after an evaluation the
// answer band, the exercise beneath and the error marks.
#pragma once
#include <vector>

#include "render/Canvas.h"
#include "render/MarkDrawing.h"

class CMusicDoc;
class CSystemLayout;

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
    // The systems of a wrapped page (null: the single line). With systems, the clip box and
    // the origin are in page coordinates.
    const CSystemLayout* pSystems = nullptr;
    // The playhead: its time in ticks from the start of the score (negative: none) and
    // whether the exercise plays (else the answer).
    long long nPlayTick = -1;
    bool bPlayExercise = false;
};

// Texts of the labels at the left of a wrapped evaluation.
inline constexpr const char* kAnswerLabel = "Your answer";
inline constexpr const char* kExerciseLabel = "Exercise";
// Room for the labels at the left of every system of a wrapped evaluation.
int LabelColumnWidth(CTextMeasure& measure);

// The first and last answer measure whose strip meets the clip box; all when none does.
void VisibleMeasures(const CMusicDoc& answer, const CRect& clip, int* first, int* last);
// Paints one frame onto an off-screen canvas whose client area is the clip box. The scores
// are laid out first, measured with the canvas's fonts. Returns where the error marks went.
std::vector<CPlacedMark> PaintFrame(CCanvas& dc, CMusicDoc& answer, CMusicDoc* exercise,
                                    const CFrameState& state);
