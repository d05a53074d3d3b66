// CViewController: mouse handling of the notation view.
#include "app/ViewController.h"

#include <cstdlib>

#include "app/CommandTable.h"
#include "app/TesmaraDoc.h"
#include "render/HitTest.h"
#include "render/PageView.h"

// Turns button presses, moves and releases into selection and cursor changes on the document. A
// press without Shift, or with Ctrl, records an anchor and sets m_bCaptured, and moves then either
// stretch the band or, with Ctrl, send move commands. The release applies the band as a selection,
// and if the cursor holds none afterwards it goes to the release point. BuildPage separately
// gathers the document's state for drawing.
void CViewController::LButtonDown(CPoint point, bool ctrl, bool shift) {
    CEditCursor& cursor = m_Doc.m_pAnswer->m_Cursor;
    if (!cursor.HasSelection()) m_rcSelect.SetEmpty();
    m_bCtrlDrag = ctrl;
    if (!m_rcSelect.IsEmpty()) {
        m_rcSelect.SetEmpty();
        m_Doc.SetSelection(CRect{});
    }
    // The anchor stays where the last press or Ctrl-drag step left it, so repeated Shift-clicks
    // extend from one point.
    if (shift && !ctrl) {
        m_rcSelect = CRect::FromPoints(m_ptAnchor, point);
        m_Doc.SetSelection(m_rcSelect);  // the exercise's cursor shares the selection
        return;
    }
    m_ptAnchor = point;
    m_ptDrag = point;
    m_bCaptured = true;
    m_Doc.SetSelection(CRect{});
    if (ctrl) {
        // A Ctrl-drag moves the note under the mouse: the cursor goes onto it first.
        const int staffBefore = cursor.StaffIndex();
        LocateCursor(*m_Doc.m_pAnswer, point);
        m_Doc.OnCursorMoved(staffBefore);
        m_Doc.FindCommandNote();
        m_Doc.SyncExerciseCursor();
    }
}

void CViewController::MouseMove(CPoint point) {
    if (!m_bCaptured) return;
    if (!m_bCtrlDrag) {
        m_ptDrag = point;
        return;
    }
    const int dy = point.y - m_ptAnchor.y;
    // Each step needs more than 3 units of vertical travel: from y 100, 97 does nothing, while 96
    // sends ID_MOVE_UP and becomes the new anchor.
    if (std::abs(dy) > 3 && m_Doc.m_pAnswer->m_Cursor.m_pNote) {
        m_Doc.OnCommand(dy < 0 ? ID_MOVE_UP : ID_MOVE_DOWN);
        m_ptAnchor = point;
    }
}

CRect CViewController::DragRect() const {
    return m_bCaptured && !m_bCtrlDrag ? CRect::FromPoints(m_ptAnchor, m_ptDrag) : CRect{};
}

void CViewController::LButtonUp(CPoint point) {
    if (m_bCaptured && !m_bCtrlDrag) {
        m_rcSelect = CRect::FromPoints(m_ptAnchor, m_ptDrag);
        m_Doc.SetSelection(m_rcSelect);
    }
    m_bCaptured = false;
    CMusicDoc& answer = *m_Doc.m_pAnswer;
    // Tested after SetSelection, so a band that selected nothing counts as a click.
    if (answer.m_Cursor.HasSelection()) return;
    // A plain click: the cursor goes to the point.
    m_rcSelect.SetEmpty();
    // Read before LocateCursor, which can change the staff.
    const int staffBefore = answer.m_Cursor.StaffIndex();
    LocateCursor(answer, point);
    m_Doc.OnCursorMoved(staffBefore);
    m_Doc.SyncExerciseCursor();
    if (!m_Doc.m_bEvaluated && m_Doc.m_bShowPlaceholders) m_Doc.ClickPlaceholder(point);
}

void BuildPage(CPageView& page, const CTesmaraDoc& doc, const CPageOptions& options) {
    CPageContent content;
    content.pAnswer = doc.m_pAnswer.get();
    content.pExercise = doc.m_pExercise.get();
    content.bEvaluated = doc.m_bEvaluated != 0;
    content.bExerciseHidden = doc.m_bExerciseHidden != 0;
    // Marks are copied only while an evaluation is shown.
    if (content.bEvaluated)
        for (const CErrorMark& mark : doc.m_Evaluator.m_Errors)
            content.marks.push_back({mark.m_pObject, mark.m_nKind});
    page.Build(content, options);
}
