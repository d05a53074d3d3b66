// The notation view: painting, caret, mouse and keys.
#include "gui/TesmaraView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "app/TesmaraApp.h"
#include "app/TesmaraDoc.h"
#include "gui/Accelerators.h"
#include "platform/QtCanvas.h"
#include "render/FramePainter.h"
#include "render/ScoreLayout.h"

namespace {
// Room below the last staff for the two lines of analysis symbols.
constexpr int kAnalysisRoom = 64;
// The caret: a solid block 8 wide and 7 high.
constexpr int kCaretWidth = 8, kCaretHeight = 7;
}  // namespace

CTesmaraView::CTesmaraView(CTesmaraDoc& doc, CTesmaraApp& app, QWidget* parent)
    : QAbstractScrollArea(parent), m_Doc(doc), m_App(app), m_Ctl(doc) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is painted here
    viewport()->setCursor(Qt::ArrowCursor);
    setFrameShape(QFrame::StyledPanel);
    const int flash = QApplication::cursorFlashTime();
    m_Blink.setInterval(flash > 0 ? flash / 2 : 500);
    connect(&m_Blink, &QTimer::timeout, this, [this] {
        m_bBlinkOn = !m_bBlinkOn;
        const QPoint c = CaretPoint();
        viewport()->update(QRect(c, QSize(kCaretWidth, kCaretHeight)));
    });
}

CPoint CTesmaraView::ToScore(QPoint p) const {
    return CPoint{p.x() + horizontalScrollBar()->value(), p.y() + verticalScrollBar()->value()};
}

QPoint CTesmaraView::ToWindow(CPoint p) const {
    return QPoint(p.x - horizontalScrollBar()->value(), p.y - verticalScrollBar()->value());
}

QPoint CTesmaraView::CaretPoint() const {
    return ToWindow(m_Doc.m_pAnswer->m_Cursor.m_ptCaret);
}

bool CTesmaraView::IsCaretShown() const {
    return hasFocus() && m_Ctl.m_rcSelect.IsEmpty() && m_Doc.m_pAnswer->m_Cursor.m_pMeasure;
}

void CTesmaraView::OnUpdate() {
    m_bStale = true;
    UpdateScrollRange();
    viewport()->update();
}

void CTesmaraView::UpdateScrollRange() {
    CPoint extent = layout::GetExtent(*m_Doc.m_pAnswer);
    // Doubled while an evaluation is shown; more when the exercise beneath stands lower
    // (its analysis lines come below its last staff, as the answer's do).
    if (m_Doc.m_bEvaluated)
        extent.y = std::max(layout::SatAdd(extent.y, extent.y),
                            layout::SatAdd(layout::GetExtent(*m_Doc.m_pExercise).y, 48));
    const int width = std::max(0, extent.x);
    const int height = std::max(0, layout::SatAdd(extent.y, kAnalysisRoom));
    const QSize page = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, width - page.width()));
    horizontalScrollBar()->setPageStep(page.width());
    horizontalScrollBar()->setSingleStep(std::max(1, page.width() / 10));
    verticalScrollBar()->setRange(0, std::max(0, height - page.height()));
    verticalScrollBar()->setPageStep(page.height());
    verticalScrollBar()->setSingleStep(std::max(1, page.height() / 10));
}

void CTesmaraView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
}

void CTesmaraView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    CMusicDoc& answer = *m_Doc.m_pAnswer;
    const int sx = horizontalScrollBar()->value(), sy = verticalScrollBar()->value();
    const QSize size = viewport()->size();
    CFrameState state;
    state.rcClip = CRect{sx, sy, sx + size.width(), sy + size.height()};
    state.ptOrigin = CPoint{-sx, -sy};
    state.crBackground = m_App.m_Colors[CColorSet::kBackground];
    state.crSourceBackground = m_App.m_SourceColors[CColorSet::kBackground];
    state.bEvaluated = m_Doc.m_bEvaluated != 0;
    state.bExerciseHidden = m_Doc.m_bExerciseHidden != 0;
    state.bShowPivots = m_Doc.m_bShowPivots != 0;
    state.bShowPlaceholders = m_Doc.m_bShowPlaceholders != 0;
    state.bModified = true;
    if (state.bEvaluated)
        for (const CErrorMark& mark : m_Doc.m_Evaluator.m_Errors)
            state.marks.push_back({mark.m_pObject, mark.m_nKind});
    {
        CQtCanvas canvas(painter);
        PaintFrame(canvas, answer, m_Doc.m_pExercise.get(), state);
    }
    m_bStale = false;

    // Selection, rubber band and caret over the picture.
    // A selection the document made (Select All) is shown like one the mouse made.
    if (!answer.m_Cursor.HasSelection())
        m_Ctl.m_rcSelect.SetEmpty();
    else if (m_Ctl.m_rcSelect.IsEmpty() && !m_Ctl.m_bCaptured)
        m_Ctl.m_rcSelect = answer.m_Cursor.m_rcSelect;
    m_Doc.SyncExerciseCursor();
    answer.m_Cursor.UpdateCaret();
    auto toRect = [this](const CRect& rc) {
        return QRect(ToWindow(CPoint{rc.left, rc.top}), ToWindow(CPoint{rc.right, rc.bottom}))
            .adjusted(0, 0, -1, -1);
    };
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    if (!m_Ctl.m_rcSelect.IsEmpty() && hasFocus())
        painter.fillRect(toRect(m_Ctl.m_rcSelect), Qt::white);
    if (IsCaretShown() && m_bBlinkOn)
        painter.fillRect(QRect(CaretPoint(), QSize(kCaretWidth, kCaretHeight)), Qt::white);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const CRect drag = m_Ctl.DragRect();
    m_rcDrawnDrag = drag;
    if (!drag.IsEmpty()) {
        QPen pen(Qt::black, 1, Qt::DotLine);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(toRect(drag));
    }
    if (answer.m_bChanged) {
        answer.m_bChanged = 0;
        m_bScrollPending = true;
    }
    if (m_bScrollPending) {
        m_bScrollPending = false;
        // Scrolling repaints; it waits until this paint is over.
        QTimer::singleShot(0, this, [this] { ScrollCaretIntoView(); });
    }
    ++m_nPaints;
    if (m_Painted) m_Painted();
}

