// The evaluation summary window.
#include "gui/SummaryWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "evaluate/ErrorMark.h"
#include "evaluate/MarkDescription.h"
#include "evaluate/SummaryValues.h"
#include "platform/QtCanvas.h"
#include "render/MarkDrawing.h"

namespace {
// Builds the summary window once from a CSummaryValues and afterwards answers queries from the
// labels themselves, as no copy of the values is kept. The constructor stacks totals, notes, error
// counts, layer lines, coach lines and the legend in one column, then puts that column in a scroll
// area sized to the screen. Labels that must be found again carry one of these dynamic properties,
// and the query methods search the child labels for it. Setting and reading therefore have to use
// the same property name.
constexpr const char* kFieldProperty = "lorvaneField";
constexpr const char* kLayerProperty = "lorvaneLayerLine";
constexpr const char* kNotesProperty = "lorvaneNotesLine";
constexpr const char* kLegendProperty = "lorvaneLegendLine";
constexpr int kLegendIcon = 32;

// What each mark looks like and what it marks.
struct CLegendEntry {
    int nKind;
    const char* pszPicture;
    const char* pszMeaning;
};
// The table order is the row order of the legend, and a new entry gets its row without further
// change. nKind selects both the icon and the title.
constexpr CLegendEntry kLegend[] = {
    {ErrorPitch, "red arrow up, left of the note", "a note whose pitch differs or is missing"},
    {ErrorRhythm, "blue arrow right, right of the note",
     "a note or rest that starts or lasts differently, is missing or is extra"},
    {ErrorRoot, "red IV, left of the symbol", "an analysis symbol with another root"},
    {ErrorInversion, "blue bar and red strokes, right of the symbol",
     "an analysis symbol with another inversion"},
    {ErrorKey, "red natural sign, left of the symbol", "an analysis symbol in another key"},
};

// The picture of an error mark as the score draws it.
QPixmap MarkPicture(int kind) {
    QPixmap picture(kLegendIcon, kLegendIcon);
    // A new pixmap has undefined contents, so it is cleared before the icon is drawn over it.
    picture.fill(Qt::transparent);
    int iconId = 0, offset = 0;
    // A kind without an icon gives a blank picture of the same size, which keeps the legend's
    // columns aligned. The offset is filled by the call but not needed here.
    if (!ErrorMarkIcon(kind, &iconId, &offset)) return picture;
    {
        // The inner block ends the painter before the pixmap is returned; a pixmap should not be
        // handed on while it is still being painted.
        QPainter painter(&picture);
        CQtCanvas canvas(painter);
        canvas.DrawIcon(0, 0, iconId);
    }
    return picture;
}

// The legend of the marks: picture, name, what it looks like and what it marks.
QGroupBox* MakeLegend() {
    // The box is created without a parent; it gets one when the caller adds it to a layout.
    auto* box = new QGroupBox("Marks in the score");
    auto* grid = new QGridLayout(box);
    int row = 0;
    for (const CLegendEntry& e : kLegend) {
        auto* icon = new QLabel;
        icon->setPixmap(MarkPicture(e.nKind));
        // arg() replaces the lowest-numbered marker left, so the calls must run title, picture,
        // meaning. The root entry ends in "(red IV, left of the symbol): an analysis symbol with
        // another root".
        const QString line = QString("%1 (%2): %3")
                                 .arg(QString::fromStdString(MarkKindTitle(e.nKind)))
                                 .arg(e.pszPicture)
                                 .arg(e.pszMeaning);
        auto* text = new QLabel(line);
        // The icon label stays untagged, so LegendLines() returns one line per entry.
        text->setProperty(kLegendProperty, true);
        text->setWordWrap(true);
        grid->addWidget(icon, row, 0);
        grid->addWidget(text, row, 1);
        ++row;
    }
    auto* hint = new QLabel("Point at a mark in the score to see what the exercise has there.");
    hint->setWordWrap(true);
    // After the loop row equals the number of entries, 5 here, so the hint lands in the free row
    // below them and spans both columns.
    grid->addWidget(hint, row, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    return box;
}

// One label and its value field; the field is found again by its control number.
void AddRow(QGridLayout* grid, int row, const char* label, const CSummaryField& f) {
    auto* name = new QLabel(label);
    auto* value = new QLabel(QString::fromStdString(f.strText));
    // Field() finds the value through this number. Labels without the property read as 0, so a
    // field number must not be 0.
    value->setProperty(kFieldProperty, f.nFieldId);
    value->setFrameShape(QFrame::StyledPanel);
    value->setFrameShadow(QFrame::Sunken);
    value->setMinimumWidth(64);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    name->setEnabled(f.bEnabled);
    value->setEnabled(f.bEnabled);
    grid->addWidget(name, row, 0);
    grid->addWidget(value, row, 1);
}
}  // namespace

CEvaluationSummary::CEvaluationSummary(const CSummaryValues& v, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Evaluation Summary");
    // Closing deletes the window, so it must be created with new, and a pointer to it must not be
    // used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* totals = new QGridLayout;
    AddRow(totals, 0, "Total Errors:", v.m_Total);
    AddRow(totals, 1, "%:", v.m_Percent);
    auto* kinds = new QGroupBox("Types of Errors");
    auto* grid = new QGridLayout(kinds);
    AddRow(grid, 0, "Pitch:", v.m_Pitch);
    AddRow(grid, 1, "Rhythm:", v.m_Rhythm);
    AddRow(grid, 2, "Root:", v.m_Root);
    AddRow(grid, 3, "Inversion:", v.m_Inversion);
    AddRow(grid, 4, "Key:", v.m_Key);
    auto* close = new QPushButton("&Close");
    close->setDefault(true);
    close->setAutoDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* content = new QWidget;
    auto* left = new QVBoxLayout(content);
    left->setContentsMargins(0, 0, 0, 0);
    left->addLayout(totals);
    // What the percentage leaves unsaid: how many of the notes to write are right, and that
    // the grade was made with fewer options than the exercise's.
    for (const std::string* text : {&v.m_WrittenLine, &v.m_ReducedLine}) {
        if (text->empty()) continue;
        auto* line = new QLabel(QString::fromStdString(*text));
        line->setProperty(kNotesProperty, true);
        line->setWordWrap(true);
        if (text == &v.m_ReducedLine) line->setStyleSheet("color: #a04000; font-weight: bold;");
        left->addWidget(line);
    }
    left->addWidget(kinds);
    // A staff written in the other layer: said on a line of its own, the grade unchanged.
    for (const std::string& text : v.m_LayerLines) {
        auto* line = new QLabel(QString::fromStdString(text));
        line->setProperty(kLayerProperty, true);
        line->setWordWrap(true);
        line->setStyleSheet("color: #a04000;");
        left->addWidget(line);
    }
    // What the coach says: the level and what changed.
    for (const std::string& text : v.m_CoachLines) {
        auto* line = new QLabel(QString::fromStdString(text));
        // Coach lines carry an object name instead of a property, so none of the query methods
        // here return them.
        line->setObjectName("coachLine");
        line->setWordWrap(true);
        left->addWidget(line);
    }
    left->addWidget(MakeLegend());
    auto* right = new QVBoxLayout;
    right->addWidget(close);
    right->addStretch();
    // The figures and the legend scroll where the screen is too low for them (800x600), so
    // that no line of the legend is cut; on a taller screen the window shows them whole.
    auto* scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Measured after the last widget has been added, since the sizes below depend on the full
    // content.
    const QSize whole = content->sizeHint();
    const QScreen* screen = parent && parent->screen() ? parent->screen() : this->screen();
    // 80 pixels of the available height are held back. With no screen known, room equals the
    // content height and nothing scrolls.
    const int room = screen ? screen->availableGeometry().height() - 80 : whole.height();
    const bool scrolls = whole.height() > room;
    // The horizontal bar is off, so the width must include the vertical bar when there is one.
    // With 560 pixels available, room is 480: content 700 high scrolls in an area at least 480
    // high, while content 400 high gets its full 400. The floor of 200 applies when room is
    // smaller still.
    scroll->setMinimumSize(
        whole.width() + (scrolls ? scroll->verticalScrollBar()->sizeHint().width() : 0),
        std::min(whole.height(), std::max(200, room)));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(scroll);
    layout->addLayout(right);
}

QLabel* CEvaluationSummary::Field(int fieldId) const {
    // Returns the first label whose number matches; callers must be ready for null when none does.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->property(kFieldProperty).toInt() == fieldId) return l;
    return nullptr;
}

QStringList CEvaluationSummary::LayerLines() const {
    QStringList lines;
    for (QLabel* l : findChildren<QLabel*>())
        if (l->property(kLayerProperty).toBool()) lines << l->text();
    return lines;
}

QStringList CEvaluationSummary::NotesLines() const {
    QStringList lines;
    for (QLabel* l : findChildren<QLabel*>())
        if (l->property(kNotesProperty).toBool()) lines << l->text();
    return lines;
}

QStringList CEvaluationSummary::LegendLines() const {
    QStringList lines;
    for (QLabel* l : findChildren<QLabel*>())
        if (l->property(kLegendProperty).toBool()) lines << l->text();
    return lines;
}

QString CEvaluationSummary::FieldText(int fieldId) const {
    QLabel* l = Field(fieldId);
    // An unknown number and an empty field both give an empty string.
    return l ? l->text() : QString();
}

bool CEvaluationSummary::FieldEnabled(int fieldId) const {
    QLabel* l = Field(fieldId);
    // Tests the value label alone, which is enough because AddRow gives the name label the same
    // state. An unknown number counts as disabled.
    return l && l->isEnabled();
}
