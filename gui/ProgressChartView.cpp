// The progress chart.
#include "gui/ProgressChartView.h"

#include <QPainter>
#include <cmath>

#include "progress/ReportTexts.h"

namespace {
// Above this many points only the line is drawn; the dots would cover it.
constexpr size_t kMaxDots = 400;
// Room between the plot's frame and the highest and lowest scores.
constexpr double kPlotPad = 6;
}  // namespace

CProgressChartView::CProgressChartView(QWidget* parent)
    : QWidget(parent),
      m_pChart(std::make_unique<CProgressChart>(std::vector<const CProgressNode*>{})) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CProgressChartView::SetRecords(const std::vector<const CProgressNode*>& records) {
    m_pChart = std::make_unique<CProgressChart>(records);
    update();
}

QString CProgressChartView::Caption() const {
    const size_t n = m_pChart->m_Points.size();
    if (n == 0) return "Scores over time: no evaluations";
    QString caption = QString("Scores over time: %1 evaluation%2, average %3")
                          .arg(n)
                          .arg(n == 1 ? "" : "s")
                          .arg(QString::fromStdString(FormatReportScore(m_pChart->m_dAverage)));
    const size_t reduced = m_pChart->m_nReduced;
    if (reduced > 0)
        caption += QString("; %1 made with reduced options (open squares)").arg(reduced);
    return caption;
}

QSize CProgressChartView::sizeHint() const {
    return QSize(600, 12 * fontMetrics().height());
}

QSize CProgressChartView::minimumSizeHint() const {
    return QSize(240, 8 * fontMetrics().height());
}

QRect CProgressChartView::PlotRect() const {
    const QFontMetrics fm = fontMetrics();
    const int left = fm.horizontalAdvance("-0000") + 12;
    return QRect(left, fm.height() + 14, std::max(10, width() - left - 16),
                 std::max(10, height() - 2 * fm.height() - 28));
}

int CProgressChartView::LabelRoom(int plotWidth) const {
    return std::max(1, plotWidth / (fontMetrics().horizontalAdvance("Mmm 00, 0000") + 16));
}

QStringList CProgressChartView::DayLabels() const {
    QStringList labels;
    for (const CProgressChart::CTick& tick : m_pChart->DayTicks(LabelRoom(PlotRect().width())))
        labels << QString::fromStdString(tick.strLabel);
    return labels;
}

void CProgressChartView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    p.setRenderHint(QPainter::Antialiasing, true);
    const QFontMetrics fm = fontMetrics();
    const QColor text = palette().color(QPalette::Text);
    const CProgressChart& c = *m_pChart;

    p.setPen(text);
    p.drawText(QRect(8, 4, width() - 16, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, Caption());
    const QRect plot = PlotRect();
    const int left = plot.left();
    p.setPen(QPen(text, 1));
    p.drawRect(plot.adjusted(0, 0, -1, -1));
    if (c.IsEmpty()) return;

    // The points stand evenly apart in time order; the scores keep a few pixels from the
    // frame so that a line at 0 or 100 % is not hidden by it.
    const double pad = kPlotPad;
    const double sSpan = std::max(1.0, c.m_dTop - c.m_dBottom);
    auto x = [&](size_t i) { return plot.left() + pad + c.XOf(i) * (plot.width() - 1 - 2 * pad); };
    auto y = [&](double s) {
        return plot.bottom() - pad - ((s - c.m_dBottom) / sSpan) * (plot.height() - 1 - 2 * pad);
    };

    // Score lines and labels.
    const QColor grid = palette().color(QPalette::Mid);
    for (double s : c.ScoreTicks()) {
        const double yy = y(s);
        p.setPen(QPen(grid, 1, Qt::DotLine));
        p.drawLine(QPointF(plot.left(), yy), QPointF(plot.right(), yy));
        p.setPen(text);
        p.drawText(QRectF(0, yy - fm.height() / 2.0, left - 6, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(s, 'f', 0));
    }
    // The days of the evaluations below, as many as fit.
    for (const CProgressChart::CTick& tick : c.DayTicks(LabelRoom(plot.width()))) {
        const double xx = x(tick.nIndex);
        p.setPen(QPen(grid, 1, Qt::DotLine));
        p.drawLine(QPointF(xx, plot.top()), QPointF(xx, plot.bottom()));
        p.setPen(text);
        const QString label = QString::fromStdString(tick.strLabel);
        const double w = fm.horizontalAdvance(label);
        const double lx = std::clamp(xx - w / 2, 0.0, width() - w);
        p.drawText(QPointF(lx, plot.bottom() + 4 + fm.ascent()), label);
    }

    // The average, dashed, is drawn over the scores (below) so that it stays seen when
    // every score equals it.
    const QColor average(200, 90, 20);
    auto drawAverage = [&] {
        p.setClipping(false);
        p.setPen(QPen(average, 2, Qt::DashLine));
        p.drawLine(QPointF(plot.left(), y(c.m_dAverage)), QPointF(plot.right(), y(c.m_dAverage)));
    };

    // The scores in time order. Many more points than pixels are drawn as one vertical
    // stroke a pixel column, from its lowest to its highest score, joined in time order.
    const QColor line(30, 90, 180);
    p.setClipRect(plot.adjusted(-4, -4, 4, 4));
    p.setPen(QPen(line, 1.5));
    p.setBrush(Qt::NoBrush);
    QPolygonF polyline;
    if (c.m_Points.size() > static_cast<size_t>(2 * plot.width())) {
        p.setRenderHint(QPainter::Antialiasing, false);
        int column = -1;
        double low = 0, high = 0, first = 0, last = 0;
        auto flush = [&] {
            if (column < 0) return;
            polyline << QPointF(column, y(first));
            if (high != low) p.drawLine(QPointF(column, y(low)), QPointF(column, y(high)));
            polyline << QPointF(column, y(last));
        };
        for (size_t i = 0; i < c.m_Points.size(); ++i) {
            const CProgressChart::CPoint& pt = c.m_Points[i];
            const int xx = static_cast<int>(x(i));
            if (xx != column) {
                flush();
                column = xx;
                low = high = first = pt.dScore;
            }
            low = std::min(low, pt.dScore);
            high = std::max(high, pt.dScore);
            last = pt.dScore;
        }
        flush();
        p.drawPolyline(polyline);
        drawAverage();
        return;
    }
    for (size_t i = 0; i < c.m_Points.size(); ++i)
        polyline << QPointF(x(i), y(c.m_Points[i].dScore));
    p.drawPolyline(polyline);
    if (c.m_Points.size() <= kMaxDots) {
        // A grade made with reduced options is an open square, apart from the full ones.
        const QColor reduced(150, 40, 170);
        for (size_t i = 0; i < c.m_Points.size(); ++i) {
            const QPointF& pt = polyline[static_cast<int>(i)];
            if (c.m_Points[i].bReduced) {
                p.setPen(QPen(reduced, 1.5));
                p.setBrush(Qt::white);
                p.drawRect(QRectF(pt.x() - 3.5, pt.y() - 3.5, 7, 7));
            } else {
                p.setPen(QPen(line, 1.5));
                p.setBrush(line);
                p.drawEllipse(pt, 3, 3);
            }
        }
    }
    drawAverage();
}