void CTesmaraView::ScrollCaretIntoViewSoon() {
    m_bScrollPending = true;
    viewport()->update();
}

void CTesmaraView::ScrollCaretIntoView() {
    const QRect r = viewport()->rect().adjusted(24, 24, -24, -24);
    if (r.width() <= 0 || r.height() <= 0) return;
    const QPoint c = CaretPoint();
    int h = horizontalScrollBar()->value(), v = verticalScrollBar()->value();
    if (c.x() > r.right())
        h += c.x() + r.width() / 2 - r.right();
    else if (c.x() < r.left())
        h += c.x() - r.width() / 2 - r.left();
    if (c.y() > r.bottom())
        v += c.y() + r.height() / 2 - r.bottom();
    else if (c.y() < r.top())
        v += c.y() - r.height() / 2 - r.top();
    horizontalScrollBar()->setValue(std::max(0, h));
    verticalScrollBar()->setValue(std::max(0, v));
}

void CTesmaraView::RestartBlink() {
    m_bBlinkOn = true;
    if (hasFocus())
        m_Blink.start();
    else
        m_Blink.stop();
}

void CTesmaraView::LayOutIfStale() {
    // Clicks hit the positions the last paint computed; a change not painted yet is laid out now.
    if (m_bStale) {
        LayOutScore(*m_Doc.m_pAnswer);
        m_bStale = false;
    }
}

void CTesmaraView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_bLeftDown = true;
    setFocus(Qt::MouseFocusReason);
    LayOutIfStale();
    const bool hadSelection = !m_Ctl.m_rcSelect.IsEmpty();
    m_Ctl.LButtonDown(ToScore(event->position().toPoint()),
                      event->modifiers() & Qt::ControlModifier,
                      event->modifiers() & Qt::ShiftModifier);
    if (hadSelection || !m_Ctl.m_rcSelect.IsEmpty()) viewport()->update();
    if (m_CursorMoved) m_CursorMoved();
}

void CTesmaraView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || !m_Ctl.m_bCaptured) return;
    const CPoint p = ToScore(event->position().toPoint());
    const bool ctrlDrag = m_Ctl.m_bCtrlDrag;
    m_Ctl.MouseMove(p);
    if (ctrlDrag) {
        // A Ctrl-drag moved the note: the document redrew itself.
        if (m_CursorMoved) m_CursorMoved();
        return;
    }
    const CRect drag = m_Ctl.DragRect();
    QRect dirty = QRect(ToWindow({drag.left, drag.top}), ToWindow({drag.right, drag.bottom}));
    const CRect& old = m_rcDrawnDrag;
    dirty |= QRect(ToWindow({old.left, old.top}), ToWindow({old.right, old.bottom}));
    viewport()->update(dirty.adjusted(-2, -2, 2, 2));
}

void CTesmaraView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    // A release whose press went elsewhere (it closed the splash, or ended a menu) is no
    // click on the score.
    if (!m_bLeftDown) return;
    m_bLeftDown = false;
    m_Ctl.LButtonUp(ToScore(event->position().toPoint()));
    m_rcDrawnDrag.SetEmpty();
    RestartBlink();
    // The whole view: the rubber band goes, a selection or the caret appears, and a new
    // current staff may be drawn in its own colour.
    viewport()->update();
    if (m_CursorMoved) m_CursorMoved();
}

void CTesmaraView::keyPressEvent(QKeyEvent* event) {
    int id = ViewKeyCommand(*event);
    if (id == 0) id = NoteCommandOfKey(*event);
    if (id == 0 || !m_RunCommand) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
    m_RunCommand(id);
    RestartBlink();
    ScrollCaretIntoViewSoon();
}

void CTesmaraView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    if (!m_Ctl.m_rcSelect.IsEmpty()) m_Doc.SetSelection(m_Ctl.m_rcSelect);
    RestartBlink();
    viewport()->update();
}

void CTesmaraView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    // Menus and dialogs opened by a command keep the selection it works on; the focus
    // moving to another pane of the window lets it go.
    const Qt::FocusReason why = event->reason();
    if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason &&
        !m_Ctl.m_rcSelect.IsEmpty())
        m_Doc.SetSelection(CRect{});
    m_Blink.stop();
    viewport()->update();
}

void CTesmaraView::contextMenuEvent(QContextMenuEvent* event) {
    if (m_Doc.m_pAnswer->GetMeasureCount() == 0 || !m_ContextMenu) return;
    if (QMenu* menu = m_ContextMenu()) menu->exec(event->globalPos());
}
