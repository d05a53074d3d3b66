// Hit testing of the notation view: which measure, staff, line or space and time a
// point in score coordinates falls on.
#pragma once
#include "notation/Geometry.h"

class CMusicDoc;
class CMeasure;

// The rectangle in which a point hits a measure: its bounds, and in the first layout slot
// the whole height of the measure's column.
CRect MeasureHitRect(const CMeasure& measure, int slot);
// The index of the first measure whose hit rectangle holds the point, or -1.
int HitMeasure(const CMusicDoc& score, CPoint point);
// Moves the score's cursor to the measure, staff, staff position and chord under a point;
// nothing changes when the point is on no measure. Note positions are those of the last
// layout of the score.
void LocateCursor(CMusicDoc& score, CPoint point);
