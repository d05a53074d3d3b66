// The practice page.
#include "gui/PracticePage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "generate/ExerciseKinds.h"
#include "practice/LevelRule.h"

namespace {

// Shows one box per exercise kind, with its level, weak spots, a chart of recent scores and the
// buttons for going on. Show() throws the old boxes away and builds new ones from the status it is
// given, so nothing in a box outlives the next call. The buttons change no practice data
// themselves: they call m_Next, m_Stay or m_SkipPlacement, and a callback that is not set is
// passed over. The chart keeps its own copy of the scores and repaints from it.
constexpr int kBarWidth = 10;
constexpr int kBarGap = 3;
constexpr int kChartHeight = 40;
constexpr int kChartBars = 12;

}  // namespace

CResultsChart::CResultsChart(QWidget* parent) : QWidget(parent) {
    // The size hint doubles as the minimum, so a layout cannot squeeze the chart until bars are
    // cut off.
    setMinimumSize(sizeHint());
}

void CResultsChart::SetScores(const std::vector<double>& scores) {
    m_Scores = scores;
    // Drops from the front, so the last entries given stay: of 14 scores the first two go. The
    // tooltip and the bars both use this shortened list.
    if (static_cast<int>(m_Scores.size()) > kChartBars)
        m_Scores.erase(m_Scores.begin(), m_Scores.end() - kChartBars);
    QString tip;
    for (double s : m_Scores)
        tip += (tip.isEmpty() ? "" : "  ") + QString::number(s, 'f', 0) + " %";
    setToolTip(tip.isEmpty() ? QString("No results yet") : "Last results: " + tip);
    update();
}

QSize CResultsChart::sizeHint() const {
    // Twelve bars of 10 with a gap of 3 before each and one after the last: 12 * 13 + 3 = 159
    // wide, 40 high.
    return {kChartBars * (kBarWidth + kBarGap) + kBarGap, kChartHeight};
}

void CResultsChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    p.setPen(palette().mid().color());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // Two pixels stay free above and below the bars, which keeps them off the frame: a height of
    // 40 leaves 36.
    const int h = height() - 4;
    for (size_t i = 0; i < m_Scores.size(); ++i) {
        const double s = std::clamp(m_Scores[i], 0.0, 100.0);
        // At a height of 40 a score of 50 gives 36 * 50 / 100 = 18 pixels. The minimum of 2 keeps
        // a score of 0 visible as a result.
        const int bar = std::max(2, static_cast<int>(h * s / 100));
        // The colours change at the level rule's own thresholds, so they follow when that rule is
        // altered.
        const QColor colour = s >= kLevelRule.upScore     ? QColor(0x3a, 0x9a, 0x3a)
                              : s >= kLevelRule.downScore ? QColor(0xd0, 0x90, 0x20)
                                                          : QColor(0xc0, 0x30, 0x30);
        // Bars grow up from the bottom edge. The first starts at x = 3, the second at 16, the
        // twelfth at 146.
        p.fillRect(kBarGap + static_cast<int>(i) * (kBarWidth + kBarGap), height() - 2 - bar,
                   kBarWidth, bar, colour);
    }
}

CPracticePage::CPracticePage(QWidget* parent) : QWidget(parent) {
    setObjectName("practicePage");
    auto* outer = new QVBoxLayout(this);
    auto* title = new QLabel("<h2>Practice</h2>");
    outer->addWidget(title);
    auto* intro = new QLabel(
        "The coach gives you exercises at your level, moves you up when you are ready and works "
        "on what you miss. The exercise library is beside this page.");
    intro->setWordWrap(true);
    outer->addWidget(intro);
    m_pContinue = new QPushButton("Continue");
    m_pContinue->setObjectName("continue");
    m_pContinue->setDefault(true);
    // Reads m_Last at the click, not at the connection, so it gives the kind set by the latest
    // Show().
    connect(m_pContinue, &QPushButton::clicked, this, [this] {
        if (m_Next) m_Next(m_Last);
    });
    auto* row = new QHBoxLayout;
    row->addWidget(m_pContinue);
    row->addStretch();
    outer->addLayout(row);
    m_pProblem = new QLabel;
    m_pProblem->setWordWrap(true);
    m_pProblem->setStyleSheet("color: #a04000;");
    m_pProblem->hide();
    outer->addWidget(m_pProblem);
    auto* kinds = new QWidget;
    m_pKinds = new QVBoxLayout(kinds);
    m_pKinds->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    // The boxes take the width of the view, which lets the weak spots wrap; sideways scrolling is
    // switched off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(kinds);
    outer->addWidget(scroll, 1);
}

