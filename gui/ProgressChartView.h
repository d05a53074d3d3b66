// CProgressChartView: the student's scores over time: one point per evaluation joined by a
// line, evenly apart in time order, a dashed line at the average drawn over them, scores on
// the left, the days of the evaluations below.
#pragma once
#include <QWidget>
#include <memory>
#include <vector>

#include "progress/ProgressChart.h"

class CProgressChartView : public QWidget {
  public:
    explicit CProgressChartView(QWidget* parent = nullptr);
    // Shows these records (the list's records: all, or the filtered set).
    void SetRecords(const std::vector<const CProgressNode*>& records);
    const CProgressChart& Chart() const { return *m_pChart; }
    // The caption above the chart, e.g. "Scores over time: 12 evaluations, average 82.50".
    QString Caption() const;
    // The dates labelled below the chart at its present width, left to right.
    QStringList DayLabels() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The plot's frame inside the widget.
    QRect PlotRect() const;
    // How many date labels fit below a plot of a width.
    int LabelRoom(int plotWidth) const;

    std::unique_ptr<CProgressChart> m_pChart;
};
