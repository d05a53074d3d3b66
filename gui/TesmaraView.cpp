// The notation view: painting, caret, mouse and keys.
#include "gui/TesmaraView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/CommandTable.h"
#include "app/TesmaraApp.h"
#include "app/TesmaraDoc.h"
#include "evaluate/MarkDescription.h"
#include "gui/Accelerators.h"
#include "platform/QtCanvas.h"
#include "render/FramePainter.h"
#include "render/Playhead.h"
#include "render/ScoreLayout.h"

namespace {
// How often the playhead follows the playback (ms).
constexpr int kPlayheadInterval = 30;
// The caret: a solid block 8 wide and 7 high.
constexpr int kCaretWidth = 8, kCaretHeight = 7;
// How much of the highlight colour a selection lays over the notes (of 255).
constexpr int kSelectionAlpha = 70;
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
        viewport()->update(
            QRect(c, QSize(kCaretWidth, kCaretHeight) * m_dZoom).adjusted(-1, -1, 1, 1));
    });
    m_PlayTimer.setInterval(kPlayheadInterval);
    connect(&m_PlayTimer, &QTimer::timeout, this, [this] { UpdatePlayhead(); });
    m_PlayTimer.start();
}

CPoint CTesmaraView::PageOrigin() const {
    return CPoint{-static_cast<int>(std::floor(horizontalScrollBar()->value() / m_dZoom)),
                  -static_cast<int>(std::floor(verticalScrollBar()->value() / m_dZoom))};
}

CPoint CTesmaraView::ToScore(QPoint p) const {
    const CPoint o = PageOrigin();
    const CPoint page{static_cast<int>(std::floor(p.x() / m_dZoom)) - o.x,
                      static_cast<int>(std::floor(p.y() / m_dZoom)) - o.y};
    return m_Systems.ToLine(page);
}

QPoint CTesmaraView::ToWindow(CPoint p) const {
    const CPoint page = m_Systems.ToView(p);
    const CPoint o = PageOrigin();
    return QPoint(static_cast<int>(std::lround((static_cast<double>(page.x) + o.x) * m_dZoom)),
                  static_cast<int>(std::lround((static_cast<double>(page.y) + o.y) * m_dZoom)));
}

std::vector<QRect> CTesmaraView::WindowRects(const CRect& line) const {
    std::vector<QRect> rects;
    const CPoint o = PageOrigin();
    for (const CRect& rc : m_Systems.ToViewRects(line)) {
        auto at = [&](int x, int y) {
            return QPoint(static_cast<int>(std::lround((static_cast<double>(x) + o.x) * m_dZoom)),
                          static_cast<int>(std::lround((static_cast<double>(y) + o.y) * m_dZoom)));
        };
        rects.push_back(QRect(at(rc.left, rc.top), at(rc.right, rc.bottom)).adjusted(0, 0, -1, -1));
    }
    return rects;
}

QPoint CTesmaraView::CaretPoint() const {
    return ToWindow(m_Doc.m_pAnswer->m_Cursor.m_ptCaret);
}

bool CTesmaraView::IsCaretShown() const {
    return hasFocus() && m_Ctl.m_rcSelect.IsEmpty() && m_Doc.m_pAnswer->m_Cursor.m_pMeasure;
}

void CTesmaraView::OnUpdate() {
    m_bStale = true;
    const double oldZoom = m_dZoom;
    const bool oldWrapped = m_bWrapped;
    UpdateScrollRange();
    // A new zoom or layout keeps the caret in sight.
    if (m_dZoom != oldZoom || m_bWrapped != oldWrapped) ScrollCaretIntoViewSoon();
    viewport()->update();
}