// An empty text takes the message away. Show() leaves the message alone, so the two calls do not
// disturb each other.
void CPracticePage::ShowProblem(const QString& text) {
    m_pProblem->setText(text);
    m_pProblem->setVisible(!text.isEmpty());
}

void CPracticePage::Show(const std::vector<CKindStatus>& status, bool hasLast, EExerciseKind last) {
    m_Last = last;
    m_pContinue->setEnabled(hasLast);
    // KindInfo() is asked only when there is a last kind; otherwise the value of last plays no
    // part in the tooltip.
    m_pContinue->setToolTip(hasLast ? QString("The next ") + KindInfo(last).title +
                                          " exercise at your level"
                                    : QString("Choose a kind below to begin"));
    // takeAt() hands over the layout item but deleting it does not delete its widget, so both are
    // deleted. The stretch at the end has no widget, and deleting a null pointer does nothing.
    // Each box takes its labels, chart and buttons with it.
    while (QLayoutItem* item = m_pKinds->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const CKindStatus& s : status) {
        const CExerciseKindInfo& info = KindInfo(s.state.kind);
        auto* box = new QGroupBox(info.title);
        box->setObjectName(QString("kind-") + info.name);
        auto* grid = new QHBoxLayout(box);
        auto* text = new QVBoxLayout;
        // Both conditions count: a kind that is placed but has no attempts yet shows its level,
        // not the invitation to a placement.
        const QString level = s.attempts == 0 && !s.state.placed
                                  ? QString("Not started: a short placement finds your level")
                                  : QString::fromStdString(LevelText(s.state));
        auto* levelLabel = new QLabel(level);
        levelLabel->setObjectName("level");
        text->addWidget(levelLabel);
        for (const CWeakSpot& w : s.weakSpots) {
            auto* weak = new QLabel(QString::fromStdString(w.Text()));
            weak->setObjectName("weakSpot");
            weak->setWordWrap(true);
            text->addWidget(weak);
        }
        auto* chart = new CResultsChart;
        chart->setObjectName("chart");
        chart->SetScores(s.lastScores);
        auto* buttons = new QVBoxLayout;
        // Copied for the lambdas below, which run long after the status list and s are gone.
        const EExerciseKind kind = s.state.kind;
        auto* next =
            new QPushButton(s.attempts == 0 && !s.state.placed ? "Start" : "Next Exercise");
        next->setObjectName("next");
        connect(next, &QPushButton::clicked, this, [this, kind] {
            if (m_Next) m_Next(kind);
        });
        buttons->addWidget(next);
        // Skipping is offered only before the placement has begun; once one placement exercise is
        // done, the check box takes its place.
        if (!s.state.placed && s.state.placementDone == 0) {
            auto* skip = new QPushButton("Skip Placement");
            skip->setObjectName("skip");
            skip->setToolTip("Start at level 1");
            connect(skip, &QPushButton::clicked, this, [this, kind] {
                if (m_SkipPlacement) m_SkipPlacement(kind);
            });
            buttons->addWidget(skip);
        } else {
            auto* stay = new QCheckBox("Stay at this level");
            stay->setObjectName("stay");
            // Set before the signal is connected, so that showing the stored state does not call
            // m_Stay.
            stay->setChecked(s.state.stay);
            connect(stay, &QCheckBox::toggled, this, [this, kind](bool on) {
                if (m_Stay) m_Stay(kind, on);
            });
            buttons->addWidget(stay);
        }
        grid->addLayout(text, 1);
        grid->addWidget(chart, 0, Qt::AlignVCenter);
        grid->addLayout(buttons);
        m_pKinds->addWidget(box);
    }
    // Takes up the spare height so that the boxes stay together at the top; the next Show()
    // removes it with them.
    m_pKinds->addStretch();
}
