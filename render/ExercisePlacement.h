// Where the exercise stands beneath an evaluated answer: far enough down that nothing the
// exercise draws (its texts and tempo marks above the staffs, its high notes) covers what
// the answer draws (its low notes and the analysis lines below its staffs). The area a score
// reaches is worked out from its laid-out positions, not from a drawing of it.
#pragma once
#include "notation/Geometry.h"
#include "render/Canvas.h"

class CMusicDoc;

// The vertical reach (top and bottom, score coordinates) of everything a laid-out score
// draws: staffs with their headers, notes with stems, flags and beams, the marks above the
// staffs and the analysis lines below them. Every glyph counts with the whole height of its
// font on both sides of its point, so the reach holds the drawing. Empty for an empty score.
CRect LaidOutReach(CTextMeasure& measure, const CMusicDoc& score);
// Moves the exercise down as an evaluation shows it (each measure by its last staff's top
// + 140), and further when that would put anything of the exercise over what the answer
// draws. Both scores are laid out anew with the measure first.
void PlaceExerciseBelowAnswer(CTextMeasure& measure, CMusicDoc& exercise, CMusicDoc& answer);
