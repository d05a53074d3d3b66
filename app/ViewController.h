// CViewController: what the notation view does with the mouse — click to locate the
// cursor, Shift-click and rubber-band selections, Ctrl-drag moves, placeholder clicks —
// kept apart from the window so the command-line tool drives the same logic.
#pragma once
#include "notation/Geometry.h"

class CTesmaraDoc;
class CPageView;
struct CPageOptions;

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

// Builds the page the view shows from the document as it stands: its answer, its exercise,
// whether an evaluation is shown and with which marks. The window and the edit tool build it
// alike, so a script's clicks land where the window's do.
void BuildPage(CPageView& page, const CTesmaraDoc& doc, const CPageOptions& options);
