// Painting one frame of the notation view from the page as built: background, the answer
// score over the visible measures, pivot marks and placeholders, and after an evaluation
// the answer band, the exercise beneath and the error marks. A frame lays nothing out and
// measures nothing: it draws what the page holds, only where the clip box reaches.
#pragma once
#include <vector>

#include "render/Canvas.h"
#include "render/MarkDrawing.h"

class CMusicDoc;
class CNote;
class CPageView;

// What the view knows when it paints, besides the page.
struct CFrameState {
    CRect rcClip;     // the visible part in page coordinates (L, T, R, B)
    CPoint ptOrigin;  // viewport origin of the surface (minus the scroll position)
    COLORREF crBackground = RGB(255, 255, 255);
    COLORREF crSourceBackground = RGB(255, 255, 255);
    bool bShowPivots = false;
    bool bShowPlaceholders = false;
    // The playhead: its time in ticks from the start of the score (negative: none) and
    // whether the exercise plays (else the answer).
    long long nPlayTick = -1;
    bool bPlayExercise = false;
    // While a comparison plays: the notes that differ, drawn in kDifferingColor while they
    // sound (not owned).
    std::vector<const CNote*> differing;
};

// Texts of the labels at the left of a wrapped evaluation.
inline constexpr const char* kAnswerLabel = "Your answer";
inline constexpr const char* kExerciseLabel = "Exercise";
// Room for the labels at the left of every system of a wrapped evaluation.
int LabelColumnWidth(CTextMeasure& measure);

// The first and last answer measure whose strip meets the clip box; all when none does.
void VisibleMeasures(const CMusicDoc& answer, const CRect& clip, int* first, int* last);
// Paints one frame of a built page onto an off-screen canvas whose client area is the clip
// box.
void PaintFrame(CCanvas& dc, const CPageView& page, const CFrameState& state);
