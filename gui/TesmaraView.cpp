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
// The caret point is the top-left of the 8 x 7 block a notehead on the cursor's line or
// space fills. The caret is drawn as an outline clear of that block, so that the notehead
// under it keeps its own look (a filled head never looks hollow).
constexpr int kCaretWidth = 8, kCaretHeight = 7;
constexpr int kCaretMargin = 3;  // from the block to the outline, in score units
const QColor kCaretColor(20, 110, 230);
// The caret's outline around the notehead's block at a window point, at a zoom.
QRect CaretOutline(QPoint caret, double zoom) {
    const int m = static_cast<int>(std::lround(kCaretMargin * zoom));
    return QRect(caret, QSize(kCaretWidth, kCaretHeight) * zoom).adjusted(-m, -m, m + 2, m);
}
// How much of the highlight colour a selection lays over the notes (of 255).
constexpr int kSelectionAlpha = 70;
}  // namespace

CTesmaraView::CTesmaraView(CTesmaraDoc& doc, CTesmaraApp& app, QWidget* parent)
    : QAbstractScrollArea(parent), m_Doc(doc), m_App(app), m_Ctl(doc) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is painted here
    viewport()->setCursor(Qt::ArrowCursor);
    // The marks' tooltips show also while another of the program's windows is active.
    viewport()->setAttribute(Qt::WA_AlwaysShowToolTips);
    setFrameShape(QFrame::StyledPanel);
    const int flash = QApplication::cursorFlashTime();
    m_Blink.setInterval(flash > 0 ? flash / 2 : 500);
    connect(&m_Blink, &QTimer::timeout, this, [this] {
        m_bBlinkOn = !m_bBlinkOn;
        viewport()->update(CaretOutline(CaretPoint(), Zoom()).adjusted(-2, -2, 2, 2));
    });
    m_PlayTimer.setInterval(kPlayheadInterval);
    connect(&m_PlayTimer, &QTimer::timeout, this, [this] { UpdatePlayhead(); });
    m_PlayTimer.start();
}

CPoint CTesmaraView::PageOrigin() const {
    return CPoint{-static_cast<int>(std::floor(horizontalScrollBar()->value() / Zoom())),
                  -static_cast<int>(std::floor(verticalScrollBar()->value() / Zoom()))};
}

CPoint CTesmaraView::ToScore(QPoint p) const {
    const CPoint o = PageOrigin();
    const CPoint page{static_cast<int>(std::floor(p.x() / Zoom())) - o.x,
                      static_cast<int>(std::floor(p.y() / Zoom())) - o.y};
    return m_Page.ToLine(page);
}

QPoint CTesmaraView::ToWindow(CPoint p) const {
    const CPoint page = m_Page.ToView(p);
    const CPoint o = PageOrigin();
    return QPoint(static_cast<int>(std::lround((static_cast<double>(page.x) + o.x) * Zoom())),
                  static_cast<int>(std::lround((static_cast<double>(page.y) + o.y) * Zoom())));
}

std::vector<QRect> CTesmaraView::WindowRects(const CRect& line) const {
    std::vector<QRect> rects;
    const CPoint o = PageOrigin();
    for (const CRect& rc : m_Page.ToViewRects(line)) {
        auto at = [&](int x, int y) {
            return QPoint(static_cast<int>(std::lround((static_cast<double>(x) + o.x) * Zoom())),
                          static_cast<int>(std::lround((static_cast<double>(y) + o.y) * Zoom())));
        };
        rects.push_back(QRect(at(rc.left, rc.top), at(rc.right, rc.bottom)).adjusted(0, 0, -1, -1));
    }
    return rects;
}

QPoint CTesmaraView::CaretPoint() const {
    return ToWindow(m_Doc.m_pAnswer->m_Cursor.m_ptCaret);
}

QRect CTesmaraView::ScoreScreenRect() const {
    const CPoint extent = m_Page.Extent();
    const QRect page(-horizontalScrollBar()->value(), -verticalScrollBar()->value(),
                     static_cast<int>(std::ceil(extent.x * Zoom())),
                     static_cast<int>(std::ceil(extent.y * Zoom())));
    const QRect shown = page.intersected(viewport()->rect());
    return QRect(viewport()->mapToGlobal(shown.topLeft()), shown.size());
}

bool CTesmaraView::IsCaretShown() const {
    return hasFocus() && m_Ctl.m_rcSelect.IsEmpty() && m_Doc.m_pAnswer->m_Cursor.m_pMeasure;
}

bool CTesmaraView::PageIsCurrent() const {
    return m_Page.BuildCount() > 0 && m_Page.Answer() == m_Doc.m_pAnswer.get() &&
           m_Page.Exercise() == m_Doc.m_pExercise.get();
}

void CTesmaraView::OnUpdate() {
    const double oldZoom = Zoom();
    const bool oldWrapped = m_Page.IsWrapped();
    BuildPage();
    // A new zoom or layout keeps the caret in sight.
    if (Zoom() != oldZoom || m_Page.IsWrapped() != oldWrapped) ScrollCaretIntoViewSoon();
    viewport()->update();
}