void CTesmaraView::UpdateScrollRange() {
    m_dZoom = m_App.m_View.Scale();
    m_bWrapped = m_App.m_View.bWrapSystems;
    const QSize page = viewport()->size();
    // The page is as wide as the window shows at this zoom; the measures wrap within it.
    LayOutPage(m_Systems, m_Doc, static_cast<int>(page.width() / m_dZoom), m_bWrapped);
    const CPoint extent = m_Systems.Extent();
    const int width = static_cast<int>(std::min(std::ceil(extent.x * m_dZoom), 2.0e9));
    const int height = static_cast<int>(std::min(std::ceil(extent.y * m_dZoom), 2.0e9));
    horizontalScrollBar()->setRange(0, std::max(0, width - page.width()));
    horizontalScrollBar()->setPageStep(page.width());
    horizontalScrollBar()->setSingleStep(std::max(1, page.width() / 10));
    verticalScrollBar()->setRange(0, std::max(0, height - page.height()));
    verticalScrollBar()->setPageStep(page.height());
    verticalScrollBar()->setSingleStep(std::max(1, page.height() / 10));
}

QString CTesmaraView::MarkToolTipAt(QPoint window) const {
    if (!m_Doc.m_bEvaluated || !m_Doc.m_pExercise) return {};
    const int at = MarkAtPoint(m_PlacedMarks, ToScore(window));
    if (at < 0) return {};
    const size_t index = m_PlacedMarks[static_cast<size_t>(at)].nIndex;
    const auto& errors = m_Doc.m_Evaluator.m_Errors;
    if (index >= errors.size()) return {};
    return QString::fromStdString(DescribeMark(errors[index], *m_Doc.m_pExercise));
}

bool CTesmaraView::viewportEvent(QEvent* event) {
    // Tooltips come to the viewport, in its coordinates.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = MarkToolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CTesmaraView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A new width wraps the measures anew.
    UpdateScrollRange();
    viewport()->update();
}

void CTesmaraView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier) || !m_RunCommand) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    const int delta = event->angleDelta().y();
    if (delta != 0) m_RunCommand(delta > 0 ? ID_ZOOM_IN : ID_ZOOM_OUT);
}

QRect CTesmaraView::PlayheadWindowRect() const {
    if (m_nPlayTick < 0) return {};
    // The played exercise runs beneath the answer once it is shown; before, its place is
    // shown on the answer's measures.
    const bool exerciseShown = m_Doc.m_bEvaluated && !m_Doc.m_bExerciseHidden;
    const CMusicDoc& score =
        m_bPlayExercise && exerciseShown ? *m_Doc.m_pExercise : *m_Doc.m_pAnswer;
    const std::vector<QRect> rects = WindowRects(PlayheadRect(score, m_nPlayTick));
    return rects.empty() ? QRect() : rects.front();
}

void CTesmaraView::UpdatePlayhead() {
    double tick = -1;
    bool exercise = false;
    const bool playing = m_Doc.Playback().PlayheadTime(&tick, &exercise);
    const long long t = playing && tick >= 0 ? static_cast<long long>(tick) : -1;
    if (t == m_nPlayTick && exercise == m_bPlayExercise) return;
    m_nPlayTick = t;
    m_bPlayExercise = exercise;
    const QRect bar = PlayheadWindowRect();
    if (!bar.isEmpty()) {
        // The view turns the page when the playhead leaves it: the bar comes back a quarter
        // of the width from the left, its system at the top.
        const QRect r = viewport()->rect();
        int h = horizontalScrollBar()->value(), v = verticalScrollBar()->value();
        if (bar.right() > r.right() - 8 || bar.left() < 0) h += bar.left() - r.width() / 4;
        if (bar.bottom() > r.bottom() || bar.top() < 0)
            v += bar.top() - static_cast<int>(16 * m_dZoom);
        if (h != horizontalScrollBar()->value()) horizontalScrollBar()->setValue(std::max(0, h));
        if (v != verticalScrollBar()->value()) verticalScrollBar()->setValue(std::max(0, v));
    }
    // The notes under the playhead change colour: the whole view is painted again.
    viewport()->update();
}

