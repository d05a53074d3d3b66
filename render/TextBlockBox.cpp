// The box of a text block.
#include "render/TextBlockBox.h"

#include "notation/Measure.h"
#include "notation/Tempo.h"
#include "notation/TextBlock.h"
#include "render/Glyphs.h"
#include "render/ScoreLayout.h"

// Computes a text block's box from its location, adding the measured text size when it sizes
// itself and otherwise shifting its stored rectangle by that location.
CRect TextBlockBox(CTextMeasure& measure, const CTextBlock& tb, const CMeasure& owner) {
    const CFontSpec old =
        measure.SelectFont(CFontSpec{kArialFace, FontHeight(10, measure.LogPixelsY())});
    const int x = layout::ClampCoord(tb.m_Loc.x);
    const CRect area{layout::ClampCoord(tb.m_Rect.left), layout::ClampCoord(tb.m_Rect.top),
                     layout::ClampCoord(tb.m_Rect.right), layout::ClampCoord(tb.m_Rect.bottom)};
    int y = layout::ClampCoord(tb.m_Loc.y) - (tb.m_bAutoLoc ? 36 : 0);
    bool onTempo = false;
    for (POSITION p = owner.m_pTempoTrack->GetHeadPosition(); p && !onTempo; p = p->pNext)
        onTempo = static_cast<const CTempo*>(p->pObject)->m_nAbsTime == tb.m_nAbsTime;
    if (tb.m_bAutoLoc && onTempo) {
        // The distance from y to the box's bottom. A text 15 high with an enclosure, placed at 0,
        // moves from -36 up by 15 + 2 + 2 to -55, so it ends at -40, 4 above where it would have
        // started.
        const int below = tb.m_bAutoSize ? measure.GetTextExtent(tb.m_Text).cy : area.bottom;
        y -= below + (tb.m_nEncl != TextBox::None ? 2 : 0) + 2;
    }
    CRect rc;
    if (tb.m_bAutoSize) {
        const CSize ext = measure.GetTextExtent(tb.m_Text);
        rc = CRect{x, y, x + ext.cx, y + ext.cy};
    } else {
        rc = CRect{area.left + x, area.top + y, area.right + x, area.bottom + y};
    }
    measure.SelectFont(old);
    return rc;
}
