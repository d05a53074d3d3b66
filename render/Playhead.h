// Where the playhead stands in a laid-out score: the measure that holds a time and the
// bar drawn across its staffs at that time.
#pragma once
#include "render/Canvas.h"

class CMusicDoc;

// The colour of the playhead and of the notes sounding under it.
inline constexpr COLORREF kPlayheadColor = RGB(0, 140, 230);
// The colour of the notes that differ from the exercise while a comparison plays them: the
// red of the error marks.
inline constexpr COLORREF kDifferingColor = RGB(220, 20, 20);
// Width of the playhead bar.
inline constexpr int kPlayheadWidth = 2;

// The measure that holds a time in ticks from the start of the score, or -1.
int MeasureAtTime(const CMusicDoc& score, long long tick);
// The bar of the playhead at a time, in the score's line coordinates, across the measure's
// staffs; empty when no measure holds the time. The time's x follows the laid-out margin
// of the measure, as its notes do.
CRect PlayheadRect(const CMusicDoc& score, long long tick);
// Draws the playhead bar.
void DrawPlayhead(CCanvas& dc, const CRect& bar);
