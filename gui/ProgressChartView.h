// CProgressChartView: the student's scores over time: one point per evaluation joined by a
// line, a dashed line at the average, scores on the left, dates below.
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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::unique_ptr<CProgressChart> m_pChart;
};
