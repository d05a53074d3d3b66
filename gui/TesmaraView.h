// CTesmaraView: the notation view. It paints the answer score (and after an
// evaluation the exercise beneath it with the error marks) through the frame
// painter, keeps the caret on the cursor, turns clicks and drags into cursor moves and
// selections, and hands its keys to the window's commands.
#pragma once
#include <QAbstractScrollArea>
#include <QTimer>
#include <functional>
#include <vector>

#include "app/ViewController.h"
#include "render/PageView.h"

class CTesmaraDoc;
class CTesmaraApp;
class QMenu;

class CTesmaraView : public QAbstractScrollArea {
  public:
    CTesmaraView(CTesmaraDoc& doc, CTesmaraApp& app, QWidget* parent = nullptr);

    // The document changed: the page is built anew, new scroll sizes and a full repaint.
    void OnUpdate();
    // Shows the page from its top-left corner.
    void ScrollToStart();
    // Scrolls so that the caret lies well inside the window (once the next paint has placed it).
    void ScrollCaretIntoViewSoon();
    // The caret's point in window coordinates.
    QPoint CaretPoint() const;
    // The score point (the answer's line coordinates) under a window point and back, through
    // the page's systems and the zoom.
    CPoint ToScore(QPoint window) const;
    QPoint ToWindow(CPoint score) const;
    // The page the view shows: its systems (one when the measures are on a single line), its
    // zoom, its marks.
    const CPageView& Page() const { return m_Page; }
    // The zoom as a factor (1 at actual size).
    double Zoom() const { return m_Page.Zoom(); }
    // Reads the playback's position and moves the playhead there, scrolling to keep it in
    // sight; the playhead goes when nothing plays. The view's timer calls it while a playback
    // runs; tests call it after moving their clock.
    void UpdatePlayhead();
    // The playhead's time in ticks from the start of the score (negative: none shown).
    long long PlayheadTick() const { return m_nPlayTick; }
    // The playhead bar in window coordinates (empty when none is shown).
    QRect PlayheadWindowRect() const;
    // True while the caret is shown (the view has the focus, an exercise is open and nothing
    // is selected).
    bool IsCaretShown() const;
    // The score as far as the view shows it, in screen coordinates.
    QRect ScoreScreenRect() const;
    CViewController& Controller() { return m_Ctl; }
    // Where the page put the error marks (score coordinates).
    const std::vector<CPlacedMark>& PlacedMarks() const { return m_Page.Marks(); }
    // The tooltip of the error mark under a window point, empty when there is none.
    QString MarkToolTipAt(QPoint window) const;

    // The window's command routine, for the keys the view owns.
    std::function<void(int)> m_RunCommand;
    // The context menu to show at a right click (null: none).
    std::function<QMenu*()> m_ContextMenu;
    // Called after a click or a key changed the cursor (status panes).
    std::function<void()> m_CursorMoved;
    // Shows a message in the window's status bar.
    std::function<void(const QString&)> m_StatusText;
    // Called after every paint (start-up measurement, benchmarks).
    std::function<void()> m_Painted;
    // Paints done so far.
    int PaintCount() const { return m_nPaints; }

  protected:
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    // Builds the page for the document, the view's width and the zoom, and sets the scroll
    // range to its size.
    void BuildPage();
    void UpdateScrollRange();
    void ScrollCaretIntoView();
    void RestartBlink();
    // True when the page was built from the scores the document holds now.
    bool PageIsCurrent() const;
    // The page origin of the canvas: minus the scroll position in page units.
    CPoint PageOrigin() const;
    // A line rectangle as the window shows it, one part per system it reaches.
    std::vector<QRect> WindowRects(const CRect& line) const;

    CTesmaraDoc& m_Doc;
    CTesmaraApp& m_App;
    CViewController m_Ctl;
    QTimer m_Blink;
    bool m_bBlinkOn = true;
    bool m_bScrollPending = false;  // scroll the caret into view after the next paint
    bool m_bLeftDown = false;       // the view saw the left button go down
    CRect m_rcDrawnDrag;            // the rubber band as last drawn
    int m_nPaints = 0;
    CPageView m_Page;    // the page as shown: built on a change, read by every paint and click
    QTimer m_PlayTimer;  // moves the playhead while a playback runs
    long long m_nPlayTick = -1;
    bool m_bPlayExercise = false;
};