void CTesmaraView::BuildPage() {
    CPageOptions options;
    options.bWrap = m_App.m_View.bWrapSystems;
    options.dZoom = m_App.m_View.Scale();
    // The page is as wide as the window shows at this zoom; the measures wrap within it.
    options.nWidth = viewport()->width();
    m_Doc.SyncExerciseCursor();
    ::BuildPage(m_Page, m_Doc, options);
    UpdateScrollRange();
}

void CTesmaraView::UpdateScrollRange() {
    const QSize page = viewport()->size();
    const double zoom = Zoom();
    const CPoint extent = m_Page.Extent();
    const int width = static_cast<int>(std::min(std::ceil(extent.x * zoom), 2.0e9));
    const int height = static_cast<int>(std::min(std::ceil(extent.y * zoom), 2.0e9));
    horizontalScrollBar()->setRange(0, std::max(0, width - page.width()));
    horizontalScrollBar()->setPageStep(page.width());
    horizontalScrollBar()->setSingleStep(std::max(1, page.width() / 10));
    verticalScrollBar()->setRange(0, std::max(0, height - page.height()));
    verticalScrollBar()->setPageStep(page.height());
    verticalScrollBar()->setSingleStep(std::max(1, page.height() / 10));
}

QString CTesmaraView::MarkToolTipAt(QPoint window) const {
    if (!PageIsCurrent() || !m_Page.ShowsExercise() || !m_Doc.m_pExercise) return {};
    const int at = m_Page.MarkAt(ToScore(window));
    if (at < 0) return {};
    const size_t index = m_Page.Marks()[static_cast<size_t>(at)].nIndex;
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
    BuildPage();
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
    if (!PageIsCurrent()) return {};
    const CMusicDoc& score =
        m_bPlayExercise && m_Page.ShowsExercise() ? *m_Page.Exercise() : *m_Page.Answer();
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
            v += bar.top() - static_cast<int>(16 * Zoom());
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
    const double zoom = Zoom();
    CFrameState state;
    state.rcClip = CRect{-o.x, -o.y, -o.x + static_cast<int>(std::ceil(size.width() / zoom)) + 1,
                         -o.y + static_cast<int>(std::ceil(size.height() / zoom)) + 1};
    state.ptOrigin = o;
    state.nPlayTick = m_nPlayTick;
    state.bPlayExercise = m_bPlayExercise;
    if (m_nPlayTick >= 0) state.differing = m_Doc.Playback().ComparedDifferences();
    state.crBackground = m_App.m_Colors[CColorSet::kBackground];
    state.crSourceBackground = m_App.m_SourceColors[CColorSet::kBackground];
    state.bShowPivots = m_Doc.m_bShowPivots != 0;
    state.bShowPlaceholders = m_Doc.m_bShowPlaceholders != 0;
    if (!PageIsCurrent()) {
        // The document holds scores the page was not built from (it is between replacing
        // them and telling its views): only the background, until it does.
        painter.fillRect(viewport()->rect(), CQtCanvas::ToQColor(state.crBackground));
        QTimer::singleShot(0, this, [this] {
            if (!PageIsCurrent()) OnUpdate();
        });
        return;
    }
    {
        // The painter is scaled, not the picture: every zoom is drawn sharp.
        CQtCanvas canvas(painter, zoom);
        PaintFrame(canvas, m_Page, state);
    }
    painter.resetTransform();
    painter.setClipping(false);

    // Selection, rubber band and caret over the picture.
    // A selection the document made (Select All) is shown like one the mouse made.
    if (!answer.m_Cursor.HasSelection())
        m_Ctl.m_rcSelect.SetEmpty();
    else if (m_Ctl.m_rcSelect.IsEmpty() && !m_Ctl.m_bCaptured)
        m_Ctl.m_rcSelect = answer.m_Cursor.m_rcSelect;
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
    if (IsCaretShown() && m_bBlinkOn) {
        QPen pen(kCaretColor, std::max(1.5, 1.5 * Zoom()));
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.drawRoundedRect(QRectF(CaretOutline(CaretPoint(), Zoom())), 2, 2);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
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

void CTesmaraView::ScrollToStart() {
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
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

void CTesmaraView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_bLeftDown = true;
    setFocus(Qt::MouseFocusReason);
    // Clicks hit the page as shown; a document that changed without telling is built first.
    if (!PageIsCurrent()) OnUpdate();
    const bool hadSelection = !m_Ctl.m_rcSelect.IsEmpty();
    m_Ctl.LButtonDown(ToScore(event->position().toPoint()),
                      event->modifiers() & Qt::ControlModifier,
                      event->modifiers() & Qt::ShiftModifier);
    if (hadSelection || !m_Ctl.m_rcSelect.IsEmpty()) viewport()->update();
    if (m_CursorMoved) m_CursorMoved();
    // A click on an error mark lets the student hear his measure against the exercise's.
    if (m_Doc.m_bEvaluated && m_Page.ShowsExercise()) {
        const int at = m_Page.MarkAt(ToScore(event->position().toPoint()));
        const auto& errors = m_Doc.m_Evaluator.m_Errors;
        const size_t index = at >= 0 ? m_Page.Marks()[static_cast<size_t>(at)].nIndex : SIZE_MAX;
        if (index < errors.size()) m_Doc.Playback().CompareMeasure(errors[index].Locate().nMeasure);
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
