// The area a score's drawing covers, and the placement of the exercise beneath the
// answer after an evaluation so that nothing of the one covers the other.
#pragma once
#include "notation/Geometry.h"

class CMusicDoc;

// The rectangle (score coordinates) that the drawing of the whole score touches: staffs,
// notes, marks above the staffs and the analysis lines below them. Empty for an empty score.
// The score is laid out anew first, with fixed font metrics.
CRect DrawnExtent(CMusicDoc& score);
// Moves the exercise down as an evaluation shows it (each measure by its last staff's top
// + 140), and further when that would put anything of the exercise (its texts and tempo
// marks above the staffs) over what the answer draws (its analysis lines below the staffs).
void PlaceExerciseBelowAnswer(CMusicDoc& exercise, CMusicDoc& answer);
