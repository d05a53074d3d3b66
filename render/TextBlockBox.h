// Where a text block is drawn in its measure: the box its text takes, before the
// enclosure's frame is added around it.
#pragma once
#include "render/Canvas.h"

class CMeasure;
class CTextBlock;

// The text block's box relative to its measure's corner, measured in the text blocks'
// font (selected here and restored). A block placed automatically at the time of a tempo
// mark stands on top of the mark.
CRect TextBlockBox(CTextMeasure& measure, const CTextBlock& block, const CMeasure& owner);
