// The Harmonic Analysis dialog.
#include "gui/AnalysisDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

// Edits the text of one analysis symbol and works out where its window should stand. PlaceOver
// estimates the framed size before the dialog shows and moves it to the corner that Placement
// computes from plain rectangles. Once the dialog is shown, KeepOnScreen corrects the position
// with the real frame.
CAnalysisDlg::CAnalysisDlg(const QString& text, const QString& place, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle("Harmonic Analysis");
    m_pPlace = new QLabel(place.isEmpty() ? QString() : "Analysis for " + place + ":");
    // A hidden label takes no room in the layout, so no gap is left above the edit field.
    m_pPlace->setVisible(!place.isEmpty());
    m_pHint = new QLabel(
        "For example: V7 (a numeral with its figures), or G:ii6/V (a key, then an applied "
        "chord).");
    m_pHint->setWordWrap(true);
    m_pHint->setStyleSheet("color: #505050;");
    m_pEdit = new QLineEdit(text);
    m_pEdit->setMaxLength(255);
    m_pEdit->setMinimumWidth(260);
    // The first key typed replaces the old text.
    m_pEdit->selectAll();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pPlace);
    layout->addWidget(m_pEdit);
    layout->addWidget(m_pHint);
    layout->addWidget(buttons);
}

QString CAnalysisDlg::Text() const {
    return m_pEdit->text();
}

QString CAnalysisDlg::PlaceText() const {
    return m_pPlace->text();
}

QString CAnalysisDlg::HintText() const {
    return m_pHint->text();
}

void CAnalysisDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The frame is known once the window manager has framed the dialog.
    QTimer::singleShot(0, this, [this] { KeepOnScreen(); });
}

void CAnalysisDlg::KeepOnScreen() {
    const QScreen* screen = this->screen();
    if (!screen) return;
    const QRect work = screen->availableGeometry();
    const QRect frame = frameGeometry();
    QPoint to = frame.topLeft();
    // QRect's bottom is its last row, hence the + 1. With a work area ending at row 1079, a frame
    // 300 high is moved up to 780.
    if (frame.bottom() > work.bottom()) to.setY(work.bottom() + 1 - frame.height());
    if (frame.right() > work.right()) to.setX(work.right() + 1 - frame.width());
    // Left and top are applied last, so an oversized frame keeps its top-left corner visible.
    to.setX(std::max(to.x(), work.left()));
    to.setY(std::max(to.y(), work.top()));
    if (to != frame.topLeft()) move(pos() + (to - frame.topLeft()));
}

QPoint CAnalysisDlg::Placement(const QSize& frame, const QRect& mainWindow, const QRect& workArea,
                               const CAnalysisArea& area) {
    // Kept on the work area; a dialog larger than it keeps its top-left corner there.
    auto clampX = [&](int x) {
        return std::max(workArea.left(), std::min(x, workArea.right() + 1 - frame.width()));
    };
    auto clampY = [&](int y) {
        return std::max(workArea.top(), std::min(y, workArea.bottom() + 1 - frame.height()));
    };
    const int x = clampX(mainWindow.left() + (mainWindow.width() - frame.width()) / 2);
    int y = clampY(mainWindow.bottom() + 1 - frame.height());
    // Edges that merely touch do not count as covering, so the places tried below pass.
    auto covers = [&](int top) {
        return top < area.nLineBottom && top + frame.height() > area.nLineTop;
    };
    if (!area.bKnown || !covers(y)) return QPoint(x, y);
    // With the work area and main window ending at row 1079, a frame 200 high starts at 880 and
    // covers a line from 900 to 940. If the staffs begin at 700, it goes to 500.
    const int above = area.nScoreTop - frame.height();
    if (above >= workArea.top()) return QPoint(x, above);
    const int below = area.nLineBottom;
    if (below + frame.height() <= workArea.bottom() + 1) return QPoint(x, below);
    // Neither place has room, so the dialog stays at the bottom, over the line.
    return QPoint(x, y);
}

void CAnalysisDlg::PlaceOver(const QWidget& mainWindow, const CAnalysisArea& area) {
    // Must come before size() is read, which would otherwise not reflect the contents.
    adjustSize();
    // The window manager's frame is not known before the dialog shows: the main window's
    // tells how much it adds.
    const QRect outer = mainWindow.frameGeometry();
    const QSize decoration = outer.size() - mainWindow.geometry().size();
    // A negative difference counts as no decoration.
    const QSize frame = size() + decoration.expandedTo(QSize(0, 0));
    const QScreen* screen = mainWindow.screen();
    const QRect work = screen ? screen->availableGeometry() : outer;
    move(Placement(frame, outer, work, area));
}
