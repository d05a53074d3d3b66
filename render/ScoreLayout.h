// Score layout: measure rectangles, extent, vertical positions by clef,
// horizontal positions from time, and the placement of the exercise after an evaluation.
#pragma once
#include <string>

#include "notation/Geometry.h"

class CMusicDoc;
class CMeasure;
class CStaff;

namespace layout {

// Units between two staff lines and per staff position.
inline constexpr int kLineSpacing = 8;
inline constexpr int kStepHeight = 4;
// First measure's x, room after the last measure, the exercise's drop below the answer.
inline constexpr int kFirstMeasureX = 24;
inline constexpr int kExtentRightRoom = 74;
inline constexpr int kExerciseDrop = 140;
// The harmony line below the last staff's top.
inline constexpr int kHarmonyLine = 64;

// Coordinates inside a measure are kept within this distance of its corner, so damaged
// values cannot overflow the drawing arithmetic.
inline constexpr int kCoordLimit = 1 << 20;
// A value clamped to the coordinate limit.
int ClampCoord(long long v);
// a + b, saturated to the 32-bit range.
int SatAdd(long long a, long long b);

// The score's layout slot (which of each measure's stored positions is in use), clamped to
// the slots a measure has, so a damaged value cannot index past them.
int LayoutSlot(const CMusicDoc& score);
// One glyph of the music font as the text a canvas draws or measures.
inline std::string GlyphText(unsigned char glyph) {
    return std::string(1, static_cast<char>(glyph));
}

// Bounding rectangle of a measure in a slot as the layout defines it.
CRect MeasureBounds(const CMeasure& measure, int slot);
// Width (largest right + 74) and height (largest bottom) of a score.
CPoint GetExtent(const CMusicDoc& score);
// Moves every measure that has staffs down by its last staff's top + 140 and recomputes its bounds.
void PlaceExerciseBelow(CMusicDoc& exercise);

// Middle-C offset in steps of the staff's first clef (treble when it has none).
int StaffClefOffset(const CStaff& staff);
// Staff position of the middle line for a clef offset.
inline int MiddleLinePos(int clefOffset) {
    return 4 - 2 * clefOffset;
}
// y of a staff position below the staff's top line; saturates for huge positions.
int PosToY(int pos, int clefOffset);
// x of an element at a time in a measure of a width and length, with left margin d.
int TimeToX(long long time, int width, int margin, int length, int bias = 2);
// The staff's top offset in a slot of the measure's last staff, 0 without staffs.
int LastStaffTop(const CMeasure& measure, int slot);

}  // namespace layout
