// CViewController: what the notation view does with the mouse — click to locate the
// cursor, Shift-click and rubber-band selections, Ctrl-drag moves, placeholder clicks —
// kept apart from the window so the command-line tool drives the same logic.
#pragma once
#include "notation/Geometry.h"

class CTesmaraDoc;
class CMusicDoc;
class CSystemLayout;

class CViewController {
  public:
    explicit CViewController(CTesmaraDoc& doc) : m_Doc(doc) {}

    // Left button pressed at a point in score coordinates.
    void LButtonDown(CPoint point, bool ctrl, bool shift);
    // Mouse moved while the button is held.
    void MouseMove(CPoint point);
    // Left button released.
    void LButtonUp(CPoint point);
    // The rubber band being dragged (empty when none).
    CRect DragRect() const;

    CRect m_rcSelect;
    CPoint m_ptAnchor;
    CPoint m_ptDrag;
    bool m_bCtrlDrag = false;
    bool m_bCaptured = false;

  private:
    CTesmaraDoc& m_Doc;
};

// Lays out the positions of a score (notes, marks, margins) as the view's painting does
// before the user can click on it, with fixed font metrics.
void LayOutScore(CMusicDoc& score);

// Lays out the page the view shows: the answer's measures wrapped into systems no wider
// than a width in score units, or its single line. The view and the edit tool share it, so a
// script's clicks land where the window's would (at actual size). The header widths use
// fixed font metrics: the page does not depend on the screen's fonts.
void LayOutPage(CSystemLayout& systems, const CTesmaraDoc& doc, int width, bool wrap);