void CTesmaraView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    CMusicDoc& answer = *m_Doc.m_pAnswer;
    const CPoint o = PageOrigin();
    const QSize size = viewport()->size();
    CFrameState state;
    state.rcClip = CRect{-o.x, -o.y, -o.x + static_cast<int>(std::ceil(size.width() / m_dZoom)) + 1,
                         -o.y + static_cast<int>(std::ceil(size.height() / m_dZoom)) + 1};
    state.ptOrigin = o;
    state.pSystems = &m_Systems;
    state.nPlayTick = m_nPlayTick;
    state.bPlayExercise = m_bPlayExercise;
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
        // The painter is scaled, not the picture: every zoom is drawn sharp.
        CQtCanvas canvas(painter, m_dZoom);
        m_PlacedMarks = PaintFrame(canvas, answer, m_Doc.m_pExercise.get(), state);
    }
    painter.resetTransform();
    painter.setClipping(false);
    m_bStale = false;

    // Selection, rubber band and caret over the picture.
    // A selection the document made (Select All) is shown like one the mouse made.
    if (!answer.m_Cursor.HasSelection())
        m_Ctl.m_rcSelect.SetEmpty();
    else if (m_Ctl.m_rcSelect.IsEmpty() && !m_Ctl.m_bCaptured)
        m_Ctl.m_rcSelect = answer.m_Cursor.m_rcSelect;
    m_Doc.SyncExerciseCursor();
    answer.m_Cursor.UpdateCaret();
    if (!m_Ctl.m_rcSelect.IsEmpty() && hasFocus()) {
        // A translucent highlight, in every system the selection reaches: the selected notes
        // stay readable in their own colours.
        QColor tint = palette().color(QPalette::Highlight);
        tint.setAlpha(kSelectionAlpha);
        QPen edge(palette().color(QPalette::Highlight), 1);
        edge.setCosmetic(true);
        for (const QRect& sel : WindowRects(m_Ctl.m_rcSelect)) {
            painter.fillRect(sel, tint);
            painter.setPen(edge);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(sel.adjusted(0, 0, -1, -1));
        }
    }
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    if (IsCaretShown() && m_bBlinkOn)
        painter.fillRect(QRect(CaretPoint(), QSize(kCaretWidth, kCaretHeight) * m_dZoom),
                         Qt::white);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const CRect drag = m_Ctl.DragRect();
    m_rcDrawnDrag = drag;
    if (!drag.IsEmpty()) {
        QPen pen(Qt::black, 1, Qt::DotLine);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        for (const QRect& rc : WindowRects(drag)) painter.drawRect(rc);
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
    // A click on an error mark lets the student hear his measure against the exercise's.
    if (m_Doc.m_bEvaluated) {
        const int at = MarkAtPoint(m_PlacedMarks, ToScore(event->position().toPoint()));
        const auto& errors = m_Doc.m_Evaluator.m_Errors;
        if (at >= 0 && m_PlacedMarks[static_cast<size_t>(at)].nIndex < errors.size())
            m_Doc.Playback().CompareMeasure(
                errors[m_PlacedMarks[static_cast<size_t>(at)].nIndex].Locate().nMeasure);
    }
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
    QRect dirty;
    for (const QRect& rc : WindowRects(m_Ctl.DragRect())) dirty |= rc;
    for (const QRect& rc : WindowRects(m_rcDrawnDrag)) dirty |= rc;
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
    if (id == 0 && m_Doc.m_bEvaluated && !event->text().trimmed().isEmpty() && m_StatusText) {
        // Typing into an evaluated answer changes nothing: say why, as entering a note would.
        const std::string why = m_Doc.GetCommandState(ID_ADD_NOTE).strWhyDisabled;
        if (!why.empty()) {
            m_StatusText(QString::fromStdString(why));
            event->accept();
            return;
        }
    }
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
