// Icons drawn over the scores: error marks of an evaluation, pivot marks and
// harmony placeholders.
#pragma once
#include <vector>

#include "render/Canvas.h"

class CMusicDoc;
class CNoteObject;
class CHarmony;
class CMeasure;

// One error mark as the drawing needs it: the marked note or harmony symbol and the
// error kind (0 pitch, 1 rhythm, 2 other, 3 root, 4 inversion, 5 key).
struct CMarkRef {
    const CNoteObject* pObject = nullptr;
    int nKind = 0;
};

// Icon and horizontal offset of an error kind; false for an unknown kind.
bool ErrorMarkIcon(int kind, int* icon, int* offset);
// Draws the error icons on the student's score at the places of the marked objects.
void DrawErrorMarks(CCanvas& dc, const CMusicDoc& student, int slot,
                    const std::vector<CMarkRef>& marks);
// Draws icon 185 under every exercise symbol whose text has a "p", for measures first..last.
void DrawPivotMarks(CCanvas& dc, const CMusicDoc& exercise, const CMusicDoc& answer, int first,
                    int last);
// Draws icon 192 at every place where the exercise has a harmony symbol.
// Where a harmony placeholder of an exercise symbol stands in its measure: 2 right of the
// symbol, 48 below the measure's last staff top.
CPoint PlaceholderLoc(const CHarmony& symbol, const CMeasure& measure, const CMeasure* twin,
                      int slot);
void DrawPlaceholders(CCanvas& dc, const CMusicDoc& exercise, const CMusicDoc& answer);
