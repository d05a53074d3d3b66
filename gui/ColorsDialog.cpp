// The Colors dialog.
#include "gui/ColorsDialog.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/HelpWindow.h"

namespace {
// Lets the user change a copy of a colour set, m_Colors, one slot at a time or all at once. The
// combo box's index is the one record of which slot is selected: a click on a swatch moves it, and
// the Set Color and Default Color buttons act on it. A change goes into m_Colors first, and
// Repaint then converts that slot's value for its swatch, so the swatches follow the set and are
// never read back.
constexpr int kSwatch = 16;  // the swatch's side in pixels
// Where each slot's swatch stands: column and row of the swatch area (the first column
// leaves its first and last rows empty).
constexpr int kPlace[CColorSet::kSlots][2] = {{0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2},
                                              {1, 3}, {2, 0}, {2, 1}, {2, 2}, {2, 3}};
}  // namespace

QColor ToQColor(COLORREF c) {
    // A COLORREF keeps red in its lowest byte, so 0x0000FF is pure red. Qt's own packed colours
    // have blue there, so the bytes are taken apart instead of passing the number on.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

COLORREF FromQColor(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}

// ---- swatch ----------------------------------------------------------------------

CColorSwatch::CColorSwatch(const QString& name, QWidget* parent)
    : QWidget(parent), m_strName(name) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CColorSwatch::SetColor(const QColor& color) {
    m_Color = color;
    // This only schedules a paint event; paintEvent then draws with the new m_Color.
    update();
}

QSize CColorSwatch::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    // The square, a gap of 8, the name and 4 pixels to spare. The gap must match the text's offset
    // in paintEvent, or the name would be cut short.
    return QSize(kSwatch + 8 + fm.horizontalAdvance(m_strName) + 4,
                 std::max(kSwatch + 2, fm.height()));
}

void CColorSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int top = (height() - kSwatch) / 2;
    // A black 1-pixel outline, the colour inside it.
    p.setPen(Qt::black);
    // drawRect with a 1-pixel pen covers one pixel more than the width it is given, so a width of
    // 15 draws the full 16. The fill then starts one pixel in and is 14 wide, which leaves the
    // outline visible.
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, top, kSwatch - 1, kSwatch - 1);
    p.fillRect(1, top + 1, kSwatch - 2, kSwatch - 2, m_Color);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(kSwatch + 8, 0, width() - kSwatch - 8, height()),
               Qt::AlignLeft | Qt::AlignVCenter, m_strName);
}

void CColorSwatch::mousePressEvent(QMouseEvent* event) {
    // Both callbacks are optional, and an unset one is skipped.
    if (event->button() == Qt::LeftButton && m_Clicked) m_Clicked();
    QWidget::mousePressEvent(event);
}

// Qt sends the first press of a double click to mousePressEvent, so m_Clicked has already run when
// this is called.
void CColorSwatch::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_DoubleClicked) m_DoubleClicked();
}

// ---- dialog -------------------------------------------------------------------------

CColorsDlg::CColorsDlg(const CColorSet& colors, QWidget* parent, const QString& title)
    : QDialog(parent), m_Colors(colors) {
    setWindowTitle(title);
    // The chooser is held in a member, so a caller can put another in its place. The dialog
    // returns an invalid colour on Cancel, which becomes nullopt here.
    m_ChooseColor = [](QWidget* owner) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(Qt::black, owner);
        if (!c.isValid()) return std::nullopt;
        return c;
    };

    m_pList = new QComboBox;
    // Items are added in slot order, which is what lets the combo box's index serve as the slot
    // number.
    for (int i = 0; i < CColorSet::kSlots; ++i) m_pList->addItem(CColorSet::SlotName(i));
    m_pList->setCurrentIndex(0);
    auto* setColor = new QPushButton("&Set Color");
    auto* defaultColor = new QPushButton("&Default Color");
    auto* select = new QGroupBox("Select Color");
    auto* selectRow = new QHBoxLayout(select);
    selectRow->addWidget(m_pList, 1);
    selectRow->addWidget(setColor);
    selectRow->addWidget(defaultColor);

    auto* current = new QGroupBox("Current Colors");
    auto* grid = new QGridLayout(current);
    grid->setHorizontalSpacing(24);
    for (int i = 0; i < CColorSet::kSlots; ++i) {
        m_pSwatches[i] = new CColorSwatch(CColorSet::SlotName(i));
        // The slot is captured by value, because the callbacks run long after the loop variable
        // has gone.
        m_pSwatches[i]->m_Clicked = [this, i] { SelectSlot(i); };
        m_pSwatches[i]->m_DoubleClicked = [this, i] {
            // OnSetColor works on the selected slot, so the selection has to move first.
            SelectSlot(i);
            OnSetColor();
        };
        // kPlace holds column then row, but addWidget wants the row first: slot 5 is {1, 3} and
        // goes to row 3, column 1.
        grid->addWidget(m_pSwatches[i], kPlace[i][1], kPlace[i][0]);
        Repaint(i);
    }
    // The first column's empty rows keep their height.
    grid->setRowMinimumHeight(0, kSwatch + 8);
    grid->setRowMinimumHeight(3, kSwatch + 8);

    auto* ok = new QPushButton("OK");
    auto* cancel = new QPushButton("Cancel");
    auto* help = new QPushButton("&Help");
    auto* allDefault = new QPushButton("&All Default");
    ok->setDefault(true);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(allDefault);

    auto* left = new QVBoxLayout;
    left->addWidget(select);
    left->addWidget(current, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(setColor, &QPushButton::clicked, this, &CColorsDlg::OnSetColor);
    connect(defaultColor, &QPushButton::clicked, this, &CColorsDlg::OnDefaultColor);
    connect(allDefault, &QPushButton::clicked, this, &CColorsDlg::OnAllDefault);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(this); });
    setTabOrder(m_pList, setColor);
    setTabOrder(setColor, defaultColor);
    setTabOrder(defaultColor, ok);
    setTabOrder(ok, cancel);
    setTabOrder(cancel, help);
    setTabOrder(help, allDefault);
    m_pList->setFocus();
}

int CColorsDlg::SelectedSlot() const {
    return m_pList->currentIndex();
}

void CColorsDlg::SelectSlot(int slot) {
    // A slot out of range is ignored and the selection stays.
    if (slot >= 0 && slot < CColorSet::kSlots) m_pList->setCurrentIndex(slot);
}

void CColorsDlg::OnSetColor() {
    const int slot = SelectedSlot();
    // The combo box reports -1 when nothing is selected, which must not reach the array index
    // below.
    if (slot < 0 || !m_ChooseColor) return;
    const std::optional<QColor> chosen = m_ChooseColor(this);
    if (!chosen) return;  // the chooser's Cancel keeps the colour
    m_Colors.m_cr[slot] = FromQColor(*chosen);
    Repaint(slot);
}

void CColorsDlg::OnDefaultColor() {
    const int slot = SelectedSlot();
    if (slot < 0) return;
    m_Colors.SetDefault(slot);
    Repaint(slot);
}

void CColorsDlg::OnAllDefault() {
    m_Colors.SetAllDefault();
    // Every slot has changed, so each swatch is refreshed; the selection stays where it was.
    for (int i = 0; i < CColorSet::kSlots; ++i) Repaint(i);
}

void CColorsDlg::Repaint(int slot) {
    m_pSwatches[slot]->SetColor(ToQColor(m_Colors.m_cr[slot]));
}
