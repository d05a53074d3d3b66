// Icons drawn over the scores: error marks of an evaluation, pivot marks and
// harmony placeholders.
#pragma once
#include <vector>

#include "render/Canvas.h"

class CMusicDoc;
class CNoteObject;
class CHarmony;
class CMeasure;
class CSystemLayout;

// One error mark as the drawing needs it: the marked note or harmony symbol and the
// error kind (0 pitch, 1 rhythm, 2 other, 3 root, 4 inversion, 5 key).
struct CMarkRef {
    const CNoteObject* pObject = nullptr;
    int nKind = 0;
};

// Where an error mark is drawn: its icon's box and the visible tag inside it, in score
// coordinates, and the mark's index in the list it was placed from.
struct CPlacedMark {
    size_t nIndex = 0;
    int nKind = 0;
    int nIcon = 0;
    CRect rcIcon;
    CRect rcTag;
};

// Icon and horizontal offset of an error kind; false for an unknown kind.
bool ErrorMarkIcon(int kind, int* icon, int* offset);
// The visible tag of an error icon, relative to the icon's top-left corner.
CRect ErrorTagBox(int icon);
// Places the error icons on the student's score at the places of the marked objects. A
// mark whose tag would cover a notehead, an accidental or a text block of either score, or
// a mark placed before it, moves up or down (and a little aside) to the nearest free place.
// On a wrapped page only what stands in the mark's own system counts. Placing stops at a
// harmony mark whose measure has no staff.
std::vector<CPlacedMark> PlaceErrorMarks(CTextMeasure& measure, const CMusicDoc& student,
                                         const CMusicDoc* exercise, int slot,
                                         const std::vector<CMarkRef>& marks,
                                         const CSystemLayout* systems = nullptr);
// Draws error icons at their places.
void DrawPlacedMarks(CCanvas& dc, const std::vector<CPlacedMark>& placed);
// Draws the error icons where PlaceErrorMarks puts them; returns the places.
std::vector<CPlacedMark> DrawErrorMarks(CCanvas& dc, const CMusicDoc& student, int slot,
                                        const std::vector<CMarkRef>& marks,
                                        const CMusicDoc* exercise = nullptr);
// The index of the topmost placed mark whose tag holds a point, or -1.
int MarkAtPoint(const std::vector<CPlacedMark>& placed, CPoint point);
// Draws icon 185 under every exercise symbol whose text has a "p", for measures first..last.
void DrawPivotMarks(CCanvas& dc, const CMusicDoc& exercise, const CMusicDoc& answer, int first,
                    int last);
// Draws icon 192 at every place where the exercise has a harmony symbol.
// Where a harmony placeholder of an exercise symbol stands in its measure: 2 right of the
// symbol, 48 below the measure's last staff top.
CPoint PlaceholderLoc(const CHarmony& symbol, const CMeasure& measure, const CMeasure* twin,
                      int slot);
void DrawPlaceholders(CCanvas& dc, const CMusicDoc& exercise, const CMusicDoc& answer);
// The same for measures first..last.
void DrawPlaceholders(CCanvas& dc, const CMusicDoc& exercise, const CMusicDoc& answer, int first,
                      int last);
